// What the correction tool may change on a channel, worked out before it opens.
#pragma once

namespace ModFunc {

// The resources of the channel the correction tool opens on; the tool reads them while open.
struct AeqLaunch
{
    int AeqLockedPeqCount = 0; // PEQ bands the correction cannot use
    int AeqFirUnavailable = 0; // 255 when the channel's FIR cannot take a correction
    int AeqDeviceIndex = 0;
    int AeqChannelIndex = 0;
    void reset() { *this = AeqLaunch{}; }
};
AeqLaunch& aeqLaunch();

// Fills the two resource fields of aeqLaunch() for channel 0..15 of the device; false when
// neither a PEQ band nor the FIR is left (the tool then does not open).
bool CheckAeqResources(int device, int channel);

} // namespace ModFunc

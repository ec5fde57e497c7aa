// The response of the FIR filter stored for one channel, with its main-peak latency removed.
#pragma once

#include <cstdint>
#include <span>

namespace ModImportFdt {

// Fills FirResponseCurves(device 0..32, channel 0..15) from the channel's 512 taps: magnitude
// in dB and phase in radians, unwrapped, with the latency of the main peak taken out. The
// band-limit curve is added to the magnitude when the channel's FIR flag bit is clear.
// Out-of-range arguments are ignored.
void ComputeChannelFirResponse(int device, int channel);

} // namespace ModImportFdt

// IIR upload of a correction: each filter into a free PEQ band through the parameter layer's sender.
#include "correction/store/ModAEQDevice.h"

#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "device/ModFuncPeq.h"
#include "dsp/ChannelCurves.h"

#include <algorithm>

namespace ModAEQDevice {

namespace {

// Gain codes are clamped to 0..60. That keeps bit 0x80 clear, so writing a band with SetIirBand
// also undoes an earlier SwitchOffBand on it.
constexpr int kGainCodeMax = 60;
// Q codes are clamped to 0..100 before they reach the image.
constexpr int kQCodeMax = 100;

// The edit window's band controls: an input's bands first, then an output's.
int controlIndex(int channel, int band)
{
    // Channels 0..7 use the band number as it is. Channels 8 and up are shifted past the input
    // bands: channel 10, band 2 gives InputPeqBands + 2.
    return channel < 8 ? band : InputPeqBands + band;
}

// Sends one band and its linked repeat from the record; false when a send failed.
bool sendBand(int device, int channel, int band)
{
    // Both sends are always made before their results are combined, so a failed first send does
    // not skip the linked repeat. The band's curve is recomputed either way.
    const int control = controlIndex(channel, band);
    const bool sent = ModFunc::SendPeqBand(device, control, channel);
    const bool linked = ModFunc::SendPeqBandLinked(device, control, channel);
    ModGraph::ComputePeqBandCurve(device, control, channel);
    return sent && linked;
}

} // namespace

// Writes filter e of the lists into the image only. It is always a type 0 band, with the frequency
// clamped to 20..20000 (25000 becomes 20000). The caller keeps e below the length of all three
// lists.
void SetIirBand(DeviceImage& image, int channel, int band, const IirBands& bands, std::size_t e)
{
    image.setPeqType(channel, band, 0);
    image.setPeqFrequency(channel, band, std::clamp(bands.Frequency[e], 20, 20000));
    image.setPeqQByte(channel, band, std::clamp(bands.Q[e], 0, kQCodeMax));
    image.setPeqGainByte(channel, band, std::clamp(bands.Gain[e], 0, kGainCodeMax));
}

void SwitchOffBand(DeviceImage& image, int channel, int band)
{
    // Sets bit 7 of the gain byte and keeps the gain bits below it, so switching a band off twice
    // leaves the same byte.
    image.setPeqGainByte(channel, band, image.peqGainByte(channel, band) | 0x80);
}

std::vector<int> IirTargetBands(int device, int channel, const ChannelAccess& access)
{
    std::vector<int> bands;
    // Outputs 8..15 offer every output band. Inputs 0..7 offer every band not in the group mask.
    // Any other channel number gives an empty list, so nothing is uploaded.
    if (channel >= 8 && channel < 16) {
        for (int b = 0; b < OutputPeqBands; ++b)
            bands.push_back(b);
    } else if (channel >= 0 && channel < 8) {
        // The group mask is only read when the access has locked PEQ bands. Bit b set removes band
        // b: a mask of 0b101 skips bands 0 and 2.
        const std::uint16_t groupMask =
            access.LockedPeqCount > 0 ? ModVar::SettingsOf(device).groupPeqMask(channel) : 0;
        for (int b = 0; b < InputPeqBands; ++b)
            if (!(groupMask >> b & 1))
                bands.push_back(b);
    }
    return bands;
}

IirUploadResult StoreIirCorrection(int device, int channel, const IirBands& bands, bool resetUnused,
                                   const ChannelAccess& access)
{
    IirUploadResult result;
    const std::vector<int> targets = IirTargetBands(device, channel, access);
    // Filters beyond the shortest list, or beyond the free bands, are dropped without notice.
    const std::size_t filters =
        std::min({bands.Frequency.size(), bands.Gain.size(), bands.Q.size(), targets.size()});
    DeviceImage& image = ModVar::ImageOf(device);
    for (std::size_t e = 0; e < filters; ++e) {
        const int b = targets[e];
        SetIirBand(image, channel, b, bands, e);
        // The band is recorded before its send, so after a failed send result.bands ends with the
        // band that failed and ok stays false.
        result.bands.push_back(b);
        if (!sendBand(device, channel, b))
            return result;
    }
    if (resetUnused) {
        // Free bands left after the filters are switched off, in order, only when resetUnused is
        // set.
        for (std::size_t k = filters; k < targets.size(); ++k) {
            const int b = targets[k];
            SwitchOffBand(image, channel, b);
            result.bands.push_back(b);
            if (!sendBand(device, channel, b))
                return result;
        }
    }
    result.ok = true;
    return result;
}

} // namespace ModAEQDevice

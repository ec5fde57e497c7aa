// The rules that tie the correction wizard to one amplifier channel's free filter resources.
#include "correction/store/AeqChannel.h"

#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModAccess.h"
#include "device/ModFuncAeq.h"

#include <bit>

namespace AeqChannel {

namespace {

constexpr int InputPeqBands = 12;
constexpr int OutputPeqBands = 8;
constexpr int MaxTaps = 512;
// This value of Resources::FirUnavailable marks a FIR block that cannot take the correction.
constexpr int FirUnavailableMark = 255;

// Channels 0..7 are inputs and 8..15 are outputs; any other number is neither, and the functions
// below treat it apart.
bool IsInput(int channel)
{
    return channel >= 0 && channel < 8;
}
bool IsOutput(int channel)
{
    return channel >= 8 && channel < 16;
}

int XoverModeOf(int device, int channel)
{
    // The crossover mode is indexed per output from 0, so this is meaningful only for channels
    // 8..15.
    return ModVar::ImageOf(device).xoverMode(channel - 8);
}

} // namespace

std::optional<Resources> CheckLaunch(int device, int channel)
{
    // The edit window's AEQ button owns the rule; the wizard reads what it worked out.
    if (!ModFunc::CheckAeqResources(device, channel))
        return std::nullopt;
    // The launch data is read only after CheckAeqResources has succeeded, since that call works it
    // out.
    const ModFunc::AeqLaunch& a = ModFunc::aeqLaunch();
    return Resources{a.AeqLockedPeqCount, a.AeqFirUnavailable};
}

int GetCorrectionCapability(const Resources& r, int device, int channel)
{
    // For an input, all 12 bands locked leaves FIR only; otherwise the FIR mark decides between
    // IIR only and both. For an output, crossover modes 0 and 2 give IIR only, mode 1 gives both
    // unless all 8 bands are locked, and any other mode gives FIR only.
    if (IsInput(channel)) {
        if (r.LockedPeqCount == InputPeqBands)
            return FirOnly;
        return r.FirUnavailable == FirUnavailableMark ? IirOnly : FirAndIir;
    }
    if (IsOutput(channel)) {
        switch (XoverModeOf(device, channel)) {
        case 0:
        case 2:
            return IirOnly;
        case 1:
            return r.LockedPeqCount == OutputPeqBands ? FirOnly : FirAndIir;
        default:
            return FirOnly;
        }
    }
    return FirOnly;
}

int AllowedCorrectionType(int capability, int currentType)
{
    // For example, FirOnly with type 1 returns 0. FirAndIir always returns -1.
    if (capability == FirOnly && currentType != 0)
        return 0;
    if (capability == IirOnly && currentType != 1)
        return 1;
    return -1;
}

std::string ChannelName(int channel)
{
    if (!IsInput(channel) && !IsOutput(channel))
        return {};
    return (IsInput(channel) ? "Inp CH-" : "Out CH-") +
           std::string(CaptionTables::ChannelLetters[static_cast<std::size_t>(channel)]);
}

DevicePanel ShowDevicePanel(const Resources& r, int device, int channel)
{
    DevicePanel p;
    const int model = deviceTable()[device].ModelType;
    // Only models 10..13 get counts; any other model leaves 0 and shows "Not Available" for both.
    if (model >= 10 && model <= 13) {
        if (IsInput(channel)) {
            p.PeqCount = InputPeqBands - r.LockedPeqCount;
            p.Taps = r.FirUnavailable == FirUnavailableMark ? 0 : MaxTaps;
        } else if (IsOutput(channel)) {
            const int mode = XoverModeOf(device, channel);
            if (mode == 0 || mode == 2)
                p.PeqCount = OutputPeqBands;
            else if (mode == 1) {
                p.PeqCount = OutputPeqBands;
                p.Taps = MaxTaps;
            }
            // These overrides run after the mode switch, so a locked output PEQ or the FIR mark
            // zeroes the count in every mode.
            if (r.LockedPeqCount == OutputPeqBands)
                p.PeqCount = 0;
            if (r.FirUnavailable == FirUnavailableMark)
                p.Taps = 0;
        }
    }
    p.Channel = ChannelName(channel);
    p.Iir = p.PeqCount != 0 ? "Max " + std::to_string(p.PeqCount) + " PEQ" : "Not Available";
    p.Fir = p.Taps != 0 ? "Max " + std::to_string(p.Taps) + " Taps" : "Not Available";
    return p;
}

std::optional<BypassButtons> ShowBypassButtons(int device, int channel)
{
    if (!IsInput(channel) && !IsOutput(channel))
        return std::nullopt;
    const DeviceImage& image = ModVar::ImageOf(device);
    BypassButtons b;
    // A button is lit when its bypass bit is clear; the FIR bit is read only when the button is
    // shown.
    b.IirLit = !image.channelBit(ImageSide::EqBypass, channel);
    b.FirShown = IsInput(channel) || XoverModeOf(device, channel) == 1;
    if (b.FirShown)
        b.FirLit = !image.channelBit(ImageSide::FirBypass, channel);
    return b;
}

} // namespace AeqChannel

// The editors' record changes that precede a block's view and send.
#include "device/ModFuncEdits.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDelay.h"
#include "device/ModFuncDynamics.h"
#include "device/ModFuncSwitches.h"
#include "device/ParamViews.h"

namespace ModFunc {

namespace {
// Both StoreCmpThreshold and SwitchCompressor write this code into the input threshold byte, so
// the committed record matches the top-of-scale position the editor shows.
constexpr int HeldThresholdByte = 165; // +14 dBu, the top of the 15 dBu scale
constexpr int InputThresholdByte = ImageOffset::InputCompressor1;
// Bit 7 of this per-input byte is the compressor's off flag: StoreCmpThreshold sets it (OFF) and
// SwitchCompressor clears it (ON), and the low seven bits are left as they are.
constexpr int InputReleaseByte = ImageOffset::InputCompressor3;

// Maps a control index to a channel: 0..15 pass through, ChannelPageIndex resolves to the current
// channel, and any other index gives -1.
int ChannelOf(int device, int index)
{
    if (index >= 0 && index < 16)
        return index;
    return index == ChannelPageIndex ? CurrentChannel(device) : -1;
}
} // namespace

void ToggleChannelMute(int device, int index)
{
    const int ch = ChannelOf(device, index);
    // The upper bound is checked because the channel page can resolve to a current channel outside
    // 0..15.
    if (ch < 0 || ch > 15)
        return;
    // Inputs 0..7 use bits of InputMutes and outputs 8..15 use bits of OutputMutes, with ch & 7
    // choosing the bit; for example, channel 10 turns bit 2 of OutputMutes.
    std::uint8_t& b = ModVar::ImageOf(device)[ch < 8 ? ImageOffset::InputMutes : ImageOffset::OutputMutes];
    b ^= static_cast<std::uint8_t>(1u << (ch & 7));
    // The original index is passed on, so a channel-page toggle refreshes the page's own control
    // as well as the channel's.
    SendChannelMute(device, index);
    SendChannelMuteLinked(device, index);
}

void SetBlockSchemeMute(int device, int channel, int state)
{
    // A channel outside 8..15 leaves the record unchanged, but the view and both sends below still
    // run for it.
    if (channel >= 8 && channel <= 15) {
        std::uint8_t& b = ModVar::ImageOf(device)[ImageOffset::OutputMutes];
        const auto bit = static_cast<std::uint8_t>(1u << (channel - 8));
        b = static_cast<std::uint8_t>(state ? (b | bit) : (b & ~bit));
    }
    SendChannelMute(device, channel);
    SendChannelMuteLinked(device, channel);
}

void ToggleMasterMute(int device)
{
    std::uint8_t& b = ModVar::SettingsOf(device)[SettingsOffset::MasterMute];
    // A zero becomes 1 and any other value becomes 0, so after one toggle the stored byte is
    // always 0 or 1.
    b = b != 0 ? 0 : 1;
    SendMasterMute(device);
}

void SetDelayUnit(int device, int unit)
{
    if (unit < 0 || unit > 1)
        return;
    DeviceRecord& r = ModVar::RecordOf(device);
    // Choosing the unit already stored returns without redrawing.
    if (r.DelayUnit == unit)
        return;
    r.DelayUnit = static_cast<std::int16_t>(unit);
    // Only the current channel's delay text is redrawn in the new unit.
    ShowDelay(device, CurrentChannel(device));
}

void SetHardLimiterUnit(int device, int unit)
{
    // The device index is checked here because it indexes the device table directly.
    if (unit < 0 || unit > 2 || device < 0 || device >= DeviceSlotCount)
        return;
    auto& u = deviceTable().HardLimiterUnit[static_cast<std::size_t>(device)];
    if (u == unit)
        return;
    u = static_cast<std::int16_t>(unit);
    const int ch = CurrentChannel(device);
    // Only output channels 8..15 show a hard limiter; on any other page only the stored unit
    // changes.
    if (ch < 8 || ch > 15)
        return;
    // Shows the same step in the new unit; with sending off nothing reaches the amplifier.
    const NoSendFlag quiet;
    SendHardLimiter(device, ch);
}

void StoreCmpThreshold(int device, int channel)
{
    // Inputs whose compressor is not held off are left untouched.
    if (channel < 0 || channel > 7 || !CompressorInputHeldOff(device, channel))
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    img[InputReleaseByte + channel] |= 0x80;
    img[InputThresholdByte + channel] = HeldThresholdByte;
}

void SwitchCompressor(int device, int channel)
{
    // A held input is switched ON at the top of the scale and sent, together with its linked
    // copies; every other channel takes the ordinary toggle.
    if (channel >= 0 && channel < 8 && CompressorInputHeldOff(device, channel)) {
        DeviceImage& img = ModVar::ImageOf(device);
        img[InputReleaseByte + channel] &= 0x7F;
        img[InputThresholdByte + channel] = HeldThresholdByte;
        SendCompressor(device, channel);
        SendCompressorLinked(device, channel);
        return;
    }
    ToggleCompressor(device, channel);
}

} // namespace ModFunc

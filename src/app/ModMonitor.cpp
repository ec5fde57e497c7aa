// Monitor window procedures: slot grid, placement, meter points, scale captions and mutes.
#include "app/ModMonitor.h"

#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "core/WorkspaceTables.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncSwitches.h"
#include "device/ParamViews.h"
#include "link/ModRxTx.h"

#include <algorithm>
#include <cmath>

namespace ModMonitor {

std::array<float, 2> OpeningSize(std::array<float, 2> kept)
{
    // Either size missing, non-finite (NaN included) or not positive replaces both by the design
    // size; otherwise each side is only raised to its minimum.
    const auto unset = [](float v) { return !std::isfinite(v) || v <= 0; };
    if (unset(kept[0]) || unset(kept[1]))
        return {DesignWidth, DesignHeight};
    return {std::max(kept[0], OpenMinWidth), std::max(kept[1], OpenMinHeight)};
}

namespace {

int OutMode(int device)
{
    return ModVar::ImageOf(device)[ImageOffset::OutputMode];
}

// Bit offset from a base output to its sum output; 0 when the channel has none.
int SumOffset(int device, int channel)
{
    const int model = deviceTable()[device].ModelType;
    const int mode = OutMode(device);
    if (model == 8 && mode == 1 && (channel == 8 || channel == 9))
        return 2;
    if (model == 9 && mode == 1 && (channel == 8 || channel == 9))
        return 4;
    if (model == 9 && mode == 3 && (channel == 10 || channel == 11))
        return 2;
    return 0;
}

// The base output whose column shows a sum output; 0 when the channel is no sum output.
int BaseOfSum(int device, int channel)
{
    // Inverse of SumOffset over the bases 8..11: on model 9 mode 1 channel 12 gives base 8.
    for (int base = 8; base <= 11; ++base)
        if (const int offset = SumOffset(device, base); offset && base + offset == channel)
            return base;
    return 0;
}

bool MuteBit(int device, int channel)
{
    const DeviceImage& image = ModVar::ImageOf(device);
    return channel < 8 ? (image[ImageOffset::InputMutes] >> channel) & 1
                       : (image[ImageOffset::OutputMutes] >> (channel - 8)) & 1;
}

void SetMuteBit(int device, int channel, bool on)
{
    DeviceImage& image = ModVar::ImageOf(device);
    const int offset = channel < 8 ? ImageOffset::InputMutes : ImageOffset::OutputMutes;
    const int bit = channel < 8 ? channel : channel - 8;
    // Only the one bit of the input or output byte changes; channel 8 is bit 0 of the output byte.
    image[offset] = static_cast<std::uint8_t>(on ? image[offset] | (1 << bit) : image[offset] & ~(1 << bit));
}

int LinkField(int device, int channel)
{
    // The two settings bytes are passed high byte first; only the results 1 and 2 are acted on
    // below.
    const DeviceSettings& s = ModVar::SettingsOf(device);
    if (channel < 8)
        return ModCommon::GetTwoBitField(channel, 0, 0, s[SettingsOffset::InputLinkStates + 1],
                                         s[SettingsOffset::InputLinkStates]);
    return ModCommon::GetTwoBitField(channel - 8, 0, 0, s[SettingsOffset::OutputLinkStates + 1],
                                     s[SettingsOffset::OutputLinkStates]);
}

void SendMute(int device, int channel, bool state)
{
    const bool output = channel >= 8;
    // Output channels go as output 1 with index channel - 8; only the last send's result stays in
    // LastSendResult.
    ModRxTx::state().LastSendResult =
        ModRxTx::SendCommand(device, ModRxTx::CmdMute, output ? 1 : 0,
                             static_cast<std::uint8_t>(output ? channel - 8 : channel), state ? 1 : 0);
}

// The edit window's pictures of a channel after a monitor mute. The other channel of a base and
// sum output pair shows the pair's picture, as the edit window's own mute editor leaves it.
void ShowEditWindowMute(int device, int channel, bool state)
{
    using ModFunc::Control;
    using ModFunc::Picture;
    const DeviceListEntry& e = deviceTable()[device];
    // Nothing is drawn unless the slot's edit window is open.
    if (e.Used && e.EditWindowOpen) {
        ModFunc::ParamViews& v = ModFunc::paramViews();
        auto picture = [](bool muted) { return muted ? Picture::Muted : Picture::NotMuted; };
        const Picture p = picture(state);
        v.picture(device, Control::ImgMuteG, channel, p);
        v.picture(device, Control::ImgMute, channel, p);
        const int model = e.ModelType;
        const int outputMutes = ModVar::ImageOf(device)[ImageOffset::OutputMutes];
        if (model == 9)
            v.value(device, Control::UCBlockMutes, 0, outputMutes);
        const int page = ModFunc::CurrentPageTab(device);
        int other = -1; // the other channel of the pair whose pictures follow
        // Model 8 mode 1 channels 8..11: base is 8 or 9, the partner is two away and the sum
        // column shows the clicked state when a base was clicked, else the base's bit; e.g.
        // channel 10 gives base 8 and draws its column with bit 8.
        if (model == 8 && OutMode(device) == 1 && channel >= 8 && channel <= 11) {
            const int base = channel <= 9 ? channel : channel - 2;
            other = channel <= 9 ? channel + 2 : channel - 2;
            const int sum = base + 2;
            const Picture shown = channel <= 9 ? p : picture(MuteBit(device, base));
            for (Control c : {Control::ImgMute, Control::ImgMuteG, Control::ImgMute_1})
                v.picture(device, c, sum, shown);
        } else if (model == 8 && OutMode(device) == 1 && channel >= 12) {
            // Outputs 12 and above have no column of their own in this mode, so nothing else is
            // drawn.
            return;
        } else if (const int offset = model == 9 ? SumOffset(device, channel) : 0) {
            other = channel + offset;
            v.picture(device, Control::ImgMute, other, p);
            v.picture(device, Control::ImgMuteG, other, p);
            v.value(device, Control::UCBlockMutes, 0, outputMutes);
        }
        // The channel-page picture follows whenever the page shows the channel or its partner.
        if (page == channel || (other >= 0 && page == other))
            v.picture(device, Control::ImgMuteG, ModFunc::ChannelPageIndex, p);
    }
    // Input group mutes are redrawn even with the edit window closed, unless a group mute edit is
    // already running.
    if (channel < 8 && !ModFunc::editState().GroupMuteBusy)
        ModFunc::paramViews().refreshGroupMutes(device, channel);
}

// Writes the source's bit into the target, sends it and refreshes the target's views.
void Repeat(int device, int source, int target)
{
    // Reads the source's current bit, so the source must already hold its new state.
    const bool state = MuteBit(device, source);
    SetMuteBit(device, target, state);
    SendMute(device, target, state);
    views().refreshChannelMute(device, target);
    ShowEditWindowMute(device, target, state);
}

} // namespace

MonitorViews& views()
{
    static MonitorViews instance;
    return instance;
}

int SlotTop(int slot)
{
    // Ten slots per column: slot 23 is row 3, column 2; frames stand 60 below and 100 right of
    // their slot.
    return SlotTopBase + (slot % 10) * SlotRowStep;
}

int SlotLeft(int slot)
{
    return SlotLeftBase + (slot / 10) * SlotColumnStep;
}

int FrameTop(int slot)
{
    return SlotTop(slot) + 60;
}

int FrameLeft(int slot)
{
    return SlotLeft(slot) + 100;
}

// Inverse of SlotTop and SlotLeft with row and column clamped to 0..9, so positions above or left
// of the base give 0 and the result is 0..99.
int SlotFromPosition(double top, double left)
{
    int row = 0;
    while (row < 9 && top >= SlotTopBase + (row + 1) * SlotRowStep)
        ++row;
    int column = 0;
    while (column < 9 && left >= SlotLeftBase + (column + 1) * SlotColumnStep)
        ++column;
    return row + 10 * column;
}

void AssignMonitorSlot(int device)
{
    DeviceListEntry& entry = deviceTable()[device];
    auto heldBy = [&](int slot, int last) {
        for (int j = FirstDevice; j <= last; ++j)
            if (j != device && deviceTable()[j].Used && deviceTable()[j].MonitorCell == slot)
                return true;
        return false;
    };
    auto heldByOther = [&](int slot) { return heldBy(slot, LastDevice); };
    // Of two devices on one slot the lower keeps it (the order the frames are rebuilt in).
    if (entry.MonitorCell >= 0 && entry.MonitorCell < SlotCount && !heldBy(entry.MonitorCell, device - 1))
        return;
    for (int k = 0; k < SlotCount; ++k)
        if (!heldByOther(k)) {
            entry.MonitorCell = static_cast<std::int16_t>(k);
            return;
        }
}

int MeterPointIn(int device)
{
    return std::clamp<int>(workspaceTables().MonitorMeterPointIn[static_cast<std::size_t>(device)], 0, 2);
}

int MeterPointOut(int device)
{
    const int model = deviceTable()[device].ModelType;
    // Models 8 and 9 always meter outputs at point 2, whatever the workspace table holds.
    if (model == 8 || model == 9)
        return 2;
    return std::clamp<int>(workspaceTables().MonitorMeterPointOut[static_cast<std::size_t>(device)], 0, 2);
}

void SetMeterPoint(int device, bool output, int point)
{
    auto& table = output ? workspaceTables().MonitorMeterPointOut : workspaceTables().MonitorMeterPointIn;
    // Stored clamped, so a later read never sees a point outside 0..2.
    table[static_cast<std::size_t>(device)] = static_cast<std::int16_t>(std::clamp(point, 0, 2));
}

std::array<std::string, 13> InputScaleCaptions(int device)
{
    static const std::array<std::string, 13> normal{"+12", "+ 9", "+ 6", "+ 3", "  0", "- 3", "- 6",
                                                    "- 9", "-12", "-18", "-24", "-30", "-36"};
    static const std::array<std::string, 13> high{"+18", "+15", "+12", "+ 9", "+ 6", "+ 3", "  0",
                                                  "- 3", "- 6", "-12", "-18", "-24", "-30"};
    // Bit 0 of the gain setting selects the set shifted 6 dB upward.
    return (ModVar::SettingsOf(device)[SettingsOffset::AmplifierGain] & 1) ? high : normal;
}

std::array<std::string, 13> OutputScaleCaptions(int device)
{
    const std::array<int, 13> scale = ModCommon::OutputMeterScale(device);
    std::array<std::string, 13> captions;
    for (std::size_t k = 0; k < 13; ++k) {
        const int t = scale[k];
        // 44 and above show "---", 0 shows "  0", negatives as is and positives with "+": 6 gives
        // "+6", -12 gives "-12".
        captions[k] = t >= 44 ? "---" : t == 0 ? "  0" : t < 0 ? std::to_string(t) : "+" + std::to_string(t);
    }
    return captions;
}

std::optional<ShownMute> MuteShownFor(int device, int channel)
{
    if (!ModDevice::IsDeviceSlot(device))
        return std::nullopt;
    // The channel-page index resolves to the page's current channel.
    if (channel == ModFunc::ChannelPageIndex) {
        channel = ModFunc::CurrentChannel(device);
        if (channel < 0 || channel > 15)
            return std::nullopt;
        // The current output of a four-output device in its second sum mode shows its own bit.
        if (deviceTable()[device].ModelType == 9 && OutMode(device) == 3 && channel >= 8)
            return ShownMute{channel, MuteBit(device, channel)};
    }
    if (channel < 0 || channel > 15)
        return std::nullopt;
    if (channel < 8)
        return ShownMute{channel, MuteBit(device, channel)};
    // A base output shows muted only when both it and its sum output are muted.
    if (const int offset = SumOffset(device, channel))
        return ShownMute{channel, MuteBit(device, channel) && MuteBit(device, channel + offset)};
    // A sum output is drawn in its base's column: model 9 mode 1 channel 12 gives column 8, muted
    // when bits 8 and 12 are both set.
    if (const int base = BaseOfSum(device, channel))
        return ShownMute{base, MuteBit(device, base) && MuteBit(device, channel)};
    // In model 8 mode 1 outputs 12..15 have no column.
    if (deviceTable()[device].ModelType == 8 && OutMode(device) == 1)
        return std::nullopt;
    return ShownMute{channel, MuteBit(device, channel)};
}

int DisplayedMute(int device, int channel)
{
    const std::optional<ShownMute> shown = MuteShownFor(device, channel);
    // -1 also when the channel is drawn in another column, e.g. channel 12 above gives -1.
    return shown && shown->column == channel ? int(shown->muted) : -1;
}

void ClickMute(int index)
{
    // Sixteen channels per device from device 1: index 37 gives device 3, channel 5.
    const int device = index / 16 + 1;
    const int channel = index % 16;
    if (!ModDevice::IsDeviceSlot(device))
        return;
    const bool state = !MuteBit(device, channel);
    SetMuteBit(device, channel, state);
    // The sum output follows its base before anything is sent, so the linked repeat below copies
    // the new sum bit.
    if (const int offset = SumOffset(device, channel))
        SetMuteBit(device, channel + offset, state);
    SendMonitorMute(device, channel);
    SendMonitorMuteLinked(device, channel);
}

void SendMonitorMute(int device, int channel)
{
    if (channel < 0 || channel > 15)
        return;
    const bool state = MuteBit(device, channel);
    SendMute(device, channel, state);
    views().refreshChannelMute(device, channel);
    ShowEditWindowMute(device, channel, state);
    // The sum output gets the same state on the wire, but only the clicked channel's views are
    // redrawn here.
    if (const int offset = SumOffset(device, channel))
        SendMute(device, channel + offset, state);
}

void SendMonitorMuteLinked(int device, int channel)
{
    const bool output = channel >= 8;
    const int count = output ? ModDevice::GetOutputCount(device) : ModDevice::GetInputCount(device);
    const int first = output ? 8 : 0;
    // The channel must be one of the device's own inputs or outputs.
    if (channel < first || channel >= first + count)
        return;
    // The clicked channel's own link field decides: a free channel repeats nothing; a stereo
    // pair carries 2 on both of its channels.
    const int field = LinkField(device, channel);
    // Value 2 repeats to the other channel of the pair, e.g. 8 to 9 or 9 to 8; value 1 repeats to
    // every other channel of the same kind that also carries 1.
    if (field == 2) {
        Repeat(device, channel, channel ^ 1);
    } else if (field == 1) {
        for (int j = first; j < first + count; ++j)
            if (j != channel && LinkField(device, j) == 1)
                Repeat(device, channel, j);
    }
    // When both outputs of a stereo pair have sum outputs the clicked one's sum bit is copied too:
    // model 9 mode 1 channel 8 copies bit 12 to 13.
    if (output && field == 2) {
        const int own = SumOffset(device, channel);
        const int partner = channel ^ 1;
        const int partnerOffset = SumOffset(device, partner);
        if (own && partnerOffset)
            Repeat(device, channel + own, partner + partnerOffset);
    }
}

} // namespace ModMonitor

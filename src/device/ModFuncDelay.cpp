// Channel delay: the input group-delay limit, texts in milliseconds or metres, CmdDelay.
#include "device/ModFuncDelay.h"

#include "core/DelayFormat.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/GroupTable.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"

namespace ModFunc {

namespace {

constexpr int FineMax = DelayFineMax;

struct DelayBytes
{
    // These are image offsets of the three bytes holding one channel's delay.
    int high, low, fine;
};

DelayBytes BytesOf(int channel)
{
    // Inputs and outputs keep separate runs of eight bytes for each part.
    if (channel < 8)
        return {ImageOffset::InputDelayCoarseHigh + channel, ImageOffset::InputDelayCoarseLow + channel,
                ImageOffset::InputDelayFine + channel};
    const int o = channel - 8;
    return {ImageOffset::OutputDelayCoarseHigh + o, ImageOffset::OutputDelayCoarseLow + o,
            ImageOffset::OutputDelayFine + o};
}

void Store(int device, int channel, DelayValue v)
{
    DeviceImage& img = ModVar::ImageOf(device);
    const DelayBytes b = BytesOf(channel);
    // Coarse is split high byte first: coarse 300 becomes high 1 and low 44.
    img[b.high] = static_cast<std::uint8_t>((v.coarse >> 8) & 0xFF);
    img[b.low] = static_cast<std::uint8_t>(v.coarse & 0xFF);
    img[b.fine] = static_cast<std::uint8_t>(v.fine);
}

void SendFrame(int device, int channel)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    const DelayBytes b = BytesOf(channel);
    // Frame: side (0 inputs, 1 outputs), channel within the side, then coarse high, coarse low and
    // fine, taken from the record.
    Send(device, ModRxTx::CmdDelay, channel < 8 ? 0 : 1,
         static_cast<std::uint8_t>(channel < 8 ? channel : channel - 8), img[b.high], img[b.low],
         img[b.fine]);
}

bool InMetres(int device)
{
    // DelayUnit 1 selects metres; any other value gives the text in milliseconds.
    return ModVar::RecordOf(device).DelayUnit == 1;
}

bool IsChannel(int c)
{
    return c >= 0 && c <= 15;
}

} // namespace

DelayValue ChannelDelay(int device, int channel)
{
    if (!IsChannel(channel))
        return {};
    const DeviceImage& img = ModVar::ImageOf(device);
    const DelayBytes b = BytesOf(channel);
    // High 1 and low 44 read back as coarse 300.
    return {img[b.high] * 256 + img[b.low], img[b.fine]};
}

DelayValue GroupDelay(int device, int input)
{
    if (input < 0 || input > 7)
        return {};
    const DeviceSettings& s = ModVar::SettingsOf(device);
    // The group delay lives in the settings record with the same three-part layout as a channel
    // delay.
    return {s[SettingsOffset::GroupDelayCoarseHigh + input] * 256 +
                s[SettingsOffset::GroupDelayCoarseLow + input],
            s[SettingsOffset::GroupDelayFine + input]};
}

DelayValue LimitInputDelay(int device, int input, DelayValue own)
{
    const DelayValue g = GroupDelay(device, input);
    const int group = DelaySamples(g.coarse, g.fine);
    // Delays are compared in samples: coarse × 96 + fine.
    if (group + DelaySamples(own.coarse, own.fine) <= DelayLimitSamples)
        return own;
    // A group delay beyond the limit leaves the input none of its own.
    const int rest = DelayLimitSamples - group > 0 ? DelayLimitSamples - group : 0;
    // The remainder is split back into milliseconds and 96ths. A rest of 1000 samples gives coarse
    // 10 and fine 40.
    return {rest / 96, rest % 96};
}

std::string DelayText(int device, DelayValue value)
{
    return DelayFormat::Text(DelaySamples(value.coarse, value.fine), InMetres(device));
}

std::string FormatGroupDelay(int device)
{
    // The notice belongs to the channel shown on the page, not to a passed channel. Outputs and a
    // zero group delay give empty text.
    const int c = CurrentChannel(device);
    if (c < 0 || c >= 8)
        return {};
    const DelayValue g = GroupDelay(device, c);
    const int samples = DelaySamples(g.coarse, g.fine);
    return samples > 0 ? "+" + DelayFormat::Text(samples, InMetres(device)) : std::string();
}

DelayValue ShownDelay(int channel, DelayValue stored)
{
    const int coarseMax = channel < 8 ? InputDelayCoarseMax : OutputDelayCoarseMax;
    // Inputs clamp coarse to 0..300, outputs to 0..150, and fine to 0..95 on both sides. An output
    // coarse of 200 becomes 150.
    stored.coarse = stored.coarse < 0 ? 0 : (stored.coarse > coarseMax ? coarseMax : stored.coarse);
    stored.fine = stored.fine < 0 ? 0 : (stored.fine > FineMax ? FineMax : stored.fine);
    return stored;
}

void ShowDelay(int device, int channel)
{
    if (!IsChannel(channel))
        return;
    ParamViews& v = paramViews();
    v.text(device, Control::TextDly, 0, DelayText(device, ChannelDelay(device, channel)));
    v.text(device, Control::LabelDelayGrp, 0, channel < 8 ? FormatGroupDelay(device) : std::string());
}

void SendDelay(int device, int channel, DelayValue spinners)
{
    if (!IsChannel(channel))
        return;
    spinners = ShownDelay(channel, spinners);
    ParamViews& v = paramViews();
    if (channel < 8) {
        const DelayValue cut = LimitInputDelay(device, channel, spinners);
        // Only an input can be cut. The spinners are moved to the cut value under FillingControls
        // so their change handlers return instead of sending again.
        if (cut.coarse != spinners.coarse || cut.fine != spinners.fine) {
            FillingControls filling;
            v.slider(device, Control::UpDownDlyA, 0, cut.coarse);
            v.slider(device, Control::UpDownDlyF, 0, cut.fine);
            spinners = cut;
        }
    }
    // The text, record and frame all use the clamped and cut value, so the amplifier gets what the
    // spinners show.
    v.text(device, Control::TextDly, 0, DelayText(device, spinners));
    v.text(device, Control::LabelDelayGrp, 0, FormatGroupDelay(device));
    Store(device, channel, spinners);
    SendFrame(device, channel);
    // Group windows holding this input are told, since its delay counts toward their limit.
    if (channel < 8)
        RefreshGroupDelayViews(device, channel);
}

void SendDelay(int device, int channel)
{
    SendDelay(device, channel, ChannelDelay(device, channel));
}

void SendDelayLinked(int device, int channel)
{
    if (!IsChannel(channel))
        return;
    // The source is read once before the targets are written. Inputs are cut to their own group's
    // limit, while outputs get the source as it stands, without a spinner clamp.
    const DelayValue source = ChannelDelay(device, channel);
    RepeatLinked(device, channel, true, [device, source](int t) {
        Store(device, t, t < 8 ? LimitInputDelay(device, t, source) : source);
        if (t < 8)
            RefreshGroupDelayViews(device, t);
        SendFrame(device, t);
    });
}

void UpdateDelay(int device, int channel)
{
    if (!AutoUpdateChannel(device, channel))
        return;
    const DelayBytes b = BytesOf(channel);
    // The three bytes are copied into the record even when the page shows another channel; only
    // the redraw is skipped.
    if (!TakePolledBytes(device, {b.low, b.high, b.fine}) || CurrentPageTab(device) != channel)
        return;
    // For an input, SendDelay cuts the polled value, writes it back to the record and sends the
    // frame.
    if (channel < 8) {
        // An input's delay is cut to its group's limit as the amplifier applies it.
        SendDelay(device, channel, ChannelDelay(device, channel));
        return;
    }
    // An output keeps the record the amplifier holds; the spinners show what they can.
    const DelayValue shown = ShownDelay(channel, ChannelDelay(device, channel));
    {
        // The guard ends before ShowDelay. The record is not clamped, only the spinners.
        FillingControls filling;
        paramViews().slider(device, Control::UpDownDlyA, 0, shown.coarse);
        paramViews().slider(device, Control::UpDownDlyF, 0, shown.fine);
    }
    ShowDelay(device, channel);
}

void RefreshGroupDelayViews(int device, int channel)
{
    const ChannelGroupTable& groups = channelGroupTable();
    // Every group in use with an open edit window that has this channel as a member gets a
    // max-delay refresh.
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = groups[g];
        if (group.InUse && group.EditWindowOpen && group.isMember(ToMemberSlot(device, channel)))
            paramViews().groupMaxDelayChanged(g);
    }
}

} // namespace ModFunc

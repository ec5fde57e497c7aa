// Channel gain, master gain and master volume: record, view, CmdGain and the linked copies.
#include "device/ModFuncGain.h"

#include "core/Conversions.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"
#include "dsp/ChannelResponse.h"

namespace ModFunc {

namespace {

// Channel and master gain codes 0..240 map to positions 241..1 and read as code / 10 - 12 dB, so
// code 0 shows -12 dB and code 240 shows +12 dB.
constexpr int ChannelGainMax = 241;
constexpr int MasterVolumeMax = 101;

// Record byte of the gain shown by a level-page control 0..17.
int GainOffset(int index)
{
    // The channel page (18) and any index outside 0..17 give -1, so callers must check the offset
    // before indexing the image.
    if (index >= 0 && index < 8)
        return ImageOffset::InputGain + index;
    if (index >= 8 && index < 16)
        return ImageOffset::OutputGain + index - 8;
    if (index == GainMasterGain)
        return ImageOffset::InputMasterGain;
    if (index == GainMasterVolume)
        return ImageOffset::OutputMasterGain;
    return -1;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Position of a code on a slider; a code beyond the scale shows at its end.
int PositionOf(int code, int maximum)
{
    // For example, with maximum 241, code 240 gives position 1, code 0 gives 241, and code 250 is
    // clamped to 1.
    return Clamp(maximum - code, 1, maximum);
}

// Text, slider and knob of one level-page control, then its frame.
void ShowLevelControl(int device, int index, int code)
{
    ParamViews& v = paramViews();
    const int max = GainSliderMax(index);
    // The text is built from max - pos, the clamped code, so it always agrees with the slider even
    // when the stored code lies beyond the scale.
    const int pos = PositionOf(code, max);
    v.slider(device, Control::Slider1, index, pos);
    v.text(device, Control::GainText, index,
           index == GainMasterVolume ? ModCommon::GainCodeText(max - pos) : GainDbText(max - pos));
}

void SendChannelGainFrame(int device, int channel)
{
    DeviceImage& img = ModVar::ImageOf(device);
    // The first CmdGain argument selects the bank: 0 for inputs, 1 for outputs, with 2 and 3 used
    // below for master gain and master volume.
    if (channel < 8)
        Send(device, ModRxTx::CmdGain, 0, static_cast<std::uint8_t>(channel), img[GainOffset(channel)]);
    else
        Send(device, ModRxTx::CmdGain, 1, static_cast<std::uint8_t>(channel - 8), img[GainOffset(channel)]);
}

} // namespace

int GainSliderMax(int index)
{
    return index == GainMasterVolume ? MasterVolumeMax : ChannelGainMax;
}

std::string GainDbText(int code)
{
    return NumberText(code / 10.0 - 12);
}

void SendGain(int device, int index, int position)
{
    if (index < 0 || index > GainChannelPage)
        return;
    const int max = GainSliderMax(index);
    // Position 121 on a channel slider gives code 120, which reads 0 dB; positions outside 1..max
    // are clamped first.
    const int code = max - Clamp(position, 1, max);
    // An edit on the channel page writes to the current channel's own gain byte.
    const int target = index == GainChannelPage ? CurrentChannel(device) : index;
    const int offset = GainOffset(target);
    // Nothing is stored when the channel page's current channel lies beyond 15.
    if (offset < 0 || (index == GainChannelPage && target > 15))
        return;
    ModVar::ImageOf(device)[offset] = static_cast<std::uint8_t>(code);
    // The record form then redraws the view and sends the frame.
    SendGain(device, index);
}

void SendGain(int device, int index)
{
    if (index < 0 || index > GainChannelPage)
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    if (index < 16) {
        ShowLevelControl(device, index, img[GainOffset(index)]);
        SendChannelGainFrame(device, index);
        // An input's response plot is redrawn only while that input's tab is open.
        if (index < 8 && CurrentPageTab(device) == index)
            ModGraph::UpdateChannelPlot(device, index);
        return;
    }
    if (index == GainMasterGain) {
        ShowLevelControl(device, index, img[ImageOffset::InputMasterGain]);
        Send(device, ModRxTx::CmdGain, 2, 0, img[ImageOffset::InputMasterGain]);
        return;
    }
    if (index == GainMasterVolume) {
        ShowLevelControl(device, index, img[ImageOffset::OutputMasterGain]);
        Send(device, ModRxTx::CmdGain, 3, 0, img[ImageOffset::OutputMasterGain]);
        return;
    }
    // The channel page shows the current channel; its level-page control follows.
    const int k = CurrentChannel(device);
    if (k < 0 || k > 15)
        return;
    const int pos = PositionOf(img[GainOffset(k)], ChannelGainMax);
    ParamViews& v = paramViews();
    v.slider(device, Control::Slider1, GainChannelPage, pos);
    v.text(device, Control::GainText, GainChannelPage, GainDbText(ChannelGainMax - pos));
    ShowLevelControl(device, k, img[GainOffset(k)]);
    SendChannelGainFrame(device, k);
    ModGraph::UpdateChannelPlot(device, k);
}

namespace {
// Control copy: the target's slider takes the source's position, then its view and frame.
void RepeatGain(int device, int source)
{
    // The flag source >= 8 selects the output side. Each target's slider is set to the source's
    // position, so the value passes through the clamp: a source code of 250 gives position 1, and
    // the target stores 240.
    RepeatLinked(device, source, source >= 8, [device, source](int t) {
        const int pos = PositionOf(ModVar::ImageOf(device)[GainOffset(source)], ChannelGainMax);
        SendGain(device, t, pos);
    });
}
} // namespace

void SendInputGainLinked(int device, int channel)
{
    // Only inputs served by the device are repeated.
    if (IsServedInput(device, channel))
        RepeatGain(device, channel);
}

void SendOutputGainLinked(int device, int channel)
{
    if (channel >= 8 && channel <= 15)
        RepeatGain(device, channel);
}

void SendGainLinked(int device, int index)
{
    const int k = index == GainChannelPage ? CurrentChannel(device) : index;
    // The master gain and master volume have no linked copies.
    if (index == GainMasterGain || index == GainMasterVolume)
        return;
    if (IsServedInput(device, k))
        SendInputGainLinked(device, k);
    else if (k >= 8 && k <= 15)
        SendOutputGainLinked(device, k);
}

void UpdateGain(int device, int index)
{
    if (!AutoUpdateAllowed(device))
        return;
    const int offset = GainOffset(index);
    if (offset < 0)
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    // The polled value is read from the scratch image at the same offset, and the record and view
    // change only when it differs.
    const std::uint8_t polled = ModVar::ScratchImage()[offset];
    if (img[offset] == polled)
        return;
    img[offset] = polled;
    SendGain(device, index);
    // When this channel's tab is open, the channel page is redrawn and sent as well.
    if (index < 16 && CurrentPageTab(device) == index)
        SendGain(device, GainChannelPage);
}

void ShowGroupGain(int device, int channel)
{
    ParamViews& v = paramViews();
    // A channel outside 0..7 only hides the channel page's label.
    if (channel < 0 || channel > 7) {
        v.visible(device, Control::LabelGainGroup, GainChannelPage, false);
        return;
    }
    const int g = ModVar::SettingsOf(device)[SettingsOffset::GroupGain + channel];
    // A "+" is prefixed only for codes above the zero-dB code.
    const std::string caption = std::string(g > ModCommon::GroupGainZeroDbCode ? "+" : "") +
                                ModCommon::GroupGainCodeText(static_cast<std::uint8_t>(g)) + "dB";
    const bool shown = g != ModCommon::GroupGainZeroDbCode;
    // The channel page's label follows only while this channel's tab is open; the channel's own
    // label is always updated.
    if (CurrentPageTab(device) == channel) {
        v.visible(device, Control::LabelGainGroup, GainChannelPage, shown);
        v.text(device, Control::LabelGainGroup, GainChannelPage, caption);
    }
    v.visible(device, Control::LabelGainGroup, channel, shown);
    v.text(device, Control::LabelGainGroup, channel, caption);
}

} // namespace ModFunc

// Polarity, EQ bypass, FIR enable and mutes: one bit per channel, repeated by bit copy.
#include "device/ModFuncSwitches.h"

#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/GroupTable.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"

namespace ModFunc {

namespace {

bool IsChannel(int c)
{
    return c >= 0 && c <= 15;
}

// Side and Within make the first two bytes of every channel frame here: 0 for inputs and 1 for
// outputs, then the channel within that side.
std::uint8_t Side(int c)
{
    return c < 8 ? 0 : 1;
}

std::uint8_t Within(int c)
{
    return static_cast<std::uint8_t>(c < 8 ? c : c - 8);
}

bool Bit(int device, SideField f, int c)
{
    return ModVar::ImageOf(device).channelBit(f, c);
}

void SetBit(int device, SideField f, int c, bool on)
{
    ModVar::ImageOf(device).setChannelBit(f, c, on);
}

bool PolledBit(SideField f, int c)
{
    return ModVar::ScratchImage().channelBit(f, c);
}

// The channel an index names: 16 stands for the device's current channel; -1 for none.
int Resolve(int device, int index)
{
    if (index == ChannelPageIndex) {
        const int k = CurrentChannel(device);
        // A current channel outside 0..15 also resolves to -1, so callers do nothing.
        return IsChannel(k) ? k : -1;
    }
    return IsChannel(index) ? index : -1;
}

std::string OnOff(bool on)
{
    return on ? "ON" : "OFF";
}

} // namespace

// --- Polarity ------------------------------------------------------------------------------

bool PolarityBit(int device, int channel)
{
    return Bit(device, ImageSide::Polarity, channel);
}

void ShowPolarity(int device, int index, int state)
{
    ParamViews& v = paramViews();
    v.button(device, Control::UCBtnPolarity, index, state, "INV");
    // The page's own button and the current channel's button are drawn together, so both show the
    // same state.
    if (index >= ChannelPageIndex) {
        const int k = CurrentChannel(device);
        v.button(device, Control::UCBtnPolarity, k, state, "INV");
    }
}

void SendPolarity(int device, int index)
{
    // The index may be a channel or ChannelPageIndex. The button is drawn at `index`, while the
    // frame goes to the resolved channel.
    if (index < 0 || index > ChannelPageIndex)
        return;
    const int c = Resolve(device, index);
    if (c < 0)
        return;
    const bool bit = PolarityBit(device, c);
    ShowPolarity(device, index, bit ? 1 : 0);
    Send(device, ModRxTx::CmdPolarity, Side(c), Within(c), bit ? 1 : 0);
}

void TogglePolarity(int device, int index)
{
    const int c = Resolve(device, index);
    if (c < 0)
        return;
    // Flips the bit, sends this channel, then copies the new bit to the linked channels.
    SetBit(device, ImageSide::Polarity, c, !PolarityBit(device, c));
    SendPolarity(device, index);
    SendPolarityLinked(device, index);
}

void SendPolarityLinked(int device, int index)
{
    const int c = Resolve(device, index);
    if (c < 0)
        return;
    const bool b = PolarityBit(device, c);
    // Each linked channel t gets the bit, its own button and its own frame; the page button is not
    // redrawn.
    RepeatLinked(device, c, true, [device, b](int t) {
        SetBit(device, ImageSide::Polarity, t, b);
        ShowPolarity(device, t, b ? 1 : 0);
        Send(device, ModRxTx::CmdPolarity, Side(t), Within(t), b ? 1 : 0);
    });
}

void UpdatePolarity(int device, int channel)
{
    if (!AutoUpdateChannel(device, channel))
        return;
    const bool polled = PolledBit(ImageSide::Polarity, channel);
    if (polled == PolarityBit(device, channel))
        return;
    SetBit(device, ImageSide::Polarity, channel, polled);
    // Sends once for the channel's button and, when its page is on view, once more for the page
    // button, so two identical frames go out.
    SendPolarity(device, channel);
    if (CurrentPageTab(device) == channel)
        SendPolarity(device, ChannelPageIndex);
}

// --- EQ bypass -----------------------------------------------------------------------------

bool EqBypassBit(int device, int channel)
{
    return Bit(device, ImageSide::EqBypass, channel);
}

void ShowEqBypass(int device, int section, int channel)
{
    if (!IsChannel(channel))
        return;
    // Only for section 0 is every in-use group that contains this channel checked for group EQ
    // bypass.
    if (section == 0) {
        const ChannelGroupTable& groups = channelGroupTable();
        for (int g = 0; g < GroupCount; ++g)
            if (groups[g].InUse && groups[g].isMember(ToMemberSlot(device, channel)))
                paramViews().checkGroupEqBypass(g);
    }
    const bool state = EqBypassBit(device, channel);
    paramViews().setAllPosCursor(device, channel);
    // The button is inverted against the bit: bit set means bypassed, so state 0 and "OFF". Button
    // 0 serves inputs and button 1 serves outputs.
    paramViews().button(device, Control::UCBtnEqByp, section == 0 ? 0 : 1, state ? 0 : 1, OnOff(!state));
}

void SendEqBypass(int device, int section, int channel)
{
    if (!IsChannel(channel))
        return;
    const bool state = EqBypassBit(device, channel);
    ShowEqBypass(device, section, channel);
    // The frame carries the bit itself, where 1 means bypassed.
    Send(device, ModRxTx::CmdEqBypass, Side(channel), Within(channel), state ? 1 : 0);
}

void SendEqBypassLinked(int device, int channel)
{
    if (!IsChannel(channel))
        return;
    const bool b = EqBypassBit(device, channel);
    // Copies the bit and sends a frame for each linked channel, without redrawing.
    RepeatLinked(device, channel, true, [device, b](int t) {
        SetBit(device, ImageSide::EqBypass, t, b);
        Send(device, ModRxTx::CmdEqBypass, Side(t), Within(t), b ? 1 : 0);
    });
}

void UpdateEqBypass(int device, int channel)
{
    if (!AutoUpdateChannel(device, channel))
        return;
    const bool polled = PolledBit(ImageSide::EqBypass, channel);
    if (polled == EqBypassBit(device, channel))
        return;
    SetBit(device, ImageSide::EqBypass, channel, polled);
    // Redraws only, without sending; the section follows the channel's side.
    if (CurrentPageTab(device) == channel)
        ShowEqBypass(device, channel < 8 ? 0 : 1, channel);
}

// --- FIR switch (the channel's FIR bypass bit, set = off) ---------------------------------

bool FirOffBit(int device, int channel)
{
    return Bit(device, ImageSide::FirBypass, channel);
}

namespace {
void ShowFirButton(int device, int channel, bool off)
{
    // The button is lit and shows "ON" when the off bit is clear; button 0 serves inputs and
    // button 1 serves outputs.
    paramViews().button(device, Control::UCBtnFirEn, channel < 8 ? 0 : 1, off ? 0 : 1, OnOff(!off));
}
} // namespace

void SendFirEnable(int device, int channel)
{
    if (!IsChannel(channel))
        return;
    const bool off = FirOffBit(device, channel);
    ShowFirButton(device, channel, off);
    // The frame carries the off bit, where 1 means FIR off.
    Send(device, ModRxTx::CmdFirEnable, Side(channel), Within(channel), off ? 1 : 0);
}

void SendFirEnableLinked(int device, int channel)
{
    if (!IsChannel(channel))
        return;
    const bool b = FirOffBit(device, channel);
    RepeatLinked(device, channel, true, [device, b](int t) {
        SetBit(device, ImageSide::FirBypass, t, b);
        Send(device, ModRxTx::CmdFirEnable, Side(t), Within(t), b ? 1 : 0);
    });
}

void UpdateFirEnable(int device, int channel)
{
    // This checks AutoUpdateAllowed and the channel range directly rather than AutoUpdateChannel.
    if (!AutoUpdateAllowed(device) || !IsChannel(channel))
        return;
    const bool polled = PolledBit(ImageSide::FirBypass, channel);
    if (polled == FirOffBit(device, channel))
        return;
    SetBit(device, ImageSide::FirBypass, channel, polled);
    if (CurrentPageTab(device) == channel)
        ShowFirButton(device, channel, polled);
}

// --- Mutes ---------------------------------------------------------------------------------

void SendMasterMute(int device)
{
    // The master mute lives in the settings, not the image. Any nonzero byte shows as muted, and
    // the raw byte goes out with side 2 and channel 0.
    const std::uint8_t m = ModVar::SettingsOf(device)[SettingsOffset::MasterMute];
    paramViews().picture(device, Control::ImageMuteMaster, 0, m != 0 ? Picture::Muted : Picture::NotMuted);
    Send(device, ModRxTx::CmdMute, 2, 0, m);
}

void UpdateMasterMute(int device)
{
    if (!AutoUpdateAllowed(device))
        return;
    std::uint8_t& m = ModVar::SettingsOf(device)[SettingsOffset::MasterMute];
    const std::uint8_t polled = ModVar::ScratchSettings()[SettingsOffset::MasterMute];
    // Adopts a differing polled byte and redraws it without sending.
    if (m == polled)
        return;
    m = polled;
    paramViews().picture(device, Control::ImageMuteMaster, 0, m != 0 ? Picture::Muted : Picture::NotMuted);
}

bool ChannelMuteBit(int device, int channel)
{
    return Bit(device, ImageSide::Mutes, channel);
}

void ShowChannelMute(int device, int index, int state)
{
    const int k = Resolve(device, index);
    if (k < 0 || index < 0 || index > ChannelPageIndex)
        return;
    ParamViews& v = paramViews();
    const Picture p = state == 1 ? Picture::Muted : Picture::NotMuted;
    // The page index also draws the page's group mute picture. The resolved channel's group and
    // channel pictures are drawn in every case.
    if (index == ChannelPageIndex)
        v.picture(device, Control::ImgMuteG, ChannelPageIndex, p);
    v.picture(device, Control::ImgMuteG, k, p);
    v.picture(device, Control::ImgMute, k, p);
    const int model = deviceTable()[device].ModelType;
    // With model type 8 in sum mode 1, outputs 10 and 11 also mirror onto their second picture.
    // Model type 9 instead sets its block control to the whole output mute byte.
    if (model == 8 && OutSumMode(device) == 1 && (k == 10 || k == 11))
        v.picture(device, Control::ImgMute_1, k, p);
    if (model == 9)
        v.value(device, Control::UCBlockMutes, 0, ModVar::ImageOf(device)[ImageOffset::OutputMutes]);
    // Group mutes are refreshed only while editState's GroupMuteBusy is clear; the monitor mute is
    // always refreshed.
    if (!editState().GroupMuteBusy)
        v.refreshGroupMutes(device, index);
    v.refreshMonitorMute(device, index);
}

void SendChannelMute(int device, int index)
{
    if (index < 0 || index > ChannelPageIndex)
        return;
    const int k = Resolve(device, index);
    if (k < 0)
        return;
    const bool state = ChannelMuteBit(device, k);
    ShowChannelMute(device, index, state ? 1 : 0);
    // The frame carries 1 for muted and 0 for unmuted.
    Send(device, ModRxTx::CmdMute, Side(k), Within(k), state ? 1 : 0);
}

void SendChannelMuteLinked(int device, int index)
{
    if (index < 0 || index > ChannelPageIndex)
        return;
    const int c = Resolve(device, index);
    if (c < 0)
        return;
    const bool s = ChannelMuteBit(device, c);
    // Each linked channel t gets the bit, its own pictures and its own frame.
    RepeatLinked(device, c, true, [device, s](int t) {
        SetBit(device, ImageSide::Mutes, t, s);
        ShowChannelMute(device, t, s ? 1 : 0);
        Send(device, ModRxTx::CmdMute, Side(t), Within(t), s ? 1 : 0);
    });
}

void UpdateChannelMute(int device, int channel)
{
    if (!AutoUpdateChannel(device, channel))
        return;
    const bool polled = PolledBit(ImageSide::Mutes, channel);
    if (polled == ChannelMuteBit(device, channel))
        return;
    SetBit(device, ImageSide::Mutes, channel, polled);
    // As with polarity, a channel whose page is on view gets a second identical frame from the
    // page-index call.
    SendChannelMute(device, channel);
    if (CurrentPageTab(device) == channel)
        SendChannelMute(device, ChannelPageIndex);
}

} // namespace ModFunc

// The LISTEN page's IIR and FIR switches: the channel's sections on and off in the amplifier, alone or
// linked, repeated on its linked channels.
#include "correction/listen/ModListenBypass.h"

#include "correction/store/ModAEQDevice.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncSwitches.h"
#include "device/ParamViews.h"
#include "dsp/ChannelResponse.h"

namespace ModListenBypass {

namespace {

// Channels 0 to 15 are valid. Side puts 0 to 7 on side 0 and 8 to 15 on side 1.
bool IsChannel(int channel)
{
    return channel >= 0 && channel <= 15;
}

int Side(int channel)
{
    return channel < 8 ? 0 : 1;
}

// The state is stored first, then the side's view is refreshed, then the state is sent on to the
// linked channels.
void SetIir(int device, int channel, int off)
{
    ModAEQDevice::SetIirEnabled(device, channel, off);
    ModFunc::ShowEqBypass(device, Side(channel), channel);
    ModFunc::SendEqBypassLinked(device, channel);
}

// The edit window's FIR button shows the new state whichever switch changed it.
void SetFir(int device, int channel, int off)
{
    ModAEQDevice::SetFirEnabled(device, channel, off);
    // The button value is 1 - off, the lit state, with the matching text.
    ModFunc::paramViews().button(device, ModFunc::Control::UCBtnFirEn, Side(channel), 1 - off,
                                 off ? "OFF" : "ON");
    ModFunc::SendFirEnableLinked(device, channel);
}

void Redraw(int device, int channel)
{
    // Only the channel shown on the current page tab is replotted.
    if (ModFunc::CurrentPageTab(device) == channel)
        ModGraph::UpdateChannelPlot(device, channel);
}

} // namespace

bool& BypassLinked()
{
    // A function-local static, false until first changed, shared by every caller.
    static bool linked = false;
    return linked;
}

bool FirSwitchable(int device, int channel)
{
    // Inputs 0 to 7 can always switch; any other channel only when the device reports FIR mode for
    // it.
    return (channel >= 0 && channel < 8) || ModAEQDevice::IsOutputFirMode(device, channel);
}

Lights ClickIir(int device, int channel)
{
    Lights l;
    if (!IsChannel(channel))
        return l;
    // off inverts the current state, so the click toggles. Under the link the FIR is set to the
    // same value rather than toggled, which makes the two equal. Example: IIR on and FIR off,
    // linked: a click gives off = 1, so the lights are 0 and 0.
    const int off = 1 - ModAEQDevice::GetIirEnabled(device, channel);
    SetIir(device, channel, off);
    l.iir = 1 - off;
    if (BypassLinked() && FirSwitchable(device, channel)) {
        SetFir(device, channel, off);
        l.fir = 1 - off;
    }
    Redraw(device, channel);
    return l;
}

Lights ClickFir(int device, int channel)
{
    Lights l;
    if (!IsChannel(channel) || !FirSwitchable(device, channel))
        return l;
    const int off = 1 - ModAEQDevice::GetFirEnabled(device, channel);
    SetFir(device, channel, off);
    l.fir = 1 - off;
    if (BypassLinked()) {
        SetIir(device, channel, off);
        l.iir = 1 - off;
    }
    Redraw(device, channel);
    return l;
}

} // namespace ModListenBypass

// Crossover and speaker-drive editors of an output.
#include "device/EditXover.h"

#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/NumberText.h"
#include "device/EditXoverCopy.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncOutput.h"
#include "device/ModFuncXover.h"
#include "device/ParamViews.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <cmath>

namespace EditXover {

namespace {

// Only channels 8..15 are outputs; the crossover editors reject the others.
bool IsOutput(int channel)
{
    return channel >= 8 && channel <= 15;
}

// Mode 2 keeps its slopes in the FIR-mode slope bytes; every other mode uses the IIR type bytes.
// The callers here pass mode 0 or 2.
int SlopeOffset(int mode, int filter)
{
    if (mode == 2)
        return filter == 0 ? ImageOffset::FirModeHighPassSlope : ImageOffset::FirModeLowPassSlope;
    return filter == 0 ? ImageOffset::HighPassType : ImageOffset::LowPassType;
}

int FreqHighOffset(int filter)
{
    return filter == 0 ? ImageOffset::HighPassFreqHigh : ImageOffset::LowPassFreqHigh;
}

int FreqLowOffset(int filter)
{
    return filter == 0 ? ImageOffset::HighPassFreqLow : ImageOffset::LowPassFreqLow;
}

// Mode 1 always counts as holding settings; modes 0 and 2 do so when either slope is nonzero, and
// any other mode value never does. o is the output index 0..7.
bool HoldsSettings(const DeviceImage& img, int o)
{
    const int mode = img[ImageOffset::XoverMode + o];
    if (mode == 1)
        return true;
    if (mode != 0 && mode != 2)
        return false;
    return img[SlopeOffset(mode, 0) + o] != 0 || img[SlopeOffset(mode, 1) + o] != 0;
}

// Codes 1..12 form the classic slope family; ChooseSlope treats codes 15..22 as the other family
// and 13 or above as outside the classic one.
bool Classic(int code)
{
    return code >= 1 && code <= 12;
}

// The hook may be empty, in which case no latency alignment happens.
void AlignLatency(int device)
{
    if (ModFunc::xoverCopyHooks().alignLinkedLatency)
        ModFunc::xoverCopyHooks().alignLinkedLatency(device);
}

} // namespace

bool XoverSettingsInUse(int device, int channel)
{
    if (!IsOutput(channel))
        return false;
    const DeviceImage& img = ModVar::ImageOf(device);
    const int o = channel - 8;
    if (HoldsSettings(img, o))
        return true;
    // Links count only for outputs the device has: with 4 outputs, channels 12..15 look only at
    // their own settings.
    if (channel > 7 + ModFunc::OutputCountOf(device))
        return false;
    const int state = ModFunc::LinkStateOf(device, channel);
    // State 2 checks the pair partner (o ^ 1, so output 3 checks output 2); state 1 checks every
    // other output whose state is also 1.
    if (state == 2)
        return HoldsSettings(img, o ^ 1);
    if (state == 1)
        for (int other = 8; other <= 15; ++other)
            if (other != channel && ModFunc::LinkStateOf(device, other) == 1 && HoldsSettings(img, other - 8))
                return true;
    return false;
}

void LoadHPLP(int device, int filter, int channel)
{
    if (!IsOutput(channel) || (filter != 0 && filter != 1))
        return;
    const int mode = ModVar::ImageOf(device)[ImageOffset::XoverMode + channel - 8];
    // Mode 0 sends the single filter, recomputes its curve and repeats it on linked outputs; modes
    // 1 and 2 redesign the crossover FIR through the hook and send the whole HP/LP block.
    if (mode == 0) {
        ModFunc::SendHpLp(device, filter, channel);
        ModGraph::ComputeXoverCurve(device, filter, channel);
        ModFunc::SendHpLpLinked(device, filter, channel);
    } else {
        if (ModFunc::xoverCopyHooks().designSendXoverFir)
            ModFunc::xoverCopyHooks().designSendXoverFir(device, channel);
        ModFunc::SendHpLpBlock(device, channel);
        ModFunc::SendLowLatencyLinked(device, channel);
    }
    // Both paths finish by redrawing the plot and aligning latency.
    ModGraph::UpdateChannelPlot(device, channel);
    AlignLatency(device);
}

bool ChooseMode(int device, int channel, int mode, const std::function<bool()>& confirm,
                const std::function<void(int)>& showMode)
{
    if (!IsOutput(channel) || mode < 0 || mode > 2)
        return false;
    const int o = channel - 8;
    // Choosing the mode already stored returns false without asking anything.
    if (ModVar::ImageOf(device)[ImageOffset::XoverMode + o] == mode)
        return false;
    // The confirmation is asked only when settings would be lost; an empty confirm goes ahead.
    if (XoverSettingsInUse(device, channel) && confirm && !confirm())
        return false;
    // The view is shown before the mode is stored and sent, then linked outputs receive the full
    // crossover through CopyXoverToLinked.
    if (showMode)
        showMode(mode);
    ModVar::ImageOf(device)[ImageOffset::XoverMode + o] = static_cast<std::uint8_t>(mode);
    ModFunc::Send(device, ModRxTx::CmdXoverMode, static_cast<std::uint8_t>(o),
                  static_cast<std::uint8_t>(mode));
    ModFunc::CopyXoverToLinked(device, channel);
    AlignLatency(device);
    return true;
}

void ChooseSlope(int device, int filter, int channel, int code)
{
    if (!IsOutput(channel) || (filter != 0 && filter != 1) || code < 0 || code > 22)
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    const int o = channel - 8;
    const int mode = img[ImageOffset::XoverMode + o];
    // Mode 1, or any other value than 0 and 2, has no editable slopes here.
    if (mode != 0 && mode != 2)
        return;
    // s is the chosen filter's slope byte and p the other filter's; both are references into the
    // image, so the assignments below change the image directly.
    std::uint8_t& s = img[SlopeOffset(mode, filter) + o];
    std::uint8_t& p = img[SlopeOffset(mode, 1 - filter) + o];
    if (s == code)
        return;
    s = static_cast<std::uint8_t>(code);
    // A pull happens when both codes are nonzero and the new code leaves the other filter's
    // family. For example, HP at classic 4 with LP set to 16 makes HP 16, and LP set to 5 while HP
    // is 13 makes HP 5.
    const bool pull = code != 0 && p != 0 && ((code >= 15 && Classic(p)) || (Classic(code) && p >= 13));
    // In IIR mode the chosen filter is loaded first; the other filter is then loaded while the
    // NoSendFlag object exists, which lasts only to the end of that block.
    if (mode == 0) {
        LoadHPLP(device, filter, channel);
        if (pull) {
            p = static_cast<std::uint8_t>(code);
            const ModFunc::NoSendFlag quiet;
            LoadHPLP(device, 1 - filter, channel);
        }
    } else {
        // In FIR and MIR modes one load designs the whole crossover, so the pulled slope is stored
        // before that single load.
        if (pull)
            p = static_cast<std::uint8_t>(code);
        LoadHPLP(device, filter, channel);
    }
}

SlopeMenu SlopeMenuFor(int device, int filter, int channel)
{
    SlopeMenu m;
    if (!IsOutput(channel))
        return m;
    const DeviceImage& img = ModVar::ImageOf(device);
    const int o = channel - 8;
    const int mode = img[ImageOffset::XoverMode + o];
    // Items 13 and 14 are hidden in every mode.
    for (int i = 0; i < 23; ++i)
        m.visible[static_cast<std::size_t>(i)] = i != 13 && i != 14;
    // MIR mode also hides items 1 and 5. In mode 1, or any mode other than 0 and 2, nothing is
    // checked (-1).
    if (mode == 2) {
        m.visible[1] = m.visible[5] = false;
        m.checked = img[SlopeOffset(2, filter) + o];
    } else if (mode == 0) {
        m.checked = img[SlopeOffset(0, filter) + o];
    }
    return m;
}

int StoredFrequency(int device, int filter, int channel)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    const int o = channel - 8;
    // The frequency is kept big-endian in two bytes: 1000 Hz is 3 * 256 + 232.
    return img[FreqHighOffset(filter) + o] * 256 + img[FreqLowOffset(filter) + o];
}

bool TypedFrequency(int device, int filter, int channel, const std::string& text)
{
    if (!IsOutput(channel) || (filter != 0 && filter != 1))
        return false;
    const auto value = NumberText::ParseNumber(text);
    if (!value || !std::isfinite(*value)) {
        Dialogs::message(QStringLiteral("  Incorrect f value"), QStringLiteral("Warning"));
        ModFunc::paramViews().text(device, ModFunc::Control::UCTextHpLpF, filter,
                                   ModFunc::NumberText(StoredFrequency(device, filter, channel)));
        return false;
    }
    // Whole hertz, halves to even.
    const int hz = static_cast<int>(std::nearbyint(std::clamp(*value, 20.0, 20000.0)));
    DeviceImage& img = ModVar::ImageOf(device);
    const int o = channel - 8;
    // Splits the value back into high and low bytes; 20000 stays within 16 bits.
    img[FreqHighOffset(filter) + o] = static_cast<std::uint8_t>(hz >> 8);
    img[FreqLowOffset(filter) + o] = static_cast<std::uint8_t>(hz & 0xFF);
    LoadHPLP(device, filter, channel);
    return true;
}

void ToggleLowLatency(int device, int channel)
{
    if (!IsOutput(channel))
        return;
    // One byte holds a Low Latency bit for each output; channel 10 flips bit 2 (mask 4). The HP
    // filter is then reloaded, which in modes 1 and 2 redesigns the whole crossover.
    ModVar::ImageOf(device)[ImageOffset::LowLatency] ^= static_cast<std::uint8_t>(1u << (channel - 8));
    LoadHPLP(device, 0, channel);
}

// --- Speaker drive ---------------------------------------------------------------------------

DriveMenu SpeakerDriveMenu(int device, int output)
{
    DriveMenu m;
    if (output < 0 || output > 7)
        return m;
    const int model = deviceTable()[device].ModelType;
    // The bridge bit is per output pair, so outputs 4 and 5 both read bit 2.
    const bool bridged = ((ModVar::SettingsOf(device)[SettingsOffset::BridgeMode] >> (output / 2)) & 1) != 0;
    // Item 0 is visible on every model; the lambda sets only items 1..3.
    m.captions = {"Normal", "100 V", "70 V", "2 Ohm"};
    auto show = [&m](bool a, bool b, bool c) { m.visible = {true, a, b, c}; };
    switch (model) {
    case 0:
    case 1:
    case 5:
    case 6:
    case 8:
    case 10:
    case 16:
    case 17:
        show(true, true, false);
        break;
    case 2:
    case 11:
        show(false, true, false);
        break;
    case 3:
    case 19:
        bridged ? show(true, false, false) : show(false, true, true);
        break;
    case 4:
        bridged ? show(true, true, false) : show(false, false, false);
        break;
    case 7:
    case 23:
        bridged ? show(true, true, false) : show(false, false, true);
        break;
    case 12:
        m.captions = {"8 Ohm", "4 Ohm", "100V (Hi-Z)", "70V (Hi-Z)"};
        show(true, true, true);
        break;
    case 13:
        m.captions = {"8 Ohm", "4 Ohm", "100 V", "70 V"};
        show(true, true, true);
        break;
    default:
        show(false, false, false);
        break;
    }
    // Models 12 and 13 map the stored code to a menu item through their own tables; for all other
    // models the code is the item.
    const int code = ModVar::SettingsOf(device).speakerDrive(output);
    m.checked = model == 12   ? ModFunc::SpeakerDriveCodeToItem12(code)
                : model == 13 ? ModFunc::SpeakerDriveCodeToItem(code)
                              : code;
    return m;
}

bool ChooseSpeakerDrive(int device, int output, int item)
{
    if (output < 0 || output > 7 || item < 0 || item > 3)
        return false;
    const DriveMenu menu = SpeakerDriveMenu(device, output);
    // An item the menu does not offer is never stored.
    if (!menu.visible[static_cast<std::size_t>(item)] || menu.checked == item)
        return false;
    const int model = deviceTable()[device].ModelType;
    // This is the reverse of the code-to-item mapping in SpeakerDriveMenu.
    const int code = model == 12   ? ModFunc::SpeakerDriveItemToCode12(item)
                     : model == 13 ? ModFunc::SpeakerDriveItemToCode(item)
                                   : item;
    ModFunc::SendSpeakerDrive(device, output, code);
    return true;
}

} // namespace EditXover

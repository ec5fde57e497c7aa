// Output sum mode (model types 8 and 9) and the speaker drive of each output.
#include "device/ModFuncOutput.h"

#include "core/CaptionTables.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"

namespace ModFunc {

namespace {

int ModelOf(int device)
{
    return deviceTable()[device].ModelType;
}

// Lit only when the bound device is a device slot and its sum mode is nonzero; `device` only
// selects which view is drawn.
void ShowType8Mark(int device)
{
    // The edit window shows the bound device's mode.
    const int bound = editState().CurrentDevice;
    const bool on = ModDevice::IsDeviceSlot(bound) && OutSumMode(bound) != 0;
    paramViews().lit(device, Control::ShapeOutMode, 0, on);
}

void ShowSpeakerDrive(int device, int output)
{
    ParamViews& v = paramViews();
    const int code = SpeakerDriveCode(device, output);
    const int model = ModelOf(device);
    std::string caption;
    // Model types 12 and 13 order their menus differently from the code, so the code is remapped
    // to a menu item and looked up in table 1 (type 13) or table 2 (type 12). All other models
    // index table 0 directly by code.
    if (model == 12 || model == 13) {
        const auto& table = CaptionTables::SpeakerDriveCaptions[model == 13 ? 1u : 2u];
        caption = std::string(table[static_cast<std::size_t>(SpeakerDriveCodeToItem(code))]);
    } else {
        caption = std::string(CaptionTables::SpeakerDriveCaptions[0][static_cast<std::size_t>(code)]);
    }
    v.text(device, Control::LabelComboVoltageFix, output, caption);
    // Each of the four lamps is lit for exactly one drive code 0..3.
    v.lit(device, Control::ShapeSpeakerDrive2Ohm, output, code == 0);
    v.lit(device, Control::ShapeSpeakerDrive100, output, code == 1);
    v.lit(device, Control::ShapeSpeakerDrive70, output, code == 2);
    v.lit(device, Control::ShapeSpeakerDrive4Ohm, output, code == 3);
}

} // namespace

void ShowOutputSumMode4(int device)
{
    ParamViews& v = paramViews();
    const int m = OutSumMode(device);
    // Bit 0 turns the sum on and bit 1 picks the pair. Example: mode 3 lights lamps 0 and 2, mode
    // 1 lights lamps 0 and 1, and mode 2 lights none.
    const bool on = (m & 1) != 0;
    v.lit(device, Control::ShapeOutMode4, 0, on);
    v.lit(device, Control::ShapeOutMode4, 1, on && (m & 2) == 0);
    v.lit(device, Control::ShapeOutMode4, 2, on && (m & 2) != 0);
}

void SendOutputMode(int device)
{
    const int model = ModelOf(device);
    // Only model types 8 and 9 have a sum mode; any other type returns before anything is drawn or
    // sent.
    if (model == 9)
        ShowOutputSumMode4(device);
    else if (model == 8)
        ShowType8Mark(device);
    else
        return;
    Send(device, ModRxTx::CmdOutputMode, static_cast<std::uint8_t>(OutSumMode(device)));
}

void SendOutputMode(int device, int mode)
{
    const int model = ModelOf(device);
    if (model != 8 && model != 9)
        return;
    // Only the low byte of `mode` is stored.
    ModVar::ImageOf(device)[ImageOffset::OutputMode] = static_cast<std::uint8_t>(mode & 0xFF);
    SendOutputMode(device);
}

void ToggleOutputMode(int device)
{
    const int model = ModelOf(device);
    std::uint8_t& m = ModVar::ImageOf(device)[ImageOffset::OutputMode];
    if (model == 8)
        m = m != 0 ? 0 : 1;
    else if (model == 9)
        m = static_cast<std::uint8_t>((m & 2) | ((m & 1) ^ 1));
    else
        return;
    SendOutputMode(device);
}

// Redraws only and sends no frame. For type 9 it also sets the block control to the mode value.
void UpdateOutputMode(int device)
{
    const int model = ModelOf(device);
    if (model == 9) {
        ShowOutputSumMode4(device);
        paramViews().value(device, Control::UCBlockOutSumMode, 0, OutSumMode(device));
    } else if (model == 8) {
        ShowType8Mark(device);
    }
}

void SendSpeakerDrive(int device, int output)
{
    // Outputs are numbered 0..7 here, not as channels 8..15.
    if (output < 0 || output > 7)
        return;
    ShowSpeakerDrive(device, output);
    Send(device, ModRxTx::CmdSpeakerDrive, static_cast<std::uint8_t>(output),
         static_cast<std::uint8_t>(SpeakerDriveCode(device, output)));
}

void SendSpeakerDrive(int device, int output, int code)
{
    if (output < 0 || output > 7)
        return;
    // The code is masked to 0..3, so it always matches one of the four lamps.
    ModVar::SettingsOf(device).setSpeakerDrive(output, code & 3);
    SendSpeakerDrive(device, output);
}

void UpdateSpeakerDrive(int device, int output)
{
    // Adopts a differing polled drive code and redraws it, without sending and regardless of the
    // page tab.
    if (!AutoUpdateAllowed(device) || output < 0 || output > 7)
        return;
    const int polled = ModVar::ScratchSettings().speakerDrive(output);
    if (polled == SpeakerDriveCode(device, output))
        return;
    ModVar::SettingsOf(device).setSpeakerDrive(output, polled);
    ShowSpeakerDrive(device, output);
}

int SpeakerDriveCodeToItem(int code)
{
    // Maps code 0→0, 1→2, 2→3, 3→1. SpeakerDriveItemToCode is its exact inverse, so a round trip
    // returns the same value, and any value outside 0..3 maps to 0.
    switch (code) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 1;
    default:
        return 0;
    }
}

int SpeakerDriveCodeToItem12(int code)
{
    // The "12" forms delegate, so both model types share one mapping.
    return SpeakerDriveCodeToItem(code);
}

int SpeakerDriveItemToCode(int item)
{
    switch (item) {
    case 1:
        return 3;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

int SpeakerDriveItemToCode12(int item)
{
    return SpeakerDriveItemToCode(item);
}

} // namespace ModFunc

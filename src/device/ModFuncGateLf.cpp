// Input noise gate and LF boost: channel-page views, CmdNoiseGate/CmdLfBoost, record copies.
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/StepTables.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDynamics.h"
#include "device/ParamViews.h"

namespace ModFunc {

namespace {

constexpr int GateThr = ImageOffset::NoiseGateThreshold; // 108
constexpr int GateAtt = ImageOffset::NoiseGateTime2;     // 116
constexpr int GateRel = ImageOffset::NoiseGateTime1;     // 124: off bit, release code
constexpr int LfLoByte = ImageOffset::LfBoost1;          // 661: off bit, Lo amount
constexpr int LfHiByte = ImageOffset::LfBoost2;          // 669
// LF amounts 0..100 map to positions 101..1; an amount of 101 or more shows an empty text.
constexpr int LfMax = 101;

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool IsInput(int k)
{
    return k >= 0 && k < 8;
}

// Slider position of a code, the code kept inside the slider's range.
int PositionOf(int code, int maximum)
{
    // Unlike the gain version, the code is clamped to 0..max-1 first, so the position stays within
    // 1..max; with max 29, code 40 gives 1 and code 0 gives 29.
    return maximum - Clamp(code, 0, maximum - 1);
}

void SendGateFrame(int device, int k)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    // The frame order is attack, release byte (off bit included), then threshold.
    Send(device, ModRxTx::CmdNoiseGate, static_cast<std::uint8_t>(k), img[GateAtt + k], img[GateRel + k],
         img[GateThr + k]);
}

void SendLfFrame(int device, int k)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    // The Lo byte goes out with its off bit in bit 7.
    Send(device, ModRxTx::CmdLfBoost, static_cast<std::uint8_t>(k), img[LfLoByte + k], img[LfHiByte + k]);
}

// A code outside the table gives an empty string.
std::string TableText(std::span<const std::string_view> table, int code)
{
    return code >= 0 && code < static_cast<int>(table.size())
               ? std::string(table[static_cast<std::size_t>(code)])
               : std::string();
}

} // namespace

int GateSliderMax(int param)
{
    return param == GateThreshold ? 7 : 29;
}

void SendNoiseGate(int device, int input)
{
    if (!IsInput(input))
        return;
    ParamViews& v = paramViews();
    const DeviceImage& img = ModVar::ImageOf(device);
    // The button takes state 1 for ON and 0 for OFF.
    const bool off = img.noiseGateOff(input);
    v.button(device, Control::BtnGateEn, 0, off ? 0 : 1, off ? "OFF" : "ON");
    // When the low bit of the amplifier-gain setting is set, the shown threshold is raised by 5;
    // the stored code does not change.
    const int shift = ModVar::SettingsOf(device)[SettingsOffset::AmplifierGain] & 1;
    // The codes are ordered as GateParam (threshold, release, attack), with the off bit masked
    // from the release code.
    const int codes[3] = {img[GateThr + input], img[GateRel + input] & 0x7F, img[GateAtt + input]};
    for (int p = 0; p < 3; ++p) {
        const int max = GateSliderMax(p);
        const int pos = PositionOf(codes[p], max);
        std::string text;
        if (p == GateThreshold) {
            // A threshold code past the step table leaves the text empty.
            if (codes[p] < static_cast<int>(StepTables::GateThresholdSteps.size()))
                text = NumberText(5 * shift +
                                  StepTables::GateThresholdSteps[static_cast<std::size_t>(codes[p])]);
        } else {
            text = TableText(StepTables::GateTimeTexts, codes[p]);
        }
        v.slider(device, Control::SliderNG, p, pos);
        v.text(device, Control::NGText, p, text);
    }
    // The frame is sent after every redraw, whether it follows an edit, a toggle or a poll.
    SendGateFrame(device, input);
}

void SendNoiseGate(int device, int input, int param, int position)
{
    if (!IsInput(input) || param < 0 || param > 2)
        return;
    const int max = GateSliderMax(param);
    // For the threshold (max 7), position 7 gives code 0 and position 1 gives code 6.
    const auto code = static_cast<std::uint8_t>(max - Clamp(position, 1, max));
    DeviceImage& img = ModVar::ImageOf(device);
    if (param == GateThreshold)
        img[GateThr + input] = code;
    else if (param == GateAttack)
        img[GateAtt + input] = code;
    else
        img[GateRel + input] = static_cast<std::uint8_t>((img[GateRel + input] & 0x80) | code);
    SendNoiseGate(device, input);
}

void ToggleNoiseGate(int device, int input)
{
    if (!IsInput(input))
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    img.setNoiseGateOff(input, !img.noiseGateOff(input));
    SendNoiseGate(device, input);
    SendNoiseGateLinked(device, input);
}

void SendNoiseGateLinked(int device, int input)
{
    // Only served inputs are repeated; the false flag selects the input side of the links.
    if (!IsServedInput(device, input))
        return;
    RepeatLinked(device, input, false, [device, input](int t) {
        DeviceImage& img = ModVar::ImageOf(device);
        // The raw bytes are copied, off bit included, so targets also take the ON/OFF state.
        // Targets only receive a frame and their view is not redrawn.
        img[GateThr + t] = img[GateThr + input];
        img[GateRel + t] = img[GateRel + input];
        img[GateAtt + t] = img[GateAtt + input];
        SendGateFrame(device, t);
    });
}

void UpdateNoiseGate(int device, int input)
{
    if (!AutoUpdateAllowed(device) || !IsServedInput(device, input))
        return;
    // The view and frame follow only when TakePolledBytes returns true and this input's tab is
    // open.
    if (TakePolledBytes(device, {GateRel + input, GateThr + input, GateAtt + input}) &&
        CurrentPageTab(device) == input)
        SendNoiseGate(device, input);
}

void SendLfBoost(int device, int input)
{
    if (!IsInput(input))
        return;
    ParamViews& v = paramViews();
    const DeviceImage& img = ModVar::ImageOf(device);
    const bool off = img.lfBoostOff(input);
    v.button(device, Control::BtnDLFEn, 0, off ? 0 : 1, off ? "OFF" : "ON");
    // Only the Lo byte carries the off bit, so only that byte is masked.
    const int amounts[2] = {img[LfLoByte + input] & 0x7F, img[LfHiByte + input]};
    for (int w = 0; w < 2; ++w) {
        const int pos = PositionOf(amounts[w], LfMax);
        v.slider(device, Control::SliderDLF, w, pos);
        v.text(device, Control::TextDLF, w, amounts[w] < LfMax ? std::to_string(amounts[w]) : std::string());
    }
    SendLfFrame(device, input);
}

void SendLfBoost(int device, int input, int which, int position)
{
    if (!IsInput(input) || which < 0 || which > 1)
        return;
    // Position 1 gives amount 100 and position 101 gives amount 0.
    const auto amount = static_cast<std::uint8_t>(LfMax - Clamp(position, 1, LfMax));
    DeviceImage& img = ModVar::ImageOf(device);
    if (which == LfLo)
        img[LfLoByte + input] = static_cast<std::uint8_t>((img[LfLoByte + input] & 0x80) | amount);
    else
        img[LfHiByte + input] = amount;
    SendLfBoost(device, input);
}

void ToggleLfBoost(int device, int input)
{
    if (!IsInput(input))
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    img.setLfBoostOff(input, !img.lfBoostOff(input));
    SendLfBoost(device, input);
    SendLfBoostLinked(device, input);
}

void SendLfBoostLinked(int device, int input)
{
    if (!IsServedInput(device, input))
        return;
    RepeatLinked(device, input, false, [device, input](int t) {
        DeviceImage& img = ModVar::ImageOf(device);
        // Both bytes are copied raw, including Lo's off bit, and only a frame is sent to each
        // target.
        img[LfLoByte + t] = img[LfLoByte + input];
        img[LfHiByte + t] = img[LfHiByte + input];
        SendLfFrame(device, t);
    });
}

void UpdateLfBoost(int device, int input)
{
    if (!AutoUpdateAllowed(device) || !IsServedInput(device, input))
        return;
    // The view follows only when TakePolledBytes returns true and this input's tab is open.
    if (TakePolledBytes(device, {LfHiByte + input, LfLoByte + input}) && CurrentPageTab(device) == input)
        SendLfBoost(device, input);
}

} // namespace ModFunc

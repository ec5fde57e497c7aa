// RMS compressor: six stepped parameters, the OFF bit, AUTO modes and the 9-byte CmdCompressor.
#include "core/CaptionTables.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/ModCommon.h"
#include "core/StepTables.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDynamics.h"
#include "device/ParamViews.h"
#include "link/ModRxTx.h"

#include <array>

namespace ModFunc {

namespace {

// Threshold codes sit 15 above the reversed slider position. With max 151, code 40 gives position
// 151 - 40 + 15 = 126, and moving the slider to 126 stores 151 - 126 + 15 = 40 again.
constexpr int ThresholdOffset = 15;
// This applies only while the range bit of MaxInputBit is clear. Codes 166 and up then pin the
// input slider at 1 and its button at OFF, whatever the release byte's bit 7 says.
constexpr int HeldOffCode = 166; // input threshold codes from here hold the input OFF (narrow range)

// Record byte of a parameter of a channel; the six runs are 8 bytes apart.
int ParamByte(int channel, int param)
{
    // Inputs 0..7 and outputs 8..15 each have their own base and use a side index 0..7.
    const int base = channel < 8 ? ImageOffset::InputCompressor1 : ImageOffset::OutputCompressor1;
    const int side = channel < 8 ? channel : channel - 8;
    // Runs in record order: threshold, attack, release, ratio, knee, make-up.
    static constexpr std::array<int, 6> run{0, 3, 4, 2, 1, 5};
    // For example, channel 10 with param 1 reads run[1] = 3, giving OutputCompressor1 + 24 + 2.
    return base + 8 * run[static_cast<std::size_t>(param)] + side;
}

int AutoFlagsByte(int channel)
{
    // There is one flag byte per channel 0..15. AutoBit maps the AUTO buttons onto its bits 0..2.
    return ImageOffset::CompressorByte9 + channel;
}

bool IsChannel(int c)
{
    return c >= 0 && c <= 15;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool MaxInputBit(int device)
{
    // Bit 0 of the AmplifierGain settings byte widens the input threshold slider from 151 to 181
    // steps and turns off the held-off rule.
    return (ModVar::SettingsOf(device)[SettingsOffset::AmplifierGain] & 1) != 0;
}

bool HasAutoModes(int device)
{
    // Only model types 8 and 9 have AUTO buttons. Every AUTO function returns at once for other
    // models.
    const int t = deviceTable()[device].ModelType;
    return t == 8 || t == 9;
}

// Control index of a parameter on the channel's page (0..5 inputs, 6..11 outputs).
int ControlIndex(int channel, int param)
{
    // Channel 10, param 2 gives control 8.
    return (channel < 8 ? 0 : 6) + param;
}

// Text of a parameter whose slider shows m = Max - Value.
std::string ParamText(int param, int m)
{
    // `m` is the distance from the slider top, which is the stored code when no clamp applied.
    // Ratio m = 2 gives "4:1", make-up m = 35 gives "3.5", and a step index outside its table
    // gives empty text.
    switch (param) {
    case CompRatio:
        return NumberText(m + 2) + ":1";
    case CompKnee:
        return NumberText(m);
    case CompRelease:
        return m >= 0 && m < static_cast<int>(StepTables::CompressorReleaseSteps.size())
                   ? NumberText(StepTables::CompressorReleaseSteps[static_cast<std::size_t>(m)])
                   : std::string();
    case CompAttack:
        return m >= 0 && m < static_cast<int>(StepTables::CompressorAttackSteps.size())
                   ? NumberText(StepTables::CompressorAttackSteps[static_cast<std::size_t>(m)])
                   : std::string();
    case CompMakeup:
        return NumberText(m / 10.0);
    default:
        return {};
    }
}

// Slider position shown for the channel's parameter (threshold: Max - code + 15).
int PositionOf(int device, int channel, int param)
{
    // Sliders run inverted: the top position is code 0, and a position is never below 1.
    const int max = CompSliderMax(device, channel, param);
    const int code = CompressorCode(device, channel, param);
    if (param == CompThreshold) {
        // A held-off input always shows position 1, whatever its threshold code.
        if (channel < 8 && CompressorInputHeldOff(device, channel))
            return 1;
        // With max 151 and code 40 the position is 126. Codes of 166 and above clamp to 1.
        return Clamp(max - code + ThresholdOffset, 1, max);
    }
    return Clamp(max - code, 1, max);
}

void ShowSlider(int device, int channel, int param, int pos)
{
    ParamViews& v = paramViews();
    const int idx = ControlIndex(channel, param);
    const int max = CompSliderMax(device, channel, param);
    // Outputs skip the threshold text here. For inputs, (max - pos) / 5 - 16 turns position 151 on
    // a 151 slider into "-16" and position 1 into "14".
    v.slider(device, Control::SliderCmp, idx, pos);
    if (param == CompThreshold) {
        if (channel < 8)
            v.text(device, Control::CmpText, idx, NumberText((max - pos) / 5.0 - 16));
        // outputs: ShowCompressorThresholdUnit writes the text in the output unit
    } else {
        // `max - pos` gives the code back, so the text follows the stored value rather than the
        // raw position.
        v.text(device, Control::CmpText, idx, ParamText(param, max - pos));
    }
}

std::array<std::uint8_t, 9> FrameData(int device, int channel)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    std::array<std::uint8_t, 9> b{};
    // Frame layout: side (0 inputs, 1 outputs), channel within the side, then six record bytes in
    // a fixed order, then the AUTO flags. The release byte goes out with its OFF bit 7 included.
    b[0] = channel < 8 ? 0 : 1;
    b[1] = static_cast<std::uint8_t>(channel < 8 ? channel : channel - 8);
    b[2] = img[ParamByte(channel, CompAttack)];
    b[3] = img[ParamByte(channel, CompRelease)];
    b[4] = img[ParamByte(channel, CompThreshold)];
    b[5] = img[ParamByte(channel, CompRatio)];
    b[6] = img[ParamByte(channel, CompKnee)];
    b[7] = img[ParamByte(channel, CompMakeup)];
    b[8] = img[AutoFlagsByte(channel)];
    return b;
}

void SendFrame(int device, int channel)
{
    // This is the span overload from the common header, so the result lands in LastSendResult.
    SendCompressor(device, FrameData(device, channel));
}

std::string OnOffCaption(bool off)
{
    return off ? "OFF" : "ON";
}

} // namespace

int CompSliderMax(int device, int channel, int param)
{
    // Maxima are indexed by param. The threshold maximum depends on side and range bit, and any
    // param outside 1..5 other than the threshold gets 1.
    static constexpr std::array<int, 6> maxima{0, 31, 101, 30, 51, 121};
    if (param == CompThreshold)
        return channel < 8 ? (MaxInputBit(device) ? 181 : 151) : 156;
    return param > 0 && param < 6 ? maxima[static_cast<std::size_t>(param)] : 1;
}

int CompressorCode(int device, int channel, int param)
{
    // Bit 7 of the release byte is the OFF flag, so it is masked out of the release code.
    const int b = ModVar::ImageOf(device)[ParamByte(channel, param)];
    return param == CompRelease ? (b & 0x7F) : b;
}

bool CompressorInputHeldOff(int device, int input)
{
    // The wide input range never holds the input off.
    return !MaxInputBit(device) && CompressorCode(device, input, CompThreshold) >= HeldOffCode;
}

void SendCompressor(int device, int channel)
{
    if (!IsChannel(channel))
        return;
    ParamViews& v = paramViews();
    const DeviceImage& img = ModVar::ImageOf(device);
    // Button index 0 is the input page and 1 the output page. State 1 is ON, and a held-off input
    // shows OFF even when bit 7 is clear.
    const bool off = (img[ParamByte(channel, CompRelease)] & 0x80) != 0;
    if (channel < 8) {
        if (CompressorInputHeldOff(device, channel))
            v.button(device, Control::UCBtnCmpEn, 0, 0, "OFF");
        else
            v.button(device, Control::UCBtnCmpEn, 0, off ? 0 : 1, OnOffCaption(off));
    } else {
        v.button(device, Control::UCBtnCmpEn, 1, off ? 0 : 1, OnOffCaption(off));
    }
    // All six sliders are redrawn from the record, not only the one that moved.
    for (int p = 0; p < 6; ++p)
        ShowSlider(device, channel, p, PositionOf(device, channel, p));
    if (channel >= 8)
        ShowCompressorThresholdUnit(device, channel);
    // The frame is sent last and is built from the record bytes, so callers must store their
    // change first.
    SendFrame(device, channel);
}

void SendCompressor(int device, int channel, int param, int position)
{
    if (!IsChannel(channel) || param < 0 || param > 5)
        return;
    const bool held = channel < 8 && CompressorInputHeldOff(device, channel);
    // On a held-off input, threshold and release moves are dropped, but the block is still redrawn
    // and the frame still sent.
    if (!(held && (param == CompThreshold || param == CompRelease))) {
        const int max = CompSliderMax(device, channel, param);
        // With max 31, position 10 stores 21. A threshold on a 151 slider at position 126 stores
        // 25 + 15 = 40.
        int code = max - Clamp(position, 1, max);
        DeviceImage& img = ModVar::ImageOf(device);
        std::uint8_t& b = img[ParamByte(channel, param)];
        if (param == CompThreshold)
            code += ThresholdOffset;
        // The OFF bit already in the release byte survives a release move.
        if (param == CompRelease)
            code |= b & 0x80;
        b = static_cast<std::uint8_t>(code);
    }
    SendCompressor(device, channel);
}

void ToggleCompressor(int device, int channel)
{
    if (!IsChannel(channel))
        return;
    // Flipping bit 7 leaves the release code untouched. The channel's own frame goes out before
    // the linked channels'.
    ModVar::ImageOf(device)[ParamByte(channel, CompRelease)] ^= 0x80;
    SendCompressor(device, channel);
    SendCompressorLinked(device, channel);
}

void SendCompressorParams(int device, int channel)
{
    // Sends the stored frame without touching any view.
    if (IsChannel(channel))
        SendFrame(device, channel);
}

void SendCompressorLinked(int device, int channel)
{
    if (!IsChannel(channel))
        return;
    // `bridged` is true, so the sum-output partner gets the value as well. Each target receives
    // all six bytes, including the OFF bit, plus the AUTO flags; only frames go out and target
    // views are not redrawn.
    RepeatLinked(device, channel, true, [device, channel](int t) {
        DeviceImage& img = ModVar::ImageOf(device);
        for (int p = 0; p < 6; ++p)
            img[ParamByte(t, p)] = img[ParamByte(channel, p)];
        img[AutoFlagsByte(t)] = img[AutoFlagsByte(channel)];
        SendFrame(device, t);
    });
}

void UpdateCompressor(int device, int channel)
{
    if (!AutoUpdateChannel(device, channel))
        return;
    std::array<int, 7> bytes{};
    for (int p = 0; p < 6; ++p)
        bytes[static_cast<std::size_t>(p)] = ParamByte(channel, p);
    bytes[6] = AutoFlagsByte(channel);
    // The seven polled bytes are copied into the record before the page test. A channel not on the
    // current page therefore keeps the new values without a redraw or a frame.
    if (!TakePolledBytes(device, bytes) || CurrentPageTab(device) != channel)
        return;
    SendCompressor(device, channel);
    if (HasAutoModes(device)) {
        const int first = channel < 8 ? 0 : 3;
        // Order matters. The second and third buttons set knee and label only while bit 0 is set,
        // and the first button re-enables the knee when bit 0 is clear. Each of these calls also
        // sends the frame again.
        for (int b : {first + 1, first + 2, first})
            SendCompressorAuto(device, b, channel);
    }
}

void ShowCompressorEnable(int device, int input)
{
    if (input < 0 || input > 7)
        return;
    ParamViews& v = paramViews();
    DeviceImage& img = ModVar::ImageOf(device);
    std::uint8_t& thr = img[ParamByte(input, CompThreshold)];
    // A code below 15 is raised in the record itself, so later frames carry 15.
    if (thr < ThresholdOffset)
        thr = ThresholdOffset;
    const int max = CompSliderMax(device, input, CompThreshold);
    // The maximum is reset first because the range bit may have changed since the slider was
    // built.
    v.sliderMax(device, Control::SliderCmp, 0, max);
    const bool off = (img[ParamByte(input, CompRelease)] & 0x80) != 0;
    int pos;
    // Wide range: the button follows bit 7. Narrow range below 166: the button is left as it is.
    // Otherwise the input is held off, at position 1 and OFF.
    if (MaxInputBit(device)) {
        pos = Clamp(max - thr + ThresholdOffset, 1, max);
        v.button(device, Control::UCBtnCmpEn, 0, off ? 0 : 1, OnOffCaption(off));
    } else if (thr < HeldOffCode) {
        pos = Clamp(max - thr + ThresholdOffset, 1, max);
    } else {
        pos = 1;
        v.button(device, Control::UCBtnCmpEn, 0, 0, "OFF");
    }
    ShowSlider(device, input, CompThreshold, pos);
    v.showMeterScales(device);
}

double OutputLevelInUnit(double dbu, int unit, int driveCode)
{
    // Drive codes 1 and 2 always show Vrms. Units other than 2..4, including 5, fall to the last
    // case, where other drive codes keep the dBu value.
    const bool voltageLine = driveCode == 1 || driveCode == 2;
    switch (unit) {
    case 2:
        return ModCommon::DbuToVrms(dbu);
    case 3:
        if (driveCode == 0)
            return ModCommon::DbuToWatt8(dbu);
        if (driveCode == 3)
            return ModCommon::DbuToWatt4(dbu);
        return ModCommon::DbuToVrms(dbu);
    case 4:
        return voltageLine ? ModCommon::DbuToVrms(dbu) : ModCommon::DbuToWatt8(dbu);
    default:
        return voltageLine ? ModCommon::DbuToVrms(dbu) : dbu;
    }
}

std::string OutputUnitLabel(int unit, int driveCode)
{
    const bool voltageLine = driveCode == 1 || driveCode == 2;
    switch (unit) {
    case 2:
        return "[Vrms]";
    case 3:
        // These labels must pick the same case as OutputLevelInUnit for each unit and drive code.
        return driveCode == 0 ? "[W@8]" : (driveCode == 3 ? "[W@4]" : "[Vrms]");
    case 4:
        return voltageLine ? "[Vrms]" : "[W@8]";
    default:
        return voltageLine ? "[Vrms]" : "[dBu]";
    }
}

void ShowCompressorThresholdUnit(int device, int channel)
{
    if (channel < 8 || channel > 15)
        return;
    ParamViews& v = paramViews();
    const int max = CompSliderMax(device, channel, CompThreshold);
    const int pos = PositionOf(device, channel, CompThreshold);
    // On the 156-step output slider, position 156 gives 12 dBu and position 1 gives 155 / 5 + 12 =
    // 43 dBu.
    const double dbu = (max - pos) / 5.0 + 12;
    const int drive = SpeakerDriveCode(device, channel - 8);
    const int unit = workspaceOutputUnit();
    v.text(device, Control::CmpText, 6, NumberText(OutputLevelInUnit(dbu, unit, drive)));
    v.text(device, Control::LabelCmpPar, 9, "Thr");
    v.text(device, Control::LabelCmpPar, 16, OutputUnitLabel(unit, drive));
}

namespace {
int AutoBit(int button)
{
    // Buttons 0..2 (inputs) and 3..5 (outputs) map to flag bits 0..2. Button 4, for example, is
    // bit 1.
    return button < 3 ? button : button - 3;
}
} // namespace

void ShowCompressorAutoButton(int device, int button, int channel)
{
    if (!HasAutoModes(device) || button < 0 || button > 5 || !IsChannel(channel))
        return;
    const int flags = ModVar::ImageOf(device)[AutoFlagsByte(channel)];
    const int state = (flags >> AutoBit(button)) & 1;
    paramViews().button(device, Control::BtnAutoCmp, button, state,
                        std::string(CaptionTables::CompressorAutoCaptions[static_cast<std::size_t>(button)]));
}

void ShowCompressorAutoControls(int device, int button, int channel)
{
    if (!HasAutoModes(device) || button < 0 || button > 5 || !IsChannel(channel))
        return;
    ParamViews& v = paramViews();
    const int flags = ModVar::ImageOf(device)[AutoFlagsByte(channel)];
    const bool b0 = flags & 1, b1 = flags & 2, b2 = flags & 4;
    // Control 2 or 8 and label 0 or 10 are the knee and make-up places on the input or output
    // page.
    const int knee = button < 3 ? 2 : 8;
    const int makeupLabel = button < 3 ? 0 : 10;
    auto setKnee = [&](bool on) {
        v.enabled(device, Control::CmpText, knee, on);
        v.enabled(device, Control::SliderCmp, knee, on);
        v.enabled(device, Control::CmpSl, knee, on);
    };
    // Bit 0 clear enables the knee. With bit 0 set, bit 1 set disables it and bit 2 switches the
    // make-up label. Bits 1 and 2 change nothing while bit 0 is clear.
    switch (AutoBit(button)) {
    case 0:
        if (!b0)
            setKnee(true);
        break;
    case 1:
        if (b0)
            setKnee(!b1);
        break;
    default:
        if (b0)
            v.text(device, Control::LabelCmpPar, makeupLabel, b2 ? "Max Makeup [dB]" : "  Makeup [dB]");
        break;
    }
}

void SendCompressorAuto(int device, int button, int channel)
{
    if (!HasAutoModes(device) || button < 0 || button > 5 || !IsChannel(channel))
        return;
    ParamViews& v = paramViews();
    const int first = button < 3 ? 0 : 3;
    // The second and third buttons are visible, and their captions drawn, only while the first
    // button's bit 0 is set.
    if (button == first) {
        const bool b0 = ModVar::ImageOf(device)[AutoFlagsByte(channel)] & 1;
        v.visible(device, Control::BtnAutoCmp, first + 1, b0);
        v.visible(device, Control::BtnAutoCmp, first + 2, b0);
        ShowCompressorAutoButton(device, first, channel);
        if (b0) {
            ShowCompressorAutoButton(device, first + 1, channel);
            ShowCompressorAutoButton(device, first + 2, channel);
        }
        for (int b : {first + 1, first + 2, first})
            ShowCompressorAutoControls(device, b, channel);
    } else {
        ShowCompressorAutoButton(device, button, channel);
        ShowCompressorAutoControls(device, button, channel);
    }
    // The frame goes out after every redraw, carrying the current flag byte.
    SendFrame(device, channel);
}

void ToggleCompressorAuto(int device, int button, int channel)
{
    if (!HasAutoModes(device) || button < 0 || button > 5 || !IsChannel(channel))
        return;
    // Only the button's own bit is flipped. The redraw and frame for this channel come first, then
    // the linked copies.
    ModVar::ImageOf(device)[AutoFlagsByte(channel)] ^= static_cast<std::uint8_t>(1 << AutoBit(button));
    SendCompressorAuto(device, button, channel);
    SendCompressorLinked(device, channel);
}

} // namespace ModFunc

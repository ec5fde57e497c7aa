// Peak and hard limiters of the outputs: views, CmdPeakLimiter/CmdHardLimiter, linked copies.
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "core/StepTables.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDynamics.h"
#include "device/ParamViews.h"

#include <array>
#include <cmath>

namespace ModFunc {

namespace {

// Each limiter base indexes eight consecutive bytes, one per output: an output's byte sits at base
// + (channel - 8), so channels 8..15 map to offsets 0..7.
constexpr int LimThr = ImageOffset::PeakLimiter3; // 1338: index + 15
constexpr int LimAtt = ImageOffset::PeakLimiter1; // 1346
constexpr int LimRel = ImageOffset::PeakLimiter2; // 1354: bit 7 off, release index
constexpr int HLim = ImageOffset::HardLimiter;    // 1628
// The threshold byte holds code + 15. LimCode subtracts this offset when reading, and the editor
// form of SendPeakLimiter adds it back when storing.
constexpr int ThresholdOffset = 15;
// The hard-limit slider runs 1..25 and the image stores position - 1, so stored indices run 0..24.
constexpr int HardLimiterMax = 25;

// Channels 8..15 are the outputs. Every public function checks this before using channel - 8 as an
// offset, so input channels are ignored.
bool IsOutput(int c)
{
    return c >= 8 && c <= 15;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Gets the stored code of one limiter parameter. Threshold has its offset removed, release has its
// bit 7 on/off flag masked off, and any other param reads the attack byte raw. Example: a
// threshold byte of 40 gives code 25.
int LimCode(int device, int channel, int param)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    const int o = channel - 8;
    switch (param) {
    case LimThreshold:
        return img[LimThr + o] - ThresholdOffset;
    case LimRelease:
        return img[LimRel + o] & 0x7F;
    default:
        return img[LimAtt + o];
    }
}

// The slider is inverted against the code: position = max - code, clamped to 1..max. Example with
// max 23: code 5 gives position 18, code 0 gives 23, and code 30 clamps to 1.
int LimPosition(int device, int channel, int param)
{
    const int max = LimSliderMax(param);
    return Clamp(max - LimCode(device, channel, param), 1, max);
}

// Sends the three raw image bytes without decoding them: attack, then release with its off flag,
// then threshold with its offset.
void SendPeakFrame(int device, int channel)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    const int o = channel - 8;
    Send(device, ModRxTx::CmdPeakLimiter, static_cast<std::uint8_t>(o), img[LimAtt + o], img[LimRel + o],
         img[LimThr + o]);
}

// Gives an empty text for a code outside the table, so a stray byte shows blank instead of
// indexing past the end.
std::string StepText(std::span<const double> table, int code)
{
    return code >= 0 && code < static_cast<int>(table.size())
               ? NumberText(table[static_cast<std::size_t>(code)])
               : std::string();
}

constexpr std::array<const char*, 3> HardLimiterUnitNames{"Vrms", "Watt @4Ohm", "Watt @8Ohm"};

// Units 0..2 pick both a picture counted up from HLimUnitVrms and the matching name. Any other
// stored unit leaves the control as it was.
void ShowHardLimiterUnit(int device)
{
    const int unit = deviceTable().HardLimiterUnit[static_cast<std::size_t>(device)];
    if (unit < 0 || unit > 2)
        return;
    paramViews().picture(device, Control::ImageHLimUnit, 0,
                         static_cast<Picture>(static_cast<int>(Picture::HLimUnitVrms) + unit));
    paramViews().text(device, Control::ImageHLimUnit, 0,
                      HardLimiterUnitNames[static_cast<std::size_t>(unit)]);
}

} // namespace

// An unknown param gets a maximum of 1, so the position clamp collapses to the single value 1.
int LimSliderMax(int param)
{
    static constexpr std::array<int, 3> maxima{156, 23, 29};
    return param >= 0 && param < 3 ? maxima[static_cast<std::size_t>(param)] : 1;
}

void ShowLimiterThresholdUnit(int device, int channel)
{
    if (!IsOutput(channel))
        return;
    ParamViews& v = paramViews();
    const int max = LimSliderMax(LimThreshold);
    // max - position equals the code while the code is within 0..max-1, so the threshold is 12 +
    // code/5 dBu. Example: code 25 gives 17 dBu, which is then converted to the workspace unit
    // using the output's speaker drive.
    const double dbu = 12 + (max - LimPosition(device, channel, LimThreshold)) / 5.0;
    const int drive = SpeakerDriveCode(device, channel - 8);
    const int unit = workspaceOutputUnit();
    v.text(device, Control::LimText, 0, NumberText(OutputLevelInUnit(dbu, unit, drive)));
    v.text(device, Control::LabelCmpPar, 6, "Thr");
    v.text(device, Control::LabelCmpPar, 17, OutputUnitLabel(unit, drive));
}

// Redraws the whole limiter page of one output from the image, then sends its frame. The order is:
// enable button, the three sliders, threshold text and unit, release and attack texts looked up in
// their step tables.
void SendPeakLimiter(int device, int channel)
{
    if (!IsOutput(channel))
        return;
    ParamViews& v = paramViews();
    // Bit 7 of the release byte set means the limiter is off.
    const bool off = (ModVar::ImageOf(device)[LimRel + channel - 8] & 0x80) != 0;
    v.button(device, Control::UCBtnLimEn, 0, off ? 0 : 1, off ? "OFF" : "ON");
    for (int p = 0; p < 3; ++p) {
        const int pos = LimPosition(device, channel, p);
        v.slider(device, Control::SliderLim, p, pos);
    }
    ShowLimiterThresholdUnit(device, channel);
    v.text(device, Control::LimText, 1,
           StepText(StepTables::LimiterReleaseSteps, LimCode(device, channel, LimRelease)));
    v.text(device, Control::LimText, 2,
           StepText(StepTables::LimiterAttackSteps, LimCode(device, channel, LimAttack)));
    SendPeakFrame(device, channel);
}

void SendPeakLimiter(int device, int channel, int param, int position)
{
    if (!IsOutput(channel) || param < 0 || param > 2)
        return;
    const int max = LimSliderMax(param);
    // Turns the slider position back into a code with code = max - clamp(position, 1, max).
    // Example with max 23: position 18 stores code 5.
    const int code = max - Clamp(position, 1, max);
    DeviceImage& img = ModVar::ImageOf(device);
    const int o = channel - 8;
    // Release keeps bit 7 so that an edit does not change the on/off state. Threshold gets its
    // offset added back. The refresh form then redraws and sends.
    if (param == LimThreshold)
        img[LimThr + o] = static_cast<std::uint8_t>(code + ThresholdOffset);
    else if (param == LimRelease)
        img[LimRel + o] = static_cast<std::uint8_t>((img[LimRel + o] & 0x80) | code);
    else
        img[LimAtt + o] = static_cast<std::uint8_t>(code);
    SendPeakLimiter(device, channel);
}

void TogglePeakLimiter(int device, int channel)
{
    if (!IsOutput(channel))
        return;
    // Only the off flag flips; the release code in the low bits stays as it is.
    ModVar::ImageOf(device)[LimRel + channel - 8] ^= 0x80;
    SendPeakLimiter(device, channel);
    SendPeakLimiterLinked(device, channel);
}

void SendPeakLimiterLinked(int device, int channel)
{
    if (!IsOutput(channel))
        return;
    // Copies all three bytes of this output to each linked output t, then sends t's frame. Linked
    // outputs are not redrawn.
    RepeatLinked(device, channel, true, [device, channel](int t) {
        DeviceImage& img = ModVar::ImageOf(device);
        for (int base : {LimThr, LimRel, LimAtt})
            img[base + t - 8] = img[base + channel - 8];
        SendPeakFrame(device, t);
    });
}

void UpdatePeakLimiter(int device, int channel)
{
    if (!AutoUpdateAllowed(device) || !IsOutput(channel))
        return;
    const int o = channel - 8;
    // Redraws and resends only when TakePolledBytes returns true for the three bytes and the page
    // tab shows this channel.
    if (TakePolledBytes(device, {LimRel + o, LimThr + o, LimAtt + o}) && CurrentPageTab(device) == channel)
        SendPeakLimiter(device, channel);
}

std::string FormatHardLimiterValue(int device, int index)
{
    if (index < 0 || index >= static_cast<int>(StepTables::HardLimiterVoltSteps.size()))
        return {};
    // The step table holds volts. Unit 0 shows them directly; units 1 and 2 show V²/4 and V²/8
    // floored, matching the unit names. Example: 20 V gives 100 for unit 1 and 50 for unit 2. An
    // index outside the table or an unknown unit gives an empty text.
    const auto v = static_cast<float>(StepTables::HardLimiterVoltSteps[static_cast<std::size_t>(index)]);
    switch (deviceTable().HardLimiterUnit[static_cast<std::size_t>(device)]) {
    case 0:
        return SingleText(v);
    case 1:
        return NumberText(std::floor(v * v * 0.25f));
    case 2:
        return NumberText(std::floor(v * v * 0.125f));
    default:
        return {};
    }
}

void SendHardLimiter(int device, int channel)
{
    if (!IsOutput(channel))
        return;
    ParamViews& v = paramViews();
    const int o = channel - 8;
    // With any drive code other than 0 nothing is sent and the frame is disabled. The unit picture
    // and name are refreshed on both paths.
    if (SpeakerDriveCode(device, o) != 0) {
        // Only the normal load takes a hard limit: the control is shown refused.
        v.text(device, Control::HLimText, 0, "--");
        v.picture(device, Control::HLimSl, 0, Picture::FaderCapOff);
        v.enabled(device, Control::HLimFrame, 0, false);
    } else {
        const int index = ModVar::ImageOf(device)[HLim + o];
        // Index 0..24 becomes position 1..25; a larger stored index pins the slider at 25.
        const int pos = Clamp(index + 1, 1, HardLimiterMax);
        v.enabled(device, Control::HLimFrame, 0, true);
        v.slider(device, Control::SliderHLim, 0, pos);
        v.text(device, Control::HLimText, 0, FormatHardLimiterValue(device, index));
        v.picture(device, Control::HLimSl, 0, Picture::FaderCap);
        Send(device, ModRxTx::CmdHardLimiter, static_cast<std::uint8_t>(o), static_cast<std::uint8_t>(index));
    }
    ShowHardLimiterUnit(device);
}

void SendHardLimiter(int device, int channel, int position)
{
    if (!IsOutput(channel))
        return;
    // With a drive code other than 0 the stored index is left alone, but the control is still
    // redrawn in its refused state.
    if (SpeakerDriveCode(device, channel - 8) == 0)
        ModVar::ImageOf(device)[HLim + channel - 8] =
            static_cast<std::uint8_t>(Clamp(position, 1, HardLimiterMax) - 1);
    SendHardLimiter(device, channel);
}

void SendHardLimiterLinked(int device, int channel)
{
    if (!IsOutput(channel))
        return;
    // Copies the byte and sends the frame for each linked output, without redrawing. Unlike the
    // peak form, this passes false to RepeatLinked.
    RepeatLinked(device, channel, false, [device, channel](int t) {
        DeviceImage& img = ModVar::ImageOf(device);
        img[HLim + t - 8] = img[HLim + channel - 8];
        Send(device, ModRxTx::CmdHardLimiter, static_cast<std::uint8_t>(t - 8), img[HLim + t - 8]);
    });
}

void UpdateHardLimiter(int device, int channel)
{
    if (!AutoUpdateAllowed(device) || !IsOutput(channel))
        return;
    std::uint8_t& b = ModVar::ImageOf(device)[HLim + channel - 8];
    const std::uint8_t polled = ModVar::ScratchImage()[HLim + channel - 8];
    // The polled byte from the scratch image is adopted only when it differs. The redraw then also
    // sends that value back in a frame, but only while the page tab shows this channel.
    if (b == polled)
        return;
    b = polled;
    if (CurrentPageTab(device) == channel)
        SendHardLimiter(device, channel);
}

} // namespace ModFunc

// PEQ bands: the band's editors into record, view and CmdPeqBand; linked copies with their curves.
#include "device/ModFuncPeq.h"

#include "core/CaptionTables.h"
#include "core/Conversions.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/NumberText.h"
#include "core/StepTables.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"
#include "dsp/ChannelCurves.h"

#include <cmath>

namespace ModFunc {

namespace {

// The gain byte's low 7 bits hold 61 - fader, so fader 1..61 maps to gain code 60..0. Bit 7 of
// that byte is the band's bypass flag.
constexpr int FaderMax = 61;
constexpr int QCodeMax = 100;
constexpr int FrequencyMin = 20;
// Frequencies are clamped to 20..20000 Hz before being stored.
constexpr int FrequencyMax = 20000;

// Band and channel of the same side: input bands 0..11 with channels 0..7, output bands 12..19
// with channels 8..15.
bool SameSide(int band, int channel)
{
    return (band >= 0 && band < 12 && channel >= 0 && channel < 8) ||
           (band >= 12 && band < 20 && channel >= 8 && channel < 16);
}

int SideBand(int band)
{
    // Output bands 12..19 become 0..7 within their side; callers check SameSide first.
    return band < 12 ? band : band - 12;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool GroupLocked(int device, int band, int channel)
{
    // Only input channels can be locked: the channel's group PEQ mask has one bit per band, and a
    // set bit locks it. Output channels are never locked.
    return channel < 8 && ((ModVar::SettingsOf(device).groupPeqMask(channel) >> band) & 1) != 0;
}

void ShowBypassLamp(int device, int band, bool bypassed)
{
    ParamViews& v = paramViews();
    v.text(device, Control::LblEQsByp, band, bypassed ? "OFF" : "ON");
    v.lit(device, Control::ShapeEQSByps, band, !bypassed);
}

void LockBand(int device, int band)
{
    ParamViews& v = paramViews();
    for (Control c : {Control::Frame280, Control::LblEQType, Control::LblEQsByp, Control::TxtEqGain,
                      Control::TxtEqFreq, Control::TxtEqQ})
        v.enabled(device, c, band, false);
    // A locked band keeps its values on view but has every editor disabled and shows the fader cap
    // off.
    v.picture(device, Control::ImgEQGain, band, Picture::FaderCapOff);
    v.enabled(device, Control::Slider2, band, false);
}

bool GainEditable(int type)
{
    // Gain applies to types 0..6 and 13 only.
    return (type >= 0 && type <= 6) || type == 13;
}

void ShowGainControls(int device, int band, int type)
{
    // Types above 16 leave the gain controls as they were; ShowQControls does the same.
    if (type > 16)
        return;
    ParamViews& v = paramViews();
    const bool on = GainEditable(type);
    v.enabled(device, Control::TxtEqGain, band, on);
    v.enabled(device, Control::Slider2, band, on);
    v.enabled(device, Control::ImgEQGain, band, on);
    v.picture(device, Control::ImgEQGain, band, on ? Picture::FaderCap : Picture::FaderCapOff);
}

void ShowQControls(int device, int band, int type)
{
    if (type > 16)
        return;
    const bool on = type == 0 || type == 3 || type == 6 || type == 9 || type == 12 || type == 13 ||
                    type == 14 || type == 16;
    paramViews().enabled(device, Control::TxtEqQ, band, on);
    paramViews().enabled(device, Control::UDEqQ, band, on);
}

bool SendBandFrame(int device, int band, int channel)
{
    const DeviceImage& img = ModVar::ImageOf(device);
    const int b = SideBand(band);
    const int hz = img.peqFrequency(channel, b);
    // Frame bytes in order: side (0 input, 1 output), channel within side, band within side, type,
    // frequency high byte and then low byte, Q byte, and gain byte with its bypass bit. Example:
    // 1000 Hz is sent as 3, 232. Success means Send returned 0.
    return Send(device, ModRxTx::CmdPeqBand, channel < 8 ? 0 : 1,
                static_cast<std::uint8_t>(channel < 8 ? channel : channel - 8), static_cast<std::uint8_t>(b),
                static_cast<std::uint8_t>(img.peqType(channel, b)), static_cast<std::uint8_t>(hz >> 8),
                static_cast<std::uint8_t>(hz & 0xFF), static_cast<std::uint8_t>(img.peqQByte(channel, b)),
                static_cast<std::uint8_t>(img.peqGainByte(channel, b))) == 0;
}

} // namespace

std::string PeqQText(int type, int qCode)
{
    // Q codes outside 0..100 give an empty text.
    if (qCode < 0 || qCode > QCodeMax)
        return {};
    if (type == 0)
        return NumberText(StepTables::PeqBellQ(qCode));
    if (type == 13 || type == 14)
        return NumberText(qCode + 4);
    if (type == 15 || type == 16)
        return NumberText(StepTables::PeqAllPassQ(qCode));
    // Types not handled above use a linear Q of 0.1 + 0.05 × code; example: code 18 gives 1.0.
    return NumberText(qCode * 0.05 + 0.1);
}

std::string PeqGainText(int gainCode)
{
    // Valid gain codes are 0..60, one per fader step.
    if (gainCode < 0 || gainCode > FaderMax - 1)
        return {};
    return NumberText(ModCommon::PeqGainCodeDb(gainCode));
}

PeqBandInput PeqBandFromRecord(int device, int band, int channel)
{
    // A band from the other side gives the struct defaults: empty text, Q 0 and fader 31.
    if (!SameSide(band, channel))
        return {};
    const DeviceImage& img = ModVar::ImageOf(device);
    const int b = SideBand(band);
    PeqBandInput in;
    in.frequencyText = NumberText(img.peqFrequency(channel, b));
    in.qCode = Clamp(img.peqQByte(channel, b), 0, QCodeMax);
    // The bypass bit is masked away here. Example: gain byte 158 (128 + 30) gives fader 31.
    in.fader = Clamp(FaderMax - (img.peqGainByte(channel, b) & 0x7F), 1, FaderMax);
    return in;
}

void ShowPeqBandValues(int device, int band, int channel)
{
    if (!SameSide(band, channel))
        return;
    ParamViews& v = paramViews();
    const DeviceImage& img = ModVar::ImageOf(device);
    const int b = SideBand(band);
    const bool bypassed = (img.peqGainByte(channel, b) & 0x80) != 0;
    const int type = img.peqType(channel, b);
    const int q = img.peqQByte(channel, b);
    const int fader = FaderMax - (img.peqGainByte(channel, b) & 0x7F);

    v.text(device, Control::LblEQType, band,
           std::string(CaptionTables::CaptionAt(CaptionTables::PeqTypeShortNames, type)));
    v.text(device, Control::TxtEqQ, band, PeqQText(type, q));
    v.slider(device, Control::UDEqQ, band, q);
    // FaderMax - fader is the gain code of the byte with its bypass bit already dropped.
    v.text(device, Control::TxtEqGain, band, PeqGainText(FaderMax - fader));
    v.slider(device, Control::Slider2, band, fader);
    v.text(device, Control::TxtEqFreq, band, NumberText(img.peqFrequency(channel, b)));

    // The enable state is set after the values are drawn. A group lock overrides the type-based
    // gain and Q enabling, and only input bands re-enable their frame and bypass label.
    v.setPosCursor(device, band);
    v.enabled(device, Control::LblEQType, band, true);
    v.enabled(device, Control::TxtEqFreq, band, true);
    ShowBypassLamp(device, band, bypassed);
    if (GroupLocked(device, band, channel)) {
        LockBand(device, band);
    } else {
        if (channel < 8) {
            v.enabled(device, Control::Frame280, band, true);
            v.enabled(device, Control::LblEQsByp, band, true);
        }
        ShowGainControls(device, band, type);
        ShowQControls(device, band, type);
    }
}

bool SendPeqBandValues(int device, int band, int channel, const PeqBandInput& input)
{
    if (!SameSide(band, channel))
        return false;
    DeviceImage& img = ModVar::ImageOf(device);
    const int b = SideBand(band);

    // A text that is no number takes the record's frequency; out-of-range values are clamped and
    // fractions cut.
    double hz = img.peqFrequency(channel, b);
    // Example: "1000.7" stores 1000, "5" stores 20, and "abc" keeps the stored frequency.
    if (auto typed = NumberText::ParseNumber(input.frequencyText))
        hz = *typed;
    hz = hz > FrequencyMax ? FrequencyMax : (hz < FrequencyMin ? FrequencyMin : hz);
    // The bypass bit is read before the gain byte is rewritten, so an edit of the values keeps the
    // band's bypass state. The type is not touched.
    const bool bypassed = (img.peqGainByte(channel, b) & 0x80) != 0;
    img.setPeqFrequency(channel, b, static_cast<int>(std::floor(hz)));
    img.setPeqQByte(channel, b, Clamp(input.qCode, 0, QCodeMax));
    img.setPeqGainByte(channel, b, (FaderMax - Clamp(input.fader, 1, FaderMax)) + (bypassed ? 128 : 0));

    ShowPeqBandValues(device, band, channel);
    return SendBandFrame(device, band, channel);
}

bool SendPeqBandValues(int device, int band, int channel)
{
    // Feeds the record back through the editor form, so the clamps and the redraw also apply to
    // values taken from the record.
    return SendPeqBandValues(device, band, channel, PeqBandFromRecord(device, band, channel));
}

void ShowPeqBandBypass(int device, int band)
{
    // Uses the device's current channel; a band from the other side draws nothing.
    const int channel = CurrentChannel(device);
    if (!SameSide(band, channel))
        return;
    ShowBypassLamp(device, band, (ModVar::ImageOf(device).peqGainByte(channel, SideBand(band)) & 0x80) != 0);
}

void ShowPeqBand(int device, int channel, int band)
{
    if (channel < 0 || channel >= 8 || !SameSide(band, channel))
        return;
    if (GroupLocked(device, band, channel)) {
        LockBand(device, band);
        return;
    }
    ParamViews& v = paramViews();
    for (Control c : {Control::Frame280, Control::LblEQType, Control::LblEQsByp, Control::TxtEqFreq})
        v.enabled(device, c, band, true);
    // Input bands are 0..11, so `band` already equals its side index here.
    ShowGainControls(device, band, ModVar::ImageOf(device).peqType(channel, band));
}

bool SendPeqBand(int device, int band, int channel)
{
    // Sends the frame as stored, without changing the image or the view.
    return SameSide(band, channel) && SendBandFrame(device, band, channel);
}

bool SendPeqBandLinked(int device, int band, int channel)
{
    if (!SameSide(band, channel))
        return false;
    // A failed frame clears `ok`, but the remaining linked channels are still copied and sent.
    bool ok = true;
    RepeatLinked(device, channel, true, [device, band, channel, &ok](int t) {
        DeviceImage& img = ModVar::ImageOf(device);
        const int b = SideBand(band);
        // All four fields are copied, including the bypass bit in the gain byte, and t's curve is
        // recomputed before its frame is sent.
        img.setPeqType(t, b, img.peqType(channel, b));
        img.setPeqFrequency(t, b, img.peqFrequency(channel, b));
        img.setPeqQByte(t, b, img.peqQByte(channel, b));
        img.setPeqGainByte(t, b, img.peqGainByte(channel, b));
        ModGraph::ComputePeqBandCurve(device, band, t);
        if (!SendBandFrame(device, band, t))
            ok = false;
    });
    return ok;
}

void UpdatePeqBand(int device, int band, int channel)
{
    if (!AutoUpdateAllowed(device) || !SameSide(band, channel))
        return;
    // Input channels that IsServedInput rejects are skipped.
    if (channel < 8 && !IsServedInput(device, channel))
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    const DeviceImage& polled = ModVar::ScratchImage();
    const int b = SideBand(band);
    // Nothing changes unless at least one of the four polled fields differs from the image.
    if (img.peqType(channel, b) == polled.peqType(channel, b) &&
        img.peqFrequency(channel, b) == polled.peqFrequency(channel, b) &&
        img.peqQByte(channel, b) == polled.peqQByte(channel, b) &&
        img.peqGainByte(channel, b) == polled.peqGainByte(channel, b))
        return;
    img.setPeqType(channel, b, polled.peqType(channel, b));
    img.setPeqFrequency(channel, b, polled.peqFrequency(channel, b));
    img.setPeqQByte(channel, b, polled.peqQByte(channel, b));
    img.setPeqGainByte(channel, b, polled.peqGainByte(channel, b));
    ModGraph::ComputePeqBandCurve(device, band, channel);
    // The image and curve are updated even when another tab is on view; only the editors wait for
    // this channel's page.
    if (CurrentPageTab(device) != channel)
        return;
    const PeqBandInput in = PeqBandFromRecord(device, band, channel);
    {
        // The three editor writes happen only while this FillingControls object is alive; it ends
        // before the bypass lamp is drawn and the values are sent.
        FillingControls filling;
        ParamViews& v = paramViews();
        v.text(device, Control::TxtEqFreq, band, in.frequencyText);
        v.slider(device, Control::UDEqQ, band, in.qCode);
        v.slider(device, Control::Slider2, band, in.fader);
    }
    ShowPeqBandBypass(device, band);
    // The redraw resends the adopted values to the device as a frame.
    SendPeqBandValues(device, band, channel, in);
}

void RestorePlotCursor(int device, int channel)
{
    // Covers all 16 channels. The label cursor comes from the record's stored PlotCursors, and the
    // band cursors are then redrawn for the channel.
    if (channel < 0 || channel > 15)
        return;
    paramViews().setLabelCursor(device, channel,
                                ModVar::RecordOf(device).PlotCursors[static_cast<std::size_t>(channel)]);
    SetPlotCursors(device, channel);
}

void SetPlotCursors(int device, int channel)
{
    paramViews().setAllPosCursor(device, channel);
}

} // namespace ModFunc

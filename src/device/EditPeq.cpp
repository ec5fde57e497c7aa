// The PEQ band editors: typed entries, type choice, switches, FLAT and the plot's dropped band.
#include "device/EditPeq.h"

#include "core/CaptionTables.h"
#include "core/Conversions.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/NumberText.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncSwitches.h"
#include "device/ParamViews.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "platform/Dialogs.h"
#include "plots/PeqPoints.h"

#include <algorithm>
#include <cmath>

namespace EditPeq {

namespace {

using ModFunc::Control;
using ModFunc::PeqBandInput;

// Fader position that stands for 0 dB: TypedGain's formula lround(30 - 2 * gain) + 1 gives 31 for
// a gain of 0, 1 for +15 dB and 61 for -15 dB.
constexpr int FaderZeroDb = 31;

// Bands 0..11 belong to the input channels 0..7 and bands 12..19 to the output channels 8..15; any
// other pairing, or an index out of range, makes the band editors that call this return without
// storing or sending anything.
bool SameSide(int band, int channel)
{
    return (band >= 0 && band < 12 && channel >= 0 && channel < 8) ||
           (band >= 12 && band < 20 && channel >= 8 && channel < 16);
}

// Turns the global band index into the channel's own band index in the image: 0..11 stay as they
// are, 12..19 become 0..7. It does no range check, so callers test SameSide first.
int SideBand(int band)
{
    return band < 12 ? band : band - 12;
}

void WrongValue(const char* title)
{
    Dialogs::message(QStringLiteral("Wrong value"), QString::fromLatin1(title), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Warning);
}

int StoredType(int device, int band, int channel)
{
    return ModVar::ImageOf(device).peqType(channel, SideBand(band));
}

} // namespace

// The order matters: the values go out first, then to the linked channels, and the band's curve is
// recomputed before the channel plot is redrawn, so the plot already includes the changed band.
void LoadPEQ(int device, int band, int channel, const PeqBandInput& input)
{
    if (!SameSide(band, channel))
        return;
    ModFunc::SendPeqBandValues(device, band, channel, input);
    ModFunc::SendPeqBandLinked(device, band, channel);
    ModGraph::ComputePeqBandCurve(device, band, channel);
    ModGraph::UpdateChannelPlot(device, channel);
}

void ChooseType(int device, int band, int channel, int type, PeqBandInput input)
{
    // Types outside 0..16 are refused before anything is stored.
    if (!SameSide(band, channel) || type < 0 || type > 16)
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    const int b = SideBand(band);
    // A frequency text that does not parse is replaced by the stored frequency, so LoadPEQ never
    // receives an unusable frequency along with the new type.
    if (!NumberText::ParseNumber(input.frequencyText))
        input.frequencyText = ModFunc::NumberText(img.peqFrequency(channel, b));
    // The type is written to the image before LoadPEQ runs, and the fader is forced to the 0 dB
    // position, so every type change starts from a flat gain.
    img.setPeqType(channel, b, type);
    input.fader = FaderZeroDb;
    LoadPEQ(device, band, channel, input);
}

bool TypedGain(int device, int band, int channel, const std::string& text, PeqBandInput input)
{
    if (!SameSide(band, channel))
        return false;
    const auto value = NumberText::ParseNumber(text);
    if (!value || !std::isfinite(*value)) {
        WrongValue("PEQ Gain");
        // Bit 7 of the gain byte is the band's ON/OFF bit (see ToggleBandBypass), so it is masked
        // off and only the gain code is shown again.
        const int code = ModVar::ImageOf(device).peqGainByte(channel, SideBand(band)) & 0x7F;
        ModFunc::paramViews().text(device, Control::TxtEqGain, band, ModFunc::PeqGainText(code));
        return false;
    }
    // The gain is clamped to ±15 dB and then snapped. For example, 20 is clamped to 15, which
    // gives a fader of lround(30 - 30) + 1 = 1; a snapped gain of -3 dB gives 30 + 6 + 1 = 37.
    const double gain = ModCommon::SnapPeqGainDb(std::clamp(*value, -15.0, 15.0));
    input.fader = static_cast<int>(std::lround(30 - 2 * gain)) + 1;
    LoadPEQ(device, band, channel, input);
    return true;
}

bool TypedFrequency(int device, int band, int channel, const std::string& text, PeqBandInput input)
{
    if (!SameSide(band, channel))
        return false;
    const auto value = NumberText::ParseNumber(text);
    if (!value || !std::isfinite(*value)) {
        WrongValue("PEQ Freq");
        ModFunc::paramViews().text(
            device, Control::TxtEqFreq, band,
            ModFunc::NumberText(ModVar::ImageOf(device).peqFrequency(channel, SideBand(band))));
        return false;
    }
    // The value is clamped to 20..20000 and then floored to whole hertz before it is turned back
    // into text, so 1234.9 becomes 1234, 5 becomes 20 and 30000 becomes 20000.
    input.frequencyText = ModFunc::NumberText(std::floor(std::clamp(*value, 20.0, 20000.0)));
    LoadPEQ(device, band, channel, input);
    return true;
}

bool TypedQ(int device, int band, int channel, const std::string& text, PeqBandInput input)
{
    if (!SameSide(band, channel))
        return false;
    // The type and the stored Q byte are read before parsing because both error paths below show
    // the stored Q again, formatted for that type.
    const int type = StoredType(device, band, channel);
    const int stored = ModVar::ImageOf(device).peqQByte(channel, SideBand(band));
    const auto value = NumberText::ParseNumber(text);
    if (!value || !std::isfinite(*value)) {
        WrongValue("PEQ Q");
        ModFunc::paramViews().text(device, Control::TxtEqQ, band,
                                   ModFunc::PeqQText(type, std::clamp(stored, 0, 100)));
        return false;
    }
    // The code is compared with the Q code the window handed over, not with the stored byte. An
    // equal code sends nothing, but the function still returns true.
    const int code = ModCommon::NearestPeqQCode(*value, ModCommon::PeqQClassOfType(type));
    if (code == input.qCode) {
        // Nothing to apply: the box shows again what the amplifier holds.
        ModFunc::paramViews().text(device, Control::TxtEqQ, band,
                                   ModFunc::PeqQText(type, std::clamp(stored, 0, 100)));
        return true;
    }
    StepQ(device, band, channel, code, input);
    return true;
}

void StepQ(int device, int band, int channel, int qCode, PeqBandInput input)
{
    // StepQ has no SameSide check of its own; LoadPEQ makes that check. The code is clamped to
    // 0..100 before the band is loaded.
    input.qCode = std::clamp(qCode, 0, 100);
    LoadPEQ(device, band, channel, input);
}

void ToggleBandBypass(int device, int band, int channel, PeqBandInput input)
{
    if (!SameSide(band, channel))
        return;
    DeviceImage& img = ModVar::ImageOf(device);
    const int b = SideBand(band);
    // XOR with 0x80 flips only the ON/OFF bit and leaves the 7-bit gain code as it is. The label
    // is refreshed before the band is sent.
    img.setPeqGainByte(channel, b, img.peqGainByte(channel, b) ^ 0x80);
    ModFunc::ShowPeqBandBypass(device, band);
    LoadPEQ(device, band, channel, input);
}

void ToggleSectionBypass(int device, int page, int channel)
{
    // Page 0 accepts only channels 0..7, and any other page accepts only channels 8..15; a
    // mismatch or a channel outside 0..15 changes nothing.
    if (channel < 0 || channel > 15 || (page == 0) != (channel < 8))
        return;
    // The new bit is the inverse of the current one read through EqBypassBit. It is stored before
    // the send, so both the send and the linked repeat carry the toggled state.
    ModVar::ImageOf(device).setChannelBit(ImageSide::EqBypass, channel,
                                          !ModFunc::EqBypassBit(device, channel));
    ModFunc::SendEqBypass(device, page, channel);
    ModFunc::SendEqBypassLinked(device, channel);
    ModGraph::UpdateChannelPlot(device, channel);
}

bool FlatPeq(int device, int channel)
{
    if (channel < 0 || channel > 15)
        return false;
    // Any answer other than Yes, including closing the dialog, leaves every band untouched and
    // returns false.
    if (Dialogs::message(QStringLiteral("Are you sure?"), QStringLiteral("Flat PEQ"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::None) != Dialogs::Answer::Yes)
        return false;
    DeviceImage& img = ModVar::ImageOf(device);
    // Inputs cover bands 0..11 and outputs bands 12..19, matching SameSide.
    const int first = channel < 8 ? 0 : 12;
    const int last = channel < 8 ? 11 : 19;
    for (int band = first; band <= last; ++band) {
        const int b = SideBand(band);
        const int type = img.peqType(channel, b);
        // Only types 7..17 get the ON/OFF bit set here; every other type keeps its current bit.
        if (type >= 7 && type <= 17)
            img.setPeqGainByte(channel, b, img.peqGainByte(channel, b) | 0x80);
        // Each band is rebuilt from the record with its fader forced to 0 dB. Unlike LoadPEQ, the
        // channel plot is redrawn once after the loop instead of after every band.
        PeqBandInput in = ModFunc::PeqBandFromRecord(device, band, channel);
        in.fader = FaderZeroDb;
        ModFunc::SendPeqBandValues(device, band, channel, in);
        ModFunc::SendPeqBandLinked(device, band, channel);
        ModGraph::ComputePeqBandCurve(device, band, channel);
    }
    ModGraph::UpdateChannelPlot(device, channel);
    return true;
}

void ReceiveFromPlot(int device, int channel, int band, int fr, int gn)
{
    if (!SameSide(band, channel))
        return;
    // The drop may land beyond the band's range; the view clamps what the record got.
    const int b = SideBand(band);
    // The Q byte is read before ApplyDroppedBand changes the record, so the reloaded band keeps
    // the Q it had.
    const int qCode = ModVar::ImageOf(device).peqQByte(channel, b);
    // Only the frequency is clamped, to 0..0xFFFF; gn goes through as given. When ApplyDroppedBand
    // returns false, nothing is sent and the plot is left as it was.
    if (!PeqPoints::ApplyDroppedBand(device, channel, band, std::clamp(fr, 0, 0xFFFF), gn))
        return;
    PeqBandInput in = ModFunc::PeqBandFromRecord(device, band, channel);
    in.qCode = std::clamp(qCode, 0, 100);
    LoadPEQ(device, band, channel, in);
}

} // namespace EditPeq

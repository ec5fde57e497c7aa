// PEQ band and crossover curves of a channel: decode the image bytes, design, evaluate, unwrap.
#include "dsp/ChannelCurves.h"

#include "core/Conversions.h"
#include "core/DeviceImage.h"
#include "core/StepTables.h"
#include "dsp/CurveBuffers.h"
#include "dsp/FrequencyGrid.h"
#include "dsp/PeakShelf.h"
#include "dsp/Phase.h"
#include "dsp/SectionKernels.h"
#include "dsp/XoverDesign.h"

#include <algorithm>

// Both tables are built once, on the first call. The rate flag is checked on every call, so a rate
// change switches tables without a rebuild. The returned view refers to static storage.
const GridTrig& ResponseGridTrig()
{
    static const GridTrigTable at96k(frequencyGrid().FrequencyGrid, SectionRate);
    static const GridTrigTable at48k(frequencyGrid().FrequencyGrid, SectionRate48k);
    return Rate48kFlag ? at48k.view() : at96k.view();
}

namespace ModGraph {

// The section of the last PEQ band designed. EvaluatePeqBand and ComputePeqBandCurve overwrite it
// on every call.
SectionCoefficients PeqSection;
// The sections of the last crossover design. They start as pass-through and are replaced by each
// ComputeXoverCurve call, even when the cached curve is kept.
std::array<SectionCoefficients, 4> XoverSections{PassThroughSection, PassThroughSection, PassThroughSection,
                                                 PassThroughSection};

namespace {

// One biquad stage of order 1 or 2. copyPrevious repeats the stage before it. A stage with order
// 0, which is what the empty entries of a table row hold, ends the cascade.
struct CascadeStage
{
    int order;
    double q;
    bool copyPrevious;
};

} // namespace

double PeqBandQ(int type, int qCode)
{
    return ModCommon::PeqQOfCode(type, qCode);
}

// The frequency is two bytes. For example, high 3 and low 232 give 3 × 256 + 232 = 1000 Hz. Bit 7
// of the gain code is the bypass flag, and the whole code still goes to the gain decoder.
PeqBandParams DecodePeqBand(int type, int freqHigh, int freqLow, int qCode, int gainCode)
{
    PeqBandParams p;
    p.Frequency = freqHigh * 256.0 + freqLow;
    p.Gain = ModCommon::PeqGainCodeDb(gainCode);
    p.Q = PeqBandQ(type, qCode);
    p.Type = static_cast<std::int16_t>(type);
    p.Bypass = (gainCode & 0x80) ? 1 : 0;
    return p;
}

// Types 7..9 are low passes and 10..12 are high passes. In each group the types are: first order
// with Q 1, second order with Q 0.707, and second order with the band's own Q. Types 1..6 are
// handed to the shelf designer with their type number.
SectionCoefficients DesignPeqSection(const PeqBandParams& band)
{
    double f = band.Frequency;
    double q = band.Q;
    double g = band.Gain;
    switch (band.Type) {
    case PeqTypeBell:
        return DesignPeakingBiquad(f, q, g);
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return ModFilter::DesignShelf(band.Type, f, q, g);
    case 7:
        return ModFilter::DesignHpLp(1, ModFilter::KindLowPass, f, 1.0);
    case 8:
        return ModFilter::DesignHpLp(2, ModFilter::KindLowPass, f, 0.707);
    case 9:
        return ModFilter::DesignHpLp(2, ModFilter::KindLowPass, f, q);
    case 10:
        return ModFilter::DesignHpLp(1, ModFilter::KindHighPass, f, 1.0);
    case 11:
        return ModFilter::DesignHpLp(2, ModFilter::KindHighPass, f, 0.707);
    case 12:
        return ModFilter::DesignHpLp(2, ModFilter::KindHighPass, f, q);
    case PeqTypeBandPass:
    case PeqTypeNotch:
        return ModFilter::DesignBandPassNotch(band.Type, f, q, g);
    case PeqTypeAllPass1:
        return ModFilter::DesignAllPass(1, f, q);
    case PeqTypeAllPass2:
        return ModFilter::DesignAllPass(2, f, q);
    default:
        // No design for this type: drawn flat rather than with whatever an earlier band left.
        return PassThroughSection;
    }
}

// A slope in 1..XoverSlopeLastCascade picks a table row, and its stages are designed until a zero
// order. For example, LR24 (7) gives two identical second-order 0.707 sections, count 2. An NXF
// slope gives a first-order all-pass with Q 1 plus a second-order all-pass with the slope's Q, and
// sets nxf. Slope 0, or any other slope, leaves count 0 and nxf false.
XoverDesignResult DesignXoverFilter(const PeqBandParams& filter, int kind)
{
    static constexpr std::array<std::array<CascadeStage, 4>, 13> Cascades{{
        {},                                                                        // 0 Bypass
        {{{1, 1.0, false}}},                                                       // 1 BW6
        {{{2, 0.707, false}}},                                                     // 2 BW12
        {{{1, 1.0, false}, {1, 1.0, true}}},                                       // 3 LR12
        {{{2, 0.48, false}}},                                                      // 4 BS12
        {{{1, 1.0, false}, {2, 1.0, false}}},                                      // 5 BW18
        {{{2, 0.54, false}, {2, 1.3, false}}},                                     // 6 BW24
        {{{2, 0.707, false}, {2, 0.707, true}}},                                   // 7 LR24
        {{{2, 0.54, false}, {2, 0.806, false}}},                                   // 8 BS24
        {{{2, 0.518, false}, {2, 0.7, false}, {2, 1.932, false}}},                 // 9 BW36
        {{{2, 0.54, false}, {2, 0.707, false}, {2, 1.3, false}}},                  // 10 LR36
        {{{2, 0.51, false}, {2, 0.6, false}, {2, 0.9, false}, {2, 2.583, false}}}, // 11 BW48
        {{{2, 0.54, false}, {2, 0.54, true}, {2, 1.3, false}, {2, 1.3, true}}},    // 12 LR48
    }};
    XoverDesignResult r;
    const int slope = filter.Type;
    const double f = filter.Frequency;
    if (slope >= 1 && slope <= XoverSlopeLastCascade) {
        for (const CascadeStage& stage : Cascades[static_cast<std::size_t>(slope)]) {
            if (stage.order == 0)
                break;
            r.sections[static_cast<std::size_t>(r.count)] =
                stage.copyPrevious ? r.sections[static_cast<std::size_t>(r.count - 1)]
                                   : ModFilter::DesignHpLp(stage.order, kind, f, stage.q);
            ++r.count;
        }
    } else if (slope >= XoverSlopeFirstNxf && slope <= XoverSlopeLastNxf) {
        r.nxf = true;
        r.sections[0] = ModFilter::DesignAllPass(1, f, 1.0);
        r.sections[1] = ModFilter::DesignAllPass(2, f, StepTables::NxfQ(slope));
    }
    return r;
}

// For example, output band 14 is passed as band 2.
int PeqBandSlot(int channel, int band)
{
    // The core numbers an output's bands from 0.
    return StepTables::PeqBandSlot(channel, channel > 7 ? band - 12 : band);
}

// An unknown slot or device returns a bypassed band, which the callers treat as flat.
PeqBandParams ReadPeqBand(int device, int band, int channel)
{
    if (PeqBandSlot(channel, band) < 0 || device < 0 || device >= CurveDeviceCount) {
        PeqBandParams empty;
        empty.Bypass = 1;
        return empty;
    }
    const DeviceImage& image = ModVar::ImageOf(device);
    const bool out = channel > 7;
    // Band-major in the host copy: base + 8 x band + channel of the side.
    const int index = out ? 8 * (band - 12) + (channel - 8) : 8 * band + channel;
    const int type = image[(out ? ImageOffset::OutputPeqType : ImageOffset::InputPeqType) + index];
    const int hi = image[(out ? ImageOffset::OutputPeqFreqHigh : ImageOffset::InputPeqFreqHigh) + index];
    const int lo = image[(out ? ImageOffset::OutputPeqFreqLow : ImageOffset::InputPeqFreqLow) + index];
    const int q = image[(out ? ImageOffset::OutputPeqQ : ImageOffset::InputPeqQ) + index];
    const int gain = image[(out ? ImageOffset::OutputPeqGain : ImageOffset::InputPeqGain) + index];
    return DecodePeqBand(type, hi, lo, q, gain);
}

// Only outputs 8..15 in IIR or MIR crossover mode are read. Anything else returns default
// parameters without reading the image. Filter 0 reads the high-pass bytes and any other value
// reads the low-pass bytes. In MIR mode the slope comes from the FIR-mode slope bytes instead of
// the IIR type bytes.
PeqBandParams ReadXoverFilter(int device, int filter, int channel)
{
    PeqBandParams p;
    if (channel < 8 || channel > 15 || device < 0 || device >= CurveDeviceCount)
        return p;
    const DeviceImage& image = ModVar::ImageOf(device);
    const int o = channel - 8;
    const bool high = filter == 0;
    const int mode = image[ImageOffset::XoverMode + o];
    if (mode != XoverModeIir && mode != XoverModeMir)
        return p;
    const int hi = image[(high ? ImageOffset::HighPassFreqHigh : ImageOffset::LowPassFreqHigh) + o];
    const int lo = image[(high ? ImageOffset::HighPassFreqLow : ImageOffset::LowPassFreqLow) + o];
    int slope;
    if (mode == XoverModeIir)
        slope = image[(high ? ImageOffset::HighPassType : ImageOffset::LowPassType) + o];
    else
        slope = image[(high ? ImageOffset::FirModeHighPassSlope : ImageOffset::FirModeLowPassSlope) + o];
    p.Frequency = hi * 256.0 + lo;
    p.Gain = 0.0;
    p.Q = 1.0;
    p.Type = static_cast<std::int16_t>(slope);
    p.Bypass = 0;
    return p;
}

namespace {

// An exact comparison. It matches any section assigned from PassThroughSection, including the
// fallback of DesignPeqSection.
bool IsPassThrough(const SectionCoefficients& s)
{
    return s.a1 == 0.0 && s.a2 == 0.0 && s.b0 == 1.0 && s.b1 == 0.0 && s.b2 == 0.0;
}

// A flat band (bypassed, 0 dB Bell or shelf, undefined type) evaluates to exactly 0 dB and 0 rad
// everywhere; most bands of a device are, so they cost neither an evaluation nor storage.
bool IsFlatBand(const PeqBandParams& band, const SectionCoefficients& s)
{
    return band.Bypass != 0 || IsPassThrough(s);
}

bool IsAllPass(const PeqBandParams& band)
{
    return band.Type == PeqTypeAllPass1 || band.Type == PeqTypeAllPass2;
}

// An all-pass has unity gain, so its magnitude is zero-filled and an empty span is passed, and
// only the phase is evaluated. The phase is scaled to degrees for the Degrees form and unwrapped
// only for RadiansUnwrapped.
void EvaluateBand(const PeqBandParams& band, const SectionCoefficients& s, std::span<float> mag,
                  std::span<float> phase, BandPhaseForm form)
{
    const bool allPass = IsAllPass(band);
    const double phaseScale = form == BandPhaseForm::Degrees ? RadToDeg : 1.0;
    if (allPass)
        std::fill(mag.begin(), mag.end(), 0.0f);
    EvaluateCascadeFast(std::span<const SectionCoefficients>(&s, 1), ResponseGridTrig(),
                        allPass ? std::span<float>() : mag, phase, phaseScale);
    if (form == BandPhaseForm::RadiansUnwrapped)
        ModImportFdt::UnwrapPhase(phase);
}

// The fingerprint of everything a cached curve depends on. It includes the rate flag, so switching
// rate forces a new evaluation. `kind` is the phase form for a band and the filter kind for a
// crossover.
CurveSource SourceOf(const PeqBandParams& p, int kind)
{
    CurveSource s;
    s.values = {p.Frequency, p.Gain, p.Q};
    s.codes = {p.Type, p.Bypass, kind, Rate48kFlag ? 1 : 0};
    return s;
}

// Fills the crossover curves from the filter's design.
void EvaluateXover(const XoverDesignResult& design, int kind, Curve mag, Curve phase)
{
    const GridTrig& trig = ResponseGridTrig();
    const std::size_t n = mag.size();
    // Without a design, the curve is 0 dB and 0 rad at every positive frequency and the floor at
    // the rest.
    if (design.count == 0 && !design.nxf) {
        // Bypass, crossover mode FIR, or a slope without a design.
        for (std::size_t i = 0; i < n; ++i) {
            mag[i] = trig.freq[i] > 0.0f ? 0.0f : static_cast<float>(SectionFloorDb);
            phase[i] = 0.0f;
        }
        return;
    }
    // An NXF pair is evaluated by its own routine for this kind. Otherwise the first `count`
    // sections run as a cascade in radians.
    if (design.nxf) {
        ModFilter::EvaluateXoverPairFast(kind, design.sections[0], design.sections[1], trig, mag, phase);
    } else {
        EvaluateCascadeFast(std::span<const SectionCoefficients>(design.sections.data(),
                                                                 static_cast<std::size_t>(design.count)),
                            trig, mag, phase, 1.0);
    }
    // 0 Hz (and any point at or below it) reads as the floor with no phase.
    for (std::size_t k : trig.nonPositive) {
        mag[k] = static_cast<float>(SectionFloorDb);
        phase[k] = 0.0f;
    }
    // The phase is unwrapped after the floor points are set to 0, so they take part in the unwrap.
    ModImportFdt::UnwrapPhase(phase);
}

} // namespace

// Designs the band locally and leaves PeqSection untouched.
bool IsFlatPeqBand(const PeqBandParams& band)
{
    return IsFlatBand(band, DesignPeqSection(band));
}

// Returns true when the band is flat and both spans were zero-filled. Returns false when the band
// was evaluated.
bool EvaluatePeqBand(const PeqBandParams& band, std::span<float> mag, std::span<float> phase,
                     BandPhaseForm form)
{
    PeqSection = DesignPeqSection(band);
    if (IsFlatBand(band, PeqSection)) {
        std::fill(mag.begin(), mag.end(), 0.0f);
        std::fill(phase.begin(), phase.end(), 0.0f);
        return true;
    }
    EvaluateBand(band, PeqSection, mag, phase, form);
    return false;
}

// A flat band clears its stored pair instead of storing zeros. Otherwise the band is evaluated
// only when its fingerprint differs from the stored one. The fingerprint is recorded only after
// both curves are written.
void ComputePeqBandCurve(int device, int band, int channel)
{
    const int slot = PeqBandSlot(channel, band);
    if (slot < 0 || device < 0 || device >= CurveDeviceCount)
        return;
    const PeqBandParams p = ReadPeqBand(device, band, channel);
    PeqSection = DesignPeqSection(p);
    CurveTable& curves = curveBuffers().PeqBandCurves;
    if (IsFlatBand(p, PeqSection)) {
        curves.clearPair(device, slot);
        return;
    }
    const CurveSource source = SourceOf(p, static_cast<int>(BandPhaseForm::RadiansUnwrapped));
    if (curves.hasSource(device, slot, source))
        return;
    EvaluateBand(p, PeqSection, curves.magnitude(device, slot), curves.phase(device, slot),
                 BandPhaseForm::RadiansUnwrapped);
    curves.setSource(device, slot, source);
}

// Each output has two entries. For example, channel 9 uses index 2 + kind. Unlike PEQ bands, a
// flat crossover is still evaluated and stored, and no pair is cleared.
void ComputeXoverCurve(int device, int filter, int channel)
{
    if (channel < 8 || channel > 15 || device < 0 || device >= CurveDeviceCount)
        return;
    const int kind = filter == 0 ? ModFilter::KindHighPass : ModFilter::KindLowPass;
    const PeqBandParams p = ReadXoverFilter(device, kind, channel);
    const XoverDesignResult design = DesignXoverFilter(p, kind);
    XoverSections = design.sections;

    CurveTable& curves = curveBuffers().XoverCurves;
    const int index = 2 * (channel - 8) + kind;
    const CurveSource source = SourceOf(p, kind);
    if (curves.hasSource(device, index, source))
        return;
    EvaluateXover(design, kind, curves.magnitude(device, index), curves.phase(device, index));
    curves.setSource(device, index, source);
}

} // namespace ModGraph

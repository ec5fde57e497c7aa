// Value mappers of the edit window's editors: scales, rounding and clamping per parameter kind.
#include "device/ValueMappers.h"

#include "core/Conversions.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "core/StepTables.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDelay.h"

#include <algorithm>
#include <cmath>

namespace ValueMappers {

namespace {

// Every number text of a mapper goes through the shared core formatter, so knob, box and limit
// texts read alike.
std::string Num(double v)
{
    return ModFunc::NumberText(v);
}

// The number x beyond [lo, hi] becomes the nearer limit, whose text the box then shows.
struct Clamped
{
    double value;
    std::optional<std::string> text;
};
// A value exactly at a limit counts as inside and gets no text. For example, Clamp(15, -12, 12,
// ...) gives {12, hiText}, and Clamp(12, ...) gives {12, nullopt}.
Clamped Clamp(double x, double lo, double hi, const std::string& loText, const std::string& hiText)
{
    if (x > hi)
        return {hi, hiText};
    if (x < lo)
        return {lo, loText};
    return {x, std::nullopt};
}
// The limit texts are the limits formatted as ordinary numbers.
Clamped Clamp(double x, double lo, double hi)
{
    return Clamp(x, lo, hi, Num(lo), Num(hi));
}

// Level of an output threshold step (12 + k / 5 dBu) in a threshold unit code.
double ThresholdInUnit(double dbu, int unit)
{
    // Unit code 2 is Vrms, 3 is W@4 and 4 is W@8. Code 5, and any other code, leaves the level in
    // dBu.
    switch (unit) {
    case 2:
        return ModCommon::DbuToVrms(dbu);
    case 3:
        return ModCommon::DbuToWatt4(dbu);
    case 4:
        return ModCommon::DbuToWatt8(dbu);
    default:
        return dbu;
    }
}

// The step is held to the table's 0..24. The entry is narrowed to float, so it matches what
// SingleText shows and what the watt texts square.
double HardLimiterVolts(int step)
{
    return static_cast<float>(
        StepTables::HardLimiterVoltSteps[static_cast<std::size_t>(std::clamp(step, 0, 24))]);
}

// Watts are V² / R, floored: unit 1 divides by 4 Ω and unit 2 by 8 Ω. For example, 20 V shows as
// 100 at unit 1 and 50 at unit 2. Any other unit shows volts.
std::string HardLimiterText(int step, int unit)
{
    const auto v = static_cast<float>(HardLimiterVolts(step));
    switch (unit) {
    case 1:
        return Num(std::floor(v * v * 0.25f));
    case 2:
        return Num(std::floor(v * v * 0.125f));
    default:
        return ModFunc::SingleText(v);
    }
}

// The number of slider positions per kind. For CompThreshold it is (20 − −16) / 0.2 + 1 = 181 with
// the maximum-input bit set, and (14 − −16) / 0.2 + 1 = 151 without it. The final 1 is only
// reached for a value outside the enum.
int Maximum(Kind kind, int maxInput)
{
    switch (kind) {
    case Kind::ChannelGain:
        return 241;
    case Kind::MasterVolume:
        return 101;
    case Kind::GateThreshold:
        return 7;
    case Kind::GateTime:
        return 29;
    case Kind::CompThreshold:
        return maxInput ? 181 : 151;
    case Kind::CompRatio:
        return 31;
    case Kind::CompKnee:
    case Kind::LfBoost:
        return 101;
    case Kind::CompRelease:
        return 30;
    case Kind::CompAttack:
        return 51;
    case Kind::CompMakeup:
        return 121;
    case Kind::OutputThreshold:
        return 156;
    case Kind::LimRelease:
        return 23;
    case Kind::LimAttack:
        return 29;
    case Kind::HardLimiter:
        return 25;
    case Kind::NoiseLevel:
        return 41;
    case Kind::MixLevel:
        return 30;
    }
    return 1;
}

} // namespace

// For example, 2.5 gives 2, 3.5 gives 4 and −0.5 gives 0.
long RoundHalfEven(double x)
{
    return std::lrint(std::nearbyint(x)); // the default rounding mode sends halves to even
}

// Top is held to the travel, then floor((maximum − 1) × offset / span) + 1. For example,
// ChannelTravel with 241 positions and top 1375 gives floor(240 × 985 / 1970) + 1 = 121. topMax
// gives `maximum`.
int PositionAtTop(const KnobTravel& travel, double top, int maximum)
{
    top = std::min(top, static_cast<double>(travel.topMax));
    top = std::max(top, static_cast<double>(travel.topMin));
    const double span = travel.topMax - travel.topMin;
    return static_cast<int>(std::floor((maximum - 1) * (top - travel.topMin) / span)) + 1;
}

// The inverse of PositionAtTop, truncated. Position 121 of 241 on ChannelTravel gives 120 × 1970 /
// 240 + 390 = 1375. A maximum of 1 or less returns topMin, which also avoids dividing by zero.
int TopOfPosition(const KnobTravel& travel, int position, int maximum)
{
    if (maximum <= 1)
        return travel.topMin;
    return static_cast<int>((position - 1) * static_cast<double>(travel.topMax - travel.topMin) /
                            (maximum - 1)) +
           travel.topMin;
}

// Drive codes 1 and 2 count as a voltage line, which forces Vrms (2) under output units 4 and 5.
// Output unit 2 is always Vrms. Output unit 3 maps drive code 0 to W@8 (4), drive code 3 to W@4
// (3) and any other drive code to Vrms.
int ThresholdUnitCode(int outputUnit, int driveCode)
{
    const bool voltageLine = driveCode == 1 || driveCode == 2;
    switch (outputUnit) {
    case 2:
        return 2;
    case 3:
        return driveCode == 0 ? 4 : (driveCode == 3 ? 3 : 2);
    case 4:
        return voltageLine ? 2 : 4;
    default:
        return voltageLine ? 2 : 5;
    }
}

// Only ChannelGain and MasterVolume get a double-click value. Position 121 is step 120, which is
// 120 / 10 − 12 = 0 dB. Position 1 of MasterVolume is code 100. The four integer-only kinds refuse
// a decimal separator.
Mapper For(Kind kind, int maxInput, int unit)
{
    Mapper m;
    m.kind = kind;
    m.maxInput = maxInput;
    m.unit = unit;
    m.maximum = Maximum(kind, maxInput);
    switch (kind) {
    case Kind::ChannelGain:
        m.resetPosition = 121;
        break;
    case Kind::MasterVolume:
        m.resetPosition = 1;
        break;
    case Kind::CompRatio:
    case Kind::LfBoost:
    case Kind::NoiseLevel:
    case Kind::MixLevel:
        m.decimals = false;
        break;
    default:
        break;
    }
    return m;
}

Mapper GainMapper(int index)
{
    return For(index == 17 ? Kind::MasterVolume : Kind::ChannelGain);
}

// Most kinds count steps down from the top, so position 1 is the highest step. For example,
// ChannelGain position 1 is step 240 (+12 dB) and position 241 is step 0 (−12 dB). PositionOfStep
// undoes each of the three forms.
int Mapper::StepOf(int position) const
{
    if (kind == Kind::HardLimiter)
        return position - 1;
    if (kind == Kind::MixLevel)
        return 30 - position; // the level code
    return maximum - position;
}

int Mapper::PositionOfStep(int step) const
{
    if (kind == Kind::HardLimiter)
        return step + 1;
    if (kind == Kind::MixLevel)
        return 30 - step;
    return maximum - step;
}

// Each text is built from the step k, except MixLevel, which shows −position directly. For
// example, CompThreshold k = 150 shows 150 / 5 − 16 = 14, and OutputThreshold k = 155 is 43 dBu
// before the unit conversion.
std::string Mapper::Text(int position) const
{
    const int k = StepOf(position);
    switch (kind) {
    case Kind::ChannelGain:
        return Num(k / 10.0 - 12);
    case Kind::MasterVolume:
        return ModCommon::GainCodeText(k);
    case Kind::GateThreshold:
        // While the maximum-input bit is set, the gate threshold reads 5 dB higher.
        return Num(StepTables::GateThreshold(k) + 5 * maxInput);
    case Kind::GateTime:
        return std::string(StepTables::GateTimeText(k));
    case Kind::CompThreshold:
        return Num(k / 5.0 - 16);
    case Kind::CompRatio:
        return Num(k + 2) + ":1";
    case Kind::CompKnee:
    case Kind::LfBoost:
        return Num(k);
    case Kind::CompRelease:
        return Num(StepTables::CompressorRelease(k));
    case Kind::CompAttack:
        return Num(StepTables::CompressorAttack(k));
    case Kind::CompMakeup:
        return Num(k / 10.0);
    case Kind::OutputThreshold:
        return Num(ThresholdInUnit(12 + k / 5.0, unit));
    case Kind::LimRelease:
        return Num(StepTables::LimiterRelease(k));
    case Kind::LimAttack:
        return Num(StepTables::LimiterAttack(k));
    case Kind::HardLimiter:
        return HardLimiterText(k, unit);
    case Kind::NoiseLevel:
        return Num(k - 40);
    case Kind::MixLevel:
        return Num(-position);
    }
    return {};
}

// Each branch records the limit text first, if any. The `at` lambda then stores the position of
// the snapped step and returns a copy of t, so the text travels with the position.
std::optional<Typed> Mapper::FromNumber(double x) const
{
    Typed t;
    auto at = [this, &t](int step) {
        t.position = PositionOfStep(step);
        return t;
    };
    switch (kind) {
    case Kind::ChannelGain: {
        const Clamped c = Clamp(x, -12, 12);
        t.limitText = c.text;
        const double snapped = ModCommon::SnapGainDb12(c.value);
        // For example, 20 is clamped to 12 with text "12". The snapped 12 gives step 120 + 120 =
        // 240, which is position 1.
        return at(static_cast<int>(RoundHalfEven(120 + 10 * snapped)));
    }
    case Kind::MasterVolume: {
        const Clamped c = Clamp(x, -80, 0);
        t.limitText = c.text;
        return at(ModCommon::GainDbToCode(c.value));
    }
    case Kind::GateThreshold: {
        // The typed range moves up by 5 dB with the maximum-input bit, like the shown text.
        const Clamped c = Clamp(x, -85 + 5 * maxInput, -50 + 5 * maxInput);
        t.limitText = c.text;
        return at(ModCommon::NearestGateThreshold(c.value, maxInput));
    }
    case Kind::GateTime:
        // Kinds snapped only by a nearest-entry lookup, such as this one and the release and
        // attack times, never produce a limit text.
        return at(ModCommon::NearestGateTime(x));
    case Kind::CompThreshold: {
        const Clamped c = Clamp(x, -16, maxInput ? 20 : 14);
        t.limitText = c.text;
        return at(ModCommon::NearestCompThreshold(c.value));
    }
    case Kind::CompRatio: {
        // A ratio is not clamped. A rounded value of 33 or more, or a lookup outside 0..30, makes
        // the whole input rejected.
        const int k = ModCommon::NearestRatioIndex(x);
        if (RoundHalfEven(x) >= 33 || k < 0 || k > 30)
            return std::nullopt;
        return at(k);
    }
    case Kind::CompKnee:
    case Kind::LfBoost: {
        const Clamped c = Clamp(x, 0, 100);
        t.limitText = c.text;
        return at(static_cast<int>(RoundHalfEven(c.value)));
    }
    case Kind::CompRelease:
        return at(ModCommon::NearestCompRelease(x));
    case Kind::CompAttack:
        return at(ModCommon::NearestCompAttack(x));
    case Kind::CompMakeup: {
        const Clamped c = Clamp(x, 0, 12);
        t.limitText = c.text;
        return at(ModCommon::NearestCompKnee(c.value));
    }
    case Kind::OutputThreshold: {
        // The limits 12 and 43 dBu are converted to the current unit, so a number typed in volts
        // or watts is clamped on that same scale.
        const double lo = ThresholdInUnit(12, unit);
        const double hi = ThresholdInUnit(43, unit);
        const Clamped c = Clamp(x, lo, hi);
        t.limitText = c.text;
        return at(ModCommon::NearestThresholdInUnit(c.value, unit));
    }
    case Kind::LimRelease:
        return at(ModCommon::NearestLimRelease(x));
    case Kind::LimAttack:
        return at(ModCommon::NearestLimAttack(x));
    case Kind::HardLimiter: {
        // The limits are the voltages of steps 0 and 24. In volts the limit texts use
        // single-precision formatting to match HardLimiterText. In watts the limits are floored V²
        // / R, and the clamped watts go back to volts as √(R × W). For example, 50 W at 8 Ω gives
        // 20 V.
        const double top = HardLimiterVolts(0);
        const double bottom = HardLimiterVolts(24);
        double volts = 0;
        if (unit == 0) {
            const Clamped c = Clamp(x, bottom, top, ModFunc::SingleText(static_cast<float>(bottom)),
                                    ModFunc::SingleText(static_cast<float>(top)));
            t.limitText = c.text;
            volts = c.value;
        } else {
            const double ohms = unit == 1 ? 4 : 8;
            const Clamped c = Clamp(x, std::floor(bottom * bottom / ohms), std::floor(top * top / ohms));
            t.limitText = c.text;
            volts = std::sqrt(ohms * c.value);
        }
        return at(ModCommon::NearestHardLimitIndex(volts));
    }
    case Kind::NoiseLevel: {
        const Clamped c = Clamp(x, -40, 0);
        t.limitText = c.text;
        return at(ModCommon::NearestNoiseLevel(c.value));
    }
    case Kind::MixLevel: {
        const Clamped c = Clamp(x, -30, 0);
        t.limitText = c.text;
        // The snapped dB plus 30 is the step, and PositionOfStep turns it into 30 − step. So −12
        // dB gives step 18 and then position 12.
        return at(static_cast<int>(ModCommon::SnapMixLevelDb(c.value)) + 30);
    }
    }
    // Reached only for a kind outside the enum.
    return std::nullopt;
}

// Without a colon, find returns npos and substr keeps the whole text. Infinite and NaN results are
// rejected here, so FromNumber always gets a finite value from this path.
std::optional<Typed> Mapper::FromText(const std::string& text) const
{
    std::string s = text;
    if (kind == Kind::CompRatio) {
        // "4:1" or "4": the part before the colon.
        s = s.substr(0, s.find(':'));
    }
    const std::optional<double> v = NumberText::ParseNumber(s);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return FromNumber(*v);
}

// The longest delay is coarseMax + DelayFineMax / 96 ms, floored to three decimals. In metres
// (unit 1) the value is first capped at that delay × 0.34, floored to millimetres, then divided by
// 0.34 m per ms. It is then capped in ms and floored at 0. For example, 2.5 ms gives 2 whole ms
// and 0.5 × 96 = 48 fine steps. The final clamps hold each field in its range.
DelaySteps DelayFromNumber(double v, int delayUnit, bool output)
{
    const int coarseMax = output ? ModFunc::OutputDelayCoarseMax : ModFunc::InputDelayCoarseMax;
    // The longest delay in ms is cut to three decimals, as the text shows it.
    const double longest = std::floor((coarseMax + ModFunc::DelayFineMax / 96.0) * 1000) / 1000;
    if (delayUnit == 1)
        v = std::min(v, std::floor(longest * 340) / 1000) / 0.34;
    v = std::min(v, longest);
    if (v < 0)
        v = 0;
    DelaySteps d;
    d.coarse = static_cast<int>(std::floor(v));
    d.fine = static_cast<int>(RoundHalfEven((v - d.coarse) * 96));
    d.coarse = std::clamp(d.coarse, 0, coarseMax);
    d.fine = std::clamp(d.fine, 0, ModFunc::DelayFineMax);
    return d;
}

} // namespace ValueMappers

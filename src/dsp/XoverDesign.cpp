// Crossover, band-pass, notch and all-pass designs.
#include "dsp/XoverDesign.h"

#include "core/ModCommon.h"

#include <cmath>
#include <vector>

namespace ModFilter {

// Denominators are stored negated, for 1 - a1 z^-1 - a2 z^-2, which is the form Pair evaluates.
// First order uses the bilinear warp: at f = fs/4, t = 1 and k = 0, so the low pass gets b0 = b1 =
// 0.5 and a1 = 0, a two-tap average.
SectionCoefficients DesignHpLp(int order, int kind, double f, double q)
{
    const double fs = CurrentSectionRate();
    SectionCoefficients s;
    if (order == 1) {
        const double t = std::tan(FilterPi * f / fs);
        const double k = (t - 1.0) / (t + 1.0);
        if (kind == KindLowPass) {
            s.b0 = (1.0 + k) / 2.0;
            s.b1 = (1.0 + k) / 2.0;
        } else {
            s.b0 = (1.0 - k) / 2.0;
            s.b1 = -(1.0 - k) / 2.0;
        }
        s.a1 = -k;
        s.a2 = 0.0;
        s.b2 = 0.0;
        return s;
    }
    if (order != 2)
        return PassThroughSection;
    const double w = FilterTwoPi * f / fs;
    const double cw = std::cos(w);
    // All terms are divided by g so that a0 is 1. With q = 0.707 at f = fs/4, cos w = 0 and alpha
    // ≈ 0.707, so the low pass gets b0 = b2 ≈ 0.293, b1 ≈ 0.586, a1 = 0 and a2 ≈ -0.172.
    const double alpha = std::sin(w) / (2.0 * q);
    const double g = 1.0 + alpha;
    if (kind == KindLowPass) {
        s.b0 = (1.0 - cw) / 2.0 / g;
        s.b2 = s.b0;
        s.b1 = (1.0 - cw) / g;
    } else {
        s.b0 = (1.0 + cw) / 2.0 / g;
        s.b2 = s.b0;
        s.b1 = -(1.0 + cw) / g;
    }
    s.a1 = 2.0 * cw / g;
    s.a2 = -(1.0 - alpha) / g;
    return s;
}

SectionCoefficients DesignBandPassNotch(int type, double f, double q, double gain)
{
    // The negated test also refuses a NaN Q. SectionRate is used, not CurrentSectionRate(), so the
    // rate switch does not move these designs.
    if ((type != 13 && type != 14) || !(q > 0.0))
        return PassThroughSection;
    // The bandwidth f / q sets the warped coefficient k, and c places the centre; f = 1000 with q
    // = 2 gives bw = 500 Hz.
    const double bw = f / q;
    const double t = std::tan(FilterPi * bw / SectionRate);
    const double k = (t - 1.0) / (t + 1.0);
    const double c = std::cos(FilterTwoPi * f / SectionRate);
    SectionCoefficients s;
    if (type == 13) {
        // A gain of 6 dB gives v ≈ 2.0 and 0 dB gives 1. The numerator v(1+k)/2 (1 - z^-2) has its
        // zeros at DC and Nyquist.
        const double v = std::pow(10.0, gain / 20.0);
        s.b0 = v * (1.0 + k) / 2.0;
        s.b1 = 0.0;
        s.b2 = -v * (1.0 + k) / 2.0;
    } else {
        // The numerator is (1-k)/2 (1 - 2c z^-1 + z^-2), whose zeros lie on the unit circle at the
        // centre angle.
        s.b0 = (1.0 - k) / 2.0;
        s.b2 = s.b0;
        s.b1 = -(1.0 - k) * c;
    }
    s.a1 = (1.0 - k) * c;
    s.a2 = k;
    return s;
}

// The numerator is the denominator in reverse order, which keeps the magnitude at 1 at every
// frequency. At f = fs/4 the first order has k = 0 and is a one-sample delay.
SectionCoefficients DesignAllPass(int order, double f, double q)
{
    const double fs = CurrentSectionRate();
    SectionCoefficients s;
    if (order == 1) {
        const double t = std::tan(FilterPi * f / fs);
        const double k = (t - 1.0) / (t + 1.0);
        s.b0 = k;
        s.b1 = 1.0;
        s.b2 = 0.0;
        s.a1 = -k;
        s.a2 = 0.0;
        return s;
    }
    if (order != 2)
        return PassThroughSection;
    const double w = FilterTwoPi * f / fs;
    const double alpha = std::sin(w) / (2.0 * q);
    s.b0 = (1.0 - alpha) / (1.0 + alpha);
    s.b1 = -2.0 * std::cos(w) / (1.0 + alpha);
    s.b2 = 1.0;
    s.a1 = 2.0 * std::cos(w) / (1.0 + alpha);
    s.a2 = -(1.0 - alpha) / (1.0 + alpha);
    return s;
}

namespace {

struct PairForms
{
    double sumRe, sumIm;   // (HA + HB)^2
    double diffRe, diffIm; // -(HA - HB)^2
};

// Evaluates both branches at e^-jw from the cos and sin of w and 2w. Branch A, (ka + e^-jw)/(1 +
// ka e^-jw), gives p + jq. Branch B, the full section, gives u + jv. Each complex division
// multiplies by the conjugate of its denominator, and the squares are then expanded term by term.
PairForms Pair(const SectionCoefficients& a, const SectionCoefficients& b, double c1, double s1, double c2,
               double s2)
{
    const double ka = a.b0;
    const double nra = ka + c1;
    const double nia = s1;
    const double dra = 1.0 + ka * c1;
    const double dia = ka * s1;
    const double da = dra * dra + dia * dia;
    const double p = (nia * dia + dra * nra) / da;
    const double q = (dia * nra - nia * dra) / da;

    const double nr = b.b0 + b.b1 * c1 + b.b2 * c2;
    const double ni = b.b1 * s1 + b.b2 * s2;
    const double dr = 1.0 - b.a1 * c1 - b.a2 * c2;
    const double di = -b.a1 * s1 - b.a2 * s2;
    const double db = dr * dr + di * di;
    const double u = (dr * nr + ni * di) / db;
    const double v = (nr * di - dr * ni) / db;

    PairForms out;
    out.sumRe = p * p - q * q + u * u - v * v + 2.0 * p * u - 2.0 * q * v;
    out.sumIm = 2.0 * (p * q + u * v + p * v + q * u);
    out.diffRe = -(p * p - q * q + u * u - v * v - 2.0 * p * u + 2.0 * q * v);
    out.diffIm = -2.0 * (p * q + u * v - p * v - q * u);
    return out;
}

PairForms Pair(const SectionCoefficients& a, const SectionCoefficients& b, double f)
{
    // f / fs first, then times 2 pi and 4 pi, as the amplifier's plot computes it.
    const double r = f / CurrentSectionRate();
    return Pair(a, b, std::cos(FilterTwoPi * r), std::sin(FilterTwoPi * r), std::cos(FilterFourPi * r),
                std::sin(FilterFourPi * r));
}

float PairMagnitude(int mode, const PairForms& pf)
{
    const double re = mode == 1 ? pf.sumRe : pf.diffRe;
    const double im = mode == 1 ? pf.sumIm : pf.diffIm;
    // 12, not 20 log10 4: the pass band of the amplifier's plot reads +0.04 dB.
    return static_cast<float>(20.0 * ModCommon::SafeLog10(std::sqrt(re * re + im * im)) - 12.0);
}

// Ignores the mode. The phase comes from the larger of the two combinations, with both magnitudes
// compared after rounding to float; a tie takes the difference.
float PairPhase(const PairForms& pf)
{
    const float modS = static_cast<float>(std::sqrt(pf.sumRe * pf.sumRe + pf.sumIm * pf.sumIm));
    const float modT = static_cast<float>(std::sqrt(pf.diffRe * pf.diffRe + pf.diffIm * pf.diffIm));
    const double ph = modT >= modS ? QuadrantAtan(pf.diffIm, pf.diffRe) : QuadrantAtan(pf.sumIm, pf.sumRe);
    return static_cast<float>(ph);
}

} // namespace

float XoverPairMagnitudeDb(int mode, const SectionCoefficients& a, const SectionCoefficients& b, double f)
{
    return PairMagnitude(mode, Pair(a, b, f));
}

float XoverPairPhase(int, const SectionCoefficients& a, const SectionCoefficients& b, double f)
{
    return PairPhase(Pair(a, b, f));
}

// Uses the grid's precomputed trig instead of calling cos and sin at each point. Values are
// rounded to float before they are stored as double, so they match the single-point functions.
void EvaluateXoverPair(int mode, const SectionCoefficients& a, const SectionCoefficients& b,
                       const GridTrig& t, std::span<double> magDb, std::span<double> phaseRad)
{
    const std::size_t n = t.freq.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PairForms pf = Pair(a, b, t.cos1[i], t.sin1[i], t.cos2[i], t.sin2[i]);
        magDb[i] = PairMagnitude(mode, pf);
        phaseRad[i] = PairPhase(pf);
    }
}

} // namespace ModFilter

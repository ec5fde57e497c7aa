// Second-order section evaluators, single-point and over a whole frequency axis.
#include "dsp/Sections.h"

#include <cstdint>
#include <cstring>

#include <cmath>

bool Rate48kFlag = false;

double CurrentSectionRate()
{
    return Rate48kFlag ? 48000.0 : 96000.0;
}

double QuadrantAtan(double y, double x)
{
    // Written out rather than atan2 so that the half turn is the same literal pi as every
    // other formula, and y = 0 (either sign) with x < 0 gives +pi.
    if (x > 0.0)
        return std::atan(y / x);
    if (x < 0.0)
        return std::atan(y / x) + (y < 0.0 ? -FilterPi : FilterPi);
    if (y > 0.0)
        return FilterPi / 2.0;
    if (y < 0.0)
        return -FilterPi / 2.0;
    return 0.0;
}

namespace {

// A quarter of |b0 + b1 e^-jw + b2 e^-2jw|^2, written with phi = sin^2(w/2) so that it stays
// accurate where w is small.
inline double QuarterSquaredModulus(double c0, double c1, double c2, double phi)
{
    const double half = (c0 + c1 + c2) / 2.0;
    return half * half - phi * (4.0 * c0 * c2 * (1.0 - phi) + c1 * (c0 + c2));
}

inline double LevelDb(double num, double den)
{
    // A zero of the section on this very point (num <= 0) or a pole on the unit circle has no
    // finite level; the floor keeps a notch centred on a grid frequency from showing as a peak.
    if (!(num > 0.0) || !(den > 0.0))
        return SectionFloorDb;
    const double db = 10.0 * std::log10(num / den);
    return std::isfinite(db) ? db : SectionFloorDb;
}

struct PhaseTerms {
    double x;
    double y;
};

inline PhaseTerms SectionPhaseTerms(const SectionCoefficients& s, double c1, double s1, double c2, double s2)
{
    const double nr = s.b0 + s.b1 * c1 + s.b2 * c2;
    const double ni = s.b1 * s1 + s.b2 * s2;
    const double dr = 1.0 - s.a1 * c1 - s.a2 * c2;
    const double di = -s.a1 * s1 - s.a2 * s2;
    return {dr * nr + ni * di, nr * di - dr * ni};
}

} // namespace

double BiquadMagnitudeDb(const SectionCoefficients& s, double f)
{
    const double fs = CurrentSectionRate();
    if (!(f > 0.0))
        return 0.0;
    const double sn = std::sin(FilterPi * f / fs);
    const double phi = sn * sn;
    const double num = QuarterSquaredModulus(s.b0, s.b1, s.b2, phi);
    const double den = QuarterSquaredModulus(1.0, -s.a1, -s.a2, phi);
    return LevelDb(num, den);
}

double BiquadPhaseRad(const SectionCoefficients& s, double f)
{
    const double fs = CurrentSectionRate();
    if (!(f > 0.0))
        return 0.0;
    const double w = FilterTwoPi * f / fs;
    const double w2 = FilterFourPi * f / fs;
    const PhaseTerms t = SectionPhaseTerms(s, std::cos(w), std::sin(w), std::cos(w2), std::sin(w2));
    return QuadrantAtan(t.y, t.x);
}

double BiquadPhaseDeg(const SectionCoefficients& s, double f)
{
    return BiquadPhaseRad(s, f) * RadToDeg;
}

GridTrigTable::GridTrigTable(std::span<const float> frequencies, double rate)
    : freq_(frequencies.begin(), frequencies.end())
{
    const std::size_t n = freq_.size();
    phi_.resize(n);
    cos1_.resize(n);
    sin1_.resize(n);
    cos2_.resize(n);
    sin2_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = freq_[i];
        const double sn = std::sin(FilterPi * f / rate);
        phi_[i] = sn * sn;
        cos1_[i] = std::cos(FilterTwoPi * f / rate);
        sin1_[i] = std::sin(FilterTwoPi * f / rate);
        cos2_[i] = std::cos(FilterFourPi * f / rate);
        sin2_[i] = std::sin(FilterFourPi * f / rate);
        if (!(f > 0.0))
            nonPositive_.push_back(i);
    }
    view_ = GridTrig{rate, phi_, cos1_, sin1_, cos2_, sin2_, freq_, nonPositive_};
}

namespace SectionKernelsBaseline {
constexpr std::size_t KW = 2;
#include "dsp/SectionKernels.inc"
} // namespace SectionKernelsBaseline

#if defined(__x86_64__) || defined(__i386__)
#define XRA_SECTION_KERNELS_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace SectionKernelsAvx2 {
constexpr std::size_t KW = 4;
#include "dsp/SectionKernels.inc"
} // namespace SectionKernelsAvx2
#pragma GCC pop_options
#else
#define XRA_SECTION_KERNELS_AVX2 0
#endif

namespace {

#if XRA_SECTION_KERNELS_AVX2
__attribute__((target("avx2"))) std::size_t EvaluateBlocksAvx2(std::span<const SectionCoefficients> sections,
                                                               const GridTrig& t, double* mag, double* phase)
{
    return SectionKernelsAvx2::EvaluateCascadeBlocks(sections, t, mag, phase);
}

__attribute__((target("avx2"))) std::size_t LevelBlocksAvx2(const double* num, const double* den, double* out,
                                                            std::size_t n)
{
    return SectionKernelsAvx2::LevelDbBlocks(num, den, out, n);
}

__attribute__((target("avx2"))) std::size_t AtanBlocksAvx2(const double* y, const double* x, double* out, std::size_t n)
{
    return SectionKernelsAvx2::AtanBlocks(y, x, out, n);
}
#else
std::size_t EvaluateBlocksAvx2(std::span<const SectionCoefficients> sections, const GridTrig& t, double* mag,
                               double* phase)
{
    return SectionKernelsBaseline::EvaluateCascadeBlocks(sections, t, mag, phase);
}
std::size_t LevelBlocksAvx2(const double* num, const double* den, double* out, std::size_t n)
{
    return SectionKernelsBaseline::LevelDbBlocks(num, den, out, n);
}
std::size_t AtanBlocksAvx2(const double* y, const double* x, double* out, std::size_t n)
{
    return SectionKernelsBaseline::AtanBlocks(y, x, out, n);
}
#endif

bool BaselineOnly = false;

bool HasAvx2()
{
#if XRA_SECTION_KERNELS_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && !BaselineOnly;
#else
    return false;
#endif
}

std::size_t EvaluateBlocks(std::span<const SectionCoefficients> sections, const GridTrig& t, double* mag,
                           double* phase)
{
    if (HasAvx2())
        return EvaluateBlocksAvx2(sections, t, mag, phase);
    return SectionKernelsBaseline::EvaluateCascadeBlocks(sections, t, mag, phase);
}

// The scalar form of one point, for the points the vector blocks leave over.
void EvaluateCascadePoint(std::span<const SectionCoefficients> sections, const GridTrig& t, std::size_t i,
                          double* mag, double* phase)
{
    double num = 1.0;
    double den = 1.0;
    double x = 1.0;
    double y = 0.0;
    bool bad = false;
    for (const SectionCoefficients& s : sections) {
        const double sn = QuarterSquaredModulus(s.b0, s.b1, s.b2, t.phi[i]);
        const double sd = QuarterSquaredModulus(1.0, -s.a1, -s.a2, t.phi[i]);
        bad = bad || !(sn > 0.0) || !(sd > 0.0);
        num *= sn;
        den *= sd;
        const PhaseTerms p = SectionPhaseTerms(s, t.cos1[i], t.sin1[i], t.cos2[i], t.sin2[i]);
        const double nx = x * p.x - y * p.y;
        y = x * p.y + y * p.x;
        x = nx;
    }
    if (mag)
        mag[i] = bad ? SectionFloorDb : LevelDb(num, den);
    if (phase)
        phase[i] = QuadrantAtan(y, x);
}

} // namespace

void EvaluateCascade(std::span<const SectionCoefficients> sections, const GridTrig& t,
                     std::span<double> magDb, std::span<double> phaseRad)
{
    double* mag = magDb.empty() ? nullptr : magDb.data();
    double* phase = phaseRad.empty() ? nullptr : phaseRad.data();
    const std::size_t n = t.freq.size();
    for (std::size_t i = EvaluateBlocks(sections, t, mag, phase); i < n; ++i)
        EvaluateCascadePoint(sections, t, i, mag, phase);
    for (std::size_t k : t.nonPositive) {
        if (mag)
            mag[k] = 0.0;
        if (phase)
            phase[k] = 0.0;
    }
}

void BatchLevelDb(std::span<const double> num, std::span<const double> den, std::span<double> out)
{
    const std::size_t n = out.size();
    std::size_t i = HasAvx2() ? LevelBlocksAvx2(num.data(), den.data(), out.data(), n)
                              : SectionKernelsBaseline::LevelDbBlocks(num.data(), den.data(), out.data(), n);
    for (; i < n; ++i)
        out[i] = LevelDb(num[i], den[i]);
}

void BatchQuadrantAtan(std::span<const double> y, std::span<const double> x, std::span<double> out)
{
    const std::size_t n = out.size();
    std::size_t i = HasAvx2() ? AtanBlocksAvx2(y.data(), x.data(), out.data(), n)
                              : SectionKernelsBaseline::AtanBlocks(y.data(), x.data(), out.data(), n);
    for (; i < n; ++i)
        out[i] = QuadrantAtan(y[i], x[i]);
}

void UseBaselineKernels(bool baselineOnly)
{
    BaselineOnly = baselineOnly;
}

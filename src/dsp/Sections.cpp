// Second-order section evaluators, single-point and over a whole frequency axis.
#include "dsp/Sections.h"

#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <iterator>
#include <vector>

#include <cmath>
#include <numbers>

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

struct PhaseTerms
{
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

namespace {

// The constants of one section in the vector loops: the squared moduli are
// hn2 - phi (k1 (1 - phi) + k2) and hd2 - phi (k3 (1 - phi) - k4).
struct SectionTerms
{
    double hn2, k1, k2, hd2, k3, k4;
    double b0, b1, b2, a1, a2;
};

SectionTerms TermsOf(const SectionCoefficients& s)
{
    const double hn = (s.b0 + s.b1 + s.b2) / 2.0;
    const double hd = (1.0 - s.a1 - s.a2) / 2.0;
    return {hn * hn,
            4.0 * s.b0 * s.b2,
            s.b1 * (s.b0 + s.b2),
            hd * hd,
            -4.0 * s.a2,
            s.a1 * (1.0 - s.a2),
            s.b0,
            s.b1,
            s.b2,
            s.a1,
            s.a2};
}

} // namespace

namespace SectionKernelsBaseline {
constexpr std::size_t KW = 2;
#include "dsp/SectionKernels.inc"
} // namespace SectionKernelsBaseline

#if defined(__x86_64__)
#define XRA_SECTION_KERNELS_X86 1
// The wider sets fuse multiply-adds in the logarithm and arctangent polynomials (a few units
// in the last place of a double, invisible once the curves are stored as singles); the
// section terms keep separately rounded products (Product in the kernels).
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#pragma GCC optimize("fp-contract=fast")
namespace SectionKernelsAvx2 {
constexpr std::size_t KW = 4;
#include "dsp/SectionKernels.inc"
} // namespace SectionKernelsAvx2
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,fma")
#pragma GCC optimize("fp-contract=fast")
namespace SectionKernelsAvx512 {
constexpr std::size_t KW = 8;
#include "dsp/SectionKernels.inc"
} // namespace SectionKernelsAvx512
#pragma GCC pop_options
// The same width without contraction (AVX-512 brings fused multiply-adds, which GCC would
// otherwise use for C++), for the NXF pair, whose curves equal the single-point form's to the
// last bit.
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq")
#pragma GCC optimize("fp-contract=off")
namespace SectionKernelsAvx512Exact {
constexpr std::size_t KW = 8;
#include "dsp/SectionKernels.inc"
} // namespace SectionKernelsAvx512Exact
#pragma GCC pop_options
#else
#define XRA_SECTION_KERNELS_X86 0
#endif

namespace {

// One instruction set's kernels; each handles the points 0 .. (n / lanes) * lanes - 1 and
// returns that count.
struct KernelSet
{
    std::size_t (*evaluate)(const SectionTerms*, std::size_t, const GridTrig&, double*, double*);
    std::size_t (*evaluateSingles)(const SectionTerms*, std::size_t, const GridTrig&, float*, float*, double);
    std::size_t (*level)(const double*, const double*, double*, std::size_t);
    std::size_t (*atanFilterPi)(const double*, const double*, double*, std::size_t);
    std::size_t (*atanPi)(const double*, const double*, double*, std::size_t);
    std::size_t (*pair)(double, const SectionCoefficients&, int, const GridTrig&, double*, double*, double*);
};

#define XRA_KERNEL_SET(ns, exact, attr)                                                                      \
    KernelSet                                                                                                \
    {                                                                                                        \
        [](const SectionTerms* terms, std::size_t count, const GridTrig& t, double* mag, double* phase)      \
            attr { return ns::EvaluateCascadeBlocks(terms, count, t, mag, phase, 1.0); },                    \
            [](const SectionTerms* terms, std::size_t count, const GridTrig& t, float* mag, float* phase,    \
               double phaseScale)                                                                            \
                attr { return ns::EvaluateCascadeBlocks(terms, count, t, mag, phase, phaseScale); },         \
            [](const double* num, const double* den, double* out, std::size_t n)                             \
                attr { return ns::LevelDbBlocks(num, den, out, n); },                                        \
            [](const double* y, const double* x, double* out, std::size_t n)                                 \
                attr { return ns::AtanBlocks<FilterPi>(y, x, out, n); },                                     \
            [](const double* y, const double* x, double* out, std::size_t n)                                 \
                attr { return ns::AtanBlocks<std::numbers::pi>(y, x, out, n); },                             \
            [](double ka, const SectionCoefficients& b, int mode, const GridTrig& t, double* power,          \
               double* re, double* im) attr { return exact::PairBlocks(ka, b, mode, t, power, re, im); }     \
    }

const KernelSet BaselineKernels = XRA_KERNEL_SET(SectionKernelsBaseline, SectionKernelsBaseline, );
#if XRA_SECTION_KERNELS_X86
const KernelSet Avx2Kernels =
    XRA_KERNEL_SET(SectionKernelsAvx2, SectionKernelsBaseline, __attribute__((target("avx2,fma"))));
const KernelSet Avx512Kernels = XRA_KERNEL_SET(SectionKernelsAvx512, SectionKernelsAvx512Exact,
                                               __attribute__((target("avx512f,avx512dq,fma"))));
#endif

bool BaselineOnly = false;

const KernelSet& Kernels()
{
#if XRA_SECTION_KERNELS_X86
    static const KernelSet* best = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("fma"))
            return &Avx512Kernels;
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
            return &Avx2Kernels;
        return &BaselineKernels;
    }();
    return BaselineOnly ? BaselineKernels : *best;
#else
    return BaselineKernels;
#endif
}

// The sections' loop constants, on the stack for the usual short cascades.
class CascadeTerms
{
  public:
    explicit CascadeTerms(std::span<const SectionCoefficients> sections)
    {
        if (sections.size() > std::size(fixed_)) {
            many_.resize(sections.size());
            terms_ = many_.data();
        }
        for (std::size_t k = 0; k < sections.size(); ++k)
            terms_[k] = TermsOf(sections[k]);
    }
    const SectionTerms* data() const { return terms_; }

  private:
    SectionTerms fixed_[8];
    std::vector<SectionTerms> many_;
    SectionTerms* terms_ = fixed_;
};

std::size_t EvaluateBlocks(std::span<const SectionCoefficients> sections, const GridTrig& t, double* mag,
                           double* phase)
{
    if (sections.empty())
        return 0;
    const CascadeTerms terms(sections);
    return Kernels().evaluate(terms.data(), sections.size(), t, mag, phase);
}

// The scalar form of one point, for the points the vector blocks leave over.
struct PointValue
{
    double mag;
    double phase;
};

PointValue EvaluateCascadePoint(std::span<const SectionCoefficients> sections, const GridTrig& t,
                                std::size_t i)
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
    return {bad ? SectionFloorDb : LevelDb(num, den), QuadrantAtan(y, x)};
}

} // namespace

void EvaluateCascade(std::span<const SectionCoefficients> sections, const GridTrig& t,
                     std::span<double> magDb, std::span<double> phaseRad)
{
    double* mag = magDb.empty() ? nullptr : magDb.data();
    double* phase = phaseRad.empty() ? nullptr : phaseRad.data();
    const std::size_t n = t.freq.size();
    for (std::size_t i = EvaluateBlocks(sections, t, mag, phase); i < n; ++i) {
        const PointValue v = EvaluateCascadePoint(sections, t, i);
        if (mag)
            mag[i] = v.mag;
        if (phase)
            phase[i] = v.phase;
    }
    for (std::size_t k : t.nonPositive) {
        if (mag)
            mag[k] = 0.0;
        if (phase)
            phase[k] = 0.0;
    }
}

void EvaluateCascade(std::span<const SectionCoefficients> sections, const GridTrig& t, std::span<float> magDb,
                     std::span<float> phase, double phaseScale)
{
    float* mag = magDb.empty() ? nullptr : magDb.data();
    float* ph = phase.empty() ? nullptr : phase.data();
    const std::size_t n = t.freq.size();
    std::size_t i = 0;
    if (!sections.empty()) {
        const CascadeTerms terms(sections);
        i = Kernels().evaluateSingles(terms.data(), sections.size(), t, mag, ph, phaseScale);
    }
    for (; i < n; ++i) {
        const PointValue v = EvaluateCascadePoint(sections, t, i);
        if (mag)
            mag[i] = static_cast<float>(v.mag);
        if (ph)
            ph[i] = static_cast<float>(v.phase * phaseScale);
    }
    for (std::size_t k : t.nonPositive) {
        if (mag)
            mag[k] = 0.0f;
        if (ph)
            ph[k] = 0.0f;
    }
}

void BatchLevelDb(std::span<const double> num, std::span<const double> den, std::span<double> out)
{
    const std::size_t n = out.size();
    std::size_t i = Kernels().level(num.data(), den.data(), out.data(), n);
    for (; i < n; ++i)
        out[i] = LevelDb(num[i], den[i]);
}

void BatchQuadrantAtan(std::span<const double> y, std::span<const double> x, std::span<double> out)
{
    const std::size_t n = out.size();
    std::size_t i = Kernels().atanFilterPi(y.data(), x.data(), out.data(), n);
    for (; i < n; ++i)
        out[i] = QuadrantAtan(y[i], x[i]);
}

void BatchAtan2(std::span<const double> y, std::span<const double> x, std::span<double> out)
{
    const std::size_t n = out.size();
    std::size_t i = Kernels().atanPi(y.data(), x.data(), out.data(), n);
    for (; i < n; ++i) {
        out[i] = std::atan2(y[i], x[i]);
        if (out[i] == -std::numbers::pi)
            out[i] = std::numbers::pi;
    }
}

std::size_t XoverPairBlocks(double ka, const SectionCoefficients& b, int mode, const GridTrig& t,
                            double* power, double* re, double* im)
{
    return Kernels().pair(ka, b, mode, t, power, re, im);
}

void UseBaselineKernels(bool baselineOnly)
{
    BaselineOnly = baselineOnly;
}

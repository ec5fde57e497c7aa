// Block-wise grid evaluation of section cascades and NXF pairs, written for the vectoriser.
#include "dsp/SectionKernels.h"

#include "core/ModCommon.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Points per block: the working arrays of a block stay in the first-level cache, and a fixed trip
// count lets the compiler vectorise every loop without a scalar remainder.
constexpr std::size_t Block = 256;

constexpr double Ln2 = 0.69314718055994530942;
constexpr double DbPerNeper = 4.3429448190325182765;      // 10 / ln 10
constexpr double DbPerNeperField = 8.6858896380650365530; // 20 / ln 10
constexpr double SmallestNormal = std::numeric_limits<double>::min();
constexpr double LargestFinite = std::numeric_limits<double>::max();
constexpr double TwoPow100 = 1267650600228229401496703205376.0;

// Natural logarithm of a positive normal double, within about 1e-9 (a single keeps 6e-8). r = 2^k m with m in
// [sqrt(1/2), sqrt(2)); ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172, by its series.
// Integer and bit operations only, so that the loop around it vectorises.
[[gnu::always_inline]] inline double BlockLn(double r)
{
    constexpr std::uint64_t SqrtHalfBits = 0x3fe6a09e667f3bcdULL;
    constexpr std::uint64_t OneBits = 0x3ff0000000000000ULL;
    const std::uint64_t ix = std::bit_cast<std::uint64_t>(r) + (OneBits - SqrtHalfBits);
    // The biased exponent as a double without an integer conversion: put it in the low bits of
    // 2^52 and subtract.
    const double k =
        std::bit_cast<double>((ix >> 52) | 0x4330000000000000ULL) - (4503599627370496.0 + 1023.0);
    const double m = std::bit_cast<double>((ix & 0x000fffffffffffffULL) + SqrtHalfBits);
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double z2 = z * z;
    // Estrin's form: two short chains instead of one long one.
    const double series = (1.0 + z * (1.0 / 3.0)) + z2 * ((1.0 / 5.0 + z * (1.0 / 7.0)) + z2 * (1.0 / 9.0));
    return k * Ln2 + 2.0 * s * series;
}

// QuadrantAtan(y, x) within about 2e-9: the point is folded into the first octant and turned
// by -pi/4 and then +-pi/8 where that brings it nearer the axis, so the arctangent series runs
// on |z| <= tan(pi/16). Every value is computed before it is chosen, so the loop has no branch.
[[gnu::always_inline]] inline double BlockAtan2(double y, double x)
{
    constexpr double TanPi8 = 0.41421356237309504880;
    constexpr double TanPi16 = 0.19891236737965800691;
    constexpr double CosPi8 = 0.92387953251128675613;
    constexpr double SinPi8 = 0.38268343236508977173;
    constexpr double QuarterPi = 0.78539816339744830962;
    constexpr double EighthPi = 0.39269908169872415481;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const bool steep = ay > ax;
    const double n = steep ? ax : ay;
    const double d0 = steep ? ay : ax;
    const double d = d0 > 0.0 ? d0 : 1.0; // (0, 0) gives 0

    const bool turn1 = n > TanPi8 * d;
    const double diff = n - d;
    const double sum = n + d;
    const double n1 = turn1 ? diff : n;
    const double d1 = turn1 ? sum : d;
    const double base1 = turn1 ? QuarterPi : 0.0;

    const double sign = std::copysign(1.0, n1);
    const double n2r = n1 * CosPi8 - sign * (d1 * SinPi8);
    const double d2r = d1 * CosPi8 + sign * (n1 * SinPi8);
    const bool turn2 = std::fabs(n1) > TanPi16 * d1;
    const double n2 = turn2 ? n2r : n1;
    const double d2 = turn2 ? d2r : d1;
    const double base = base1 + (turn2 ? sign * EighthPi : 0.0);

    const double z = n2 / d2;
    const double zz = z * z;
    const double z4 = zz * zz;
    const double series = (1.0 - zz * (1.0 / 3.0)) + z4 * ((1.0 / 5.0 - zz * (1.0 / 7.0)) + z4 * (1.0 / 9.0));
    const double octant = base + z * series;
    const double firstQuadrant = steep ? FilterPi / 2.0 - octant : octant;
    const double upperHalf = x < 0.0 ? FilterPi - firstQuadrant : firstQuadrant;
    return y < 0.0 ? -upperHalf : upperHalf;
}

// The block kernels are built for the wider vector units too and the best one is picked when the
// program loads: one band curve takes about half the time with AVX2 as with SSE2 alone.
#define KernelClones [[gnu::target_clones("avx512f", "avx2", "default")]]

// The grid terms of one block.
struct BlockInput
{
    const double* phi;
    const double* cos1;
    const double* sin1;
    const double* cos2;
    const double* sin2;
};

// Magnitude (dB) and phase (rad x phaseScale) of the cascade at the Block points of `in`, rounded
// to singles as the plain form stores them.
KernelClones void CascadeBlock(std::span<const SectionCoefficients> sections, const BlockInput& in,
                               bool withMag, double phaseScale, float* __restrict mag,
                               float* __restrict phase)
{
    double num[Block];
    double den[Block];
    double ok[Block];
    double x[Block];
    double y[Block];
    for (std::size_t i = 0; i < Block; ++i) {
        num[i] = 1.0;
        den[i] = 1.0;
        ok[i] = 1.0;
        x[i] = 1.0;
        y[i] = 0.0;
    }
    const double* __restrict phi = in.phi;
    const double* __restrict c1 = in.cos1;
    const double* __restrict s1 = in.sin1;
    const double* __restrict c2 = in.cos2;
    const double* __restrict s2 = in.sin2;
    for (const SectionCoefficients& s : sections) {
        const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
        if (withMag) {
            for (std::size_t i = 0; i < Block; ++i) {
                const double sn = QuarterSquaredModulus(b0, b1, b2, phi[i]);
                const double sd = QuarterSquaredModulus(1.0, -a1, -a2, phi[i]);
                const bool fine = sn > 0.0 && sd > 0.0;
                ok[i] = fine ? ok[i] : 0.0;
                num[i] *= sn;
                den[i] *= sd;
            }
        }
        for (std::size_t i = 0; i < Block; ++i) {
            const double nr = b0 + b1 * c1[i] + b2 * c2[i];
            const double ni = b1 * s1[i] + b2 * s2[i];
            const double dr = 1.0 - a1 * c1[i] - a2 * c2[i];
            const double di = -a1 * s1[i] - a2 * s2[i];
            const double px = dr * nr + ni * di;
            const double py = nr * di - dr * ni;
            const double nx = x[i] * px - y[i] * py;
            y[i] = x[i] * py + y[i] * px;
            x[i] = nx;
        }
    }
    if (withMag) {
        for (std::size_t i = 0; i < Block; ++i) {
            // The plain rule's floor for a failed section, an underflow to 0, an overflow and
            // 0/0; a subnormal ratio is scaled into the normal range first.
            const double r = num[i] / den[i];
            const bool level = (ok[i] != 0.0) & (r > 0.0) & (r <= LargestFinite);
            const bool tiny = r < SmallestNormal;
            const double scaled = tiny ? r * TwoPow100 : r;
            const double ln = BlockLn(level ? scaled : 1.0) - (tiny ? 100.0 * Ln2 : 0.0);
            mag[i] = static_cast<float>(level ? DbPerNeper * ln : SectionFloorDb);
        }
    }
    for (std::size_t i = 0; i < Block; ++i)
        phase[i] = static_cast<float>(BlockAtan2(y[i], x[i]) * phaseScale);
}

// Magnitude (dB, less 12) and phase (rad) of an NXF pair at the Block points of `in`, each
// already rounded to single precision as the plain form gives them.
KernelClones void PairBlock(int mode, const SectionCoefficients& a, const SectionCoefficients& b,
                            const BlockInput& in, float* __restrict mag, float* __restrict phase)
{
    const double ka = a.b0;
    const double b0 = b.b0, b1 = b.b1, b2 = b.b2, a1 = b.a1, a2 = b.a2;
    const bool lowPass = mode == 1;
    // The routine's own answers for 0 and for NaN or infinity.
    const double zeroLevel = 20.0 * ModCommon::SafeLog10(0.0);
    const double failureLevel = 20.0 * ModCommon::SafeLog10(std::numeric_limits<double>::quiet_NaN());
    const double* __restrict c1 = in.cos1;
    const double* __restrict s1 = in.sin1;
    const double* __restrict c2 = in.cos2;
    const double* __restrict s2 = in.sin2;
    for (std::size_t i = 0; i < Block; ++i) {
        const double nra = ka + c1[i];
        const double nia = s1[i];
        const double dra = 1.0 + ka * c1[i];
        const double dia = ka * s1[i];
        const double da = dra * dra + dia * dia;
        const double p = (nia * dia + dra * nra) / da;
        const double q = (dia * nra - nia * dra) / da;

        const double nr = b0 + b1 * c1[i] + b2 * c2[i];
        const double ni = b1 * s1[i] + b2 * s2[i];
        const double dr = 1.0 - a1 * c1[i] - a2 * c2[i];
        const double di = -a1 * s1[i] - a2 * s2[i];
        const double db = dr * dr + di * di;
        const double u = (dr * nr + ni * di) / db;
        const double v = (nr * di - dr * ni) / db;

        const double sumRe = p * p - q * q + u * u - v * v + 2.0 * p * u - 2.0 * q * v;
        const double sumIm = 2.0 * (p * q + u * v + p * v + q * u);
        const double diffRe = -(p * p - q * q + u * u - v * v - 2.0 * p * u + 2.0 * q * v);
        const double diffIm = -2.0 * (p * q + u * v - p * v - q * u);

        const double modS = std::sqrt(sumRe * sumRe + sumIm * sumIm);
        const double modT = std::sqrt(diffRe * diffRe + diffIm * diffIm);
        // 20 SafeLog10(m) - 12, with that routine's answers for NaN, infinity and 0.
        const double m = lowPass ? modS : modT;
        const bool positive = m > 0.0;
        const bool finite = m <= LargestFinite;
        const bool tiny = m < SmallestNormal;
        const double scaled = tiny ? m * TwoPow100 : m;
        const double ln = BlockLn(positive & finite ? scaled : 1.0) - (tiny ? 100.0 * Ln2 : 0.0);
        const double level = positive & finite ? DbPerNeperField * ln : (m == 0.0) ? zeroLevel : failureLevel;
        mag[i] = static_cast<float>(level - 12.0);

        const bool difference = static_cast<float>(modT) >= static_cast<float>(modS);
        const double py = difference ? diffIm : sumIm;
        const double px = difference ? diffRe : sumRe;
        phase[i] = static_cast<float>(BlockAtan2(py, px));
    }
}

// Runs `block` over the axis in whole blocks: the last one ends at the last point and may overlap
// the one before (a point's values do not depend on its neighbours). An axis shorter than a block
// is padded with 0 Hz terms. block(in, first) computes Block points and stores those from
// index `first` of its output on.
template <typename BlockFn> void ForEachBlock(const GridTrig& t, BlockFn&& block)
{
    const std::size_t n = t.freq.size();
    if (n == 0)
        return;
    if (n < Block) {
        double phi[Block] = {};
        double cos1[Block];
        double sin1[Block] = {};
        double cos2[Block];
        double sin2[Block] = {};
        std::fill(cos1, cos1 + Block, 1.0);
        std::fill(cos2, cos2 + Block, 1.0);
        std::copy(t.phi.begin(), t.phi.end(), phi);
        std::copy(t.cos1.begin(), t.cos1.end(), cos1);
        std::copy(t.sin1.begin(), t.sin1.end(), sin1);
        std::copy(t.cos2.begin(), t.cos2.end(), cos2);
        std::copy(t.sin2.begin(), t.sin2.end(), sin2);
        block(BlockInput{phi, cos1, sin1, cos2, sin2}, std::size_t{0}, n);
        return;
    }
    for (std::size_t start = 0; start < n; start += Block) {
        const std::size_t first = std::min(start, n - Block);
        block(BlockInput{t.phi.data() + first, t.cos1.data() + first, t.sin1.data() + first,
                         t.cos2.data() + first, t.sin2.data() + first},
              first, Block);
    }
}

} // namespace

void EvaluateCascadeFast(std::span<const SectionCoefficients> sections, const GridTrig& t,
                         std::span<float> magDb, std::span<float> phase, double phaseScale)
{
    const bool withMag = !magDb.empty();
    const bool withPhase = !phase.empty();
    ForEachBlock(t, [&](const BlockInput& in, std::size_t first, std::size_t count) {
        float m[Block];
        float p[Block];
        CascadeBlock(sections, in, withMag, phaseScale, m, p);
        if (withMag)
            std::copy(m, m + count, magDb.data() + first);
        if (withPhase)
            std::copy(p, p + count, phase.data() + first);
    });
    for (std::size_t k : t.nonPositive) {
        if (withMag)
            magDb[k] = 0.0f;
        if (withPhase)
            phase[k] = 0.0f;
    }
}

namespace ModFilter {

void EvaluateXoverPairFast(int mode, const SectionCoefficients& a, const SectionCoefficients& b,
                           const GridTrig& t, std::span<float> magDb, std::span<float> phaseRad)
{
    ForEachBlock(t, [&](const BlockInput& in, std::size_t first, std::size_t count) {
        float m[Block];
        float p[Block];
        PairBlock(mode, a, b, in, m, p);
        std::copy(m, m + count, magDb.data() + first);
        std::copy(p, p + count, phaseRad.data() + first);
    });
}

} // namespace ModFilter

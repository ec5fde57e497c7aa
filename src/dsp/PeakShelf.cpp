// Bell and shelf designs as the amplifier draws them: gain-dependent Bell Q and the shelves'
// equivalent design rates.
#include "dsp/PeakShelf.h"

#include <cmath>

double PeakingQCorrection(double q, double g)
{
    // Newton-form polynomial in the gain with nodes 3, 6, 9 and 12 dB. At g = 3 only 1.9799
    // remains; at g = 6 it is 1.9799 - 0.19327634 × 3 ≈ 1.400, so q = 1 is designed with Q ≈
    // 1.400.
    const double p = 1.9799 - 0.19327634 * (g - 3.0) + 0.01610636 * (g - 3.0) * (g - 6.0) -
                     0.00052378412 * (g - 3.0) * (g - 6.0) * (g - 9.0) -
                     0.000032736507 * (g - 3.0) * (g - 6.0) * (g - 9.0) * (g - 12.0);
    // The cap holds the factor at 1.9799 wherever the polynomial rises above it, as at g = 1,
    // where it reaches about 2.54.
    return p > 1.9799 ? 1.9799 * q : p * q;
}

double PeakingSampleRate(double)
{
    // The frequency argument is not used.
    return SectionRate;
}

SectionCoefficients DesignPeakingBiquad(double f, double q, double g)
{
    if (g == 0.0)
        return PassThroughSection;
    // Only |g| enters v and the Q correction. The sign just picks the branch, and the cut branch
    // moves v·k/qc from the numerator to the denominator.
    const double v = std::pow(10.0, std::fabs(g) / 20.0);
    const double qc = PeakingQCorrection(q, std::fabs(g));
    const double fs = PeakingSampleRate(f);
    // k = tan(πf/fs) is the prewarped bilinear frequency. a1 and a2 hold the normalised
    // denominator terms with their sign negated.
    const double k = std::tan(FilterPi * f / fs);
    const double kk = k * k;
    SectionCoefficients s;
    if (g > 0.0) {
        const double b = 1.0 + k / qc + kk;
        s.b0 = (1.0 + v * k / qc + kk) / b;
        s.b1 = 2.0 * (kk - 1.0) / b;
        s.b2 = (1.0 - v * k / qc + kk) / b;
        s.a1 = -2.0 * (kk - 1.0) / b;
        s.a2 = -(1.0 - k / qc + kk) / b;
    } else {
        const double d = 1.0 + v * k / qc + kk;
        s.b0 = (1.0 + k / qc + kk) / d;
        s.b1 = 2.0 * (kk - 1.0) / d;
        s.b2 = (1.0 - k / qc + kk) / d;
        s.a1 = -2.0 * (kk - 1.0) / d;
        s.a2 = -(1.0 - v * k / qc + kk) / d;
    }
    return s;
}

namespace ModFilter {

const ShelfRateTableType& BuildShelfRateTable()
{
    // Eight groups of 15 in enum block order, boost before cut, so each group lines up with 30
    // block + 15 sign. The static is built on the first call.
    static const ShelfRateTableType table{
        // HSh1 boost 15, 12, 9 dB
        220000,
        -200,
        -5.55555555555556,
        -5.55555555555556,
        1.02089268755935,
        190000,
        -800,
        -77.7777777777778,
        7.93650793650794,
        -0.488400488400488,
        145000,
        0,
        -55.5555555555556,
        3.17460317460317,
        -0.318816985483652,
        // HSh1 cut
        235000,
        -200,
        -227.777777777778,
        23.015873015873,
        -1.25491792158459,
        199000,
        -1000,
        -55.5555555555556,
        7.93650793650794,
        -0.678334011667345,
        144000,
        0,
        -55.5555555555556,
        3.17460317460317,
        -0.318816985483652,
        // HSh2 boost
        132400,
        -80,
        -18.8888888888889,
        -3.01587301587302,
        0.571157237823905,
        123000,
        -600,
        66.6666666666667,
        -7.93650793650794,
        0.583367250033917,
        111000,
        -200,
        -5.55555555555556,
        0.793650793650794,
        -0.0915750915750916,
        // HSh2 cut
        132400,
        -80,
        -18.8888888888889,
        -3.01587301587302,
        0.452448785782119,
        121400,
        -80,
        -18.8888888888889,
        0.158730158730159,
        0.0149233482566816,
        111000,
        0,
        -27.7777777777778,
        2.38095238095238,
        -0.179758513091846,
        // LSh1 boost
        40000,
        600,
        16.6666666666667,
        3.96825396825397,
        -0.6003256003256,
        48000,
        600,
        -11.1111111111111,
        4.76190476190476,
        -0.38325871659205,
        60000,
        600,
        -11.1111111111111,
        0,
        0.332383665716999,
        // LSh1 cut
        41000,
        600,
        44.4444444444444,
        -1.58730158730159,
        0.135666802333469,
        49000,
        600,
        -11.1111111111111,
        6.34920634920635,
        -0.780084113417447,
        62000,
        400,
        11.1111111111111,
        1.58730158730159,
        -0.254375254375254,
        // LSh2 boost
        69000,
        200,
        33.3333333333333,
        -2.38095238095238,
        0.191629358296025,
        75500,
        0,
        55.5555555555556,
        -5.55555555555556,
        0.557929724596391,
        83000,
        0,
        13.8888888888889,
        0.396825396825397,
        -0.0101750101750102,
        // LSh2 cut
        68000,
        600,
        -66.6666666666667,
        11.1111111111111,
        -1.13960113960114,
        75500,
        100,
        30.5555555555556,
        -1.19047619047619,
        -0.0525708859042192,
        82000,
        200,
        5.55555555555556,
        0.793650793650794,
        -0.18654185320852,
    };
    return table;
}

double ShelfEquivalentRate(int block, double& g, double f)
{
    const ShelfRateTableType& table = BuildShelfRateTable();
    // Within ±6 dB, ±6 included, the rate is SectionRate and g stays unchanged. The cubic below
    // also gives SectionRate at 6 dB, so the two parts meet.
    if (g >= -6.0 && g <= 6.0)
        return SectionRate;
    if (block < 0 || block > 3)
        return SectionRate;
    const int sign = g < -6.0 ? 1 : 0;
    double fk = f / 1000.0;
    // Frequencies below 2 kHz, and NaN, use the lowest node, so t1 is never negative.
    if (!(fk > 2.0))
        fk = 2.0;
    double rates[3];
    for (int row = 0; row < 3; ++row) {
        // The largest index used is 30·3 + 15 + 10 + 4 = 119, the table's last entry.
        const double* c = &table[static_cast<std::size_t>(30 * block + 15 * sign + 5 * row)];
        const double t1 = fk - 2.0;
        const double t2 = t1 * (fk - 7.0);
        const double t3 = t2 * (fk - 11.0);
        const double t4 = t3 * (fk - 16.0);
        // Each row's rate is a polynomial in kHz in Newton form over the nodes 2, 7, 11 and 16,
        // with a fifth term for the product of all four.
        rates[row] = c[0] + c[1] * t1 + c[2] * t2 + c[3] * t3 + c[4] * t4;
    }
    const double r0 = rates[0];
    const double r1 = rates[1];
    const double r2 = rates[2];
    // The divisions by 3, 6 and 9 are multiplications by these truncated constants, as the
    // amplifier's table was fitted with them.
    const double d1 = (r2 - SectionRate) * 0.333333333333;
    const double e1 = (r1 - r2) * 0.333333333333;
    const double h1 = (r0 - r1) * 0.333333333333;
    const double d2 = (e1 - d1) * 0.166666666666667;
    const double e2 = (h1 - e1) * 0.166666666666667;
    // These are the divided differences of a cubic through (6 dB, SectionRate), (9, r2), (12, r1)
    // and (15, r0).
    const double d3 = (e2 - d2) * 0.111111111111111;
    // The caller's gain comes back as its magnitude for cuts beyond -6 dB.
    if (g < 0.0)
        g = -g;
    // At g = 9 every term past d1 vanishes and SectionRate + 3·d1 = r2; at g = 12 the sum gives
    // r1.
    return SectionRate + d1 * (g - 6.0) + d2 * (g - 6.0) * (g - 9.0) +
           d3 * (g - 6.0) * (g - 9.0) * (g - 12.0);
}

SectionCoefficients DesignShelf(int type, double f, double& q, double& g)
{
    if (g == 0.0 || type < 1 || type > 6)
        return PassThroughSection;
    // a = 10^(g/40), so g = 6 gives a ≈ 1.413 and g = -6 about 0.708. It is taken before
    // ShelfEquivalentRate may flip the caller's g, so the design keeps the cut's sign.
    const double a = std::sqrt(std::pow(10.0, g / 20.0));
    double x = 0.0;
    double fsd = SectionRate;
    switch (type) {
    case 1:
    case 4:
        // The fixed Q is written back to the caller and only sets x; the equivalent rate carries
        // the gain-dependent part of the shape.
        q = 0.4;
        x = (0.9 / q) * std::sqrt(a);
        fsd = ShelfEquivalentRate(type == 1 ? ShelfBlockHSh1 : ShelfBlockLSh1, g, f);
        break;
    case 2:
    case 5:
        q = 1.3081;
        x = (1.578486 / q) * std::sqrt(a);
        fsd = ShelfEquivalentRate(type == 2 ? ShelfBlockHSh2 : ShelfBlockLSh2, g, f);
        break;
    default: {
        const double sq = q;
        // A zero, negative or NaN Q gives pass-through, which also keeps the division by sq
        // defined.
        if (!(sq > 0.0))
            return PassThroughSection;
        // For types 3 and 6: q = 0.5 gives qp = 1.0 and x = 2·sqrt(a), and q = 2 gives qp = 1.62.
        // These types keep fsd at SectionRate.
        const double qp = sq >= 1.0 ? 1.5 + 0.06 * sq : sq + 0.5;
        x = std::sqrt(a) * qp / sq;
        break;
    }
    }
    // A higher design rate lowers w0, so the curve moves as if the shelf sat at a lower frequency.
    const double w0 = FilterTwoPi * f / fsd;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    SectionCoefficients r;
    // Types 1..3 take the high-shelf form and types 4..6 the low-shelf form. n normalises the
    // terms so that the leading denominator term is 1.
    if (type <= 3) {
        const double n = (a + 1.0) - (a - 1.0) * c + x * s;
        r.b0 = a * ((a + 1.0) + (a - 1.0) * c + x * s) / n;
        r.b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / n;
        r.b2 = a * ((a + 1.0) + (a - 1.0) * c - x * s) / n;
        r.a1 = -2.0 * ((a - 1.0) - (a + 1.0) * c) / n;
        r.a2 = -((a + 1.0) - (a - 1.0) * c - x * s) / n;
    } else {
        const double n = (a + 1.0) + (a - 1.0) * c + x * s;
        r.b0 = a * ((a + 1.0) - (a - 1.0) * c + x * s) / n;
        r.b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c) / n;
        r.b2 = a * ((a + 1.0) - (a - 1.0) * c - x * s) / n;
        r.a1 = 2.0 * ((a - 1.0) + (a + 1.0) * c) / n;
        r.a2 = -((a + 1.0) + (a - 1.0) * c - x * s) / n;
    }
    return r;
}

} // namespace ModFilter

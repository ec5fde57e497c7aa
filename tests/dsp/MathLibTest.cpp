// Math library: dB conversions, phase wrap and unwrap, group delay, smoothing, interpolation, powers of two.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/MathLib.h"

using namespace MathLib;

namespace {
constexpr double Pi = std::numbers::pi;
}

TEST(MathLib, DecibelConversionsRoundTripWithAFloor)
{
    const std::vector<double> lin{1.0, 10.0, 0.5, -2.0, 0.0, 1e-12};
    std::vector<double> db(lin.size()), back(lin.size());
    fdMagnToMagndB(lin, db, static_cast<int>(lin.size()));
    EXPECT_DOUBLE_EQ(db[0], 0.0);
    EXPECT_DOUBLE_EQ(db[1], 20.0);
    EXPECT_NEAR(db[2], -6.0206, 1e-4);
    EXPECT_NEAR(db[3], 6.0206, 1e-4); // magnitude of a negative value
    EXPECT_EQ(db[4], FloorDb);
    EXPECT_EQ(db[5], FloorDb);
    fdMagndBToMagn(db, back, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], lin[i], 1e-12);
    EXPECT_EQ(LinTodB(0.0), FloorDb);
    EXPECT_DOUBLE_EQ(LinTodB(0.1), -20.0);
}

TEST(MathLib, WrapFoldsIntoOneTurn)
{
    const std::vector<double> in{0.0, Pi, -Pi, 1.5 * Pi, -1.5 * Pi, 7.0, -100.0, 3.0};
    std::vector<double> out(in.size());
    fdWrapPhase(in, out, static_cast<int>(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_GE(out[i], -Pi);
        EXPECT_LT(out[i], Pi);
        EXPECT_NEAR(std::remainder(out[i] - in[i], 2 * Pi), 0.0, 1e-12) << i;
    }
    EXPECT_NEAR(out[1], -Pi, 1e-12);
    EXPECT_NEAR(out[3], -0.5 * Pi, 1e-12);
    EXPECT_NEAR(out[4], 0.5 * Pi, 1e-12);
    EXPECT_EQ(out[7], 3.0); // already inside: unchanged
}

TEST(MathLib, GroupDelayOfAPureDelay)
{
    const int fft = 65536, rate = 48000, n = 32770;
    const double delaySamples = 37.0;
    std::vector<double> phase(n), wrapped(n), gd(n);
    for (int k = 0; k < n; ++k)
        phase[k] = -2.0 * Pi * (k * double(rate) / fft) * delaySamples / rate;
    fdWrapPhase(phase, wrapped, n);
    fdGroupDelayMs(wrapped, gd, n, rate, fft);
    for (int k = 0; k < n; k += 101)
        ASSERT_NEAR(gd[k], delaySamples / rate * 1000.0, 1e-9) << k;
    EXPECT_NEAR(gd[n - 1], delaySamples / 48.0, 1e-9);
}

TEST(MathLib, SmoothingKeepsAFlatCurveAndAveragesPower)
{
    const int fft = 65536, rate = 48000, n = 32770;
    std::vector<double> mag(n, 2.0), ph(n, 0.3), mo(n), po(n);
    for (double oct : {0.0, 1.0, 0.33, 0.083}) {
        fdSmoothing(mag, ph, mo, po, oct, -1, 20.0, 20000.0, rate, fft);
        for (int k = 0; k < n; k += 57) {
            ASSERT_NEAR(mo[k], 2.0, 1e-12) << oct << " " << k;
            ASSERT_NEAR(po[k], 0.3, 1e-12) << oct << " " << k;
        }
    }

    // A notch of one point is spread over its octave window as power.
    std::vector<double> notch(n, 1.0);
    const int k0 = 1000; // about 732 Hz
    notch[k0] = 0.0;
    fdSmoothing(notch, ph, mo, po, 1.0, -1, 20.0, 20000.0, rate, fft);
    const int lo = static_cast<int>(std::ceil(k0 / std::sqrt(2.0)));
    const int hi = static_cast<int>(std::floor(k0 * std::sqrt(2.0)));
    EXPECT_NEAR(mo[k0], std::sqrt(1.0 - 1.0 / (hi - lo + 1)), 1e-12);
    // Outside 20 Hz .. 20 kHz the input is copied.
    notch[10] = 0.0; // 7.3 Hz
    fdSmoothing(notch, ph, mo, po, 1.0, -1, 20.0, 20000.0, rate, fft);
    EXPECT_EQ(mo[10], 0.0);

    // A linear phase is kept (the mean of a straight line over a symmetric window is its centre
    // value; the octave window is nearly symmetric at high bins).
    std::vector<double> lin(n), linWrapped(n);
    for (int k = 0; k < n; ++k)
        lin[k] = -0.001 * k;
    fdWrapPhase(lin, linWrapped, n);
    fdSmoothing(mag, linWrapped, mo, po, 0.083, -1, 20.0, 20000.0, rate, fft);
    EXPECT_NEAR(po[20000], lin[20000], 0.01 * std::fabs(lin[20000]));

    // Flag 0 leaves the phase alone.
    fdSmoothing(mag, linWrapped, mo, po, 1.0, 0, 20.0, 20000.0, rate, fft);
    EXPECT_EQ(po[20000], linWrapped[20000]);
}

TEST(MathLib, InterpolationResamplesAMeasurementOntoTheLinearGrid)
{
    // Input in dB and degrees, deliberately unsorted, with the phase wrapping at 180 degrees.
    const std::vector<double> f{1000.0, 20.0, 20000.0, 10000.0};
    const std::vector<double> db{0.0, -20.0, -6.0, 6.0};
    const std::vector<double> deg{0.0, 90.0, -170.0, 170.0};
    std::vector<double> mag(32770), ph(32770);
    const int used = fdInterpolateMeasure(f, db, deg, 4, mag, ph, 65536, 48000);
    EXPECT_EQ(used, 4);

    const double bin = 48000.0 / 65536.0;
    // Below the first point and above the last the end values are held.
    EXPECT_NEAR(mag[0], 0.1, 1e-12);
    EXPECT_NEAR(ph[0], Pi / 2, 1e-12);
    EXPECT_NEAR(mag[32769], std::pow(10.0, -6.0 / 20.0), 1e-12);
    // 1000 Hz is not on the grid: check the points either side of it.
    const int k = static_cast<int>(1000.0 / bin);
    const double t = (k * bin - 20.0) / 980.0;
    EXPECT_NEAR(20 * std::log10(mag[k]), -20.0 + 20.0 * t, 1e-9);
    // Between 10 kHz (170 deg) and 20 kHz (-170 deg = 190 deg unwrapped) the phase goes the
    // short way through 180 degrees, not back through 0.
    const int k15 = static_cast<int>(std::lround(15000.0 / bin));
    EXPECT_NEAR(ph[k15] * 180.0 / Pi, 180.0, 0.01);

    // Nothing usable: flat response.
    const std::vector<double> bad{NAN};
    EXPECT_EQ(fdInterpolateMeasure(bad, bad, bad, 1, mag, ph, 65536, 48000), 0);
    EXPECT_EQ(mag[100], 1.0);
    EXPECT_EQ(ph[100], 0.0);
}

TEST(MathLib, CountsLargerThanTheArraysAreCut)
{
    std::vector<double> in(4, 1.0), out(2, 0.0);
    fdMagnToMagndB(in, out, 1000); // writes only 2
    fdWrapPhase(in, out, 1000);
    fdGroupDelayMs(in, out, 1000, 48000, 65536);
    EXPECT_EQ(out.size(), 2u);
}

TEST(MathLib, PowersOfTwo)
{
    struct Case
    {
        int n, next, exponent;
    };
    const Case cases[] = {{-3, 1, 0}, {0, 1, 0},        {1, 1, 0},        {2, 2, 1},
                          {3, 4, 2},  {1024, 1024, 10}, {1025, 2048, 11}, {65536, 65536, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(NextPowerOfTwo(c.n), c.next) << c.n;
        EXPECT_EQ(NextNumPowerOfTwo(c.n), c.exponent) << c.n;
    }
    EXPECT_EQ(NextPowerOfTwo(0x40000001), 0);
    EXPECT_EQ(NextNumPowerOfTwo(0x40000001), -1);
}

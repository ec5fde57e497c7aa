// Axes, unwrapping, group delay and the impulse-response stages against first principles.
#include "correction/engine/Curves.h"
#include "correction/engine/ImpulseResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace aeq;

// The linear axis runs from 0 Hz to 24 kHz in n - 1 equal steps, and the log axis puts log10 of
// half the first step in bin 0, where log10(0) has no value; for example, at n = 8193 the step is
// 24000 / 8192 ≈ 2.93 Hz, so log[0] = log10(1.46).
TEST(EngineCurves, FrequencyAxisIsRebuiltFromItsLength)
{
    for (std::size_t n : {2u, 6001u, 8193u, 32769u}) {
        std::vector<double> lin, log;
        FreqAxes(n, lin, log);
        ASSERT_EQ(lin.size(), n);
        ASSERT_EQ(log.size(), n);
        EXPECT_DOUBLE_EQ(lin.back(), 24000.0);
        EXPECT_DOUBLE_EQ(lin[1], 24000.0 / static_cast<double>(n - 1));
        EXPECT_DOUBLE_EQ(log[0], std::log10(lin[1] / 2));
        EXPECT_DOUBLE_EQ(log[n - 1], std::log10(24000.0));
    }
    std::vector<double> lin, log;
    // A single point has no step to divide by (n - 1 = 0), so both axes hold just one zero.
    FreqAxes(1, lin, log);
    EXPECT_EQ(lin, std::vector<double>{0.0});
    EXPECT_EQ(log, std::vector<double>{0.0});
}

// ReadingAt works out once, for a curve of n points, where each frequency falls, and ReadAt
// applies that to a curve; the result must match AtFrequency bit for bit. 2.9 Hz lies between bins
// 0 and 1 of the 8193-point axis, -5 and 30000 lie beyond its ends, and on the 2-point axis every
// reading falls in its one interval.
TEST(EngineCurves, AReadingMadeOnceReadsWhatAtFrequencyReads)
{
    // Inside, on the points, at both ends and outside the axis; curves of two lengths.
    const std::vector<double> freqs = {-5.0, 0.0, 2.9, 1000.0, 1234.567, 23999.0, 24000.0, 30000.0};
    for (std::size_t n : {2u, 8193u}) {
        // The sine makes neighbouring points differ, so a reading taken from the wrong bin or with
        // the wrong weight would show.
        std::vector<double> curve(n);
        for (std::size_t k = 0; k < n; ++k)
            curve[k] = std::sin(0.37 * static_cast<double>(k)) * 10.0;
        const CurveReading r = ReadingAt(freqs, n);
        for (std::size_t i = 0; i < freqs.size(); ++i)
            EXPECT_EQ(ReadAt(curve, r, i), AtFrequency(curve, freqs[i]))
                << n << " points, " << freqs[i] << " Hz";
    }
}

TEST(EngineCurves, AllFiniteFindsOneNanOrInfinityAnywhereAndPassesEveryFiniteValue)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The edges of the finite range: zeros of both signs, the smallest subnormal, the largest value.
    const std::vector<double> finite{0.0,
                                     -0.0,
                                     std::numeric_limits<double>::denorm_min(),
                                     -std::numeric_limits<double>::denorm_min(),
                                     std::numeric_limits<double>::min(),
                                     std::numeric_limits<double>::max(),
                                     -std::numeric_limits<double>::max(),
                                     1.0,
                                     -200.0};
    EXPECT_TRUE(AllFinite({}));
    EXPECT_TRUE(AllFinite(finite));
    // Each non-finite value is put at the front, in the middle and at the end, so a scan that
    // stops early or skips an end fails.
    for (double bad : {inf, -inf, nan, -nan, std::numeric_limits<double>::signaling_NaN()})
        for (std::size_t at : {std::size_t{0}, std::size_t{4}, finite.size()}) {
            std::vector<double> v = finite;
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), bad);
            EXPECT_FALSE(AllFinite(v)) << bad << " at " << at;
        }
}

TEST(EngineCurves, WrapKeepsThePhaseWithinHalfATurnAndTheAngleItStandsFor)
{
    // Zero, either side of +-pi, whole and half turns, and the phases a long delay unwraps to.
    constexpr double pi = std::numbers::pi;
    // Values just past +-pi must come back inside the half turn; values of a thousand or more take
    // off many turns.
    const std::vector<double> phases = {0.0,
                                        pi,
                                        -pi,
                                        std::nextafter(pi, 4.0),
                                        -std::nextafter(pi, 4.0),
                                        3 * pi,
                                        -3 * pi,
                                        2 * pi,
                                        -4 * pi,
                                        0.5,
                                        -7.25,
                                        1e3 + 0.3,
                                        -2.5e4 - 1.1,
                                        1.23456e5};
    const std::vector<double> wrapped = Wrap(phases);
    ASSERT_EQ(wrapped.size(), phases.size());
    for (std::size_t i = 0; i < phases.size(); ++i) {
        // The bound is inclusive, so either +pi or -pi may stand for the half turn.
        EXPECT_LE(std::fabs(wrapped[i]), pi) << phases[i];
        // The same angle: a whole number of turns away, to the rounding of the turns taken off.
        const double turns = (phases[i] - wrapped[i]) / (2 * pi);
        EXPECT_NEAR(turns, std::round(turns), 1e-12) << phases[i];
        // The angle is compared through cos and sin because +pi and -pi are the same angle but
        // differ as numbers.
        EXPECT_NEAR(std::cos(wrapped[i]), std::cos(phases[i]), 1e-9) << phases[i];
        EXPECT_NEAR(std::sin(wrapped[i]), std::sin(phases[i]), 1e-9) << phases[i];
    }
}

TEST(EngineCurves, PureDelayUnwrapsToStraightLineAndConstantGroupDelay)
{
    const double delay = 37; // samples
    const std::vector<double> f = FreqAxis(4097);
    std::vector<double> wrapped(f.size()), exact(f.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
        // At 24 kHz, 37 samples give -37 pi, so the wrapped phase jumps about 18 times across the
        // axis.
        exact[k] = -2 * std::numbers::pi * f[k] * delay / 48000;
        wrapped[k] = std::remainder(exact[k], 2 * std::numbers::pi);
    }
    // Each bin step here (24000 / 4096 ≈ 5.86 Hz) changes the phase by about 0.028 rad, far under
    // pi, so every jump of the wrapped curve is unambiguous and unwrapping must rebuild the exact
    // line.
    const std::vector<double> un = Unwrap(wrapped);
    for (std::size_t k = 0; k < f.size(); ++k)
        ASSERT_NEAR(un[k], exact[k], 1e-9) << k;
    // The group delay is minus the phase slope over angular frequency, in ms: 37 samples at 48 per
    // ms is ≈ 0.771 ms in every bin.
    const std::vector<double> gd = GroupDelayMs(f, un);
    for (double v : gd)
        ASSERT_NEAR(v, delay / 48.0, 1e-9);
    EXPECT_EQ(GroupDelayMs(f, {1.0}).size(), 1u); // the shorter length, no read past it
    // Zero has no dB value and maps to the floor; -0.1 reads by its magnitude, giving -20 dB.
    EXPECT_EQ(ToDb({0.0, 1.0, -0.1}), (std::vector<double>{kDbFloor, 0.0, -20.0}));
}

TEST(EngineIr, DeltaGivesZeroDbAndZeroPhase)
{
    // The default arrays stand for a delta, so the rebuilt response is flat at 0 dB and has no
    // phase on its 6001 points.
    const IrData ir = ReconstructIr(DefaultIrArrays());
    ASSERT_TRUE(ir.Error.empty());
    ASSERT_EQ(ir.Magn.size(), 6001u);
    for (std::size_t k = 0; k < ir.Magn.size(); ++k) {
        ASSERT_NEAR(ir.Magn[k], 0.0, 1e-9);
        ASSERT_NEAR(ir.Phase[k], 0.0, 1e-9);
    }
    // t = 0 at the peak, uniform at 48 kHz, peak drawn as 1.
    EXPECT_DOUBLE_EQ(ir.TimeAxis[static_cast<std::size_t>(ir.PeakIndex)], 0.0);
    EXPECT_NEAR(ir.TimeLin[static_cast<std::size_t>(ir.PeakIndex)], 1.0, 1e-12);
    EXPECT_NEAR(ir.TimeAxis[1] - ir.TimeAxis[0], 1.0 / 48000, 1e-15);
}

TEST(EngineIr, RawDelayGivesLinearPhaseAndLoadsBackPeakAligned)
{
    const int delay = 100;
    std::vector<double> raw(20000, 0.0);
    // A delay of 100 samples at half height: 20 log10(0.5) ≈ -6.02 dB at every frequency, with a
    // phase falling linearly in frequency.
    raw[delay] = 0.5;
    const RawIrAnalysis a = AnalyseRawIr(raw, 48000);
    ASSERT_TRUE(a.Error.empty());
    ASSERT_EQ(a.Ir.Freq, FreqAxis(a.Ir.Freq.size()));
    for (std::size_t k = 0; k < a.Ir.Freq.size(); k += 97) {
        ASSERT_NEAR(a.Ir.MagnDb[k], 20 * std::log10(0.5), 1e-9);
        const double want = -2 * std::numbers::pi * a.Ir.Freq[k] * delay / 48000;
        // The phase is compared modulo a whole turn, as it is stored wrapped in degrees.
        ASSERT_NEAR(std::remainder(a.Ir.PhaseDeg[k] * std::numbers::pi / 180 - want, 2 * std::numbers::pi),
                    0.0, 1e-9);
    }
    // Rebuilding aligns time to the peak, which takes off the delay's linear phase and leaves
    // zero.
    const IrData ir = ReconstructIr(a.Ir);
    ASSERT_TRUE(ir.Error.empty());
    for (std::size_t k = 0; k < ir.Phase.size(); k += 97)
        ASSERT_NEAR(ir.Phase[k], 0.0, 1e-6); // referred to the peak
}

TEST(EngineIr, NonUniformAxisIsResampled)
{
    IrArrays in;
    // Steps of 1% from 10 Hz to 22 kHz give about 774 points on a log axis, which have to be
    // resampled onto the uniform axis; a constant -6 dB has to survive the interpolation.
    for (double f = 10; f <= 22000; f *= 1.01) {
        in.Freq.push_back(f);
        in.MagnDb.push_back(-6.0);
        in.PhaseDeg.push_back(0.0);
    }
    const IrData ir = ReconstructIr(in);
    ASSERT_TRUE(ir.Error.empty());
    EXPECT_EQ(ir.FreqLin, FreqAxis(ir.Magn.size()));
    for (std::size_t k = 0; k < ir.Magn.size(); k += 101)
        ASSERT_NEAR(ir.Magn[k], -6.0, 1e-6);
}

TEST(EngineIr, BadArraysGiveErrors)
{
    const IrArrays good = DefaultIrArrays();
    IrArrays shortPhase = good, empty, decreasing = good, nan = good;
    shortPhase.PhaseDeg.pop_back();
    // Two equal neighbours are enough to count as an axis that does not rise.
    decreasing.Freq[10] = decreasing.Freq[9];
    nan.MagnDb[3] = std::nan("");
    for (const IrArrays* bad : {&shortPhase, &empty, &decreasing, &nan})
        EXPECT_FALSE(ReconstructIr(*bad).Error.empty());
    // Each of these gives an error: an empty response, 100 zero samples, and a two-sample response
    // at 44.1 kHz.
    EXPECT_FALSE(AnalyseRawIr({}, 48000).Error.empty());
    EXPECT_FALSE(AnalyseRawIr(std::vector<double>(100, 0.0), 48000).Error.empty());
    EXPECT_FALSE(AnalyseRawIr({1.0, 0.0}, 44100).Error.empty());
}

// Target curve, amount curve and the automatic range and points on known responses.
#include "correction/engine/Target.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace aeq;

namespace {

std::vector<double> Flat(double db)
{
    return std::vector<double>(kDesignPoints, db);
}

} // namespace

TEST(EngineTarget, LevelSegmentsBellsAndTheAutomaticSlope)
{
    const Range range{100, 10000};
    TargetParams t;
    t.Level = -3;
    t.SegStart = {1000};
    t.SegStop = {4000};
    t.SegSlope = {-2}; // dB per octave
    t.Peq[0] = PeqFilterParams{true, 0, 100, 6, 4};
    t.Peq[1] = PeqFilterParams{false, 0, 500, 6, 2}; // off: no effect
    const std::vector<double> c = TargetCurve(t, Flat(80), range);
    EXPECT_NEAR(AtFrequency(c, 700), 77, 0.05);
    EXPECT_NEAR(AtFrequency(c, 2000), 75, 0.05);
    EXPECT_NEAR(AtFrequency(c, 8000), 73, 0.05); // held after the segment's end
    EXPECT_NEAR(AtFrequency(c, 100), 83, 0.05);  // the bell's own gain at its centre

    // Kind 1 follows the response's slope over the range: a response falling 1 dB per octave.
    std::vector<double> s(kDesignPoints);
    const std::vector<double> f = FreqAxis(kDesignPoints);
    for (std::size_t k = 0; k < s.size(); ++k)
        s[k] = -std::log2(std::max(f[k], 1.0) / 1000);
    TargetParams automatic;
    automatic.Kind = 1;
    const std::vector<double> a = TargetCurve(automatic, s, range);
    EXPECT_NEAR(AtFrequency(a, 400) - AtFrequency(a, 1600), 2.0, 0.05);
    TargetParams flat;
    const std::vector<double> b = TargetCurve(flat, s, range);
    EXPECT_NEAR(AtFrequency(b, 400) - AtFrequency(b, 1600), 0.0, 1e-9);
}

TEST(EngineTarget, AmountFollowsRangeRampsAndPoints)
{
    std::vector<CorrectionPointParams> points{{2000, 0.0, 0.5}, {4000, 0.5, 1.0}, {6000, 1.0, 1.0}};
    const std::vector<double> a = AmountCurve({100, 8000}, points, kDesignPoints);
    struct Case
    {
        double f, want, tol;
    };
    for (const Case c : {Case{1000, 1, 1e-9}, Case{2000, 0, 0.01}, Case{4000, 0.5, 0.01},
                         Case{100 * std::exp2(-1.0 / 6), 0.5, 0.02}, // middle of the ramp
                         Case{60, 0, 1e-9}, Case{12000, 0, 1e-9}})
        EXPECT_NEAR(AtFrequency(a, c.f), c.want, c.tol) << c.f;
    for (double v : a)
        ASSERT_TRUE(v >= 0 && v <= 1);
}

TEST(EngineTarget, AutomaticRangeAndPoints)
{
    // Level from 80 Hz to 12 kHz, 20 dB down outside; two deep narrow dips and one shallow one.
    const std::vector<double> f = FreqAxis(kDesignPoints);
    std::vector<double> s(kDesignPoints);
    for (std::size_t k = 0; k < s.size(); ++k) {
        s[k] = f[k] >= 80 && f[k] <= 12000 ? 0.0 : -20.0;
        for (auto [centre, depth] : {std::pair{500.0, 15.0}, std::pair{3000.0, 10.0}, std::pair{1500.0, 3.0}})
            s[k] -= depth * std::exp(-std::pow(std::log2(std::max(f[k], 1.0) / centre) / 0.05, 2));
    }
    const AutoRanges r = FindAutoRanges(SmoothFixed(s, 1.0 / 3), 1);
    EXPECT_NEAR(r.Magn.Low, 80, 15);
    EXPECT_NEAR(r.Magn.High, 12000, 1500);
    EXPECT_DOUBLE_EQ(r.Phase.High, 8000);
    EXPECT_EQ(FindAutoRanges(SmoothFixed(s, 1.0 / 3), 0).Magn.High, r.Magn.High); // under 16 kHz anyway

    const std::vector<CorrectionPointParams> p = FindAutoPoints(s, SmoothFixed(s, 1.0), r.Magn);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[0].Frequency, 500, 10);
    EXPECT_NEAR(p[1].Frequency, 3000, 40);
    EXPECT_LT(p[0].Correction, p[1].Correction); // the deeper dip keeps less
    for (const CorrectionPointParams& q : p)
        EXPECT_TRUE(q.Bandwidth == 1.0 || q.Bandwidth == 0.5 || q.Bandwidth == 0.333 || q.Bandwidth == 0.166);

    // A comb of many dips gives at most ten points.
    for (std::size_t k = 0; k < s.size(); ++k)
        s[k] = f[k] > 100 ? 20 * std::log10(std::abs(std::cos(f[k] / 40.0)) + 0.01) : 0.0;
    EXPECT_LE(FindAutoPoints(s, SmoothFixed(s, 1.0), {100, 16000}).size(), 10u);
}

// Section evaluators: units, rate switch, arctangent quadrants, fallbacks, grid evaluation.
#include "dsp/Sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// The fields run a1, a2, b0, b1, b2, as the b0 = -1 case below shows; this section is used by both
// the rate test and the cascade test.
const SectionCoefficients SomeSection{0.5, -0.2, 0.8, -0.3, 0.1};

// Four-quadrant arctangent checked on each axis and in each quadrant; a negative-zero y with
// negative x still gives +pi (std::atan2 gives -pi there), and the point (0, 0) reads 0.
TEST(QuadrantAtanTest, QuadrantsAndAxes)
{
    struct Case
    {
        double y, x, expected;
    };
    const Case cases[] = {
        {0, -1, FilterPi},    {-0.0, -1, FilterPi},      {0, 0, 0},
        {1, 0, FilterPi / 2}, {-1, 0, -FilterPi / 2},    {-1, -1, -3 * FilterPi / 4},
        {1, 1, FilterPi / 4}, {1, -1, 3 * FilterPi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QuadrantAtan(c.y, c.x), c.expected, 1e-12) << c.y << ", " << c.x;
}

// The numerator 0.95 (1 - z^-1)^2 puts a zero at DC, yet 0 Hz and negative frequencies still read
// 0 dB and 0 phase, so the frequency check comes before any evaluation.
TEST(BiquadTest, NonPositiveFrequencyIsZeroForAnySection)
{
    const SectionCoefficients highPass{1.9, -0.9, 0.95, -1.9, 0.95};
    for (double f : {0.0, -5.0}) {
        EXPECT_EQ(BiquadMagnitudeDb(highPass, f), 0.0);
        EXPECT_EQ(BiquadPhaseRad(highPass, f), 0.0);
        EXPECT_EQ(BiquadPhaseDeg(highPass, f), 0.0);
    }
}

TEST(BiquadTest, PassThroughIsFlat)
{
    // The probes run from 1 Hz up to 40 kHz, close to the 48 kHz Nyquist point of the default 96
    // kHz rate.
    for (double f : {1.0, 100.0, 1000.0, 19998.0, 40000.0}) {
        EXPECT_NEAR(BiquadMagnitudeDb(PassThroughSection, f), 0.0, 1e-12);
        EXPECT_NEAR(BiquadPhaseRad(PassThroughSection, f), 0.0, 1e-12);
    }
}

// Only f divided by the rate matters: 12 kHz at 96 kHz and 6 kHz at 48 kHz are both one eighth of
// the rate, so the same coefficients give the same values at both rates.
TEST(BiquadTest, HalfRateAtHalfFrequencyGivesTheSameValues)
{
    const double mag96 = BiquadMagnitudeDb(SomeSection, 12000.0);
    const double ph96 = BiquadPhaseRad(SomeSection, 12000.0);
    {
        Rate48kScope at48k;
        EXPECT_EQ(CurrentSectionRate(), 48000.0);
        EXPECT_NEAR(BiquadMagnitudeDb(SomeSection, 6000.0), mag96, 1e-9);
        EXPECT_NEAR(BiquadPhaseRad(SomeSection, 6000.0), ph96, 1e-9);
    }
    // Leaving the scope puts the flag and the 96 kHz rate back.
    EXPECT_FALSE(Rate48kFlag);
    EXPECT_EQ(CurrentSectionRate(), 96000.0);
}

TEST(BiquadTest, PhaseOfExactlyPiIsPlus180)
{
    // H = -1 at every frequency: b0 = -1.
    const SectionCoefficients invert{0, 0, -1, 0, 0};
    // The phase of -1 comes out as +pi exactly, not -pi, and the degree form stays just under or
    // at 180.
    EXPECT_EQ(BiquadPhaseRad(invert, 1000.0), FilterPi);
    EXPECT_GT(BiquadPhaseDeg(invert, 1000.0), 179.999);
    EXPECT_NEAR(BiquadMagnitudeDb(invert, 1000.0), 0.0, 1e-12);
}

TEST(BiquadTest, FailuresGiveTheFloor)
{
    const double big = std::numeric_limits<double>::max();
    // Coefficients at the largest double overflow the squared moduli, and the magnitude falls back
    // to SectionFloorDb instead of giving inf or NaN.
    const SectionCoefficients overflow{0, 0, big, big, big};
    EXPECT_EQ(BiquadMagnitudeDb(overflow, 1000.0), SectionFloorDb);
    // A zero right on the frequency (numerator 1 - z^-1 at 0 Hz is a zero at DC; use a
    // zero at fs/2 and evaluate there) reads the floor, not a spike.
    const SectionCoefficients zeroAtNyquist{0, 0, 0.5, 0.5, 0};
    // 48 kHz is half of 96 kHz, so z^-1 = -1 there and 0.5 + 0.5 z^-1 is exactly zero.
    EXPECT_EQ(BiquadMagnitudeDb(zeroAtNyquist, 48000.0), SectionFloorDb);
}

// The cascade adds the sections' dB and radians point by point; its phase may be wrapped, so it is
// compared to the plain sum modulo 2pi through std::remainder, and the 0 Hz point reads 0 by the
// DC rule.
TEST(EvaluateCascadeTest, MatchesTheSinglePointSums)
{
    const std::vector<float> freq{0.0f, 2.9296875f, 20.5f, 100.0f, 1000.0f, 8000.0f, 19998.046875f};
    const GridTrigTable table(freq, 96000.0);
    const SectionCoefficients second{-0.1, 0.3, 1.2, 0.4, -0.2};
    const SectionCoefficients cascade[] = {SomeSection, second};
    std::vector<double> mag(freq.size()), phase(freq.size());
    EvaluateCascade(cascade, table.view(), mag, phase);
    EXPECT_EQ(mag[0], 0.0);
    EXPECT_EQ(phase[0], 0.0);
    for (std::size_t i = 1; i < freq.size(); ++i) {
        const double f = freq[i];
        EXPECT_NEAR(mag[i], BiquadMagnitudeDb(SomeSection, f) + BiquadMagnitudeDb(second, f), 1e-9);
        const double sum = BiquadPhaseRad(SomeSection, f) + BiquadPhaseRad(second, f);
        EXPECT_NEAR(std::remainder(phase[i] - sum, FilterTwoPi), 0.0, 1e-9) << f;
    }
}

TEST(EvaluateCascadeTest, WholeGridAgreesWithTheSinglePointEvaluators)
{
    std::vector<float> freq(6827);
    // 6827 points spaced 48000/16384 (about 2.93 Hz) apart; the last one, k = 6826, is
    // 19998.046875 Hz.
    for (std::size_t k = 0; k < freq.size(); ++k)
        freq[k] = static_cast<float>(k * 48000.0 / 16384.0);
    const GridTrigTable table(freq, 96000.0);
    const SectionCoefficients sections[] = {
        {1.96, -0.9604, 1.02, -1.97, 0.95}, // a Bell-like section near DC
        {-0.3, 0.2, 0.2, 0.4, 0.2},         // a low pass
        {0.0, 0.0, -0.7, 0.0, 0.0},         // inverted gain: phase +pi everywhere
        {1.2, -0.5, 0.5, -1.0, 0.5},        // a high pass: zero at DC, phase near pi low down
    };
    std::vector<double> mag(freq.size()), phase(freq.size());
    for (const SectionCoefficients& s : sections) {
        EvaluateCascade(std::span<const SectionCoefficients>(&s, 1), table.view(), mag, phase);
        for (std::size_t i = 1; i < freq.size(); ++i) {
            const double f = freq[i];
            ASSERT_NEAR(mag[i], BiquadMagnitudeDb(s, f), 1e-9) << i;
            // With a single section there is no wrap, so the phase must match the single-point
            // value closely and stay in (-pi, pi].
            ASSERT_NEAR(phase[i], BiquadPhaseRad(s, f), 1e-12) << i;
            ASSERT_LE(phase[i], FilterPi);
            ASSERT_GT(phase[i], -FilterPi);
        }
    }
    // Magnitude only, phase only, and a zero right on grid points (odd and even positions).
    const SectionCoefficients zeroAtNyquist{0, 0, 0.5, 0.5, 0};
    // The Nyquist point repeats so that the zero falls on grid points at both odd and even
    // positions.
    const std::vector<float> edge{0.0f, 1000.0f, 48000.0f, 48000.0f, 48000.0f};
    const GridTrigTable edgeTable(edge, 96000.0);
    std::vector<double> m(edge.size());
    // An empty phase span asks for the magnitude only.
    EvaluateCascade(std::span<const SectionCoefficients>(&zeroAtNyquist, 1), edgeTable.view(), m, {});
    EXPECT_EQ(m[0], 0.0);
    EXPECT_NEAR(m[1], BiquadMagnitudeDb(zeroAtNyquist, 1000.0), 1e-9);
    EXPECT_EQ(m[2], SectionFloorDb);
    EXPECT_EQ(m[3], SectionFloorDb);
    EXPECT_EQ(m[4], SectionFloorDb);
}

TEST(EvaluateCascadeTest, LongCascadesAgreeWithTheSinglePointSums)
{
    // 203 points 97 Hz apart reach 19594 Hz; the 11 sections shift their coefficients a little
    // each step of k, so no two are alike.
    std::vector<float> freq(203);
    for (std::size_t k = 0; k < freq.size(); ++k)
        freq[k] = static_cast<float>(k * 97.0);
    const GridTrigTable table(freq, 96000.0);
    std::vector<SectionCoefficients> cascade;
    for (int k = 0; k < 11; ++k)
        cascade.push_back({1.2 - 0.05 * k, -0.5 + 0.01 * k, 0.5, -1.0 + 0.02 * k, 0.5});
    std::vector<double> mag(freq.size()), phase(freq.size());
    EvaluateCascade(cascade, table.view(), mag, phase);
    for (std::size_t i = 1; i < freq.size(); ++i) {
        double m = 0.0, p = 0.0;
        for (const SectionCoefficients& s : cascade) {
            m += BiquadMagnitudeDb(s, freq[i]);
            p += BiquadPhaseRad(s, freq[i]);
        }
        ASSERT_NEAR(mag[i], m, 1e-9) << i;
        ASSERT_NEAR(std::remainder(phase[i] - p, FilterTwoPi), 0.0, 1e-9) << i;
    }
}

} // namespace

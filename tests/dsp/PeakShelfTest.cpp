// Bell and shelf designs: Q correction, gain at f0, the equivalent-rate table.
#include "dsp/PeakShelf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PeakingTest, QCorrectionFactor)
{
    struct Case
    {
        double gain, factor, tolerance;
    };
    const Case cases[] = {
        {0, 1.9799, 1e-12},    {3, 1.9799, 1e-12},         {6, 1.40007098, 1e-8},
        {9, 1.11015644, 1e-8}, {12, 1.02530335256, 1e-11}, {15, 0.997018920632, 1e-11},
    };
    // The factor is 1.9799 at both 0 and 3 dB, then falls towards 1 as the gain rises to 15 dB.
    for (const Case& c : cases)
        EXPECT_NEAR(PeakingQCorrection(1.0, c.gain), c.factor, c.tolerance) << c.gain;
    // The result scales linearly with Q, so Q = 2 doubles the factor at 6 dB.
    EXPECT_NEAR(PeakingQCorrection(2.0, 6.0), 2 * 1.40007098, 2e-8);
}

TEST(PeakingTest, GivesItsGainAtTheCentreFrequency)
{
    struct Case
    {
        double f, q, g;
    };
    const Case cases[] = {{1000, 1.0, 6}, {100, 4.0, -12}, {10000, 0.4, 15}, {50, 10, -3}, {15000, 2.5, 1.5}};
    for (const Case& c : cases) {
        const SectionCoefficients s = DesignPeakingBiquad(c.f, c.q, c.g);
        EXPECT_NEAR(BiquadMagnitudeDb(s, c.f), c.g, 1e-6) << c.f;
        // A bell leaves the response flat far below its centre, within 0.05 dB at 5 Hz.
        EXPECT_NEAR(BiquadMagnitudeDb(s, 5.0), 0.0, 0.05);
    }
}

TEST(PeakingTest, CutIsTheInverseOfTheBoost)
{
    const SectionCoefficients up = DesignPeakingBiquad(700, 2.0, 9);
    const SectionCoefficients down = DesignPeakingBiquad(700, 2.0, -9);
    for (double f : {20.0, 300.0, 700.0, 1500.0, 19000.0}) {
        // A cut with the same frequency and Q must undo a boost exactly, in both dB and phase.
        EXPECT_NEAR(BiquadMagnitudeDb(up, f) + BiquadMagnitudeDb(down, f), 0.0, 1e-9);
        EXPECT_NEAR(BiquadPhaseRad(up, f) + BiquadPhaseRad(down, f), 0.0, 1e-9);
    }
}

TEST(PeakingTest, RateIgnoresTheFlag)
{
    const SectionCoefficients at96 = DesignPeakingBiquad(1000, 1, 6);
    // Rate48kScope is held until the end of the test. Designs made while it is live must still
    // match the 96 kHz ones.
    Rate48kScope at48k;
    const SectionCoefficients still96 = DesignPeakingBiquad(1000, 1, 6);
    EXPECT_EQ(at96.b0, still96.b0);
    // The argument is ignored: the rate is 96 kHz for any input.
    EXPECT_EQ(PeakingSampleRate(123.0), 96000.0);
}

TEST(ShelfTest, ZeroGainIsPassThroughForEveryType)
{
    for (int type = 1; type <= 6; ++type) {
        double q = 3.0;
        double g = 0.0;
        // q and g are passed by reference. At zero gain no type may alter q, and the section is
        // unity.
        const SectionCoefficients s = ModFilter::DesignShelf(type, 1234.0, q, g);
        EXPECT_EQ(s.b0, 1.0);
        EXPECT_EQ(s.a1, 0.0);
        EXPECT_EQ(q, 3.0) << "type " << type;
    }
    const SectionCoefficients bell = DesignPeakingBiquad(1000, 1, 0);
    EXPECT_EQ(bell.b0, 1.0);
    EXPECT_EQ(bell.b1, 0.0);
}

TEST(ShelfTest, EquivalentRateTable)
{
    struct Case
    {
        int block;
        double gain, freq, rate;
    };
    const Case cases[] = {
        {0, 12, 2000, 190000}, {0, 9, 2000, 145000},   {0, 15, 2000, 220000}, {0, -9, 2000, 144000},
        {2, 15, 2000, 40000},  {2, -15, 20000, 60000}, {3, 12, 16000, 79000}, {1, -9, 2000, 111000},
        {3, -9, 2000, 82000},  {0, 12, 1000, 190000},  {1, 6, 5000, 96000},   {2, -6, 5000, 96000},
        {3, 0, 5000, 96000},
    };
    for (const Case& c : cases) {
        // ShelfEquivalentRate takes the gain by reference, so each case works on a copy.
        double g = c.gain;
        EXPECT_NEAR(ModFilter::ShelfEquivalentRate(c.block, g, c.freq), c.rate, 1e-3)
            << c.block << " " << c.gain << " " << c.freq;
    }
    double g = -12.0;
    ModFilter::ShelfEquivalentRate(1, g, 3000);
    // A negative gain is written back as its magnitude.
    EXPECT_EQ(g, 12.0);
    EXPECT_EQ(ModFilter::BuildShelfRateTable().size(), 120u);
    // The rate table has 120 entries, and entry 115 is 82 kHz.
    EXPECT_EQ(ModFilter::BuildShelfRateTable()[115], 82000.0);
}

TEST(ShelfTest, QShelvesGiveHalfTheirGainAtTheirFrequency)
{
    struct Case
    {
        int type;
        double f, q, g;
    };
    const Case cases[] = {{3, 1000, 1.0, 12}, {3, 5000, 0.5, -9}, {6, 200, 1.0, 10}, {6, 80, 2.0, -15}};
    for (const Case& c : cases) {
        double q = c.q;
        double g = c.g;
        const SectionCoefficients s = ModFilter::DesignShelf(c.type, c.f, q, g);
        EXPECT_NEAR(BiquadMagnitudeDb(s, c.f), c.g / 2.0, 1e-9) << c.type << " " << c.f;
        // Types 3 and 6 reach roughly full gain at opposite ends: type 3 at 19 kHz and type 6 at
        // 10 Hz.
        const double far = c.type == 3 ? 19000.0 : 10.0;
        EXPECT_NEAR(BiquadMagnitudeDb(s, far), c.g, 0.8);
    }
}

TEST(ShelfTest, FixedQShelvesAreHalfwayAtTheirEquivalentFrequency)
{
    // Designed at the equivalent rate fsd and drawn at 96 kHz: the half-gain point moves to
    // f x 96000 / fsd.
    struct Case
    {
        int type, block;
        double f, g;
    };
    const Case cases[] = {
        {1, 0, 2000, 12}, {2, 1, 2000, -9}, {4, 2, 2000, 15}, {5, 3, 500, -12}, {1, 0, 1000, 4}};
    for (const Case& c : cases) {
        double q = 7.0;
        double g = c.g;
        const SectionCoefficients s = ModFilter::DesignShelf(c.type, c.f, q, g);
        // These types overwrite q: 0.4 for types 1 and 4, and 1.3081 for types 2 and 5.
        EXPECT_EQ(q, c.type == 1 || c.type == 4 ? 0.4 : 1.3081);
        double rg = c.g;
        const double fsd = ModFilter::ShelfEquivalentRate(c.block, rg, c.f);
        // For example, type 1 at 2 kHz and +12 dB in block 0 has fsd = 190000, so half gain is at
        // 2000 × 96000 / 190000 ≈ 1010.5 Hz.
        EXPECT_NEAR(BiquadMagnitudeDb(s, c.f * 96000.0 / fsd), c.g / 2.0, 1e-9) << c.type;
    }
}

} // namespace

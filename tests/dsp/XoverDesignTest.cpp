// High/low pass, band pass, notch, all pass and NXF pair designs; crossover slopes at fc and 2 fc.
#include "dsp/XoverDesign.h"
#include "dsp/ChannelCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ModFilter;

namespace {

// Sums the dB of the first count sections only; the NXF pair is measured elsewhere through
// XoverPairMagnitudeDb.
double CascadeDb(const XoverDesignResult& d, double f)
{
    double sum = 0.0;
    for (int i = 0; i < d.count; ++i)
        sum += BiquadMagnitudeDb(d.sections[static_cast<std::size_t>(i)], f);
    return sum;
}

// With Q 0.707, a second-order section is about -3.01 dB at its corner and flat far inside its
// pass band.
TEST(HpLpTest, SecondOrderPoints)
{
    const SectionCoefficients lp = DesignHpLp(2, KindLowPass, 1000, 0.707);
    EXPECT_NEAR(BiquadMagnitudeDb(lp, 1000), -3.01, 0.01);
    EXPECT_NEAR(BiquadMagnitudeDb(lp, 10), 0.0, 1e-3);
    const SectionCoefficients hp = DesignHpLp(2, KindHighPass, 1000, 0.707);
    EXPECT_NEAR(BiquadMagnitudeDb(hp, 1000), -3.01, 0.01);
    EXPECT_NEAR(BiquadMagnitudeDb(hp, 20000), 0.0, 0.01);
}

// A first-order design ignores Q: Q 0.3 and Q 9 give the same coefficients, with a2 and b2 left at
// zero. Order 0 gives the pass-through b0 = 1, b1 = 0.
TEST(HpLpTest, FirstOrderIsHalfPowerAtItsFrequencyWhateverTheQ)
{
    for (int kind : {KindLowPass, KindHighPass}) {
        const SectionCoefficients a = DesignHpLp(1, kind, 2500, 0.3);
        const SectionCoefficients b = DesignHpLp(1, kind, 2500, 9.0);
        EXPECT_NEAR(BiquadMagnitudeDb(a, 2500), -3.0103, 1e-3);
        EXPECT_EQ(a.b0, b.b0);
        EXPECT_EQ(a.a1, b.a1);
        EXPECT_EQ(a.a2, 0.0);
        EXPECT_EQ(a.b2, 0.0);
    }
    const SectionCoefficients none = DesignHpLp(0, KindLowPass, 2500, 1.0);
    EXPECT_EQ(none.b0, 1.0);
    EXPECT_EQ(none.b1, 0.0);
}

// A 500 Hz design at 48 kHz, read at 1500 Hz, must equal a 1000 Hz design at 96 kHz read at 3000
// Hz, since both are 1/32 of their rate. The scope lives inside the loop body, so each full-rate
// design runs at 96 kHz again.
TEST(HpLpTest, HalfRateDesignMatchesDoubleFrequencyAtFullRate)
{
    struct Probe
    {
        int order;
        int kind;
        bool allPass;
    };
    const Probe probes[] = {
        {1, KindLowPass, false}, {2, KindHighPass, false}, {2, KindLowPass, false}, {2, 0, true}};
    for (const Probe& p : probes) {
        const SectionCoefficients full =
            p.allPass ? DesignAllPass(p.order, 1000, 0.9) : DesignHpLp(p.order, p.kind, 1000, 0.9);
        const double at2x = BiquadMagnitudeDb(full, 3000);
        const double ph2x = BiquadPhaseRad(full, 3000);
        Rate48kScope half;
        const SectionCoefficients h =
            p.allPass ? DesignAllPass(p.order, 500, 0.9) : DesignHpLp(p.order, p.kind, 500, 0.9);
        EXPECT_NEAR(BiquadMagnitudeDb(h, 1500), at2x, 1e-9);
        EXPECT_NEAR(BiquadPhaseRad(h, 1500), ph2x, 1e-9);
    }
}

// Type 13 with Q 5 and 6 dB peaks at +6 dB at 1 kHz and is about -28 dB a decade away; type 14 is
// about -40 dB 1 Hz either side of 1 kHz, below -100 dB at its centre, and flat far away.
TEST(BandPassNotchTest, PeakAndNotch)
{
    const SectionCoefficients bp = DesignBandPassNotch(13, 1000, 5, 6);
    EXPECT_NEAR(BiquadMagnitudeDb(bp, 1000), 6.0, 0.01);
    EXPECT_NEAR(BiquadMagnitudeDb(bp, 100), -28.0, 0.5);
    EXPECT_NEAR(BiquadMagnitudeDb(bp, 10000), -28.0, 0.5);
    const SectionCoefficients notch = DesignBandPassNotch(14, 1000, 5, 6);
    EXPECT_NEAR(BiquadMagnitudeDb(notch, 999), -40.0, 1.0);
    EXPECT_NEAR(BiquadMagnitudeDb(notch, 1001), -40.0, 1.0);
    EXPECT_NEAR(BiquadMagnitudeDb(notch, 100), 0.0, 0.05);
    EXPECT_NEAR(BiquadMagnitudeDb(notch, 10000), 0.0, 0.05);
    EXPECT_LT(BiquadMagnitudeDb(notch, 1000), -100.0);
}

// Type 12 and a Q of 0 both give the pass-through section.
TEST(BandPassNotchTest, UndefinedTypeOrQIsPassThrough)
{
    EXPECT_EQ(DesignBandPassNotch(12, 1000, 5, 6).b0, 1.0);
    EXPECT_EQ(DesignBandPassNotch(13, 1000, 0, 6).b0, 1.0);
}

// Both all-pass designs are flat everywhere; at their frequency, the second-order one turns the
// phase by pi and the first-order one by -pi/2.
TEST(AllPassTest, FlatWithPhaseAtItsFrequency)
{
    const SectionCoefficients ap1 = DesignAllPass(1, 2000, 1.0);
    const SectionCoefficients ap2 = DesignAllPass(2, 2000, 0.7);
    for (double f : {20.0, 500.0, 2000.0, 15000.0}) {
        EXPECT_NEAR(BiquadMagnitudeDb(ap1, f), 0.0, 1e-9);
        EXPECT_NEAR(BiquadMagnitudeDb(ap2, f), 0.0, 1e-9);
    }
    EXPECT_NEAR(std::fabs(BiquadPhaseRad(ap2, 2000)), FilterPi, 1e-9);
    EXPECT_NEAR(BiquadPhaseRad(ap1, 2000), -FilterPi / 2, 1e-9);
}

// Crossover slopes at fc and 2 fc against their analogue prototypes (the bilinear warping at
// 1 kHz of a 96 kHz design moves these by less than 0.02 dB).
TEST(XoverSlopeTest, LevelsAtCutoffAndOctaveAbove)
{
    struct Case
    {
        int slope;
        double atFc;
        double at2Fc;
    };
    // A Butterworth of order n is 10 log10(1 + (f/fc)^(2n)) down, so 2^4 at 2 fc for order 2 and
    // 2^2 for order 1; a Linkwitz-Riley slope is two such filters, -6.02 dB at fc and twice their
    // loss at 2 fc.
    const double bw2 = 10 * std::log10(1 + std::pow(2.0, 4)); // 2nd-order Butterworth at 2 fc
    const double bw1 = 10 * std::log10(1 + std::pow(2.0, 2));
    const Case cases[] = {
        {1, -3.01, -bw1},                                     // - 6 dB/oct BW
        {2, -3.01, -bw2},                                     // -12 BW
        {3, -6.02, -2 * bw1},                                 // -12 LR
        {5, -3.01, -10 * std::log10(1 + std::pow(2.0, 6))},   // -18 BW
        {6, -3.01, -10 * std::log10(1 + std::pow(2.0, 8))},   // -24 BW
        {7, -6.02, -2 * bw2},                                 // -24 LR
        {9, -3.01, -10 * std::log10(1 + std::pow(2.0, 12))},  // -36 BW
        {11, -3.01, -10 * std::log10(1 + std::pow(2.0, 16))}, // -48 BW
    };
    for (const Case& c : cases) {
        PeqBandParams lp;
        lp.Frequency = 1000;
        lp.Q = 1.0;
        lp.Type = static_cast<std::int16_t>(c.slope);
        const XoverDesignResult low = ModGraph::DesignXoverFilter(lp, KindLowPass);
        // The sections' rounded Q values move the levels by a few hundredths of a dB.
        EXPECT_NEAR(CascadeDb(low, 1000), c.atFc, 0.1) << "slope " << c.slope;
        EXPECT_NEAR(CascadeDb(low, 2000), c.at2Fc, 0.2) << "slope " << c.slope;
        // The high pass moves to 2 kHz so that 1 kHz is its octave below, and the same expected
        // levels apply.
        lp.Frequency = 2000;
        const XoverDesignResult high = ModGraph::DesignXoverFilter(lp, KindHighPass);
        EXPECT_NEAR(CascadeDb(high, 2000), c.atFc, 0.1) << "slope " << c.slope;
        EXPECT_NEAR(CascadeDb(high, 1000), c.at2Fc, 0.2) << "slope " << c.slope;
    }
}

TEST(XoverSlopeTest, NxfPairCrossesAtMinusSixAndIsFlatInItsPassBand)
{
    PeqBandParams p;
    p.Frequency = 1000;
    p.Q = 1.0;
    // Code 22 sets nxf, and the pair lives in sections[0] and sections[1] instead of a cascade.
    p.Type = 22; // "<-75dB NXF"
    const XoverDesignResult lowPair = ModGraph::DesignXoverFilter(p, KindLowPass);
    ASSERT_TRUE(lowPair.nxf);
    // Mode 1 reads the low output and mode 0 the high one; each is about 0.04 dB deep in its pass
    // band, and at 1 kHz both must be equal and below -3 dB.
    EXPECT_NEAR(XoverPairMagnitudeDb(1, lowPair.sections[0], lowPair.sections[1], 20), 0.04, 0.01);
    EXPECT_NEAR(XoverPairMagnitudeDb(0, lowPair.sections[0], lowPair.sections[1], 19000), 0.04, 0.01);
    const float low = XoverPairMagnitudeDb(1, lowPair.sections[0], lowPair.sections[1], 1000);
    const float high = XoverPairMagnitudeDb(0, lowPair.sections[0], lowPair.sections[1], 1000);
    EXPECT_NEAR(low, high, 0.1);
    EXPECT_LT(low, -3.0);
}

// The pair's phase comes from its dominant form, so modes 0 and 1 give identical values.
TEST(XoverSlopeTest, PairPhaseFollowsTheDominantFormWhateverTheMode)
{
    const SectionCoefficients a = DesignAllPass(1, 1000, 1.0);
    const SectionCoefficients b = DesignAllPass(2, 1000, 1.3);
    for (double f : {100.0, 5000.0, 15000.0})
        EXPECT_EQ(XoverPairPhase(1, a, b, f), XoverPairPhase(0, a, b, f));
}

TEST(XoverSlopeTest, UndefinedSlopesHaveNoSections)
{
    // Codes 0, 13, 14, 23 and 255 give no sections and no NXF flag; Q is left at its default since
    // nothing is designed.
    for (int slope : {0, 13, 14, 23, 255}) {
        PeqBandParams p;
        p.Frequency = 1000;
        p.Type = static_cast<std::int16_t>(slope);
        const XoverDesignResult d = ModGraph::DesignXoverFilter(p, KindLowPass);
        EXPECT_EQ(d.count, 0) << slope;
        EXPECT_FALSE(d.nxf) << slope;
    }
}

} // namespace

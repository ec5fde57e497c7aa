// PEQ band and crossover curves read from the device image.
#include "CurveFixture.h"

#include "dsp/ChannelCurves.h"
#include "dsp/Sections.h"
#include "dsp/XoverDesign.h"

#include <cmath>

using namespace ModGraph;

namespace {

// Adds nothing to CurveFixture, so every test here starts and ends after ResetAll and never sees
// the image bytes or curves written by another test.
class ChannelCurvesTest : public CurveFixture
{
};

TEST_F(ChannelCurvesTest, BandDecode)
{
    struct Case
    {
        int type, qCode;
        double q;
    };
    // Each row maps a band type and a Q code to a Q value. Types share step tables: types 1 and 7
    // both give 1.1 at code 20. Codes past the end give the last step, so type 0 returns 128 for
    // codes 100, 101 and 255. Type 16 at code -3 returns 0.27, the value type 15 has at code 0.
    const Case cases[] = {
        {0, 0, 0.4},
        {0, 16, 1.0},
        {13, 0, 4.0},
        {14, 10, 14.0},
        {1, 20, 1.1},
        {7, 20, 1.1},
        {12, 0, 0.1},
        {15, 0, 0.27},
        {16, 5, 0.4},
        {16, 100, 96},
        {0, 100, 128},
        // Q codes beyond the step tables (from an amplifier or a file) clamp to the last step.
        {0, 101, 128},
        {0, 255, 128},
        {15, 200, 96},
        {16, -3, 0.27},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PeqBandQ(c.type, c.qCode), c.q) << c.type << " " << c.qCode;

    struct GainCase
    {
        int code;
        double db;
        int bypass;
    };
    // Gain codes work in half-decibel steps centred on 30. Code 0 gives -15 dB and code 60 gives
    // +15 dB. Code 61 gives 15.5 dB, so codes above 60 are not clamped. Bit 0x80 is the bypass
    // flag: 158 is 128 + 30, so it reads as 0 dB with Bypass set.
    const GainCase gains[] = {{30, 0, 0},  {0, -15, 0},   {60, 15, 0},
                              {158, 0, 1}, {128, -15, 1}, {61, 15.5, 0}};
    for (const GainCase& g : gains) {
        // The two frequency bytes 3 and 232 give 3 × 256 + 232 = 1000 Hz, and Q code 16 is taken
        // for type 0.
        const PeqBandParams p = DecodePeqBand(0, 3, 232, 16, g.code);
        EXPECT_EQ(p.Frequency, 1000.0);
        EXPECT_EQ(p.Gain, g.db) << g.code;
        EXPECT_EQ(p.Bypass, g.bypass) << g.code;
    }
}

// Input channels 0..7 own bands 0..11 at slot 12 × channel + band, so channel 7, band 11 is slot
// 95. Output channels 8..15 own bands 12..19 at slot 96 + 8 × (channel - 8) + (band - 12), so
// channel 15, band 19 is slot 159. Any other pair gives -1.
TEST_F(ChannelCurvesTest, BandSlots)
{
    EXPECT_EQ(PeqBandSlot(8, 12), 96);
    EXPECT_EQ(PeqBandSlot(8, 19), 103);
    EXPECT_EQ(PeqBandSlot(7, 11), 95);
    EXPECT_EQ(PeqBandSlot(15, 19), 159);
    EXPECT_EQ(PeqBandSlot(0, 12), -1);
    EXPECT_EQ(PeqBandSlot(8, 11), -1);
    EXPECT_EQ(PeqBandSlot(16, 0), -1);
}

TEST_F(ChannelCurvesTest, ReadsInputAndOutputBytes)
{
    // SetBand takes (device, channel, band), but ReadPeqBand and ComputePeqBandCurve take (device,
    // band, channel). Gain code 54 is (54 - 30) / 2 = 12 dB.
    SetBand(1, 2, 5, 0, 750, 16, 54);
    SetBand(1, 9, 14, 13, 1500, 3, 40);
    const PeqBandParams in = ReadPeqBand(1, 5, 2);
    EXPECT_EQ(in.Frequency, 750.0);
    EXPECT_EQ(in.Gain, 12.0);
    EXPECT_EQ(in.Q, 1.0);
    const PeqBandParams out = ReadPeqBand(1, 14, 9);
    EXPECT_EQ(out.Type, 13);
    EXPECT_EQ(out.Frequency, 1500.0);
    // For type 13, Q code 3 decodes to 7.0, and gain code 40 decodes to 5 dB.
    EXPECT_EQ(out.Q, 7.0);
    EXPECT_EQ(out.Gain, 5.0);
}

TEST_F(ChannelCurvesTest, BellCurveHasItsGainAtItsFrequency)
{
    SetBand(1, 0, 0, 0, 750, 16, 54); // +12 dB
    ComputePeqBandCurve(1, 0, 0);
    const ConstCurve mag = curveBuffers().PeqBandCurves.viewMagnitude(1, 0);
    const ConstCurve ph = curveBuffers().PeqBandCurves.viewPhase(1, 0);
    EXPECT_NEAR(mag[Point750Hz], 12.0, 1e-4);
    // Grid point 0 holds exact zeros for a bell, while point 10 is below 0.5 dB of the 12 dB
    // boost.
    EXPECT_EQ(mag[0], 0.0f);
    EXPECT_EQ(ph[0], 0.0f);
    EXPECT_NEAR(ph[Point750Hz], 0.0, 1e-4);
    EXPECT_LT(mag[10], 0.5f);
}

TEST_F(ChannelCurvesTest, BypassedBandIsFlatWhateverItsType)
{
    for (int type : {0, 3, 11, 13, 16}) {
        // OR-ing 0x80 into the gain byte sets bypass. Slot 104 is 96 + 8 × (9 - 8) + (12 - 12).
        SetBand(1, 9, 12, type, 750, 16, 54 | 0x80);
        ComputePeqBandCurve(1, 12, 9);
        const ConstCurve mag = curveBuffers().PeqBandCurves.viewMagnitude(1, 104);
        const ConstCurve ph = curveBuffers().PeqBandCurves.viewPhase(1, 104);
        for (int i = 0; i < FrequencyGridPoints; ++i) {
            ASSERT_EQ(mag[static_cast<std::size_t>(i)], 0.0f) << type;
            ASSERT_EQ(ph[static_cast<std::size_t>(i)], 0.0f) << type;
        }
    }
}

TEST_F(ChannelCurvesTest, AllPassBandHasOnlyAPhase)
{
    // Type 16 with gain code 30 (0 dB) and Q code 20 is drawn as an all-pass band.
    SetBand(1, 3, 2, 16, 750, 20, 30);
    ComputePeqBandCurve(1, 2, 3);
    const ConstCurve mag = curveBuffers().PeqBandCurves.viewMagnitude(1, 38);
    const ConstCurve ph = curveBuffers().PeqBandCurves.viewPhase(1, 38);
    for (float v : mag)
        ASSERT_EQ(v, 0.0f);
    // Unwrapped: a second-order all pass turns by a full turn over the band.
    EXPECT_NEAR(std::fabs(ph[Point750Hz]), FilterPi, 1e-3);
    // The phase goes below -5 rad, past -pi, which shows it is stored unwrapped.
    EXPECT_LT(ph[FrequencyGridLast], -5.0f);
}

TEST_F(ChannelCurvesTest, UndefinedTypeIsFlatNotTheLastDesign)
{
    // This first builds a real +15 dB bell, so the shared PeqSection holds a non-identity design.
    // The undefined type 17 that follows must reset PeqSection to identity and not redraw that
    // earlier design.
    SetBand(1, 0, 0, 0, 750, 16, 60);
    ComputePeqBandCurve(1, 0, 0);
    SetBand(1, 0, 1, 17, 750, 16, 60);
    ComputePeqBandCurve(1, 1, 0);
    EXPECT_EQ(PeqSection.b0, 1.0);
    EXPECT_EQ(PeqSection.a1, 0.0);
    for (float v : curveBuffers().PeqBandCurves.viewMagnitude(1, 1))
        ASSERT_NEAR(v, 0.0f, 1e-6);
    for (float v : curveBuffers().PeqBandCurves.viewPhase(1, 1))
        ASSERT_NEAR(v, 0.0f, 1e-6);
}

TEST_F(ChannelCurvesTest, QCodeBeyondTheTableDrawsTheLastStep)
{
    SetBand(1, 0, 0, 0, 750, 100, 40);
    SetBand(1, 0, 1, 0, 750, 250, 40);
    ComputePeqBandCurve(1, 0, 0);
    ComputePeqBandCurve(1, 1, 0);
    const ConstCurve a = curveBuffers().PeqBandCurves.viewMagnitude(1, 0);
    const ConstCurve b = curveBuffers().PeqBandCurves.viewMagnitude(1, 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]);
}

TEST_F(ChannelCurvesTest, OutOfRangeArgumentsAreIgnored)
{
    // This checks input band 12 (inputs stop at band 11), device 33, crossover channel 7 (not an
    // output) and device -1. None of these calls may allocate curve memory, and the read calls
    // return a bypassed band or type 0.
    ComputePeqBandCurve(1, 12, 0);
    ComputePeqBandCurve(33, 0, 0);
    ComputeXoverCurve(1, 0, 7);
    ComputeXoverCurve(-1, 0, 8);
    EXPECT_EQ(curveBuffers().bytesAllocated(), 0u);
    EXPECT_EQ(ReadPeqBand(33, 0, 0).Bypass, 1);
    EXPECT_EQ(ReadPeqBand(-1, 0, 0).Bypass, 1);
    EXPECT_EQ(ReadXoverFilter(33, 0, 8).Type, 0);
}

TEST_F(ChannelCurvesTest, CrossoverFirModeAndBypassAreFlatWithTheFloorAtZeroHertz)
{
    struct Case
    {
        int mode, slope;
    };
    const Case cases[] = {{1, 7}, {0, 0}, {0, 13}, {0, 14}, {0, 23}, {2, 200}, {3, 7}};
    for (const Case& c : cases) {
        SetXover(1, 10, c.mode, c.slope, 750, c.slope, 1500);
        // With channel 10 the output offset is 2, so this also writes the FIR-mode high-pass slope
        // byte. The flat result then cannot come from that slope byte being zero.
        Image(1)[ImageOffset::FirModeHighPassSlope + 2] = static_cast<std::uint8_t>(c.slope);
        for (int filter : {0, 1}) {
            ComputeXoverCurve(1, filter, 10);
            // Crossover slots are 2 × (channel - 8) + filter: filter 0 is the high pass and filter
            // 1 the low pass.
            const ConstCurve mag = curveBuffers().XoverCurves.viewMagnitude(1, 4 + filter);
            const ConstCurve ph = curveBuffers().XoverCurves.viewPhase(1, 4 + filter);
            EXPECT_EQ(mag[0], -200.0f);
            for (std::size_t i = 1; i < mag.size(); ++i)
                ASSERT_EQ(mag[i], 0.0f) << c.mode << " " << c.slope;
            for (float v : ph)
                ASSERT_EQ(v, 0.0f);
        }
    }
}

TEST_F(ChannelCurvesTest, CrossoverLevelsAtCutoffAndOctave)
{
    // High pass at 1500 Hz and low pass at 750 Hz, both "-24dB/oct LR", then "-12dB/oct BW".
    SetXover(1, 8, 0, 7, 1500, 7, 750);
    ComputeXoverCurve(1, 0, 8);
    ComputeXoverCurve(1, 1, 8);
    const CurveBuffers& cb = curveBuffers();
    const ConstCurve hpLr = cb.XoverCurves.viewMagnitude(1, 0);
    const ConstCurve lpLr = cb.XoverCurves.viewMagnitude(1, 1);
    EXPECT_NEAR(hpLr[Point1500Hz], -6.02, 0.01);
    EXPECT_NEAR(lpLr[Point750Hz], -6.02, 0.01);
    EXPECT_NEAR(lpLr[Point1500Hz], -24.6, 0.1);
    EXPECT_NEAR(hpLr[Point750Hz], -24.6, 0.1);
    // These are copied because the next ComputeXoverCurve on the same channel and filter
    // overwrites slot 1 in place.
    const std::vector<float> lr(lpLr.begin(), lpLr.end());
    const std::vector<float> lrPhase(cb.XoverCurves.viewPhase(1, 1).begin(),
                                     cb.XoverCurves.viewPhase(1, 1).end());

    SetXover(1, 8, 0, 2, 1500, 2, 750);
    ComputeXoverCurve(1, 1, 8);
    const ConstCurve bw = cb.XoverCurves.viewMagnitude(1, 1);
    const ConstCurve bwPhase = cb.XoverCurves.viewPhase(1, 1);
    EXPECT_NEAR(bw[Point750Hz], -3.01, 0.01);
    // "-24dB/oct LR" is two "-12dB/oct BW" sections: twice the dB and twice the phase.
    for (std::size_t i = 1; i < bw.size(); ++i) {
        ASSERT_NEAR(lr[i], 2.0f * bw[i], 1e-3f * std::max(1.0f, std::fabs(lr[i]))) << i;
        ASSERT_NEAR(lrPhase[i], 2.0f * bwPhase[i], 1e-4f) << i;
    }
}

TEST_F(ChannelCurvesTest, MirModeUsesTheMirSlopes)
{
    SetXover(1, 15, 2, 0, 1500, 0, 750);
    // In mode 2, the IIR slope byte written as 0 is ignored. Type 7 comes from the MIR low-pass
    // slope byte of output 15 (offset 7), and the cut-off stays 750 Hz.
    Image(1)[ImageOffset::FirModeLowPassSlope + 7] = 7;
    const PeqBandParams p = ReadXoverFilter(1, 1, 15);
    EXPECT_EQ(p.Type, 7);
    EXPECT_EQ(p.Frequency, 750.0);
    EXPECT_EQ(p.Q, 1.0);
    ComputeXoverCurve(1, 1, 15);
    EXPECT_NEAR(curveBuffers().XoverCurves.viewMagnitude(1, 15)[Point750Hz], -6.02, 0.01);
}

TEST_F(ChannelCurvesTest, NxfCrossoverPair)
{
    SetXover(1, 8, 0, 22, 750, 22, 750);
    ComputeXoverCurve(1, 0, 8);
    ComputeXoverCurve(1, 1, 8);
    const ConstCurve hp = curveBuffers().XoverCurves.viewMagnitude(1, 0);
    const ConstCurve lp = curveBuffers().XoverCurves.viewMagnitude(1, 1);
    EXPECT_EQ(hp[0], -200.0f);
    // The slope-22 pair is not exactly flat in its passband: it reads about +0.04 dB. The two
    // curves cross at 750 Hz within 0.1 dB.
    EXPECT_NEAR(lp[1], 0.04f, 0.01f);
    EXPECT_NEAR(hp[FrequencyGridLast], 0.04f, 0.01f);
    EXPECT_NEAR(hp[Point750Hz], lp[Point750Hz], 0.1f);
    // The grid form equals the single-point pair routines.
    const SectionCoefficients a = ModFilter::DesignAllPass(1, 750, 1.0);
    const SectionCoefficients b = ModFilter::DesignAllPass(2, 750, 1.0);
    const ConstCurve lpPhase = curveBuffers().XoverCurves.viewPhase(1, 1);
    // The sampled points include 255..257 around the cut-off. Phase is compared modulo 2 pi
    // because the grid curve is unwrapped and the single-point routine is not.
    for (int i : {1, 7, 100, 255, 256, 257, 2000, 6825}) {
        const double f = frequencyGrid().FrequencyGrid[static_cast<std::size_t>(i)];
        EXPECT_NEAR(lp[static_cast<std::size_t>(i)], ModFilter::XoverPairMagnitudeDb(1, a, b, f), 1e-5) << i;
        EXPECT_NEAR(hp[static_cast<std::size_t>(i)], ModFilter::XoverPairMagnitudeDb(0, a, b, f), 1e-5) << i;
        const double d = lpPhase[static_cast<std::size_t>(i)] - ModFilter::XoverPairPhase(1, a, b, f);
        EXPECT_NEAR(std::remainder(d, FilterTwoPi), 0.0, 1e-5) << i;
    }
}

TEST_F(ChannelCurvesTest, HalfRateCrossoverForTheFirBuilder)
{
    SetXover(1, 8, 0, 2, 750, 2, 750);
    {
        // Design and drawing stay at 48 kHz only while this scope is alive.
        Rate48kScope half;
        ComputeXoverCurve(1, 1, 8);
    }
    // Designed and drawn at 48 kHz: still -3 dB at the cut-off.
    EXPECT_NEAR(curveBuffers().XoverCurves.viewMagnitude(1, 1)[Point750Hz], -3.01, 0.01);
}

} // namespace

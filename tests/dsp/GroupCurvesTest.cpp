// Group band curves (degrees, not unwrapped) and the group total.
#include "dsp/GroupCurves.h"
#include "dsp/CurveBuffers.h"
#include "dsp/Sections.h"
#include "tests/support/ProgramState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ModGraph;

namespace {

class GroupCurvesTest : public ::testing::Test
{
  protected:
    // Curves live in the shared curveBuffers() and designs in PeqSection, so the state is reset
    // both before and after each test.
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    // The frequency is split into a high and a low byte, for example 750 Hz gives 2 and 238. Each
    // code is narrowed to uint8_t.
    static void SetBand(ChannelGroup& g, int b, int type, int hz, int q, int gain)
    {
        const auto i = static_cast<std::size_t>(b);
        g.Params.Type[i] = static_cast<std::uint8_t>(type);
        g.Params.FreqHi[i] = static_cast<std::uint8_t>(hz / 256);
        g.Params.FreqLo[i] = static_cast<std::uint8_t>(hz % 256);
        g.Params.QCode[i] = static_cast<std::uint8_t>(q);
        g.Params.GainCode[i] = static_cast<std::uint8_t>(gain);
    }
    static void ComputeAll(const ChannelGroup& g, int group)
    {
        // Every band slot is computed, even those beyond peqCount, before the group total is
        // computed.
        for (int b = 0; b < GroupBandCountMax; ++b)
            ComputeGroupPeqBandCurve(g, group, b);
        ComputeGroupResponse(g, group);
    }
    static ConstCurve Mag(int g) { return curveBuffers().GroupResponseCurves.viewMagnitude(g); }
    static ConstCurve Phase(int g) { return curveBuffers().GroupResponseCurves.viewPhase(g); }
    // 256 × 2.9296875 Hz = 750 Hz exactly, the frequency the tests' bands use.
    static constexpr std::size_t P750 = 256;
};

TEST_F(GroupCurvesTest, NoBandsOrBypassedGroupIsFlat)
{
    ChannelGroup g;
    SetBand(g, 0, 0, 750, 16, 60);
    // With a count of 0 no band is summed, so the total stays flat even though band 0 carries
    // gain.
    g.setPeqCount(0);
    ComputeAll(g, 2);
    for (std::size_t i = 0; i < Mag(2).size(); ++i) {
        ASSERT_EQ(Mag(2)[i], 0.0f);
        ASSERT_EQ(Phase(2)[i], 0.0f);
    }
    g.setPeqCount(1);
    g.Params.EqBypass = 1;
    ComputeAll(g, 2);
    EXPECT_EQ(Mag(2)[P750], 0.0f);
    g.Params.EqBypass = 0;
    ComputeAll(g, 2);
    EXPECT_NEAR(Mag(2)[P750], 15.0, 1e-3);
}

TEST_F(GroupCurvesTest, DefaultBandsAreFlatAndTheCountLimitsTheSum)
{
    ChannelGroup g;
    g.setPeqCount(4);
    SetBand(g, 5, 0, 750, 16, 60);  // band 5 is beyond the count
    SetBand(g, 1, 0, 750, 16, 40);  // +5 dB
    SetBand(g, 2, 0, 750, 16, 148); // bypassed +2 dB
    ComputeAll(g, 0);
    // Only band 1 is summed. Band 2's code leaves its own curve all zero, and band 5 is beyond the
    // count of 4.
    EXPECT_NEAR(Mag(0)[P750], 5.0, 1e-3);
    for (float v : curveBuffers().GroupBandCurves.viewMagnitude(0, 2))
        ASSERT_EQ(v, 0.0f);
    // A band beyond the count still gets its own curve computed. It is only left out of the sum.
    EXPECT_NEAR(curveBuffers().GroupBandCurves.viewMagnitude(0, 5)[P750], 15.0, 1e-3);
}

TEST_F(GroupCurvesTest, AllPassBandsAddOnlyPhaseInDegreesWithoutWrapping)
{
    ChannelGroup g;
    g.setPeqCount(3);
    for (int b = 0; b < 3; ++b)
        SetBand(g, b, 16, 750, 21, 30); // AP-2, Q 1
    // Type 16 is an all-pass: each band's magnitude curve is all zero and its phase is given in
    // degrees.
    ComputeAll(g, 15);
    const ConstCurve band = curveBuffers().GroupBandCurves.viewPhase(15, 0);
    EXPECT_NEAR(std::fabs(band[P750]), 180.0, 1e-3);
    for (float v : curveBuffers().GroupBandCurves.viewMagnitude(15, 0))
        ASSERT_EQ(v, 0.0f);
    // Each band passes +-180 at 750 Hz: the sum holds about -540 just below and +540 just
    // above, not wrapped.
    EXPECT_LT(Phase(15)[P750 - 3], -500.0f);
    EXPECT_GT(Phase(15)[P750 + 3], 500.0f);
    EXPECT_EQ(Mag(15)[P750], 0.0f);
}

TEST_F(GroupCurvesTest, QCodeBeyondTheTableAndUndefinedType)
{
    ChannelGroup g;
    g.setPeqCount(2);
    SetBand(g, 0, 0, 750, 255, 40);
    SetBand(g, 1, 30, 750, 16, 60); // no design: flat
    ComputeAll(g, 1);
    // Q code 255 is past the table, yet band 0 still gives +5 dB. Type 30 adds nothing.
    EXPECT_NEAR(Mag(1)[P750], 5.0, 1e-3);
    // After the undefined type, PeqSection holds a pass-through section: b0 is 1 and a2 is 0.
    EXPECT_EQ(PeqSection.b0, 1.0);
    EXPECT_EQ(PeqSection.a2, 0.0);
}

TEST_F(GroupCurvesTest, CountBeyondTwelveReadsAsTwelve)
{
    ChannelGroup g;
    g.GroupMemberArea[GroupArea::PeqCount] = 500;
    // peqCount clamps the stored count into 0..12.
    EXPECT_EQ(g.peqCount(), 12);
    g.GroupMemberArea[GroupArea::PeqCount] = -4;
    EXPECT_EQ(g.peqCount(), 0);
    ComputeGroupResponse(g, 3);
    // Group 16 and band 12 are one past the table shapes. The test requires only that these calls
    // return.
    ComputeGroupResponse(g, 16);
    ComputeGroupPeqBandCurve(g, 3, 12);
}

} // namespace

// Typed values to nearest device steps, and the channel and group gain scales.
#include "core/Conversions.h"
#include "core/ModCommon.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ModCommon;

namespace {

// Holding the search as a function lets one table cover every step table.
struct IndexCase
{
    const char* what;
    std::function<int(double)> search;
    double x;
    int expected;
};

TEST(Conversions, NearestStepIndices)
{
    // The hard-limit table runs downward, index 0 being 115, so a value below every step gives its
    // last index, 24, and one above gives 0.
    const IndexCase cases[] = {
        // a typed value equal to a step gives that step
        {"CompRelease 1000", NearestCompRelease, 1000, 13},
        {"Step24dB -12", NearestStep24dB, -12, 120},
        {"CompThreshold 0", NearestCompThreshold, 0, 80},
        {"CompKnee 5.3", NearestCompKnee, 5.3, 53},
        {"HardLimit 31.4", NearestHardLimitIndex, 31.4, 23},
        {"HardLimit 115", NearestHardLimitIndex, 115, 0},
        {"HardLimit 29.8", NearestHardLimitIndex, 29.8, 24},
        {"GateTime 100", NearestGateTime, 100, 19},
        // equal distances go to the smaller step
        {"RatioIndex 2.5", NearestRatioIndex, 2.5, 0},
        {"NoiseLevel -39.5", NearestNoiseLevel, -39.5, 0},
        {"GateTime 1.5", NearestGateTime, 1.5, 0},
        {"GateTime 150", NearestGateTime, 150, 19},
        {"HardLimit 112", NearestHardLimitIndex, 112, 1},
        {"LimAttack 25", NearestLimAttack, 25, 14},
        // nearer neighbour wins
        {"HardLimit 32", NearestHardLimitIndex, 32, 23},
        {"HardLimit 30.2", NearestHardLimitIndex, 30.2, 24},
        {"CompRelease 1099", NearestCompRelease, 1099, 13},
        {"CompRelease 1101", NearestCompRelease, 1101, 14},
        // below every step: the first one
        {"CompAttack 0.05", NearestCompAttack, 0.05, 0},
        {"Step24dB -30", NearestStep24dB, -30, 0},
        {"NoiseLevel -50", NearestNoiseLevel, -50, 0},
        {"HardLimit 20", NearestHardLimitIndex, 20, 24},
        // above every step: the last one
        {"CompAttack 2000", NearestCompAttack, 2000, 50},
        {"LimAttack 1500", NearestLimAttack, 1500, 28},
        {"LimRelease 6000", NearestLimRelease, 6000, 22},
        {"LimRelease 9000", NearestLimRelease, 9000, 22},
        {"RatioIndex 40", NearestRatioIndex, 40, 31},
        {"Step24dB 5", NearestStep24dB, 5, 240},
        {"CompThreshold 25", NearestCompThreshold, 25, 180},
        {"CompKnee 99", NearestCompKnee, 99, 120},
        {"CompRelease 20000", NearestCompRelease, 20000, 29},
        {"GateTime 5000", NearestGateTime, 5000, 28},
        {"HardLimit 200", NearestHardLimitIndex, 200, 0},
        {"NoiseLevel 3", NearestNoiseLevel, 3, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.search(c.x), c.expected) << c.what;
}

// Gain12 clamps to +-12 and rounds 3.04 to 3; PEQ gain snaps to half dB with 0.25 going to 0,
// clamped to +-15; the mix level snaps to whole dB in -30..0, with -0.5 going to -1.
TEST(Conversions, SnappedValues)
{
    EXPECT_DOUBLE_EQ(SnapGainDb12(-12), -12);
    EXPECT_DOUBLE_EQ(SnapGainDb12(-20), -12);
    EXPECT_DOUBLE_EQ(SnapGainDb12(30), 12);
    EXPECT_DOUBLE_EQ(SnapGainDb12(3.04), 3);
    EXPECT_DOUBLE_EQ(SnapPeqGainDb(0.25), 0);
    EXPECT_DOUBLE_EQ(SnapPeqGainDb(0.26), 0.5);
    EXPECT_DOUBLE_EQ(SnapPeqGainDb(-20), -15);
    EXPECT_DOUBLE_EQ(SnapPeqGainDb(20), 15);
    EXPECT_DOUBLE_EQ(SnapMixLevelDb(-0.5), -1);
    EXPECT_DOUBLE_EQ(SnapMixLevelDb(4), 0);
    EXPECT_DOUBLE_EQ(SnapMixLevelDb(-45), -30);
}

// The second argument shifts the threshold steps, which is why -80 is a tie unshifted but exact
// with shift 1.
TEST(Conversions, GateThresholdFollowsTheShift)
{
    EXPECT_EQ(NearestGateThreshold(-80, 0), 0); // tie between -85 and -75
    EXPECT_EQ(NearestGateThreshold(-80, 1), 0); // exact: -85 + 5
    EXPECT_EQ(NearestGateThreshold(-72.5, 0), 1);
    EXPECT_EQ(NearestGateThreshold(-45, 0), 6);
    EXPECT_EQ(NearestGateThreshold(-45, 1), 6);
    EXPECT_EQ(NearestGateThreshold(-46, 0), 6);
    EXPECT_EQ(NearestGateThreshold(-100, 1), 0);
}

// The second argument chooses the unit; a dBu value converted with the matching DbuTo function
// finds the same index as in unit 5, as 43 dBu gives 155 in both units 5 and 3, and out-of-range
// values clamp to 0 or 155.
TEST(Conversions, ThresholdInEachUnit)
{
    EXPECT_EQ(NearestThresholdInUnit(43, 5), 155);
    EXPECT_EQ(NearestThresholdInUnit(12, 5), 0);
    EXPECT_EQ(NearestThresholdInUnit(20, 5), 40);
    EXPECT_EQ(NearestThresholdInUnit(DbuToVrms(12.2), 2), 1);
    EXPECT_EQ(NearestThresholdInUnit(DbuToVrms(30), 2), 90);
    EXPECT_EQ(NearestThresholdInUnit(DbuToWatt4(43), 3), 155);
    EXPECT_EQ(NearestThresholdInUnit(DbuToWatt8(25), 4), 65);
    EXPECT_EQ(NearestThresholdInUnit(1e6, 3), 155);
    EXPECT_EQ(NearestThresholdInUnit(20, 9), 40); // unknown unit counts as dBu
}

// NearestPeqQCode maps a Q to a code on its class's scale; PeqQOfCode takes a PEQ type and a code,
// round-trips the codes found above back to Q, and clamps stray codes.
TEST(Conversions, PeqQCodes)
{
    EXPECT_EQ(NearestPeqQCode(1, QClassBell), 16);
    EXPECT_EQ(NearestPeqQCode(1, QClassAllPass), 21);
    EXPECT_EQ(NearestPeqQCode(10, QClassBandNotch), 6);
    EXPECT_EQ(NearestPeqQCode(1, QClassLinear), 18);
    EXPECT_EQ(NearestPeqQCode(1000, QClassBell), 100);
    EXPECT_EQ(NearestPeqQCode(0.01, QClassAllPass), 0);
    EXPECT_EQ(NearestPeqQCode(1, 7), 18); // unknown class: the linear scale

    EXPECT_EQ(PeqQClassOfType(0), QClassBell);
    EXPECT_EQ(PeqQClassOfType(13), QClassBandNotch);
    EXPECT_EQ(PeqQClassOfType(14), QClassBandNotch);
    EXPECT_EQ(PeqQClassOfType(16), QClassAllPass);
    EXPECT_EQ(PeqQClassOfType(5), QClassLinear);
    EXPECT_DOUBLE_EQ(PeqQOfCode(0, 16), 1);
    EXPECT_DOUBLE_EQ(PeqQOfCode(15, 21), 1);
    EXPECT_DOUBLE_EQ(PeqQOfCode(13, 6), 10);
    EXPECT_DOUBLE_EQ(PeqQOfCode(2, 18), 1);
    EXPECT_DOUBLE_EQ(PeqQOfCode(0, 255), 128); // stray code clamped
}

// Channel gain codes run 0..100: 2 dB steps from -80 up to -60 at code 10, 1 dB steps to -30 at
// 40, then 0.5 dB steps to 0 at 100.
TEST(Conversions, ChannelGainCodes)
{
    struct Case
    {
        int code;
        const char* text;
    };
    const Case texts[] = {{0, "-80"},  {9, "-62"},    {10, "-60"},  {39, "-31"},
                          {40, "-30"}, {41, "-29.5"}, {99, "-0.5"}, {100, "0"}};
    for (const auto& c : texts)
        EXPECT_EQ(GainCodeText(c.code), c.text) << c.code;

    struct DbCase
    {
        double db;
        int code;
    };
    // Values outside -80..0 clamp to code 0 or 100.
    const DbCase codes[] = {{-62, 9}, {-60, 10}, {-30, 40}, {5, 100},     {-95, 0},    {-61, 10},
                            {-77, 2}, {-80, 0},  {-79, 0},  {-0.25, 100}, {-0.75, 98}, {0, 100}};
    for (const auto& c : codes)
        EXPECT_EQ(GainDbToCode(c.db), c.code) << c.db;

    // Every code survives the trip to dB and back.
    for (int code = 0; code <= 100; ++code)
        EXPECT_EQ(GainDbToCode(GainCodeDb(code)), code) << code;
}

// This test flips the global separator directly, with no guard, and sets it back to false at the
// end.
TEST(Conversions, GainTextsUseTheLocaleSeparator)
{
    DecimalComma = true;
    EXPECT_EQ(GainCodeText(41), "-29,5");
    EXPECT_EQ(GroupGainCodeText(80), "-10,5");
    DecimalComma = false;
    EXPECT_EQ(GainCodeText(41), "-29.5");
}

TEST(Conversions, GroupGainCodes)
{
    struct Case
    {
        int code;
        const char* text;
    };
    const Case texts[] = {{0, "-00"},    {1, "-90"},  {10, "-63"},  {11, "-60"}, {40, "-31"},  {41, "-30"},
                          {80, "-10.5"}, {81, "-10"}, {82, "-9.8"}, {131, "0"},  {132, "0.2"}, {191, "12"}};
    for (const auto& c : texts)
        EXPECT_EQ(GroupGainCodeText(static_cast<std::uint8_t>(c.code)), c.text) << c.code;
    EXPECT_DOUBLE_EQ(GroupGainCodeDb(0), -90.5);

    // The second argument caps the code, so 5 dB with cap 131 gives 131; -90.25 lies midway
    // between codes 0 and 1 and goes to 0.
    EXPECT_EQ(NearestGroupGainCode(-90.2, 191), 1);
    EXPECT_EQ(NearestGroupGainCode(-90.25, 191), 0);
    EXPECT_EQ(NearestGroupGainCode(0, 191), 131);
    EXPECT_EQ(NearestGroupGainCode(12, 191), 191);
    EXPECT_EQ(NearestGroupGainCode(-10.25, 191), 80);
    EXPECT_EQ(NearestGroupGainCode(40, 191), 191);
    EXPECT_EQ(NearestGroupGainCode(5, 131), 131);
}

} // namespace

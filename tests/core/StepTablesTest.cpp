// Parameter step tables and their bounds-checked readers.
#include "core/StepTables.h"

#include <gtest/gtest.h>

using namespace StepTables;

namespace {

// The test uses !(a > b), so equal neighbours fail as well as falling ones; a table of zero or one
// element counts as rising.
template <std::size_t N> bool StrictlyRising(const std::array<double, N>& t)
{
    for (std::size_t i = 1; i < N; ++i)
        if (!(t[i] > t[i - 1]))
            return false;
    return true;
}

TEST(StepTables, SizesEndsAndKnownElements)
{
    EXPECT_EQ(CompressorAttackSteps.size(), 51u);
    EXPECT_EQ(CompressorAttackSteps[50], 1000);
    EXPECT_EQ(CompressorAttackSteps[3], 1);
    EXPECT_EQ(CompressorAttackSteps[22], 20);
    EXPECT_EQ(CompressorAttackSteps[23], 22);
    EXPECT_EQ(LimiterAttackSteps.size(), 29u);
    EXPECT_EQ(LimiterAttackSteps[28], 1000);
    EXPECT_EQ(LimiterReleaseSteps.size(), 23u);
    EXPECT_EQ(LimiterReleaseSteps[22], 6000);
    EXPECT_EQ(CompressorReleaseSteps[13], 1000);
    EXPECT_EQ(CompressorReleaseSteps[29], 15000);
    EXPECT_EQ(PeqBellQSteps[16], 1);
    EXPECT_EQ(PeqBellQSteps[100], 128);
    EXPECT_EQ(PeqAllPassQSteps[0], 0.27);
    EXPECT_EQ(PeqAllPassQSteps[5], 0.4);
    EXPECT_EQ(PeqAllPassQSteps[21], 1);
    EXPECT_EQ(PeqAllPassQSteps[100], 96);
    EXPECT_EQ(PeqBandBase[7], 84);
    EXPECT_EQ(PeqBandBase[8], 96);
    EXPECT_EQ(SmoothingOctaves[3], 0.33);
    EXPECT_EQ(NxfQTable[0], 1.66);
    EXPECT_EQ(NxfQTable[7], 1);
    EXPECT_EQ(BitSetMasks[7], 128);
    EXPECT_EQ(BitClearMasks[0], 254);
}

// The hard-limiter table is checked falling element by element with EXPECT_LT, so a failure names
// the index.
TEST(StepTables, ScalesRiseAndTheHardLimiterFalls)
{
    EXPECT_TRUE(StrictlyRising(GateThresholdSteps));
    EXPECT_TRUE(StrictlyRising(GateTimeSteps));
    EXPECT_TRUE(StrictlyRising(CompressorAttackSteps));
    EXPECT_TRUE(StrictlyRising(CompressorReleaseSteps));
    EXPECT_TRUE(StrictlyRising(LimiterAttackSteps));
    EXPECT_TRUE(StrictlyRising(LimiterReleaseSteps));
    EXPECT_TRUE(StrictlyRising(PeqBellQSteps));
    EXPECT_TRUE(StrictlyRising(PeqAllPassQSteps));
    for (std::size_t i = 1; i < HardLimiterVoltSteps.size(); ++i)
        EXPECT_LT(HardLimiterVoltSteps[i], HardLimiterVoltSteps[i - 1]) << i;
    EXPECT_EQ(HardLimiterVoltSteps[23], 31.4);
}

TEST(StepTables, GateTimeTextsMatchTheirNumbers)
{
    // The text table's size drives the loop, so GateTimeSteps must hold at least as many entries,
    // and std::stod must read each text to exactly its step value.
    for (std::size_t i = 0; i < GateTimeTexts.size(); ++i)
        EXPECT_EQ(std::stod(std::string(GateTimeTexts[i])), GateTimeSteps[i]);
}

TEST(StepTables, BandSlotsCoverAll160OnceEach)
{
    std::array<int, PeqBandSlotCount> seen{};
    // Channels 0 to 7 have 12 bands and channels 8 to 15 have 8. That makes 8 × 12 + 8 × 8 = 160
    // calls, and seeing each slot exactly once means the map covers every slot with no collision.
    for (int c = 0; c < 16; ++c)
        for (int b = 0; b < (c < 8 ? 12 : 8); ++b) {
            const int slot = PeqBandSlot(c, b);
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, PeqBandSlotCount);
            ++seen[static_cast<std::size_t>(slot)];
        }
    for (int n : seen)
        EXPECT_EQ(n, 1);
    // The first block ends at 7 × 12 + 11 = 95, and channel 8 starts the next one at 96. A band
    // past its channel's count, or a channel outside 0 to 15, gives -1.
    EXPECT_EQ(PeqBandSlot(7, 11), 95);
    EXPECT_EQ(PeqBandSlot(8, 0), 96);
    EXPECT_EQ(PeqBandSlot(8, 8), -1);
    EXPECT_EQ(PeqBandSlot(16, 0), -1);
    EXPECT_EQ(PeqBandSlot(-1, 0), -1);
}

// Codes below the range read the first element and codes above it read the last; for example,
// GateTime(255) gives 1000. NxfQ and SmoothingOctave behave differently: NxfQ(15) reads 1.66 while
// codes 3, 22 and 23 read 1, and SmoothingOctave gives 0 for 6 and for -1 rather than an end
// value.
TEST(StepTables, ReadersClampCodesFromOutside)
{
    EXPECT_EQ(GateThreshold(0), -85);
    EXPECT_EQ(GateThreshold(7), -50);
    EXPECT_EQ(GateThreshold(-3), -85);
    EXPECT_EQ(GateTime(255), 1000);
    EXPECT_EQ(GateTimeText(200), "1000");
    EXPECT_EQ(CompressorAttack(51), 1000);
    EXPECT_EQ(CompressorRelease(99), 15000);
    EXPECT_EQ(LimiterAttack(-1), 1);
    EXPECT_EQ(LimiterRelease(127), 6000);
    EXPECT_EQ(HardLimiterVolts(25), 29.8);
    EXPECT_EQ(PeqBellQ(101), 128);
    EXPECT_EQ(PeqAllPassQ(255), 96);
    EXPECT_EQ(NxfQ(15), 1.66);
    EXPECT_EQ(NxfQ(22), 1);
    EXPECT_EQ(NxfQ(23), 1);
    EXPECT_EQ(NxfQ(3), 1);
    EXPECT_EQ(SmoothingOctave(5), 0.083);
    EXPECT_EQ(SmoothingOctave(6), 0);
    EXPECT_EQ(SmoothingOctave(-1), 0);
}

} // namespace

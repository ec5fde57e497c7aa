// Phase floor, wrap, unwrap and the running wrap in degrees.
#include "dsp/Phase.h"
#include "dsp/Sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

using namespace ModImportFdt;

namespace {

TEST(FloorTest, Values)
{
    EXPECT_EQ(Floor(-2.5), -3.0);
    EXPECT_EQ(Floor(-3.0), -3.0);
    EXPECT_EQ(Floor(2.7), 2.0);
    // Floor rounds toward minus infinity, so -2.5 gives -3 where truncation would give -2; whole
    // numbers, negative ones included, come back unchanged.
    EXPECT_EQ(Floor(-3e12), -3e12); // beyond the 32-bit range: defined, no overflow
}

// The step from 3.0 to 6.2 is 3.2, more than pi, so one turn is taken off x[2] (6.2 - 2pi is about
// -0.083); the last element is not unwrapped in its own right but copied from the unwrapped point
// before it.
TEST(UnwrapTest, RemovesTurnsAndRepeatsTheLastPoint)
{
    std::vector<float> x{0.0f, 3.0f, 6.2f, 9.4f};
    UnwrapPhase(std::span<float>(x));
    EXPECT_FLOAT_EQ(x[0], 0.0f);
    EXPECT_FLOAT_EQ(x[1], 3.0f);
    EXPECT_NEAR(x[2], 6.2 - FilterTwoPi, 1e-5);
    EXPECT_EQ(x[3], x[2]);
}

TEST(UnwrapTest, SmallStepsStayExceptTheLastPoint)
{
    // Every step here is smaller than pi, so the first four values stay as they are and only the
    // last one changes, to the second-to-last value (1.0 instead of 2.5).
    std::vector<double> x{0.1, 0.5, -0.2, 1.0, 2.5};
    const std::vector<double> before = x;
    UnwrapPhase(std::span<double>(x));
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        EXPECT_EQ(x[i], before[i]);
    EXPECT_EQ(x.back(), before[before.size() - 2]);
}

TEST(UnwrapTest, StepsOfExactlyPiAreKept)
{
    // A jump of exactly pi in either direction is not counted as a wrap, so the limit is strictly
    // greater than pi.
    std::vector<double> x{0.0, FilterPi, 0.0, 0.0};
    UnwrapPhase(std::span<double>(x));
    EXPECT_EQ(x[1], FilterPi);
    EXPECT_EQ(x[2], 0.0);
}

TEST(UnwrapTest, ShortArraysAreLeftAlone)
{
    // With two elements, x[1] keeps 9.0 even though the step of 8 is more than a turn; the empty
    // span only has to run without a failed expectation.
    std::vector<double> x{1.0, 9.0};
    UnwrapPhase(std::span<double>(x));
    EXPECT_EQ(x[1], 9.0);
    std::vector<double> none;
    UnwrapPhase(std::span<double>(none));
}

TEST(WrapTest, FoldsIntoOneTurn)
{
    // The result lies in [-pi, pi): pi and -pi both read -pi, 3pi/2 becomes -pi/2, -3pi/2 becomes
    // pi/2, and 7 loses one turn, giving about 0.717.
    std::vector<double> x{FilterPi, 3 * FilterPi / 2, -3 * FilterPi / 2, 1.0, -FilterPi, 7.0};
    WrapPhase(std::span<double>(x));
    EXPECT_NEAR(x[0], -FilterPi, 1e-12);
    EXPECT_NEAR(x[1], -FilterPi / 2, 1e-12);
    EXPECT_NEAR(x[2], FilterPi / 2, 1e-12);
    EXPECT_EQ(x[3], 1.0);
    EXPECT_NEAR(x[4], -FilterPi, 1e-12);
    EXPECT_NEAR(x[5], 7.0 - FilterTwoPi, 1e-12);
}

TEST(WrapStepTest, RunningFold)
{
    struct Case
    {
        std::vector<double> in, out;
    };
    // Each row is fed in order along with its index. Index 0 comes back unchanged even outside
    // +-180 (400, -170), and later values move by whole turns: 190 becomes -170, 550 becomes -170
    // (two turns), 900 becomes 180, and 541 becomes -179 while 540 stays at 180.
    const Case cases[] = {
        {{170, 190, 200}, {170, -170, -160}},  {{10, 20, 30}, {10, 20, 30}},
        {{400, 410}, {400, 410 - 360}},        {{0, 180, -180}, {0, 180, -180}},
        {{-170, 550, 900}, {-170, -170, 180}}, // steps beyond one turn fold by whole turns
        {{0, 540, 541}, {0, 180, -179}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.in.size(); ++i)
            EXPECT_DOUBLE_EQ(ModGraph::WrapPhaseStepDeg(c.in[i], static_cast<int>(i)), c.out[i]);
}

} // namespace

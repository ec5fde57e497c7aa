// The axis mappers: value -> pixel -> value for every axis kind, and one rule for empty and reversed
// ranges.
#include "core/AxisMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace AxisMap;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Log case: three decades over 600 px is 200 px per decade, and 2000 is two decades above 20,
// giving 400; lin: 5000/20000*600 = 150; offset: (1500-1000)/1000*1000 = 500; reversed: 600-400 =
// 200 and 600-150 = 450.
TEST(AxisMap, FrequencyAxesMapBothWays)
{
    struct Case
    {
        const char* name;
        double fmin, fmax, width;
        bool log;
        double freq, column;
    };
    const Case cases[] = {
        {"log, three decades", 20, 20000, 600, true, 2000, 400},
        {"log, left edge", 20, 20000, 600, true, 20, 0},
        {"log, right edge", 20, 20000, 600, true, 20000, 600},
        {"lin", 0, 20000, 600, false, 5000, 150},
        {"lin, offset origin", 1000, 2000, 1000, false, 1500, 500},
        {"log, reversed runs right to left", 20000, 20, 600, true, 2000, 200},
        {"lin, reversed runs right to left", 20000, 0, 600, false, 5000, 450},
    };
    for (const Case& c : cases) {
        const FreqAxis a = FreqAxisOver(c.fmin, c.fmax, c.width, c.log);
        EXPECT_TRUE(a.valid()) << c.name;
        EXPECT_NEAR(a.toPixel(c.freq), c.column, 1e-9) << c.name;
        // The tolerance scales with the frequency, so that large values are not held to an
        // absolute 1e-9.
        EXPECT_NEAR(a.toFreq(c.column), c.freq, 1e-9 * c.freq) << c.name;
    }
}

// Equal ends, a zero size, or a NaN or infinite end each make an axis invalid instead of dividing
// by zero.
TEST(AxisMap, AnEmptyOrNonFiniteRangeHasNoScale)
{
    // Every value on the origin, every pixel back to the low end, on every kind.
    struct Case
    {
        const char* name;
        double lo, hi, size;
    };
    const Case cases[] = {
        {"empty", 100, 100, 600},
        {"no picture", 100, 1000, 0},
        {"NaN end", 100, NaN, 600},
        {"infinite end", 100, Inf, 600},
    };
    for (const Case& c : cases) {
        for (bool log : {true, false}) {
            const FreqAxis f = FreqAxisOver(c.lo, c.hi, c.size, log);
            EXPECT_FALSE(f.valid()) << c.name << log;
            EXPECT_EQ(f.toPixel(500), 0) << c.name << log;
            EXPECT_NEAR(f.toFreq(123), c.lo, 1e-9 * c.lo) << c.name << log;
        }
        const TimeAxis t = TimeAxisOver(c.lo, c.hi, c.size, 0.5);
        EXPECT_FALSE(t.valid()) << c.name;
        EXPECT_EQ(t.toPixel(0.1), 0) << c.name;
        EXPECT_EQ(t.toTime(123), c.lo) << c.name;
    }
    // A LevelAxis is built from a low end, a high end and a height in rows; when invalid it maps
    // every value to the bottom row, has zero scale and maps every row back to Low.
    for (const LevelAxis l : {LevelAxis{5, 5, 400}, LevelAxis{5, NaN, 400}, LevelAxis{-Inf, 5, 400}}) {
        EXPECT_FALSE(l.valid());
        EXPECT_EQ(l.toRow(3), 400); // the bottom row
        EXPECT_EQ(l.zeroRow(), 400);
        EXPECT_EQ(l.pixelsPerUnit(), 0);
        EXPECT_EQ(l.toValue(17), l.Low);
    }
}

TEST(AxisMap, LevelPhaseAndTimeAxesMapBothWays)
{
    struct Case
    {
        const char* name;
        LevelAxis axis;
        double value, row;
    };
    // -60..20 dB over 400 rows is 5 rows per dB, so 0 dB is 20*5 = 100; -30..30 gives 15 at 100;
    // -50..150 is 2 rows per unit, so 100 sits at 100 and 0 at 300; PhaseAxis(360) puts 180 on row
    // 0 and 0 on row 180.
    const Case cases[] = {
        {"dB top", {-60, 20, 400}, 20, 0},
        {"dB zero", {-60, 20, 400}, 0, 100},
        {"dB bottom", {-60, 20, 400}, -60, 400},
        {"+-15 dB bands, a quarter in", {-30, 30, 400}, 15, 100},
        {"correction 0..100 % between the quarters", {-50, 150, 400}, 100, 100},
        {"correction 0 %", {-50, 150, 400}, 0, 300},
        {"phase zero in the middle", PhaseAxis(360), 0, 180},
        {"phase top", PhaseAxis(360), 180, 0},
        {"reversed puts the low end on top", {20, -60, 400}, -60, 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.axis.valid()) << c.name;
        EXPECT_NEAR(c.axis.toRow(c.value), c.row, 1e-9) << c.name;
        EXPECT_NEAR(c.axis.toValue(c.row), c.value, 1e-9) << c.name;
        // Each valid axis is the straight line row = zeroRow - value * pixelsPerUnit; with dB top,
        // 100 - 20*5 = 0.
        EXPECT_NEAR(c.axis.zeroRow() - c.value * c.axis.pixelsPerUnit(), c.row, 1e-9) << c.name;
    }
    const TimeAxis t = TimeAxisOver(-0.1, 0.5, 600, 0.01);
    EXPECT_NEAR(t.toPixel(0.0), 110, 1e-9);
    EXPECT_NEAR(t.toTime(110), 0.0, 1e-12);
    // Reversed, the low end -0.1 lands on the right edge at pixel 600.
    const TimeAxis reversed = TimeAxisOver(0.5, -0.1, 600);
    EXPECT_NEAR(reversed.toPixel(-0.1), 600, 1e-9);
}

// Log10Hz returns -10 for zero, negative and NaN input instead of -infinity or NaN.
TEST(AxisMap, TheFrequencyLogarithmNeverFails)
{
    EXPECT_EQ(Log10Hz(0), -10);
    EXPECT_EQ(Log10Hz(-5), -10);
    EXPECT_EQ(Log10Hz(NaN), -10);
    EXPECT_NEAR(Log10Hz(1000), 3, 1e-12);
}

} // namespace

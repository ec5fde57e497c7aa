// Plot numerics: rounding, number text, floored logarithms, frequency and magnitude mapping, colours.
#include "correction/plots/PlotNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace CorrPlot;

// Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4, and -11.5 becomes -12. 10.25 and
// 0.125 are exact in binary, so at one and two decimals they are true halves and round down to
// 10.2 and 0.12.
TEST(PlotNumbers, RoundsHalvesToEven)
{
    struct Case
    {
        double x;
        int n;
        double want;
    } cases[] = {{-11.5, 0, -12},  {3.5, 0, 4},          {2.5, 0, 2},
                 {10.25, 1, 10.2}, {-15.8333, 1, -15.8}, {0.125, 2, 0.12}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Round(c.x, c.n), c.want) << c.x << " to " << c.n;
}

// Negative zero prints as "0". The second argument picks the comma separator. The optional third
// argument sets the significant digits: 7 hides the float error of 0.1, and 15 shows it.
TEST(PlotNumbers, TextIsShortestPlainDecimalWithTheLocaleSeparator)
{
    EXPECT_EQ(NumText(-0.0, false), "0");
    EXPECT_EQ(NumText(-15.8, false), "-15.8");
    EXPECT_EQ(NumText(-15.8, true), "-15,8");
    EXPECT_EQ(NumText(0.67, false), "0.67");
    EXPECT_EQ(NumText(2000, false), "2000");
    EXPECT_EQ(NumText(0.00005, false), "0.00005"); // no exponent in a read-out
    EXPECT_EQ(NumText(static_cast<float>(0.1), false, 7), "0.1");
    EXPECT_EQ(NumText(static_cast<float>(0.1), false, 15), "0.100000001490116");
}

// Exact equality checks every bit. log10 of 1000 must read 3.000000000000001, not 3, so any change
// in how the logarithm is computed shows here. Zero and NaN give the floor exactly, while negative
// inputs come out a hair past it.
TEST(PlotNumbers, FlooredLogarithmsKeepTheirFifteenDigitConstants)
{
    EXPECT_EQ(Log10Floor(0), -10.0);
    EXPECT_EQ(Log10Floor(-1), -10.000000000000004);
    EXPECT_EQ(Log10Floor(1000), 3.000000000000001);
    EXPECT_EQ(Log10Floor(10), 1.0000000000000004);
    EXPECT_EQ(Log10Floor(std::nan("")), -10.0);
    EXPECT_EQ(Log2Floor(0), -33.0);
    EXPECT_EQ(Log2Floor(-5), -33.219280948873546);
    EXPECT_EQ(Log2Floor(8), 2.999999999999993);
    // Not a number reads as the zero floor; infinity is a logarithm that does not fail.
    EXPECT_EQ(Log2Floor(std::nan("")), -33.0);
    EXPECT_EQ(Log10Floor(HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(Log2Floor(-HUGE_VAL), -33.219280948873546);
}

// Each colour byte is multiplied by 4/5 and truncated. 0xFA (250) becomes 200 (0xC8), 0x1C (28)
// becomes 22 (0x16), and 0x80 (128) becomes 102 (0x66). Any fourth byte is cleared.
TEST(PlotNumbers, DimmingTakesFourFifthsOfEachByteAndDropsTheTopByte)
{
    EXPECT_EQ(DimColour(0xFFFFFF), 0xCCCCCCu);
    EXPECT_EQ(DimColour(0x1CA0FA), 0x1680C8u);
    EXPECT_EQ(DimColour(0x0080FF), 0x0066CCu);
    EXPECT_EQ(DimColour(0x00FF00), 0x00CC00u);
    EXPECT_EQ(DimColour(0xFF8080FF), 0x6666CCu);
}

// Pixels are clamped to ±2^20, NaN becomes 0, and finite values inside the range are truncated
// toward zero.
TEST(PlotNumbers, PixelsAreClampedNeverUndefined)
{
    EXPECT_EQ(ClampPixel(1e300), 1 << 20);
    EXPECT_EQ(ClampPixel(-std::numeric_limits<double>::infinity()), -(1 << 20));
    EXPECT_EQ(ClampPixel(std::nan("")), 0);
    EXPECT_EQ(ClampPixel(12.4), 12);
}

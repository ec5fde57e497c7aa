// The hover read-out: texts and values under the pointer for each plot type.
#include "correction/plots/PlotReadout.h"

#include <gtest/gtest.h>

using namespace CorrPlot;

namespace {

// Fills a read-out request. The frequency axis is always the log mapping of 10..22000 Hz across
// the given width, and the plot height is also passed as a float.
ReadoutInput At(int type, double x, double y, AxisPair range, double w, double h, double shift = 0)
{
    ReadoutInput in;
    in.Type = type;
    in.X = x;
    in.Y = y;
    in.Width = w;
    in.Height = h;
    in.PlotHeightPx = static_cast<float>(h);
    in.Range = range;
    in.Shift = shift;
    in.Freq = AxisMap::FreqAxisOver(10, 22000, w, true);
    return in;
}

} // namespace

// Each case reads a value from its pixel. In Time, x 250 of 500 over 0..0.1 s gives 50 ms, and a
// 10 ms shift gives 40. In Magnitude, y 200 of 400 over -60..20 gives -20 dB, and a -4 shift gives
// -16. Phase is fixed at ±180 whatever the range. x 400 of 800 on the log axis gives √(10 × 22000)
// ≈ 469 Hz. In Group delay, the top reads 10 ms, which a 2.5 shift turns into 7.5.
TEST(PlotReadout, TextsByPlotType)
{
    struct Case
    {
        ReadoutInput in;
        const char* want;
    } cases[] = {
        {At(Time, 250, 0, {0, 0.1}, 500, 300), "y:0dB; x:50ms"},
        {At(Time, 250, 0, {0, 0.1}, 500, 300, 10), "y:0dB; x:40ms"}, // after a 10 ms shift
        {At(Time, 0, 300, {0, 0.1}, 500, 300), "y:-120.48dB; x:0ms"},
        {At(Magnitude, 0, 200, {-60, 20}, 400, 400), "y:-20dB; x:10Hz"},
        {At(Magnitude, 0, 200, {-60, 20}, 400, 400, -4), "y:-16dB; x:10Hz"},
        {At(Magnitude, 400, 200, {-60, 20}, 400, 400), "y:-20dB; x:22000Hz"},
        {At(Phase, 400, 0, {}, 800, 300), "y:180'; x:469Hz"},
        {At(Phase, 400, 150, {}, 800, 300), "y:0'; x:469Hz"},
        {At(Phase, 400, 300, {}, 800, 300), "y:-180'; x:469Hz"},
        {At(PhaseUnwrap, 0, 100, {-180, 180}, 800, 360), "y:80'; x:10Hz"},
        {At(GroupDelay, 0, 0, {-10, 10}, 800, 300, 2.5), "y:7.5ms; x:10Hz"},
    };
    for (const Case& c : cases) {
        const auto text = HoverText(c.in);
        ASSERT_TRUE(text) << c.want;
        EXPECT_EQ(*text, c.want);
    }
    // In Lin mode the Time Y axis runs from 1 at the top to -1 at the bottom, so y 75 of 300 reads
    // 1 - 75/150 = 0.5.
    ReadoutInput lin = At(Time, 0, 75, {0, 0.1}, 500, 300);
    lin.XMode = Lin;
    lin.Freq = AxisMap::FreqAxisOver(10, 22000, 500, false);
    EXPECT_EQ(*HoverText(lin), "y:0.5; x:0ms");
}

// On the linear axis the middle column reads (10 + 22000)/2 = 11005 Hz. A zero-width range yields
// no text instead of dividing by zero.
TEST(PlotReadout, FrequencyUnderAColumnAndEmptyRanges)
{
    EXPECT_EQ(Round(AxisMap::FreqAxisOver(10, 22000, 800, true).toFreq(400), 0), 469);
    EXPECT_EQ(Round(AxisMap::FreqAxisOver(10, 22000, 800, false).toFreq(400), 0), 11005);
    EXPECT_FALSE(HoverText(At(Time, 10, 10, {0.1, 0.1}, 500, 300)));
    EXPECT_FALSE(HoverText(At(Magnitude, 10, 10, {5, 5}, 500, 300)));
    EXPECT_FALSE(HoverText(At(GroupDelay, 10, 10, {5, 5}, 500, 300)));
}

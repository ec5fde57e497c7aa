// The grid of each plot type: lines, label texts and places, and the mapping it leaves.
#include "correction/plots/PlotGrid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CorrPlot;

namespace {

// Builds a grid request for one plot type. For Time the two limits become the X range. For every
// other type X is held at 10..22000 and the limits become the Y range. That is why Magnitude,
// PhaseUnwrap and GroupDelay tests pass their limits as Y values.
GridInput Input(int type, double lo, double hi, double h = 300, double w = 1000)
{
    GridInput in;
    in.Type = type;
    in.Width = w;
    in.Height = h;
    if (type == Time) {
        in.Range.XMin = lo;
        in.Range.XMax = hi;
    } else {
        in.Range.XMin = 10;
        in.Range.XMax = 22000;
        in.Range.YMin = lo;
        in.Range.YMax = hi;
    }
    return in;
}

// Turns a whole label row into strings, with "-" for each hidden label, so one vector comparison
// checks every text and which slots are unused.
std::vector<std::string> Texts(const std::array<GridLabel, XLabelCount>& labels)
{
    std::vector<std::string> out;
    for (const GridLabel& l : labels)
        out.push_back(l.Visible ? l.Text : "-");
    return out;
}

// Does the same as Texts for the Y labels of a result, so tests can compare the full Y column at
// once.
std::vector<std::string> YTexts(const GridResult& g)
{
    std::vector<std::string> out;
    for (const GridLabel& l : g.Y)
        out.push_back(l.Visible ? l.Text : "-");
    return out;
}

} // namespace

// Pins the step tables at their edges. A span of exactly 20 keeps the 0.001 time step, while
// 20.001 already takes 0.005, so each bound belongs to the finer step.
TEST(PlotGrid, StepTables)
{
    EXPECT_EQ(TimeGridStep(20), 0.001);
    EXPECT_EQ(TimeGridStep(20.001), 0.005);
    EXPECT_EQ(TimeGridStep(4000.1), 0.4);
    EXPECT_EQ(UnwrapGridStep(360), 45);
    EXPECT_EQ(UnwrapGridStep(1500), 180);
    EXPECT_EQ(GroupDelayGridStep(9), 1);
    EXPECT_EQ(GroupDelayGridStep(25), 2);
}

// Over -5..15 ms the 1 ms step gives 21 labels. They are filled from 0 upwards to 15 and then from
// -1 downwards, which uses every X slot. The line count is the 13 Y lines plus one X line per
// label. Over -20..20 ms the step is 5, so only 9 slots are used.
TEST(PlotGrid, TimeTicksCountFromZeroThenTakeTheNegativeOnes)
{
    PlotMapping m;
    auto g = ComputeGrid(Input(Time, -0.005, 0.015), m);
    const std::vector<std::string> want{"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                        "11", "12", "13", "14", "15", "-1", "-2", "-3", "-4", "-5"};
    EXPECT_EQ(Texts(g.X), want);
    EXPECT_EQ(g.Lines.size(), 13u + 21u);

    g = ComputeGrid(Input(Time, -0.02, 0.02), m);
    const std::vector<std::string> want40{"0", "5", "10", "15", "20", "-5", "-10", "-15", "-20", "-", "-",
                                          "-", "-", "-",  "-",  "-",  "-",  "-",   "-",   "-",   "-"};
    EXPECT_EQ(Texts(g.X), want40);
}

// TimeShift is subtracted from the label value. The tick at 0 ms reads -2, and the tick at 5 ms
// reads 3. The default dB scale labels 0 down to -120 in six equal steps of 20.
TEST(PlotGrid, TimeLabelsReadTheShiftedTimeAndTheDbScaleOfTheFamily)
{
    PlotMapping m;
    GridInput in = Input(Time, 0, 0.02);
    in.TimeShift = 2;
    auto g = ComputeGrid(in, m);
    EXPECT_EQ(g.X[0].Text, "-2");
    EXPECT_EQ(g.X[5].Text, "3");
    EXPECT_EQ(g.Y[0].Text, "0"); // dB: 0 at the top
    EXPECT_EQ(g.Y[6].Text, "-120");
    EXPECT_DOUBLE_EQ(m.YPixelsPerValue, 300 * 0.0083);

    // Db200 spreads 0..-200 over six steps of 33.33, shown as whole numbers, for example -33 and
    // -67.
    in.TimeDb = TimeDbScale::Db200;
    g = ComputeGrid(in, m);
    EXPECT_EQ(YTexts(g), (std::vector<std::string>{"0", "-33", "-67", "-100", "-133", "-167", "-200", "-",
                                                   "-", "-", "-", "-", "-", "-", "-", "-"}));
    // In Lin mode the Y labels run from 1 at the top to -1 at the bottom in steps of 2/6, which
    // gives 0.67 for label 1. Zero lands on row 150, halfway down the 300-pixel height.
    in.XMode = Lin;
    g = ComputeGrid(in, m);
    EXPECT_EQ(g.Y[0].Text, "1");
    EXPECT_EQ(g.Y[1].Text, "0.67");
    EXPECT_EQ(g.Y[6].Text, "-1");
    EXPECT_DOUBLE_EQ(m.YZeroRowPx, 150);
}

// A range that does not contain zero starts its labels at the low end. With 100..110 ms the first
// label sits at pixel 0, there are 11 labels at 1 ms steps, and slot 11 stays hidden.
TEST(PlotGrid, RangesWithoutZeroStillGetTicksInside)
{
    PlotMapping m;
    auto g = ComputeGrid(Input(Time, 0.1, 0.11), m);
    EXPECT_EQ(g.X[0].Text, "100");
    EXPECT_EQ(g.X[10].Text, "110");
    EXPECT_FALSE(g.X[11].Visible);
    EXPECT_NEAR(g.X[0].Pos, 0, 1e-3);

    g = ComputeGrid(Input(GroupDelay, 2, 8), m);
    EXPECT_EQ(YTexts(g), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "-", "-", "-", "-", "-",
                                                   "-", "-", "-", "-"}));
}

// The seven magnitude labels split the span into six equal parts. The number of decimals follows
// the step. A span of 30 gives a step of 5 and whole numbers. A span of 25 gives a step of 4.1667,
// so -15.833 shows as "-15.8". A span of 19.9 gives a step of 3.3167, so -6.683 shows as "-6.68".
TEST(PlotGrid, MagnitudeLabelsByTheSpan)
{
    struct Case
    {
        double lo, hi;
        std::vector<std::string> bottomUp;
    } cases[] = {{-15, 15, {"-15", "-10", "-5", "0", "5", "10", "15"}},
                 {-20, 5, {"-20", "-15.8", "-11.7", "-7.5", "-3.3", "0.8", "5"}},
                 {-10, 5, {"-10", "-7.5", "-5", "-2.5", "0", "2.5", "5"}},
                 {-10, 9.9, {"-10", "-6.68", "-3.37", "-0.05", "3.27", "6.58", "9.9"}}};
    for (const Case& c : cases) {
        PlotMapping m;
        const auto g = ComputeGrid(Input(Magnitude, c.lo, c.hi), m);
        for (int i = 0; i <= 6; ++i)
            EXPECT_EQ(g.Y[static_cast<std::size_t>(6 - i)].Text, c.bottomUp[static_cast<std::size_t>(i)])
                << c.lo << ".." << c.hi << " label " << i;
    }
    // MagnShift is subtracted from every label: 15 - 3 = 12 at the top and -15 - 3 = -18 at the
    // bottom.
    PlotMapping m;
    GridInput in = Input(Magnitude, -15, 15);
    in.MagnShift = 3;
    const auto g = ComputeGrid(in, m);
    EXPECT_EQ(g.Y[0].Text, "12");
    EXPECT_EQ(g.Y[6].Text, "-18");
    EXPECT_DOUBLE_EQ(m.GainScale, 0.5);
}

TEST(PlotGrid, UnwrapHangsFromTheTopAndGroupDelayCountsFromZero)
{
    PlotMapping m;
    auto g = ComputeGrid(Input(PhaseUnwrap, -1000, 500), m);
    EXPECT_EQ(YTexts(g), (std::vector<std::string>{"500", "320", "140", "-40", "-220", "-400", "-580", "-760",
                                                   "-940", "-", "-", "-", "-", "-", "-", "-"}));
    g = ComputeGrid(Input(GroupDelay, -2, 10), m);
    EXPECT_EQ(YTexts(g), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                   "-1", "-2", "-", "-", "-"}));
}

// On the log axis there are 28 X lines. Label 4 ("20K") must sit exactly at the rounded pixel of
// log10(20000) measured from the axis origin, minus one. This ties the grid to the same FreqAxis
// that the mapping hands out.
TEST(PlotGrid, FrequencyAxisLogAndLin)
{
    PlotMapping m;
    auto g = ComputeGrid(Input(Magnitude, -15, 15, 300, 1000), m);
    EXPECT_EQ(g.Lines.size(), 13u + 28u);
    EXPECT_EQ(Texts(g.X)[0], "20");
    EXPECT_EQ(Texts(g.X)[1], "100");
    EXPECT_EQ(Texts(g.X)[4], "20K");
    const AxisMap::FreqAxis axis = m.freqAxis(Log, 1000);
    const double x20k = std::round((4.30102999566398 - axis.Origin) * axis.PixelsPerUnit) - 1;
    EXPECT_EQ(g.X[4].Pos, x20k);

    // The linear axis on the same width draws 21 X lines. Slot 1 is hidden there, while slot 2 is
    // shown.
    GridInput in = Input(Magnitude, -15, 15, 300, 1000);
    in.XMode = Lin;
    g = ComputeGrid(in, m);
    EXPECT_EQ(g.Lines.size(), 13u + 21u);
    EXPECT_FALSE(g.X[1].Visible);
    EXPECT_TRUE(g.X[2].Visible);
}

// XPixelsPerValue is preset to 42 so the test can prove that a zero time span leaves the mapping
// untouched. The Y lines are already built before the X part stops, and the result is marked
// incomplete.
TEST(PlotGrid, AZeroSpanStopsWhereItWouldDivide)
{
    PlotMapping m;
    m.XPixelsPerValue = 42;
    auto g = ComputeGrid(Input(Time, 0.01, 0.01), m);
    EXPECT_FALSE(g.Complete);
    EXPECT_EQ(g.Lines.size(), 13u); // the Y part only
    EXPECT_EQ(m.XPixelsPerValue, 42);
    EXPECT_FALSE(g.X[0].HasText);

    // For the frequency types a zero Y span stops the grid before any line is drawn.
    for (int type : {Magnitude, PhaseUnwrap, GroupDelay}) {
        g = ComputeGrid(Input(type, 3, 3), m);
        EXPECT_FALSE(g.Complete);
        EXPECT_TRUE(g.Lines.empty()) << type;
    }
    // Track draws no lines but keeps Y[0] visible without text.
    g = ComputeGrid(Input(Track, 0, 1), m);
    EXPECT_TRUE(g.Lines.empty());
    EXPECT_TRUE(g.Y[0].Visible && !g.Y[0].HasText);
}

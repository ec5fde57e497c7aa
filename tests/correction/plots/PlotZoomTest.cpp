// Zoom history, step zoom, typed limits, limit texts and auto-fit rules.
#include "correction/plots/PlotZoom.h"

#include <gtest/gtest.h>

#include <limits>

using namespace CorrPlot;

// reset stores entry 0, and each push appends and moves the cursor. Entries are stored as floats,
// so 0.1 comes back as 0.10000000149011612. undo before entry 0 and redo past the last entry both
// return nothing.
TEST(ZoomUndoStack, StepsBackAndForthThroughTheRecordedRanges)
{
    ZoomUndoStack s;
    s.reset({0, 0.1});
    s.push({0, 0.05});
    s.push({0.01, 0.02});
    EXPECT_EQ(s.cursor(), 2);
    EXPECT_EQ(s.undo()->Hi, static_cast<double>(0.05f));
    const auto a = s.undo();
    EXPECT_EQ(a->Hi, 0.10000000149011612); // entries are 32-bit floats
    EXPECT_FALSE(s.undo());
    EXPECT_EQ(s.redo()->Hi, static_cast<double>(0.05f));
    EXPECT_EQ(s.redo()->Lo, static_cast<double>(0.01f));
    EXPECT_FALSE(s.redo());
}

// A push after an undo does not discard the undone entries. It appends at the end, and the cursor
// moves one step from 1 to 2. After that, undo reaches Hi 2 and two redos reach 3 and then 4.
TEST(ZoomUndoStack, PushWithPendingUndoAppendsAtTheEnd)
{
    ZoomUndoStack s;
    s.reset({0, 1});
    s.push({0, 2});
    s.push({0, 3});
    s.undo(); // cursor 1
    s.push({0, 4});
    EXPECT_EQ(s.lastIndex(), 3);
    EXPECT_EQ(s.cursor(), 2);
    EXPECT_EQ(s.undo()->Hi, 2);
    EXPECT_EQ(s.redo()->Hi, 3);
    EXPECT_EQ(s.redo()->Hi, 4);
}

// Without a reset, beforeChange records the range to return to, so the first undo goes back to
// -15..15.
TEST(ZoomUndoStack, AStackNeverResetStartsFromTheRangeBeforeTheFirstChange)
{
    ZoomUndoStack s;
    s.beforeChange({-15, 15});
    s.push({-7.5, 7.5});
    const auto back = s.undo();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Lo, -15);
    EXPECT_EQ(back->Hi, 15); // never the empty 0..0 range

    ZoomUndoStack fresh;
    fresh.push({1, 2}); // a push alone starts the history with its range
    EXPECT_FALSE(fresh.undo());
}

// reset plus Cap + 9 pushes makes Cap + 10 entries. Keeping Cap of them drops the ten oldest, so
// entry 0 holds Hi 10 and one undo from the last entry (Cap + 9) reaches Cap + 8.
TEST(ZoomUndoStack, IsCappedByDroppingTheOldest)
{
    ZoomUndoStack s;
    s.reset({0, 1});
    for (int i = 1; i < ZoomUndoStack::Cap + 10; ++i)
        s.push({0, static_cast<double>(i)});
    EXPECT_EQ(s.lastIndex(), ZoomUndoStack::Cap - 1);
    EXPECT_EQ(s.cursor(), ZoomUndoStack::Cap - 1);
    EXPECT_EQ(s.entry(0).Hi, 10);
    EXPECT_EQ(s.undo()->Hi, ZoomUndoStack::Cap + 8);
}

TEST(PlotZoom, StepZoomScalesAboutZeroWithinTheSpanLimits)
{
    struct Case
    {
        int type;
        AxisPair r;
        bool in;
        bool accepted;
        AxisPair want;
    } cases[] = {
        {Time, {0, 6}, false, false, {}},
        {Time, {0, 0.00015}, true, false, {}},
        {Time, {0, 0.1}, true, true, {0, 0.05}},
        {Magnitude, {-60, 20}, false, true, {-120, 40}},
        {Magnitude, {-60, 20}, true, true, {-30, 10}},
        {Magnitude, {0, 0.15}, true, false, {}},
        {Magnitude, {10, 20}, true, true, {5, 10}},
        {PhaseUnwrap, {-180, 180}, true, true, {-90, 90}},
        {PhaseUnwrap, {-100, 100}, true, false, {}},
        {GroupDelay, {-3000, 3000}, false, false, {}},
        {Phase, {-180, 180}, true, false, {}},
    };
    for (const Case& c : cases) {
        const auto r = ZoomStep(c.type, c.r, c.in, 10);
        ASSERT_EQ(r.has_value(), c.accepted) << c.type << " " << c.r.Lo << ".." << c.r.Hi;
        if (r) {
            EXPECT_EQ(r->Lo, c.want.Lo);
            EXPECT_EQ(r->Hi, c.want.Hi);
        }
    }
    EXPECT_TRUE(ZoomStep(Time, {0, 6}, false, std::numeric_limits<double>::infinity()));
}

// Box 0 is the lower limit and box 1 the upper, with Time values in ms. A lower limit typed above
// the stored upper one is placed below it: 150 against 100 gives 98, and 20 against 15 dB gives
// 14. Typed values are bounded, to ±2000 ms for Time and 500 for the Magnitude upper limit. Group
// delay is rounded to one decimal, while PhaseUnwrap keeps 3.26. A result that lands on the other
// limit is refused.
TEST(PlotZoom, TypedLimitsAreOrderedAgainstTheStoredLimitThenBoundedAndRounded)
{
    struct Case
    {
        int type, box;
        double typed, other;
        std::optional<double> want;
    } cases[] = {
        {Time, 0, 150, 100, 98},
        {Time, 1, 2500, 0, 2000},
        {Time, 0, -2500, 100, -2000},
        {Magnitude, 0, 20, 15, 14},
        {Magnitude, 1, 600, -15, 500},
        {GroupDelay, 1, 3.26, 0, 3.3},
        {PhaseUnwrap, 1, 3.26, 0, 3.26},
        {Magnitude, 0, 9.999, 10, std::nullopt}, // rounds onto the other limit
        {Time, 0, 100, -2500, std::nullopt},     // no lower limit below a stored maximum under the bound
        {GroupDelay, 1, 3.21, 3.2, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = ApplyTypedLimit(c.type, c.box, c.typed, c.other);
        ASSERT_EQ(v.has_value(), c.want.has_value()) << c.type << " " << c.typed;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.want) << c.type << " " << c.typed;
        }
    }
}

// Texts are the stored range less the shift: -15 - 3 = -18 and 15 - 3 = 12, with Time shown in ms.
// PhaseUnwrap shows one decimal, Phase always shows ±180, and Track has no limit texts.
TEST(PlotZoom, LimitTextsShowTheRangeLessTheShift)
{
    auto t = LimitTexts(Time, {0, 0.1}, 0);
    EXPECT_EQ(t->first, "0");
    EXPECT_EQ(t->second, "100");
    t = LimitTexts(Magnitude, {-15, 15}, 3);
    EXPECT_EQ(t->first, "-18");
    EXPECT_EQ(t->second, "12");
    t = LimitTexts(PhaseUnwrap, {3.26, 400}, 0);
    EXPECT_EQ(t->first, "3.3");
    t = LimitTexts(Phase, {}, 0);
    EXPECT_EQ(t->first, "-180");
    EXPECT_EQ(t->second, "180");
    EXPECT_FALSE(LimitTexts(Track, {}, 0));
}

// Magnitude fits move outward to whole dB. -42.3..7.4 becomes -43..8, but -10.5..2.5 becomes
// -12..4, and a high of 1.5 becomes 2.
TEST(PlotZoom, AutoFitRules)
{
    auto m = FitMagnitude(7.4, -42.3);
    EXPECT_EQ(m.Lo, -43);
    EXPECT_EQ(m.Hi, 8);
    m = FitMagnitude(2.5, -10.5);
    EXPECT_EQ(m.Lo, -12);
    EXPECT_EQ(m.Hi, 4);
    m = FitMagnitude(1.5, 0);
    EXPECT_EQ(m.Hi, 2);

    // Unwrap fits land on multiples of 180 and always reach past the data: a high of 180 becomes
    // 360, a low of 0 becomes -180, and 1000..-500 becomes -540..1080. A narrow range still covers
    // -180..180.
    struct Case
    {
        double hi, lo, wantLo, wantHi;
    } unwrap[] = {{10, -10, -180, 180}, {180, 0, -180, 360}, {0, -180, -360, 180}, {1000, -500, -540, 1080}};
    for (const Case& c : unwrap) {
        const auto r = FitUnwrap(c.hi, c.lo);
        EXPECT_EQ(r.Lo, c.wantLo);
        EXPECT_EQ(r.Hi, c.wantHi);
    }
    // Extremes starts inverted (highest -30, lowest 30), so the first values taken replace both.
    // The -12..8 taken here fits to -20..10.
    Extremes e{-30, 30};
    e.take({-12, 8});
    auto g = FitGroupDelay(e.Highest, e.Lowest);
    EXPECT_EQ(g.Lo, -20);
    EXPECT_EQ(g.Hi, 10);
    e = {-30, 30};
    e.take({-50, -40});
    g = FitGroupDelay(e.Highest, e.Lowest);
    EXPECT_EQ(g.Lo, -60);
    EXPECT_EQ(g.Hi, -20);
    g = FitGroupDelay(-30, 30); // nothing scanned: the minimum stays below the maximum
    EXPECT_LT(g.Lo, g.Hi);
    g = FitGroupDelay(0, 0); // every array a single 0
    EXPECT_EQ(g.Lo, -10);
    EXPECT_EQ(g.Hi, 10);
}

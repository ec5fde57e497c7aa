// The kit's scroll bar driven with the mouse: arrow steps and their auto-repeat, bounds, the
// enabled flag and thumb drags.
#include "correction/plots/UCScrollV.h"

#include "controls/ControlStyle.h"
#include "tests/correction/plots/KitTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ControlStyle::px;

namespace {

struct Bar
{
    // Declared before the bar, so the timers are built before it and destroyed after it.
    ManualTimers timers;
    UCvScroll bar;
    Bar()
    {
        // The tests below bear out a top bound of 100, a start value of 0 and a 200 ms repeat
        // interval after the first 400 ms wait.
        bar.InitUCvScroll(100, 0, 0, true, 200);
        bar.show();
    }
    ManualTimer& timer() { return *timers.made.at(0); }
    // Three pixels in from the bottom edge, on the centre line, lands on the bottom arrow, as
    // three pixels below the top does for the top arrow.
    QPoint bottomArrow() const { return QPoint(bar.width() / 2, bar.height() - 3); }
    QPoint topArrow() const { return QPoint(bar.width() / 2, 3); }
    // The thumb's middle, with its top and height converted to pixels through px.
    QPoint thumb() const { return QPoint(bar.width() / 2, px(bar.thumbTop() + bar.thumbHeight() / 2)); }
};

// Takes the first argument of each emitted signal in emission order, so a test can compare the
// whole sequence of values.
std::vector<int> Values(const QSignalSpy& spy)
{
    std::vector<int> v;
    for (const auto& args : spy)
        v.push_back(args.at(0).toInt());
    return v;
}

} // namespace

TEST(UCScrollV, HeldArrowStepsAtOnceThenAfter400msThenEveryInterval)
{
    Bar b;
    QSignalSpy changed(&b.bar, &UCvScroll::ValueChanged);
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.bottomArrow());
    EXPECT_EQ(Values(changed), std::vector<int>{1});
    EXPECT_TRUE(b.bar.arrowShownPressed(0));
    ASSERT_TRUE(b.timer().isActive());
    EXPECT_EQ(b.timer().interval(), 400);
    // The first fire after 400 ms takes the value from 1 to 2, and the timer then switches to the
    // 200 ms interval.
    b.timer().fire();
    EXPECT_EQ(b.bar.ucmValue(), 2);
    EXPECT_EQ(b.timer().interval(), 200);
    // From 2, 98 more fires reach 100 and the bar stops its timer. The cap of 200 ends the loop
    // even if the timer never stops.
    for (int i = 0; i < 200 && b.timer().isActive(); ++i)
        b.timer().fire();
    EXPECT_EQ(b.bar.ucmValue(), 100);
    EXPECT_EQ(changed.count(), 100);
    EXPECT_FALSE(b.timer().isActive()); // stopped at the bound
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.bottomArrow());
    EXPECT_FALSE(b.bar.arrowShownPressed(0));
}

TEST(UCScrollV, ArrowAtOrOntoItsBoundStartsNoRepeat)
{
    Bar b;
    // At the bound, a press changes nothing but still shows the arrow pressed.
    b.bar.setUcmValue(100);
    QSignalSpy changed(&b.bar, &UCvScroll::ValueChanged);
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.bottomArrow());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(b.bar.arrowShownPressed(0));
    EXPECT_FALSE(b.timer().isActive());
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.bottomArrow());
    EXPECT_FALSE(b.bar.arrowShownPressed(0));

    // The top arrow stops at ucmMin: one step onto it, no repeat.
    b.bar.setUcmMin(5);
    // From 6, one step lands on ucmMin 5 and nothing repeats. A second press at 5 leaves the value
    // unchanged.
    b.bar.setUcmValue(6);
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.topArrow());
    EXPECT_EQ(Values(changed), std::vector<int>{5});
    EXPECT_FALSE(b.timer().isActive());
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.topArrow());
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.topArrow());
    EXPECT_EQ(b.bar.ucmValue(), 5);
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.topArrow());
}

TEST(UCScrollV, DisabledBarIgnoresPressesAndCodeSetsRaiseNothing)
{
    Bar b;
    QSignalSpy changed(&b.bar, &UCvScroll::ValueChanged);
    QSignalSpy dragged(&b.bar, &UCvScroll::ValueScrollChanged);
    b.bar.setUcmValue(50);
    // The thumb position at value 50 is kept, to show later that neither the presses nor the drag
    // moved it.
    const float top = b.bar.thumbTop();
    EXPECT_GT(top, b.bar.trackTop());
    b.bar.setUcmEnabled(false);
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.bottomArrow());
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.bottomArrow());
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.thumb());
    QTest::mouseMove(&b.bar, QPoint(b.bar.width() / 2, b.bar.height() - 20));
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, QPoint(b.bar.width() / 2, b.bar.height() - 20));
    EXPECT_EQ(b.bar.ucmValue(), 50);
    EXPECT_EQ(b.bar.thumbTop(), top);
    EXPECT_EQ(changed.count() + dragged.count(), 0);
    EXPECT_EQ(b.bar.thumbColour(), 0x606060u);
}

TEST(UCScrollV, ThumbDragReachesEveryPositionAndIgnoresSmallMoves)
{
    Bar b;
    b.bar.setUcmMin(5);
    b.bar.setUcmValue(10);
    QSignalSpy dragged(&b.bar, &UCvScroll::ValueScrollChanged);
    const QPoint start = b.thumb();
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, start);
    QTest::mouseMove(&b.bar, start + QPoint(0, 1)); // 15 units: a fifth of a position
    EXPECT_EQ(dragged.count(), 0);
    // Dragging to the very top reaches 0, below ucmMin's 5.
    QTest::mouseMove(&b.bar, QPoint(start.x(), 0));
    EXPECT_EQ(b.bar.ucmValue(), 0); // past ucmMin: a drag ignores it
    EXPECT_EQ(b.bar.thumbTop(), b.bar.trackTop());
    QTest::mouseMove(&b.bar, QPoint(start.x(), b.bar.height() + 50));
    EXPECT_EQ(b.bar.ucmValue(), 100);
    // Only two signals are emitted, one for each jump (to 0 and to 100), since each move lands
    // directly.
    EXPECT_EQ(dragged.count(), 2);
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, QPoint(start.x(), b.bar.height()));
    EXPECT_EQ(b.bar.thumbColour(), 0x505050u);
}

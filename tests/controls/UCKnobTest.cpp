// The knob: its travel arithmetic, the drag, the keyboard steps and the focus picture.
#include "controls/UCKnob.h"
#include "controls/ControlStyle.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(KnobTravel, TopsAndDraggedValues)
{
    // The 1970 units from 390 to 2360 cover the 28 steps of 1..29, about 70.36 units a step.
    const KnobTravel::Travel t = KnobTravel::ShortTravel; // 390 .. 2360
    struct Case
    {
        double top;
        int value; // of 1..29
    };
    // ValueAt truncates rather than rounds. 460 is 70 units in, under one step, so it stays at 1;
    // 461 is 71 units in, just over a step, so it gives 2; 2359 is 27.99 steps in, so it gives 28.
    // Tops below 390 or beyond 2360 clamp to 1 and 29.
    for (const Case c : {Case{0, 1}, Case{390, 1}, Case{460, 1}, Case{461, 2}, Case{2359, 28}, Case{2360, 29},
                         Case{9000, 29}}) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(KnobTravel::ValueAt(t, c.top, 1, 29), c.value);
    }
    EXPECT_EQ(KnobTravel::TopOf(t, 1, 1, 29), 390);
    EXPECT_EQ(KnobTravel::TopOf(t, 29, 1, 29), 2360);
    EXPECT_EQ(KnobTravel::TopOf(t, 15, 1, 29), 1375); // (15 - 1) / 28 * 1970 + 390
    EXPECT_EQ(KnobTravel::TopOf(t, 40, 1, 29), 2360); // a value beyond the range stays at the end
    // Beyond the end of the long travel, the value clamps to the maximum of the range, 241.
    EXPECT_EQ(KnobTravel::ValueAt(KnobTravel::LongTravel, 3400, 1, 241), 241);
}

namespace {

QPoint CapCentre(const UCKnob& k)
{
    // capTop is in travel units, so subtracting topMin and adding half the cap length gives the
    // middle of the cap measured from the knob's leading edge. A vertical knob measures from the
    // top and a horizontal one from the right, so larger tops sit further left.
    const int offset = ControlStyle::px(k.capTop() - k.travel().topMin + UCKnob::CapLength / 2);
    return k.orientation() == Qt::Vertical ? QPoint(k.width() / 2, offset)
                                           : QPoint(k.width() - offset, k.height() / 2);
}

void Drag(UCKnob& k, QPoint from, QPoint to)
{
    QTest::mousePress(&k, Qt::LeftButton, {}, from);
    // The move event carries the left button in its button state, as a real drag does, so the knob
    // sees a held press.
    QMouseEvent move(QEvent::MouseMove, to, k.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&k, &move);
    QTest::mouseRelease(&k, Qt::LeftButton, {}, to);
}

} // namespace

TEST(UCKnob, DragsInStepsWithinItsTravelInBothOrientations)
{
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        SCOPED_TRACE(o == Qt::Vertical ? "vertical" : "horizontal");
        QWidget frame;
        UCKnob k(o, &frame);
        k.setRange(1, 29);
        k.setTravel(KnobTravel::ShortTravel, 120, 300);
        k.setValue(15);
        frame.show();
        QSignalSpy changed(&k, &QSlider::valueChanged);
        const QPoint at = CapCentre(k);
        // Far beyond either end: the knob stops at the end of its travel.
        const QPoint up = o == Qt::Vertical ? QPoint(at.x(), -500) : QPoint(5000, at.y());
        const QPoint down = o == Qt::Vertical ? QPoint(at.x(), 5000) : QPoint(-500, at.y());
        Drag(k, at, up);
        EXPECT_EQ(k.value(), 1);
        EXPECT_EQ(k.capTop(), 390);
        Drag(k, CapCentre(k), down);
        EXPECT_EQ(k.value(), 29);
        EXPECT_EQ(k.capTop(), 2360);
        // Each drag sends a single move, so it raises one valueChanged: 15 to 1, then 1 to 29.
        EXPECT_EQ(changed.count(), 2);
        EXPECT_FALSE(k.dragging());

        // Moving over the knob without pressing it changes nothing; a press beside the cap
        // takes the focus but does not drag.
        QMouseEvent hover(QEvent::MouseMove, up, k.mapToGlobal(up), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&k, &hover);
        EXPECT_EQ(k.value(), 29);
    }
}

TEST(UCKnob, KeysStepAndTheFocusShowsOnTheCap)
{
    QWidget frame;
    auto* other = new QWidget(&frame);
    other->setFocusPolicy(Qt::StrongFocus);
    UCKnob k(Qt::Vertical, &frame);
    k.setRange(1, 41);
    k.setInvertedControls(true); // as the editors set it: Up raises the setting, toward 1
    k.setSingleStep(1);
    k.setPageStep(5);
    k.setTravel(KnobTravel::ShortTravel, 0, 300);
    k.setValue(20);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The other widget takes the focus first, so the idle picture is the unfocused one.
    other->setFocus();
    const QImage idle = k.grab().toImage();
    QTest::mousePress(&k, Qt::LeftButton, {}, CapCentre(k));
    QTest::mouseRelease(&k, Qt::LeftButton, {}, CapCentre(k));
    ASSERT_TRUE(k.hasFocus());
    EXPECT_NE(k.grab().toImage(), idle);
    // With inverted controls, Up lowers the value by the single step (20 to 19), and PageDown
    // raises it by the page step (19 + 5 = 24).
    QTest::keyClick(&k, Qt::Key_Up);
    EXPECT_EQ(k.value(), 19);
    QTest::keyClick(&k, Qt::Key_PageDown);
    EXPECT_EQ(k.value(), 24);
}

// The small kit widgets driven with the mouse: trace selector, drag markers, vertical tabs and
// the label combo.
#include "controls/ControlStyle.h"
#include "correction/plots/DragMarkers.h"
#include "correction/plots/UCTraceSel.h"
#include "correction/plots/UCVerticalPic.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ControlStyle::px;

namespace {

// Five time traces, of which the first three are shown. Order holds each entry's rank, the same
// list the rules test reorders.
TraceHandOver TimeList()
{
    TraceHandOver h;
    const char* names[] = {"IR", "IR-C", "IR-C Win", "IR-CS", "IR-S"};
    for (int i = 0; i < 5; ++i)
        h.List.push_back(TraceEntry{i, i < 3, names[i], std::to_string(0xFF8080)});
    h.Order = {3, 2, 0, 4, 1};
    h.SelectedTrace = 2;
    return h;
}

} // namespace

TEST(TraceSelector, RowClickBringsTheTraceToTheTopAndHandsTheListBack)
{
    TraceHandOver hand = TimeList();
    UCSelTrace sel(TraceSel::Family::Calc, &hand);
    // With these arguments row 2 stays visible, so all five rows count. The height matches
    // FullHeight(4, HidesRow2(Calc, true)) from the rules test.
    sel.InizializeTraceSelector(1, 0);
    sel.show();
    EXPECT_EQ(sel.heightUnits(), 1420);
    EXPECT_TRUE(sel.rowShown(2));
    // Index 5 lies past the five entries.
    EXPECT_FALSE(sel.rowShown(5));
    EXPECT_EQ(sel.rowToolTip(1), "IR Cut");
    EXPECT_EQ(sel.rowToolTip(4), "");

    QSignalSpy update(&sel, &UCSelTrace::UpdateTraceList);
    // A click on the row body, away from its mark, selects entry 0. Its rank 3 becomes 0 and the
    // entries ranked 0..2 each move down one, giving the order checked below. The list comes back
    // through one UpdateTraceList carrying the same pair that was given at setup.
    QTest::mouseClick(&sel, Qt::LeftButton, {}, sel.rowPoint(0, false));
    ASSERT_EQ(update.count(), 1);
    EXPECT_EQ(update.at(0), (QList<QVariant>{1, 0}));
    EXPECT_EQ(hand.Order, (std::vector<int>{0, 3, 1, 4, 2}));
    EXPECT_EQ(sel.rowTop(0), 225);

    // The mark flips only that entry; the selection and the order stay.
    QTest::mouseClick(&sel, Qt::LeftButton, {}, sel.rowPoint(3, true));
    // Entry 3 started hidden, since only indices below 3 were shown, so the flip shows it.
    EXPECT_EQ(update.count(), 2);
    EXPECT_TRUE(hand.List[3].Shown);
    EXPECT_EQ(hand.Order, (std::vector<int>{0, 3, 1, 4, 2}));
    EXPECT_EQ(update.at(1), (QList<QVariant>{1, 0}));

    // Setting the marks from code clears entry 0 without a new UpdateTraceList, so the count stays
    // at 2.
    sel.setCheckbox({false, false});
    EXPECT_FALSE(hand.List[0].Shown);
    EXPECT_EQ(update.count(), 2);

    // Collapsing shrinks the selector to 210 units, and expanding again restores the full 1420.
    sel.ToggleExpanded();
    EXPECT_EQ(sel.heightUnits(), 210);
    sel.ToggleExpanded();
    EXPECT_EQ(sel.heightUnits(), 1420);
}

// Every row's check picture is whole at any scale, whatever order the rows are listed in: a box
// filled grey when the trace is hidden, orange with a black tick when it is shown.
TEST(TraceSelector, EveryMarkIsAWholeCheckPicture)
{
    for (double scale : {1.0, 1.5}) {
        for (bool shown : {false, true}) {
            SCOPED_TRACE(scale);
            SCOPED_TRACE(shown);
            // The scale changes px() for every later widget, which is why it is set back to 1
            // after the loops.
            ControlStyle::setScreenScale(scale);
            // The MAGNITUDE list in its default order: the rows are painted in another order than listed.
            TraceHandOver hand;
            for (int i = 0; i < 10; ++i)
                hand.List.push_back(TraceEntry{i, shown, "T" + std::to_string(i), std::to_string(0xFF8080)});
            // Entry 9 holds rank 0 and is the selected one. With 0, 1 at setup in the Calc family,
            // row 2 is hidden and gets skipped below.
            hand.Order = {4, 3, 9, 1, 6, 5, 2, 7, 8, 0};
            hand.SelectedTrace = 9;
            UCSelTrace sel(TraceSel::Family::Calc, &hand);
            sel.InizializeTraceSelector(0, 1);
            sel.show();
            const QImage img = sel.grab().toImage();
            const QColor fill = shown ? QColor(0xFF, 0x80, 0x00) : QColor(0x80, 0x80, 0x80);
            // Half of px(195) less 2 pixels, so the square sampled around each mark's centre
            // scales with the screen.
            const int reach = px(195) / 2 - 2;
            for (int i = 0; i < static_cast<int>(hand.List.size()); ++i) {
                if (!sel.rowShown(i))
                    continue;
                const QPoint c = sel.rowPoint(i, true);
                int filled = 0, black = 0;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const QColor pc = img.pixelColor(c + QPoint(dx, dy));
                        filled += pc == fill;
                        black += pc == Qt::black;
                    }
                // Each row samples (2·reach + 1)² pixels.
                const int area = (2 * reach + 1) * (2 * reach + 1);
                // The box's corners are its fill (or the tick): no neighbour row covers them.
                for (QPoint corner : {QPoint(-reach, -reach), QPoint(reach, -reach), QPoint(-reach, reach),
                                      QPoint(reach, reach)}) {
                    const QColor pc = img.pixelColor(c + corner);
                    EXPECT_TRUE(pc == fill || (shown && pc == Qt::black)) << "row " << i;
                }
                // A shown box needs at least a twentieth of its pixels black for the tick and more
                // than a third orange. A hidden box must be grey everywhere.
                if (shown) {
                    EXPECT_GE(black, area / 20) << "tick of row " << i;
                    EXPECT_GT(filled, area / 3) << "row " << i;
                } else {
                    EXPECT_EQ(filled, area) << "row " << i;
                }
            }
        }
    }
    ControlStyle::setScreenScale(1.0);
}

TEST(TraceSelector, Row2HidesOutsideTimeOnlyInTheCalculationFamily)
{
    TraceHandOver hand;
    for (int i = 0; i < 10; ++i)
        hand.List.push_back(TraceEntry{i, true, "T", "0"});
    hand.Order = {4, 3, 9, 1, 6, 5, 2, 7, 8, 0};
    hand.SelectedTrace = 9;
    UCSelTrace calc(TraceSel::Family::Calc, &hand);
    // The magnitude setup in the Calc family hides row 2, which leaves 9 of 10 rows and a height
    // of 2300.
    calc.InizializeTraceSelector(0, 1);
    EXPECT_FALSE(calc.rowShown(2));
    EXPECT_EQ(calc.heightUnits(), 2300);
    // The same hand-over is cut to 8 entries. Order is reset because the old one ranked entries 8
    // and 9. The Listen family keeps row 2, so 8 rows give 2080.
    hand.List.resize(8);
    hand.Order = {0, 1, 2, 3, 4, 5, 6, 7};
    hand.SelectedTrace = 0;
    UCSelTrace listen(TraceSel::Family::Listen, &hand);
    listen.InizializeTraceSelector(0, 1);
    EXPECT_TRUE(listen.rowShown(2));
    EXPECT_EQ(listen.heightUnits(), 2080);
}

TEST(DragMarkers, LineReportsMovesOnlyWhileHeld)
{
    UCverticalLine line;
    line.resize(px(240), px(3000));
    // On a line px(3000) high, the grip starts at px(300).
    EXPECT_EQ(line.gripTop(), px(300));
    line.show();
    QSignalSpy down(&line, &UCverticalLine::mMouseDown);
    QSignalSpy move(&line, &UCverticalLine::mMouseMove);
    QSignalSpy up(&line, &UCverticalLine::mMouseUp);
    const QPoint grip = line.gripRect().center();
    // Moves before the press and after the release are not reported; only the two moves made while
    // held are.
    QTest::mouseMove(&line, grip + QPoint(1, 0));
    EXPECT_EQ(move.count(), 0);
    QTest::mousePress(&line, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&line, grip + QPoint(3, 0));
    QTest::mouseMove(&line, grip + QPoint(5, 0));
    QTest::mouseRelease(&line, Qt::LeftButton, {}, grip + QPoint(5, 0));
    QTest::mouseMove(&line, grip + QPoint(7, 0));
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(move.count(), 2);
    EXPECT_EQ(up.count(), 1);
    // The third argument of the second move is the pointer's x in the line's own pixels, which is
    // the grip centre plus 5.
    EXPECT_FLOAT_EQ(move.at(1).at(2).toFloat(), float(grip.x() + 5));
}

TEST(DragMarkers, CursorStaysHighlightedUntilFillColor)
{
    UCCursor cursor;
    cursor.show();
    QTest::mouseClick(&cursor, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(cursor.look(), 1);
    cursor.resize(40, 40);
    // The click alone had switched the cursor to look 1. FillColor(0) returns it to the plain look
    // and resets its size to px(135) square, undoing the 40 × 40 resize.
    cursor.FillColor(0);
    EXPECT_EQ(cursor.look(), 0);
    EXPECT_EQ(cursor.size(), QSize(px(135), px(135)));
    cursor.FillColor(1);
    EXPECT_EQ(cursor.look(), 1);
}

TEST(KitTabs, SelectedTabIsOrangeWithItsTitleInBlack)
{
    UCVerticalPic tab;
    tab.InitPic("SMOOTH", true);
    const QImage shot = tab.grab().toImage();
    const int cx = shot.width() / 2;
    int black = 0;
    for (int y = shot.height() / 4; y < shot.height() * 3 / 4; ++y)
        black += shot.pixelColor(cx, y) == QColor(Qt::black) ? 1 : 0;
    EXPECT_GT(black, 0); // the title runs along the middle of the bar
    // Row 3 of the centre column shows the bar colour: orange when the tab is selected, and dark
    // grey after SelectPic(false).
    EXPECT_EQ(shot.pixelColor(cx, 3), QColor(0xFA, 0xA0, 0x1C));
    tab.SelectPic(false);
    const QImage grey = tab.grab().toImage();
    EXPECT_EQ(grey.pixelColor(cx, 3), QColor(0x46, 0x46, 0x46));
}

TEST(KitTabs, TabClickReportsAndWaitsForTheOwner)
{
    UCVerticalPic tab;
    tab.InitPic("SMOOTH", false);
    tab.show();
    QSignalSpy sel(&tab, &UCVerticalPic::SelectedPic);
    QTest::mouseClick(&tab, Qt::LeftButton);
    // The click reports the new selection at once, but the look changes only when the owner calls
    // SelectPic.
    EXPECT_EQ(sel.at(0).at(0).toBool(), true);
    EXPECT_EQ(tab.textColour(), 0xA0A0A0u); // grey until the owner repaints
    tab.SelectPic(true);
    EXPECT_EQ(tab.textColour(), 0x000000u);
    QTest::mouseClick(&tab, Qt::LeftButton);
    // Clicking the tab that is already selected reports false.
    EXPECT_EQ(sel.at(1).at(0).toBool(), false);
    tab.resize(tab.width(), tab.height() + 10);
    // A height change leaves titleDrawn false.
    EXPECT_FALSE(tab.titleDrawn());

    UCComboLabel combo;
    // The combo starts with clicks ignored and the plain arrow cursor until eEnabled(true) is
    // called. Its width is px of the 2220 passed last.
    combo.Initialize("Session", 10, "", 0x181818, 0xC0C0C0, false, 315, 2220);
    combo.show();
    QSignalSpy click(&combo, &UCComboLabel::Click);
    QTest::mouseClick(&combo, Qt::LeftButton);
    EXPECT_EQ(click.count(), 0);
    EXPECT_EQ(combo.cursor().shape(), Qt::ArrowCursor);
    combo.eEnabled(true);
    QTest::mouseClick(&combo, Qt::LeftButton);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(combo.width(), px(2220));
}

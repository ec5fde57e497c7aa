// The editing handles on a real calculation plot: laid over its picture, shown when the user shows
// the "Target" trace in the plot's selector, dragged through the plot's own drag timer.
#include "correction/plots/HandleAttach.h"

#include "correction/plots/HandleFrame.h"
#include "correction/plots/PlotSelectorLink.h"
#include "correction/plots/UCPlot.h"
#include "correction/plots/UCTraceSel.h"
#include "tests/correction/plots/CalcPlotFixture.h"
#include "tests/support/WaitFor.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace CorrPlot;

TEST(HandleAttach, TargetBandDraggedOnACalculationPlot)
{
    CalcPlotFixture calc;
    UCPlot& plot = calc.plot;
    UCSelTrace* selector = calc.selector;
    ASSERT_NE(selector, nullptr);

    HandleContext ctx;
    GridRowTables gridRows;
    ctx.rows = &gridRows;
    gridRows.TargetPeqRows.Rows[0] = GridRow{1000.0, 3.0, 1.0, true, true, true};
    gridRows.TargetPeqRows.LastRow = 0;
    CalcEditFrame* frame = HandleAttach::Attach(plot, ctx);
    plot.resize(1084, 341);
    plot.show();
    plot.setUcPlotEnabled(true);
    EXPECT_EQ(frame->size(), plot.picture()->size());

    plot.setUcShowCursor(true);
    HandleSpot* h = frame->peqHandle(0, 0);
    // The handle follows the "Target" trace as the user shows and hides it in the selector.
    const bool shownAtStart = plot.traceList(Magnitude)[4].Shown;
    EXPECT_EQ(h->isVisible(), shownAtStart);
    QTest::mouseClick(selector, Qt::LeftButton, {}, selector->rowPoint(4, true));
    EXPECT_EQ(h->isVisible(), !shownAtStart);
    EXPECT_EQ(HandleAttach::InternalScaleMode(plot, ctx), shownAtStart ? -1 : 0);
    if (shownAtStart)
        QTest::mouseClick(selector, Qt::LeftButton, {}, selector->rowPoint(4, true));
    ASSERT_TRUE(h->isVisible());
    EXPECT_EQ(HandleAttach::InternalScaleMode(plot, ctx), 0);
    // The handle stands on the plot's own frequency axis.
    const AxisMap::FreqAxis axis = plot.mapping().freqAxis(CorrPlot::Log, plot.mapping().PlotWidthPx);
    EXPECT_EQ(h->x() + frame->HandleHalfSize(), int(CorrPlot::Round(axis.toPixel(1000), 0)));

    QSignalSpy values(frame, &CalcEditFrame::SendPEQ);
    QTest::mousePress(h, Qt::LeftButton, {}, {4, 4});
    EXPECT_TRUE(plot.readoutVisible());
    QTest::mouseMove(h, {24, 4});
    EXPECT_TRUE(WaitFor([&] { return !values.isEmpty(); })); // the plot's drag timer
    QTest::mouseRelease(h, Qt::LeftButton, {}, {24, 4});
    ASSERT_EQ(values.count(), 1);
    const double x = CorrPlot::Round(axis.toPixel(1000), 0) + 20;
    EXPECT_EQ(values.at(0).at(1).toDouble(), CorrPlot::Round(axis.toFreq(x), 1));
    EXPECT_FALSE(plot.readoutVisible());

    // Away from the handles the picture still takes the pointer (its hover read-out).
    QTest::mouseMove(frame, QPoint(frame->width() / 3, frame->height() - 20));
    EXPECT_TRUE(plot.readoutVisible());
    EXPECT_TRUE(plot.readoutText().startsWith("y:")) << plot.readoutText().toStdString();
}

// The handles pass under the trace selector: a click on the selector reaches it even where a range
// line or a grip lies beneath.
TEST(HandleAttach, HandlesStayUnderTheTraceSelector)
{
    QTemporaryDir dir;
    PlotFamilyContext pctx{Family::Calculation};
    pctx.LayoutFolder = dir.path().toStdString();
    UCPlot plot(pctx);
    const FamilyDescription& d = Describe(Family::Calculation);
    plot.InitCurve(d.HighestCurve[0], d.HighestCurve[1], d.HighestCurve[2], d.HighestCurve[3],
                   d.HighestCurve[4]);
    plot.InitPlot(0, Magnitude, false);
    UCSelTrace* selector = AttachTraceSelector(plot);
    HandleContext ctx;
    CalcEditFrame* frame = HandleAttach::Attach(plot, ctx);
    plot.resize(1084, 341);
    plot.show();
    plot.setUcPlotEnabled(true);
    // After a redraw and a new size as well.
    for (int round = 0; round < 2; ++round) {
        QWidget* pic = plot.picture();
        const QPoint inside = selector->geometry().center();
        QWidget* hit = pic->childAt(inside);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == selector || selector->isAncestorOf(hit));
        EXPECT_FALSE(hit == frame || frame->isAncestorOf(hit));
        plot.resize(900, 300);
        plot.setUcPlotType(Time);
    }
}

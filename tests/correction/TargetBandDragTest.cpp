// A target band's handle dragged on a calculation plot reaches the engine through the PEQ grid's
// panel: one plot with its handles, the panel and the engine, no wizard and no amplifier.
#include "correction/design/PanelPeqGrid.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleAttach.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/UCPlot.h"
#include "correction/plots/UCTraceSel.h"
#include "correction/state/AeqEngine.h"
#include "correction/state/WizardState.h"
#include "tests/correction/plots/CalcPlotFixture.h"
#include "tests/support/WaitFor.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace CorrPlot;

TEST(TargetBandDrag, AHandleDragMovesTheBandInTheRowAndTheEngine)
{
    CalcPlotFixture calc;
    UCPlot& plot = calc.plot;
    UCSelTrace* selector = calc.selector;
    ASSERT_NE(selector, nullptr);

    // One committed band at 1000 Hz, +3 dB, Q 1.
    WizardState state;
    state.Rows.TargetPeqRows.Rows[0] = GridRow{"1000", "3", "1", true, true, false};
    state.Rows.TargetPeqRows.LastRow = 0;
    state.Settings.Target.Peq[0] = {true, 0, 1000, 3, 1};
    HandleContext ctx;
    ctx.rows = &state.Rows;
    AeqEngine engine;
    QWidget panelBody;
    CalcEditFrame* frame = HandleAttach::Attach(plot, ctx);
    const std::array<UCPlot*, 3> plots{&plot, nullptr, nullptr};
    const std::array<CalcEditFrame*, 3> frames{frame, nullptr, nullptr};
    PanelPeqGrid panel(&panelBody, PanelPeqGrid::Target, state, engine, ctx, plots, frames);
    panel.ConnectPlots();
    emit panel.grid()->SendItemSelect(0); // the band picked in the grid: its handle shows
    plot.resize(1084, 341);
    plot.show();
    plot.setUcPlotEnabled(true);
    plot.setUcShowCursor(true);
    // The handles show with the "Target" trace, as the user shows it in the selector.
    if (!plot.traceList(Magnitude)[4].Shown)
        QTest::mouseClick(selector, Qt::LeftButton, {}, selector->rowPoint(4, true));
    HandleSpot* h = frame->peqHandle(0, 0);
    ASSERT_TRUE(h->isVisible());

    QTest::mousePress(h, Qt::LeftButton, {}, {4, 4});
    QTest::mouseMove(h, {24, 4});
    ASSERT_TRUE(WaitFor([&] { return engine.settings().Target.Peq[0].Frequency > 1000; })); // the drag timer
    QTest::mouseRelease(h, Qt::LeftButton, {}, {24, 4});

    const aeq::PeqFilterParams& sent = engine.settings().Target.Peq[0];
    EXPECT_DOUBLE_EQ(sent.Gain, 3);
    EXPECT_DOUBLE_EQ(sent.Q, 1);
    EXPECT_EQ(state.Settings.Target.Peq[0], sent);
    // The row and the grid show the dragged band in whole hertz.
    const GridRow& row = state.Rows.TargetPeqRows.Rows[0];
    EXPECT_EQ(row.Col1, QString::number(std::round(sent.Frequency)).toStdString());
    EXPECT_EQ(panel.grid()->cellText(0, 1), QString::fromStdString(row.Col1));
}

// The grid shows the state's row table itself: a drag, a refill and a clear change the table once,
// and the grid's rows are that table's rows throughout (no second copy that can drift).
TEST(TargetBandDrag, TheGridIsAViewOfTheStateRowTable)
{
    CalcPlotFixture calc;
    UCPlot& plot = calc.plot;
    UCSelTrace* selector = calc.selector;
    ASSERT_NE(selector, nullptr);

    WizardState state;
    GridRowTable& table = state.Rows.TargetPeqRows;
    table.Rows[0] = GridRow{"100", "-2", "2", true, true, false};
    table.Rows[1] = GridRow{"1000", "3", "1", true, true, false};
    table.LastRow = 1;
    state.Settings.Target.Peq[0] = {true, 0, 100, -2, 2};
    state.Settings.Target.Peq[1] = {true, 0, 1000, 3, 1};
    HandleContext ctx;
    ctx.rows = &state.Rows;
    AeqEngine engine;
    QWidget panelBody;
    CalcEditFrame* frame = HandleAttach::Attach(plot, ctx);
    const std::array<UCPlot*, 3> plots{&plot, nullptr, nullptr};
    const std::array<CalcEditFrame*, 3> frames{frame, nullptr, nullptr};
    PanelPeqGrid panel(&panelBody, PanelPeqGrid::Target, state, engine, ctx, plots, frames);
    panel.ConnectPlots();
    GridTab& grid = *panel.grid();
    const auto gridIsTable = [&] {
        for (int i = 0; i <= table.MaxRow; ++i)
            if (grid.row(i) != table.Rows[std::size_t(i)] ||
                grid.rowShown(i) != (i == 0 || table.Rows[i].Used) ||
                grid.cellText(i, 1).toStdString() != (grid.rowShown(i) ? table.Rows[i].Col1 : std::string()))
                return false;
        return true;
    };
    EXPECT_TRUE(gridIsTable());

    emit grid.SendItemSelect(1);
    plot.resize(1084, 341);
    plot.show();
    plot.setUcPlotEnabled(true);
    plot.setUcShowCursor(true);
    if (!plot.traceList(Magnitude)[4].Shown)
        QTest::mouseClick(selector, Qt::LeftButton, {}, selector->rowPoint(4, true));
    HandleSpot* h = frame->peqHandle(0, 1);
    ASSERT_TRUE(h->isVisible());
    const int startX = h->x();
    QTest::mousePress(h, Qt::LeftButton, {}, {4, 4});
    QTest::mouseMove(h, {24, 4});
    ASSERT_TRUE(WaitFor([&] { return engine.settings().Target.Peq[1].Frequency > 1000; }));
    QTest::mouseRelease(h, Qt::LeftButton, {}, {24, 4});

    // The band's one row shows in the grid, and the handle stands where the row puts it.
    EXPECT_EQ(table.Rows[1].Col1,
              QString::number(std::round(state.Settings.Target.Peq[1].Frequency)).toStdString());
    EXPECT_TRUE(gridIsTable());
    EXPECT_GT(h->x(), startX);
    EXPECT_EQ(table.Rows[0], (GridRow{"100", "-2", "2", true, true, false}));

    // Showing the rows again (as a preset or a restored state does) keeps the table's rows, with
    // none selected.
    GridRowTable before = table;
    for (GridRow& r : before.Rows)
        r.Selected = false;
    panel.ShowRows();
    EXPECT_EQ(table.Rows, before.Rows);
    EXPECT_TRUE(gridIsTable());

    // An emptied table leaves the first row standing in the grid, empty, but unused in the table.
    panel.Clear();
    EXPECT_FALSE(table.Rows[0].Used);
    EXPECT_TRUE(grid.rowShown(0));
    EXPECT_FALSE(grid.rowShown(1));
    EXPECT_TRUE(gridIsTable());
}

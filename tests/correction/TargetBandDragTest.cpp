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

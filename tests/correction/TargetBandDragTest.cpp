// A target band's handle dragged on a calculation plot reaches the engine through the PEQ grid's
// panel: one plot with its handles, the panel and the engine, no wizard and no amplifier.
#include "correction/design/PanelPeqGrid.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleAttach.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/UCPlot.h"
#include "correction/plots/UCTraceSel.h"
#include "correction/state/AeqEngine.h"
#include "tests/correction/plots/CalcPlotFixture.h"
#include "tests/support/WaitFor.h"

#include <QTest>

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace CorrPlot;

namespace {

// One calculation plot with its handles, the target's PEQ grid panel over a model whose rows hold
// the given committed bands (frequency, gain, Q), and the engine, asked for a design of the model's
// request at every edit as the wizard's design road does.
struct TargetPeqBench
{
    CalcPlotFixture calc;
    WizardModel model;
    const WizardState& state = model.state();
    HandleContext ctx;
    AeqEngine engine;
    WizardModel::Subscription requests = model.listen([this](const WizardModel::Change& c) {
        if (c.What == WizardModel::Part::Settings)
            engine.request(model.request());
    });
    QWidget panelBody;
    CalcEditFrame* frame = nullptr;
    std::array<UCPlot*, 3> plots{};
    std::array<CalcEditFrame*, 3> frames{};
    std::unique_ptr<PanelPeqGrid> panel;

    explicit TargetPeqBench(const std::vector<std::array<double, 3>>& bands)
    {
        // The rows alone: the bands the engine gets are read from them.
        model.editRows(&GridRowTables::TargetPeqRows, [&](GridRowTable& t) {
            for (std::size_t i = 0; i < bands.size(); ++i) {
                const auto [f, g, q] = bands[i];
                t.Rows[i] = GridRow{f, g, q, true, true, false};
            }
            t.LastRow = int(bands.size()) - 1;
        });
        ctx.rows = &state.Rows;
        frame = HandleAttach::Attach(calc.plot, ctx);
        plots = {&calc.plot, nullptr, nullptr};
        frames = {frame, nullptr, nullptr};
        panel = std::make_unique<PanelPeqGrid>(&panelBody, PanelPeqGrid::Target, model, ctx, plots, frames);
        panel->ConnectPlots();
    }

    // Picks the band in the grid and shows the plot with the "Target" trace, as the user does; the
    // band's handle.
    HandleSpot* showHandle(int band)
    {
        emit panel->grid()->SendItemSelect(band);
        UCPlot& plot = calc.plot;
        plot.resize(1084, 341);
        plot.show();
        plot.setUcPlotEnabled(true);
        plot.setUcShowCursor(true);
        if (!plot.traceList(Magnitude)[4].Shown)
            QTest::mouseClick(calc.selector, Qt::LeftButton, {}, calc.selector->rowPoint(4, true));
        return frame->peqHandle(0, band);
    }
};

} // namespace

TEST(TargetBandDrag, AHandleDragMovesTheBandInTheRowAndTheEngine)
{
    // One committed band at 1000 Hz, +3 dB, Q 1.
    TargetPeqBench bench({{1000, 3, 1}});
    ASSERT_NE(bench.calc.selector, nullptr);
    const WizardState& state = bench.state;
    AeqEngine& engine = bench.engine;
    PanelPeqGrid& panel = *bench.panel;
    HandleSpot* h = bench.showHandle(0);
    ASSERT_TRUE(h->isVisible());

    QTest::mousePress(h, Qt::LeftButton, {}, {4, 4});
    QTest::mouseMove(h, {24, 4});
    ASSERT_TRUE(WaitFor([&] { return engine.settings().Target.Peq[0].Frequency > 1000; })); // the drag timer
    QTest::mouseRelease(h, Qt::LeftButton, {}, {24, 4});

    const aeq::PeqFilterParams& sent = engine.settings().Target.Peq[0];
    EXPECT_DOUBLE_EQ(sent.Gain, 3);
    EXPECT_DOUBLE_EQ(sent.Q, 1);
    EXPECT_EQ(DesignRequest(state).Target.Peq[0], sent);
    // The row and the grid show the dragged band in whole hertz.
    const GridRow& row = state.Rows.TargetPeqRows.Rows[0];
    EXPECT_EQ(row.Col1, std::round(sent.Frequency));
    EXPECT_EQ(panel.grid()->cellText(0, 1),
              QString::fromStdString(GridCells::Text(GridColumn::Number, row.Col1)));
    // The engine designs the band the row holds, not a finer one beside it.
    EXPECT_EQ(row.Col1, sent.Frequency);
    EXPECT_EQ(row.Col2, sent.Gain);
}

// The grid shows the state's row table itself: a drag, a refill and a clear change the table once,
// and the grid's rows are that table's rows throughout (no second copy that can drift).
TEST(TargetBandDrag, TheGridIsAViewOfTheStateRowTable)
{
    TargetPeqBench bench({{100, -2, 2}, {1000, 3, 1}});
    ASSERT_NE(bench.calc.selector, nullptr);
    const WizardState& state = bench.state;
    AeqEngine& engine = bench.engine;
    PanelPeqGrid& panel = *bench.panel;
    const GridRowTable& table = state.Rows.TargetPeqRows;
    GridTab& grid = *panel.grid();
    const auto gridIsTable = [&] {
        for (int i = 0; i <= table.MaxRow; ++i)
            if (grid.row(i) != table.Rows[std::size_t(i)] ||
                grid.rowShown(i) != (i == 0 || table.Rows[i].Used) ||
                grid.cellText(i, 1).toStdString() !=
                    (grid.rowShown(i) ? GridCells::Text(GridColumn::Number, table.Rows[i].Col1)
                                      : std::string()))
                return false;
        return true;
    };
    EXPECT_TRUE(gridIsTable());

    HandleSpot* h = bench.showHandle(1);
    ASSERT_TRUE(h->isVisible());
    const int startX = h->x();
    QTest::mousePress(h, Qt::LeftButton, {}, {4, 4});
    QTest::mouseMove(h, {24, 4});
    ASSERT_TRUE(WaitFor([&] { return engine.settings().Target.Peq[1].Frequency > 1000; }));
    QTest::mouseRelease(h, Qt::LeftButton, {}, {24, 4});

    // The band's one row shows in the grid, and the handle stands where the row puts it.
    EXPECT_EQ(table.Rows[1].Col1, std::round(DesignRequest(state).Target.Peq[1].Frequency));
    EXPECT_TRUE(gridIsTable());
    EXPECT_GT(h->x(), startX);
    EXPECT_EQ(table.Rows[0], (GridRow{100.0, -2.0, 2.0, true, true, false}));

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

// The SMOOTHING panel.
#include "correction/design/PanelSmoothing.h"

#include "controls/ControlStyle.h"
#include "core/NumberText.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/kit/WizardPanel.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleContext.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/ModAEQTabGrid.h"
#include "correction/plots/UCPlot.h"

#include <QLabel>

#include <cmath>

// Two identical sides are built, magnitude (0) then phase (1). Each is a caption and a grid over
// its own model table, and each grid signal is routed with its side captured.
PanelSmoothing::PanelSmoothing(WizardPanel& panel, WizardModel& model, HandleContext& handles,
                               const std::array<CorrPlot::UCPlot*, 3>& plots,
                               const std::array<CalcEditFrame*, 3>& frames)
    : QObject(&panel), panel_(panel), model_(model), handles_(handles), plots_(plots), frames_(frames)
{
    for (int side = 0; side < 2; ++side) {
        labels_[static_cast<std::size_t>(side)] = PanelWidgets::Label(
            panel.body(), QString::fromLatin1(side == 0 ? "MAGN" : "PHASE"), 120, 330, 1500, 0xC0C0C0, true);
        auto* g = new GridTab(panel.body());
        g->InitGrid(30, "START", "STOP", "OCT", 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, side,
                    "Start Frequency [Hz]", "Stop Frequency [Hz]", "Smoothing [Oct]", true);
        grids_[static_cast<std::size_t>(side)] = g;
        // A table with no row (a first run) starts with the whole band unsmoothed: the grid's
        // first row and the engine's ranges are then one and the same range.
        keepFullBandRow(side);
        // The grid is shown the table only after the full-band row is in place.
        g->viewTable(model_, table(side));
        connect(g, &GridTab::CurveChanged, this,
                [this, side](int item, const GridRow& row) { CurveChanged(side, item, row); });
        connect(g, &GridTab::SendItemSelect, this, [this, side](int item) { ItemSelected(side, item); });
        connect(g, &GridTab::SendAddRow, this, [this, side] { AddRow(side); });
        connect(g, &GridTab::SendRemoveRow, this, [this, side] { RemoveRow(side); });
        connect(g, &GridTab::AutoSizeGrid, this, &PanelSmoothing::LayoutSmoothingPanel);
    }
    LayoutSmoothingPanel();
}

void PanelSmoothing::keepFullBandRow(int side)
{
    // highestUsed() below 0 means no row is used. Changed = -1 leaves no row selected.
    if (rows(side).highestUsed() < 0) {
        editRows(side, [](GridRowTable& t) {
            setFullBandRow(t);
            t.Changed = -1;
        });
    }
}

const GridRowTable& PanelSmoothing::rows(int side) const
{
    return side == Magn ? model_.rows().SmoothMagnRows : model_.rows().SmoothPhaseRows;
}

WizardModel::RowTable PanelSmoothing::table(int side)
{
    return side == Magn ? &GridRowTables::SmoothMagnRows : &GridRowTables::SmoothPhaseRows;
}

void PanelSmoothing::editRows(int side, const WizardModel::RowEdit& edit)
{
    model_.editRows(table(side), edit);
}

void PanelSmoothing::setFullBandRow(GridRowTable& t)
{
    // A table with no capacity is replaced by a 30-row one, the same count the grid is initialised
    // with. Row 0 then becomes the default full-band row, and LastRow is set to 0.
    if (t.MaxRow < 0 || t.Rows.empty())
        t = GridRowTable(30);
    t.LastRow = 0;
    t.Rows[0] = SmoothingDefaultRow;
}

void PanelSmoothing::resetToFullBand(int side)
{
    // Rows added but never filled in go too: the grid shows the table, and the table holds only
    // the whole band.
    editRows(side, [](GridRowTable& t) {
        for (GridRow& row : t.Rows)
            row.clear();
        setFullBandRow(t);
    });
}

void PanelSmoothing::ApplySmooth(int side)
{
    // The ranges went to the engine with their rows. A table left with none shows the range the
    // engine then designs with: the whole band unsmoothed.
    if (SmoothingFromRows(rows(side)).StartFreqs.empty())
        resetToFullBand(side);
    // Each plot now wants its smoothing lines of the selected row.
    for (CorrPlot::UCPlot* plot : plots_)
        if (plot)
            plot->setUcShowCursorSmooth(true);
}

void PanelSmoothing::focusPlots(int side, int item)
{
    for (CalcEditFrame* f : frames_)
        if (f)
            side == Magn ? f->SetFocusSmoothMagn(item) : f->SetFocusSmoothPhase(item);
}

void PanelSmoothing::unfocusPlots(int side)
{
    for (CalcEditFrame* f : frames_)
        if (f)
            side == Magn ? f->LostFocusSmoothMagn() : f->LostFocusSmoothPhase();
}

void PanelSmoothing::CurveChanged(int side, int item, const GridRow& row)
{
    bool committed = false;
    // Commit decides whether the edit holds. A refused edit leaves the engine and the plots as
    // they were.
    editRows(side, [&](GridRowTable& t) { committed = ModAEQTabGrid::Commit(t, item, row); });
    if (!committed)
        return;
    ApplySmooth(side);
    // No row selected (-1) places no lines.
    if (const GridRow* sel = rows(side).selectedRow(); sel && sel->Enabled)
        focusPlots(side, item);
}

void PanelSmoothing::ItemSelected(int side, int item)
{
    editRows(side, [item](GridRowTable& t) { ModAEQTabGrid::SelectRow(t, item); });
    // The item is selected first. An item with no row gives null and places nothing, and a
    // disabled row places no lines.
    const GridRow* r = rows(side).row(item);
    if (!r)
        return;
    if (r->Enabled)
        focusPlots(side, item);
}

void PanelSmoothing::AddRow(int side)
{
    editRows(side, [](GridRowTable& t) { ModAEQTabGrid::AddRow(t); });
    // After ADD, no row is selected in the grid or in the table, and every plot drops its
    // smoothing lines.
    grids_[static_cast<std::size_t>(side)]->setSelection(-1);
    editRows(side, [](GridRowTable& t) { t.Changed = -1; });
    unfocusPlots(side);
}

void PanelSmoothing::RemoveRow(int side)
{
    // Changed is set to the selected row before the question. A refusal returns with it still set.
    // With no row selected (r < 0), the confirmation is for clearing the whole table.
    const int r = ModAEQTabGrid::FindSelectedRow(rows(side));
    editRows(side, [r](GridRowTable& t) { t.Changed = r; });
    if (!PanelWidgets::ConfirmRemove(r < 0))
        return;
    if (r < 0) {
        // With no row selected, the whole table goes back to the full-band row.
        resetToFullBand(side);
    } else {
        editRows(side, [r](GridRowTable& t) {
            // The row is emptied, then removed the way the smoothing table needs.
            t.Rows[static_cast<std::size_t>(r)].clear();
            ModAEQTabGrid::Delete(t, r, ModAEQTabGrid::TableKind::Smoothing);
        });
    }
    // If the removal left no range, ApplySmooth puts the full band back.
    ApplySmooth(side);
    grids_[static_cast<std::size_t>(side)]->setSelection(-1);
    editRows(side, [](GridRowTable& t) { t.Changed = -1; });
}

void PanelSmoothing::ConnectPlots()
{
    for (CalcEditFrame* f : frames_) {
        if (!f)
            continue;
        connect(f, &CalcEditFrame::SendSmoothVal, this,
                [this](int, double a, double b) { SmoothDragged(Magn, a, b); });
        connect(f, &CalcEditFrame::SendSmoothPhaseVal, this,
                [this](int, double a, double b) { SmoothDragged(Phase, a, b); });
        connect(f, &CalcEditFrame::SendFocusToGridSmoothMagn, this,
                [this](int row) { grids_[Magn]->SettaFocus(row); });
        connect(f, &CalcEditFrame::SendFocusToGridSmoothPhase, this,
                [this](int row) { grids_[Phase]->SettaFocus(row); });
    }
}

void PanelSmoothing::SmoothDragged(int side, double start, double stop)
{
    // A drag edits the row held in Changed. When Changed names no row, nothing happens.
    const int r = rows(side).Changed;
    const GridRow* row = rows(side).row(r);
    if (!row)
        return;
    // The grid shows whole hertz: a step that keeps them changes nothing.
    const double a = std::nearbyint(start), b = std::nearbyint(stop);
    if (a != row->Col1 || b != row->Col2) {
        editRows(side, [&](GridRowTable& t) {
            GridRow& w = t.Rows[static_cast<std::size_t>(r)];
            w.Col1 = a;
            w.Col2 = b;
        });
        ApplySmooth(side);
    }
    // The dragged row is selected in the grid again even when its values did not change.
    grids_[static_cast<std::size_t>(side)]->setSelection(r);
}

void PanelSmoothing::LayoutSmoothingPanel()
{
    using ControlStyle::px;
    using ControlStyle::units;
    // Each caption starts at top, with its grid 20 below it. 150 follows the magnitude grid and
    // 100 follows the phase grid.
    double top = 330;
    for (int side = 0; side < 2; ++side) {
        QWidget* l = labels_[static_cast<std::size_t>(side)];
        GridTab* g = grids_[static_cast<std::size_t>(side)];
        // Only y is compared, and x is always put back to 120.
        if (l->y() != px(top))
            l->move(px(120), px(top));
        const double gridTop = top + units(l->height()) + 20;
        if (g->y() != px(gridTop))
            g->move(px(120), px(gridTop));
        top = gridTop + units(g->height()) + (side == 0 ? 150 : 100);
    }
    // The height rounds up to the next multiple of 240 that is strictly above top. A top of 2000
    // gives 2160, and a top of exactly 2160 gives 2400.
    panel_.setOpenHeight((std::floor(top / 240) + 1) * 240);
}

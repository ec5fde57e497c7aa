// The target and post-EQ band grids.
#include "correction/design/PanelPeqGrid.h"

#include "correction/kit/PanelWidgets.h"
#include "correction/model/PeqBands.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleContext.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/ModAEQTabGrid.h"
#include "correction/plots/UCPlot.h"

#include <QApplication>

// The connection is to the application-wide focusChanged signal and lives as long as context.
void OnGridFocusLost(GridTab* grid, QObject* context, std::function<void()> handler)
{
    QObject::connect(qApp, &QApplication::focusChanged, context,
                     [grid, handler = std::move(handler)](QWidget* old, QWidget* now) {
                         // Another window (a message box, another program) taking the focus is no
                         // move away from the grid.
                         if (!old || !now || now->window() != grid->window())
                             return;
                         // The handler runs only when the focus moves from a widget inside the
                         // grid to one outside it.
                         if (grid->isAncestorOf(old) && !grid->isAncestorOf(now))
                             handler();
                     });
}

// set_ selects the table: Target means the target bands, and any other value means the post-EQ
// bands. The grid shows the model's table through viewTable, and ShowRows starts with no row
// selected.
PanelPeqGrid::PanelPeqGrid(QWidget* parent, int set, WizardModel& model, HandleContext& handles,
                           const std::array<CorrPlot::UCPlot*, 3>& plots,
                           const std::array<CalcEditFrame*, 3>& frames)
    : QObject(parent), set_(set), model_(model), handles_(handles), plots_(plots), frames_(frames)
{
    grid_ = new GridTab(parent);
    grid_->InitGrid(TargetRows::PeqMaxRow, "FREQ", "GAIN", "Q", 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0,
                    "EQ Frequency [Hz]", "EQ Gain [dB]", "EQ Q", true);
    grid_->viewTable(model_, table());
    connect(grid_, &GridTab::CurveChanged, this, &PanelPeqGrid::CurveChanged);
    connect(grid_, &GridTab::SendItemSelect, this, &PanelPeqGrid::ItemSelected);
    connect(grid_, &GridTab::SendAddRow, this, &PanelPeqGrid::AddRow);
    connect(grid_, &GridTab::SendRemoveRow, this, &PanelPeqGrid::RemoveRow);
    OnGridFocusLost(grid_, this, [this] { LostFocus(); });
    ShowRows();
}

const GridRowTable& PanelPeqGrid::rows() const
{
    return set_ == Target ? model_.rows().TargetPeqRows : model_.rows().PostPeqRows;
}

WizardModel::RowTable PanelPeqGrid::table() const
{
    // This is a pointer to a member of GridRowTables. Both editRows and the grid's viewTable use
    // it to reach the same table in the model.
    return set_ == Target ? &GridRowTables::TargetPeqRows : &GridRowTables::PostPeqRows;
}

void PanelPeqGrid::editRows(const WizardModel::RowEdit& edit)
{
    model_.editRows(table(), edit);
}

void PanelPeqGrid::showHandles(int exceptPlot)
{
    // exceptPlot −1 turns on the set's handles on all three plots.
    for (int i = 0; i < 3; ++i) {
        CorrPlot::UCPlot* p = plots_[static_cast<std::size_t>(i)];
        if (!p || i == exceptPlot)
            continue;
        set_ == Target ? p->setUcShowCursor(true) : p->setUcShowCursorPost(true);
    }
}

void PanelPeqGrid::letHandlesShow(int exceptPlot)
{
    // The handles already stand where the rows put them; a plot not yet showing the set shows it.
    for (int i = 0; i < 3; ++i) {
        CorrPlot::UCPlot* p = plots_[static_cast<std::size_t>(i)];
        // Plots that already show this set's handles are left alone.
        if (!p || i == exceptPlot || (set_ == Target ? p->ucShowCursor() : p->ucShowCursorPost()))
            continue;
        set_ == Target ? p->setUcShowCursor(true) : p->setUcShowCursorPost(true);
    }
}

void PanelPeqGrid::unfocusPlots()
{
    for (CalcEditFrame* f : frames_)
        if (f)
            f->LostPeqFocus(set_);
}

void PanelPeqGrid::apply(int plot, int item)
{
    const GridRow* r = rows().row(item);
    // Unused, disabled or unfilled rows change nothing on the plots.
    if (!r || !r->Used || !r->Enabled || !r->filled())
        return;
    // A typed row counts as plot 0's.
    letHandlesShow(plot);
}

void PanelPeqGrid::CurveChanged(int item, const GridRow& row)
{
    bool committed = false;
    // Commit decides whether the grid's values are accepted. When it refuses, current_ is kept and
    // no edit is signalled.
    editRows([&](GridRowTable& t) { committed = ModAEQTabGrid::Commit(t, item, row); });
    if (!committed)
        return;
    current_ = item;
    apply(0, item);
    emit edited();
}

void PanelPeqGrid::PeqDragged(int plot, int item, double freq, double gain)
{
    const GridRow* r = rows().row(item);
    if (!r)
        return;
    // Frequency is rounded to whole hertz and gain to 0.1 dB. A drag to 1234.56 Hz and −3.04 dB
    // gives 1235 and −3.0, and nothing is edited if the row already holds those values.
    const double f = PanelWidgets::Round(freq, 0), g = PanelWidgets::Round(gain, 1);
    // A step that does not change the shown values changes nothing else either.
    if (r->Col1 != f || r->Col2 != g) {
        // The band keeps the Q its row holds.
        editRows([&](GridRowTable& t) {
            GridRow& w = t.Rows[static_cast<std::size_t>(item)];
            w.Col1 = f;
            w.Col2 = g;
            // A dragged row becomes used and enabled even if it was empty before.
            w.Enabled = w.Used = true;
        });
        current_ = item;
        apply(plot, current_);
        emit edited();
    }
    // The dragged band stays the selected one, in the grid and on every plot.
    ItemSelected(current_);
}

void PanelPeqGrid::PeqPicked(int plot, int item)
{
    // Only the other plots get their handles shown; the picking plot is left as it is.
    current_ = item;
    showHandles(plot);
}

void PanelPeqGrid::ItemSelected(int item)
{
    // The selection is stored in the model's table first. Every frame then drops its PEQ focus,
    // and only an existing, enabled row is focused again on all frames.
    editRows([item](GridRowTable& t) { ModAEQTabGrid::SelectRow(t, item); });
    const GridRow* r = rows().row(item);
    unfocusPlots();
    if (r && r->Enabled)
        for (CalcEditFrame* f : frames_)
            if (f)
                f->SetPeqFocus(set_, item);
}

void PanelPeqGrid::LostFocus()
{
    editRows([](GridRowTable& t) { ModAEQTabGrid::ClearRowSelection(t); });
    unfocusPlots();
}

void PanelPeqGrid::AddRow()
{
    // The added row comes unselected, as every other row then is.
    editRows([](GridRowTable& t) { ModAEQTabGrid::AddRow(t); });
    unfocusPlots();
}

void PanelPeqGrid::RemoveRow()
{
    // The selected row, or −1 when none is selected, is stored in Changed before confirming. A
    // negative index asks to clear every band. If the user cancels, that mark stays in place.
    const int r = ModAEQTabGrid::FindSelectedRow(rows());
    editRows([r](GridRowTable& t) { t.Changed = r; });
    if (!PanelWidgets::ConfirmRemove(r < 0))
        return;
    if (r < 0) {
        Clear();
    } else {
        editRows([r](GridRowTable& t) {
            t.Rows[static_cast<std::size_t>(r)].clear();
            ModAEQTabGrid::Delete(t, r, ModAEQTabGrid::TableKind::Peq);
        });
    }
    // After either kind of removal, the handles are shown on every plot, the selection is cleared
    // and an edit is signalled.
    LoadRemove();
    editRows([](GridRowTable& t) { ModAEQTabGrid::ClearRowSelection(t); });
    emit edited();
}

void PanelPeqGrid::Clear()
{
    editRows([](GridRowTable& t) { TargetRows::ClearBands(t); });
}

void PanelPeqGrid::ShowRows()
{
    editRows([](GridRowTable& t) { ModAEQTabGrid::SelectRow(t, -1); });
}

void PanelPeqGrid::ConnectPlots()
{
    // The frame index becomes the plot number, so a drag on plot i skips that plot when the
    // handles are shown again. The target grid listens to the target signals and the post grid to
    // the post ones.
    for (int i = 0; i < 3; ++i) {
        CalcEditFrame* f = frames_[static_cast<std::size_t>(i)];
        if (!f)
            continue;
        if (set_ == Target) {
            connect(f, &CalcEditFrame::SendPEQ, this,
                    [this, i](int item, double freq, double gain) { PeqDragged(i, item, freq, gain); });
            connect(f, &CalcEditFrame::SendPEQSelected, this, [this, i](int item) { PeqPicked(i, item); });
            connect(f, &CalcEditFrame::SendFocusToTargetPEQ, this,
                    [this](int item) { grid_->SettaFocus(item); });
        } else {
            connect(f, &CalcEditFrame::SendPEQPost, this,
                    [this, i](int item, double freq, double gain) { PeqDragged(i, item, freq, gain); });
            connect(f, &CalcEditFrame::SendPEQSelectedPost, this,
                    [this, i](int item) { PeqPicked(i, item); });
            connect(f, &CalcEditFrame::SendFocusToTargetPEQPost, this,
                    [this](int item) { grid_->SettaFocus(item); });
        }
    }
}

// The correction point grids of the AEQ panel.
#include "correction/design/PanelPoints.h"

#include "controls/ControlStyle.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/model/GridRows.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleContext.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/ModAEQTabGrid.h"
#include "correction/state/AeqEngine.h"
#include "correction/state/WizardState.h"

#include <algorithm>

void RowsFromPoints(const aeq::CorrectionParams& params, GridRowTable& rows)
{
    // Each point fills the row at the same index, and points past the end of the table are
    // skipped. The bandwidth column is written only when BandwidthChoice gives a non-zero value.
    // The correction fraction becomes a percent, so 0.75 shows as 75.
    for (std::size_t i = 0; i < params.Points.size(); ++i) {
        GridRow* r = rows.row(static_cast<int>(i));
        if (!r)
            continue;
        const aeq::CorrectionPointParams& p = params.Points[i];
        r->Col1 = p.Frequency;
        if (const auto choice = BandwidthChoice(p.Bandwidth))
            r->Col2 = choice;
        r->Col3 = p.Correction * 100;
    }
}

PanelPoints::PanelPoints(QWidget* magnBlock, QWidget* phaseBlock, double gridTop, WizardModel& model,
                         HandleContext& handles, const std::array<CalcEditFrame*, 3>& frames)
    : model_(model), handles_(handles), frames_(frames)
{
    // Kind Magn builds the magnitude grid in magnBlock, and any other kind builds the phase grid
    // in phaseBlock. Both are placed at gridTop.
    for (int kind = 0; kind < 2; ++kind) {
        auto* g = new GridTab(kind == Magn ? magnBlock : phaseBlock);
        g->InitGrid(9, "FREQ", "BW", "AEQ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, kind, "Frequency [Hz]",
                    "Band width [Oct]", "Correction [%]", true);
        g->move(0, ControlStyle::px(gridTop));
        grids_[static_cast<std::size_t>(kind)] = g;

        // The saved rows keep their own flags and lose their selection; none saved gives one point.
        model_.editRows(manualTable(kind), [](GridRowTable& t) {
            // A negative LastRow means no rows were saved, so the table gets a single default
            // point at row 0.
            if (t.LastRow < 0) {
                t = GridRowTable(9);
                t.LastRow = 0;
                t.Rows[0] = CorrectionDefaultRow;
            } else {
                // A saved table of another size still gives ten rows.
                t.Rows.resize(10);
                t.MaxRow = 9;
                t.LastRow = std::min(t.LastRow, 9);
                for (GridRow& r : t.Rows)
                    r.Selected = false;
            }
            t.Changed = -1;
        });
        // The automatic rows are reset every time the panel is built.
        model_.editRows(automaticTable(kind), [](GridRowTable& t) { t = GridRowTable(9); });
        showRows(kind);

        connect(g, &GridTab::CurveChanged, this,
                [this, kind](int item, const GridRow& row) { CurveChanged(kind, item, row); });
        connect(g, &GridTab::SendAddRow, this, [this, kind] { AddRow(kind); });
        connect(g, &GridTab::SendRemoveRow, this, [this, kind] { RemoveRow(kind); });
        connect(g, &GridTab::SendAutoCorr, this, [this, kind] { AutoClicked(kind); });
        connect(g, &GridTab::SendItemSelect, this, [this, kind](int item) { ItemSelected(kind, item); });
        connect(g, &GridTab::AutoSizeGrid, this, &PanelPoints::layoutWanted);
        connect(g, &GridTab::LostFocus, this, [this, kind] { GridLostFocus(kind); });
    }
    // The grid shows the table in use as the settings say (AUTO clicked, a load); the model fills
    // the automatic rows with what each design found.
    settingsView_ = model_.listen([this](const WizardModel::Change& c) {
        // Only a change of AutoPoints makes a grid switch tables. Other setting edits leave the
        // grid's view untouched.
        if (c.What != WizardModel::Part::Settings)
            return;
        for (int kind = 0; kind < 2; ++kind)
            if (params(kind).AutoPoints != shownAuto_[static_cast<std::size_t>(kind)])
                showRows(kind);
    });
}

const aeq::CorrectionParams& PanelPoints::params(int kind) const
{
    return kind == Magn ? model_.settings().CorrMagn : model_.settings().CorrPhase;
}

WizardModel::RowTable PanelPoints::manualTable(int kind)
{
    return kind == Magn ? &GridRowTables::CorrMagnRows : &GridRowTables::CorrPhaseRows;
}

WizardModel::RowTable PanelPoints::automaticTable(int kind)
{
    return kind == Magn ? &GridRowTables::AutoCorrMagnRows : &GridRowTables::AutoCorrPhaseRows;
}

WizardModel::RowTable PanelPoints::inUseTable(int kind) const
{
    // AutoPoints set means the automatic rows are shown and edited, otherwise the manual ones.
    return params(kind).AutoPoints ? automaticTable(kind) : manualTable(kind);
}

const GridRowTable& PanelPoints::manual(int kind) const
{
    return model_.rows().*manualTable(kind);
}

const GridRowTable& PanelPoints::automatic(int kind) const
{
    return model_.rows().*automaticTable(kind);
}

const GridRowTable& PanelPoints::inUse(int kind) const
{
    return model_.rows().*inUseTable(kind);
}

void PanelPoints::leaveAutomatic(int kind)
{
    // AutoPoints is turned off before the found rows are copied into the manual table. Editing
    // then continues from what the engine found, at the same row indexes.
    aeq::CorrectionParams p = params(kind);
    p.AutoPoints = false;
    model_.setCorrection(kind, p);
    const GridRowTable found = automatic(kind);
    model_.editRows(manualTable(kind), [&found](GridRowTable& t) { t = found; });
}

void PanelPoints::showRows(int kind)
{
    GridTab* g = grids_[static_cast<std::size_t>(kind)];
    // shownAuto_ records which table is on screen, so the settings listener can tell when it must
    // switch.
    shownAuto_[static_cast<std::size_t>(kind)] = params(kind).AutoPoints;
    g->BtnAutoCorr(params(kind).AutoPoints);
    g->viewTable(model_, inUseTable(kind));
}

void PanelPoints::clearSelections(int kind)
{
    // Both tables lose their selection and their Changed mark, and the grid shows nothing
    // selected.
    model_.editRows(manualTable(kind), [](GridRowTable& t) { ModAEQTabGrid::ClearRowSelection(t); });
    model_.editRows(automaticTable(kind), [](GridRowTable& t) { ModAEQTabGrid::ClearRowSelection(t); });
    grids_[static_cast<std::size_t>(kind)]->setSelection(-1);
    unselect(kind);
}

void PanelPoints::focusCursor(int kind, int row, CalcEditFrame* skip)
{
    for (CalcEditFrame* f : frames_)
        if (f && f != skip)
            f->SetCorrFocus(kind, row);
}

void PanelPoints::showCursors(int kind, CalcEditFrame* skip)
{
    for (CalcEditFrame* f : frames_)
        if (f && f != skip)
            f->ShowCorrCursors(kind);
}

void PanelPoints::unfocusCursors(int kind)
{
    for (CalcEditFrame* f : frames_)
        if (f)
            f->LostCorrFocus(kind);
}

void PanelPoints::AddRow(int kind)
{
    // Adding a row while automatic first turns the found rows into manual ones. When Append
    // refuses, no layout or selection change follows.
    if (params(kind).AutoPoints)
        leaveAutomatic(kind);
    bool appended = false;
    model_.editRows(manualTable(kind), [&](GridRowTable& t) { appended = ModAEQTabGrid::Append(t); });
    if (!appended)
        return;
    rowsAddedOrRemoved(kind);
}

void PanelPoints::rowsAddedOrRemoved(int kind)
{
    // A row count change asks for a new layout and drops the selection.
    emit layoutWanted();
    grids_[static_cast<std::size_t>(kind)]->setSelection(-1);
    unselect(kind);
}

void PanelPoints::unselect(int kind)
{
    model_.editRows(manualTable(kind), [](GridRowTable& t) { t.Changed = -1; });
    model_.editRows(automaticTable(kind), [](GridRowTable& t) { t.Changed = -1; });
}

void PanelPoints::RemoveRow(int kind)
{
    // The index comes from the table in use. After leaveAutomatic copies the found rows, the same
    // index names the same row in the manual table. Cancelling leaves automatic mode as it was.
    const int r = ModAEQTabGrid::FindSelectedRow(inUse(kind));
    model_.editRows(inUseTable(kind), [r](GridRowTable& t) { t.Changed = r; });
    if (!PanelWidgets::ConfirmRemove(r < 0))
        return;
    if (params(kind).AutoPoints)
        leaveAutomatic(kind);
    if (r < 0) {
        // Removing with nothing selected resets the table to one unselected default point.
        model_.editRows(manualTable(kind), [](GridRowTable& t) {
            for (int i = 1; i <= t.MaxRow; ++i)
                t.Rows[static_cast<std::size_t>(i)].clear();
            t.LastRow = 0;
            t.Rows[0] = CorrectionDefaultRow;
            t.Rows[0].Selected = false;
        });
    } else {
        model_.editRows(manualTable(kind), [r](GridRowTable& t) {
            t.Rows[static_cast<std::size_t>(r)].clear();
            ModAEQTabGrid::Delete(t, r, ModAEQTabGrid::TableKind::Correction);
        });
    }
    rowsAddedOrRemoved(kind);
}

void PanelPoints::CurveChanged(int kind, int item, const GridRow& values)
{
    const GridRowTable& t = manual(kind);
    const bool wasAuto = params(kind).AutoPoints;
    // A commit while automatic first copies the found rows, so the edited row lands on top of
    // them.
    if (wasAuto)
        leaveAutomatic(kind);
    const GridRow* row = t.row(item);
    if (!row)
        return;
    model_.editRows(manualTable(kind), [&](GridRowTable& w) {
        GridRow& r = w.Rows[static_cast<std::size_t>(item)];
        r.Col1 = values.Col1;
        r.Col2 = values.Col2;
        r.Col3 = values.Col3;
        r.Used = r.Enabled = true;
        // A commit past the last used row extends it, so committing row 4 with LastRow 2 gives
        // LastRow 4.
        w.LastRow = std::max(w.LastRow, item);
    });
    // The cursors and the engine followed the rows, a row committed for the first time among them.
    emit layoutWanted();
    model_.editRows(manualTable(kind), [item](GridRowTable& w) { w.Changed = item; });
    if (row->Enabled)
        focusCursor(kind, item);
}

void PanelPoints::AutoClicked(int kind)
{
    // Switching to manual refills the manual rows from the points in the model's request. All
    // selections and cursor focus are then cleared and the cursors shown again.
    aeq::CorrectionParams p = params(kind);
    p.AutoPoints = !p.AutoPoints;
    model_.setCorrection(kind, p);
    if (!p.AutoPoints)
        ShowCorrRows(kind);
    clearSelections(kind);
    unfocusCursors(kind);
    showCursors(kind);
}

void PanelPoints::ItemSelected(int kind, int item)
{
    // Selecting a missing row still clears the old selection and sets Changed to −1, but no cursor
    // is focused.
    model_.editRows(inUseTable(kind), [item](GridRowTable& t) {
        ModAEQTabGrid::ClearRowSelection(t);
        GridRow* r = t.row(item);
        t.Changed = r ? item : -1;
        if (r)
            r->Selected = true;
    });
    if (!inUse(kind).row(item))
        return;
    focusCursor(kind, item);
}

void PanelPoints::GridLostFocus(int kind)
{
    // A cursor held on a plot took the focus: its row stays selected.
    if (kind == Magn ? handles_.flags.CorrMagnDragging : handles_.flags.CorrPhaseDragging)
        return;
    clearSelections(kind);
    unfocusCursors(kind);
}

void PanelPoints::CursorSelected(int kind, int n)
{
    // Indexes outside 0..MaxRow of the manual table are ignored.
    if (n < 0 || n > manual(kind).MaxRow)
        return;
    // Changed is set in both tables before the grid selection, which calls ItemSelected before it
    // returns.
    model_.editRows(manualTable(kind), [n](GridRowTable& t) { t.Changed = n; });
    model_.editRows(automaticTable(kind), [n](GridRowTable& t) { t.Changed = n; });
    // The grid's selection runs ItemSelected before it returns.
    grids_[static_cast<std::size_t>(kind)]->setSelection(n);
    if (const GridRow* r = inUse(kind).row(n); r && r->Enabled)
        focusCursor(kind, n);
}

void PanelPoints::CursorDragged(int kind, int n, double freq, double percent)
{
    const GridRowTable& t = manual(kind);
    if (!t.row(n))
        return;
    // Only a change of the whole hertz or percent goes to the engine.
    if (t.row(n)->Col1 == freq && t.row(n)->Col3 == percent)
        return;
    const bool wasAuto = params(kind).AutoPoints;
    if (wasAuto)
        leaveAutomatic(kind);
    // The cursors on the other plots follow the row; the dragging plot keeps the cursor where the
    // mouse holds it.
    model_.editRows(manualTable(kind), [&](GridRowTable& w) {
        GridRow& r = w.Rows[static_cast<std::size_t>(n)];
        r.Col1 = freq;
        r.Col3 = percent;
        // Rows copied from automatic mode keep their copied flags. Only a drag in manual mode
        // marks the row used and enabled and extends LastRow.
        if (!wasAuto) {
            r.Used = r.Enabled = true;
            w.LastRow = std::max(w.LastRow, n);
        }
    });
    emit layoutWanted();
    model_.editRows(manualTable(kind), [n](GridRowTable& w) { w.Changed = n; });
}

void PanelPoints::ShowCorrRows(int kind)
{
    // The request is copied locally, and its magnitude or phase points fill the manual rows.
    const aeq::AeqSettings request = model_.request();
    const aeq::CorrectionParams& points = kind == Magn ? request.CorrMagn : request.CorrPhase;
    model_.editRows(manualTable(kind), [&](GridRowTable& t) { RowsFromPoints(points, t); });
}

void PanelPoints::ConnectPlots()
{
    for (CalcEditFrame* f : frames_) {
        if (!f)
            continue;
        // A phase cursor that loses the focus takes its row's highlight with it; a magnitude
        // cursor leaves its row as it is.
        f->setCorrectionGrids(nullptr, grids_[Phase]);
        // The magnitude and phase cursor signals of every frame are routed to the matching kind.
        connect(f, &CalcEditFrame::SendAeqCorrCurSelected, this, [this](int n) { CursorSelected(Magn, n); });
        connect(f, &CalcEditFrame::SendAeqCorrCurPhaseSelected, this,
                [this](int n) { CursorSelected(Phase, n); });
        connect(f, &CalcEditFrame::SendAeqCorrCurVal, this,
                [this](int n, double freq, double v) { CursorDragged(Magn, n, freq, v); });
        connect(f, &CalcEditFrame::SendAeqCorrCurPhaseVal, this,
                [this](int n, double freq, double v) { CursorDragged(Phase, n, freq, v); });
    }
}

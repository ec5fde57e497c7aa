// Row-table operations of the wizard's grids.
#include "correction/plots/ModAEQTabGrid.h"

namespace ModAEQTabGrid {

namespace {

bool HasItem(const PeqItems* items, int index)
{
    return items && index >= 0 && index < items->count();
}

} // namespace

void ClearRowSelection(GridRowTable& table)
{
    for (auto& row : table.Rows)
        row.Selected = false;
}

void SelectRow(GridRowTable& table, int item)
{
    ClearRowSelection(table);
    GridRow* r = table.row(item);
    table.Changed = r ? item : -1;
    if (r)
        r->Selected = true;
}

int FindSelectedRow(const GridRowTable& table)
{
    for (int i = 0; i <= table.MaxRow; ++i)
        if (const GridRow* r = table.row(i); r && r->Used && r->Selected)
            return i;
    return -1;
}

bool Commit(GridRowTable& table, int r, const GridRow& values)
{
    GridRow* row = table.row(r);
    if (!row || !values.filled())
        return false;
    row->Col1 = values.Col1;
    row->Col2 = values.Col2;
    row->Col3 = values.Col3;
    row->Enabled = row->Used = row->Selected = true;
    if (table.LastRow == -1)
        table.LastRow = 0;
    return true;
}

bool Append(GridRowTable& table, RowGridView* grid)
{
    const int next = table.LastRow + 1;
    if (next < 0 || !table.valid(next))
        return false;
    table.LastRow = next;
    ClearRowSelection(table);
    GridRow& row = table.Rows[std::size_t(next)];
    row.Used = true;
    row.Enabled = false;
    row.Col1 = row.Col2 = row.Col3 = std::nullopt;
    if (grid)
        grid->ShowRow(next, row);
    return true;
}

bool AddRow(GridRowTable& table, RowGridView* grid)
{
    if (table.LastRow == -1)
        table.LastRow = 0;
    return Append(table, grid);
}

bool Delete(GridRowTable& table, int r, TableKind kind, RowGridView* grid, PeqItems* items)
{
    if (!table.valid(r))
        return false;
    const int maxRow = int(table.Rows.size()) - 1;
    const bool peq = kind == TableKind::Peq;

    for (int i = r; i < maxRow; ++i) {
        table.Rows[std::size_t(i)] = table.Rows[std::size_t(i + 1)];
        if (peq && HasItem(items, i + 1)) {
            const PeqItem from = items->item(i + 1);
            PeqItem to = items->item(i);
            to.Gain = from.Gain;
            to.Frequency = from.Frequency;
            to.Q = from.Q;
            items->setItem(i, to);
        }
    }
    table.Rows[std::size_t(maxRow)].clear();

    bool anyUsed = table.highestUsed() >= 0;
    if (!anyUsed && (kind == TableKind::Smoothing || kind == TableKind::Correction)) {
        table.Rows[0] = kind == TableKind::Smoothing ? SmoothingDefaultRow : CorrectionDefaultRow;
        anyUsed = true;
    }

    for (int i = maxRow; i >= 0; --i) {
        const GridRow& row = table.Rows[std::size_t(i)];
        if (grid) {
            if (row.Used)
                grid->ShowRow(i, row);
            else
                grid->RemoveRowNotUsed(i);
        }
        if (peq && HasItem(items, i)) {
            PeqItem item = items->item(i);
            item.Enabled = row.Used && row.Enabled;
            if (!row.Used)
                item.Gain = 0;
            items->setItem(i, item);
        }
    }
    // With no row left nothing above laid the grid out; without this it would keep showing the
    // deleted row with REMOVE enabled.
    if (grid && !anyUsed)
        grid->refreshGrid();

    table.LastRow = table.highestUsed();
    table.Changed = -1;
    return true;
}

} // namespace ModAEQTabGrid

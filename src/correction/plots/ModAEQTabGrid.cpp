// Row-table operations of the wizard's grids.
#include "correction/plots/ModAEQTabGrid.h"

#include <algorithm>

namespace ModAEQTabGrid {

void ClearRowSelection(GridRowTable& table)
{
    for (auto& row : table.Rows)
        row.Selected = false;
}

void SelectRow(GridRowTable& table, int item)
{
    ClearRowSelection(table);
    GridRow* r = table.row(item);
    // Changed takes item only when row() finds that row; otherwise it becomes -1.
    table.Changed = r ? item : -1;
    if (r)
        r->Selected = true;
}

int FindSelectedRow(const GridRowTable& table)
{
    // The scan runs over 0..MaxRow inclusive, and indices row() does not resolve are skipped.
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
    // The committed row becomes selected, but the selection of other rows is left as it was.
    row->Enabled = row->Used = row->Selected = true;
    // LastRow only grows here; committing an earlier row keeps the current last row.
    table.LastRow = std::max(table.LastRow, r);
    return true;
}

bool Append(GridRowTable& table)
{
    // With LastRow at -1 (an empty table) the new row is 0; a full table fails valid().
    const int next = table.LastRow + 1;
    if (next < 0 || !table.valid(next))
        return false;
    table.LastRow = next;
    ClearRowSelection(table);
    GridRow& row = table.Rows[std::size_t(next)];
    row.Used = true;
    // The new row counts as used, but it stays disabled with empty columns until Commit fills it.
    row.Enabled = false;
    row.Col1 = row.Col2 = row.Col3 = std::nullopt;
    return true;
}

bool AddRow(GridRowTable& table)
{
    // A LastRow of -1 is raised to 0, so Append writes row 1 and leaves row 0 to the standing
    // first row.
    if (table.LastRow == -1)
        table.LastRow = 0;
    return Append(table);
}

bool Delete(GridRowTable& table, int r, TableKind kind)
{
    if (!table.valid(r))
        return false;
    const int maxRow = int(table.Rows.size()) - 1;
    // Rows move up across the whole array, not just up to LastRow, and the last slot is cleared.
    for (int i = r; i < maxRow; ++i)
        table.Rows[std::size_t(i)] = table.Rows[std::size_t(i + 1)];
    table.Rows[std::size_t(maxRow)].clear();
    // The default row goes in only when no used row remains after the delete.
    if (table.highestUsed() < 0 && (kind == TableKind::Smoothing || kind == TableKind::Correction))
        table.Rows[0] = kind == TableKind::Smoothing ? SmoothingDefaultRow : CorrectionDefaultRow;
    table.LastRow = table.highestUsed();
    table.Changed = -1;
    return true;
}

} // namespace ModAEQTabGrid

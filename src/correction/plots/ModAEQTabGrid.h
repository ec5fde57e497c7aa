// Row-table operations of the wizard's grids: select, commit, append and delete rows. Plain data:
// they change the table alone, inside the model's edit, and each grid follows its table.
#pragma once

#include "correction/model/GridRows.h"

namespace ModAEQTabGrid {

// What a delete does besides closing the gap.
enum class TableKind {
    Plain,      // slope segments
    Peq,        // target and post-EQ bands
    Smoothing,  // an emptied table gets the default smoothing row
    Correction, // an emptied table gets the default correction point
};

// Selected False on every row; LastRow, Changed and the texts stay.
void ClearRowSelection(GridRowTable& table);

// Row item becomes the table's only selected row and its changed row; an item that is no row of
// the table (-1 among them) leaves none selected and none changed.
void SelectRow(GridRowTable& table, int item);

// The first used and selected row, -1 for none.
int FindSelectedRow(const GridRowTable& table);

// Takes row r's three typed or dragged values: the row becomes used, enabled and selected, and the
// table's last row reaches it. False (nothing changed) when r is not a row of the table or a value
// is missing.
bool Commit(GridRowTable& table, int r, const GridRow& values);

// Adds an empty, used, not enabled row after the last used one; no row stays selected. False
// (nothing changed) when the table is full.
bool Append(GridRowTable& table);

// The ADD button of a grid whose first row stands even while unused: on an empty table the new
// row goes below that first row.
bool AddRow(GridRowTable& table);

// Removes row r and moves the rows below it up; an emptied smoothing or correction table gets its
// default row. False (nothing changed) when r is not a row of the table.
bool Delete(GridRowTable& table, int r, TableKind kind);

} // namespace ModAEQTabGrid

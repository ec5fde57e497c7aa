// Row-table operations of the wizard's grids: clear the selection, append a row, delete a row and
// rebuild the grid from the table. Plain data; the grid and the PEQ filter items are reached
// through the small interfaces below.
#pragma once

#include "correction/model/GridRows.h"

#include <string>
#include <vector>

namespace ModAEQTabGrid {

// What the operations need of a grid control.
class RowGridView
{
  public:
    virtual ~RowGridView() = default;
    // Row item shows the row's values and takes its flags; the grid lays itself out again.
    virtual void ShowRow(int item, const GridRow& row) = 0;
    // Row item is no longer used and empty; no layout.
    virtual void RemoveRowNotUsed(int item) = 0;
    // Lays the grid out (row places, size, ADD and REMOVE).
    virtual void refreshGrid() = 0;
};

// One PEQ band of the engine's target or post-EQ, as the row tables see it.
struct PeqItem
{
    bool Enabled = false;
    double Frequency = 1000;
    double Gain = 0;
    double Q = 0.5;
    friend bool operator==(const PeqItem&, const PeqItem&) = default;
};

// The filter items that move with the rows of a PEQ table (index = row).
class PeqItems
{
  public:
    virtual ~PeqItems() = default;
    virtual int count() const = 0;
    virtual PeqItem item(int index) const = 0;
    virtual void setItem(int index, const PeqItem& value) = 0;
};

// PeqItems over a plain vector.
class PeqItemVector final : public PeqItems
{
  public:
    explicit PeqItemVector(int count = 10) : items(std::size_t(count)) {}
    int count() const override { return int(items.size()); }
    PeqItem item(int index) const override { return items.at(std::size_t(index)); }
    void setItem(int index, const PeqItem& value) override { items.at(std::size_t(index)) = value; }
    std::vector<PeqItem> items;
};

// What a delete does besides closing the gap.
enum class TableKind {
    Plain,      // slope segments
    Peq,        // target and post-EQ bands: the filter items move with the rows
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

// Takes row r's three typed or dragged values: the row becomes used, enabled and selected. False
// (nothing changed) when r is not a row of the table or a value is missing.
bool Commit(GridRowTable& table, int r, const GridRow& values);

// Adds an empty, used, not enabled row after the last used one and shows it in the grid. False
// (nothing changed) when the table is full.
bool Append(GridRowTable& table, RowGridView* grid);

// The ADD button of a grid whose first row stands even while unused: on an empty table the new
// row goes below that first row.
bool AddRow(GridRowTable& table, RowGridView* grid);

// Removes row r, moves the rows below it up and rebuilds the grid from the table. False (nothing
// changed) when r is not a row of the table. For a PEQ table the filter items move with the rows;
// afterwards an item is enabled only when its row is used and enabled, and the items of unused
// rows have gain 0, so no stale band stays in the design.
bool Delete(GridRowTable& table, int r, TableKind kind, RowGridView* grid, PeqItems* items = nullptr);

} // namespace ModAEQTabGrid

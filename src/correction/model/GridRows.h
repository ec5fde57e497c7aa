// The rows behind the wizard's parameter grids: plain values shared by the grids, the wizard,
// its state files and the plot handles.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a grid column holds: a number, or a choice from the bandwidth or the smoothing menu.
enum class GridColumn { Number, Bandwidth, Smoothing };
using GridColumns = std::array<GridColumn, 3>;
inline constexpr GridColumns NumberColumns{GridColumn::Number, GridColumn::Number, GridColumn::Number};
// Start, stop and smoothing of a smoothing range.
inline constexpr GridColumns SmoothingColumns{GridColumn::Number, GridColumn::Number, GridColumn::Smoothing};
// Frequency, bandwidth and amount of a correction point.
inline constexpr GridColumns CorrectionColumns{GridColumn::Number, GridColumn::Bandwidth, GridColumn::Number};

// The menu columns' choices (octaves), in menu order; a row holds a choice as its index here.
inline constexpr std::array<std::string_view, 4> BandwidthOctaveNames{"1", "1/2", "1/3", "1/6"};
inline constexpr std::array<std::string_view, 8> SmoothingOctaveNames{"OFF", "1",    "1/2",  "1/3",
                                                                      "1/6", "1/12", "1/24", "1/48"};

// One cell: a number (for a menu column the index of its choice), or none while a row is added
// and not yet typed in.
using GridCell = std::optional<double>;

struct GridRow
{
    GridCell Col1, Col2, Col3;
    bool Used = false;     // the row is in the grid
    bool Enabled = false;  // it holds committed values and takes part in the design
    bool Selected = false; // it is the highlighted row

    void clear() { *this = GridRow{}; }
    // Column 1..3.
    GridCell& cell(int column) { return column == 1 ? Col1 : column == 2 ? Col2 : Col3; }
    const GridCell& cell(int column) const { return column == 1 ? Col1 : column == 2 ? Col2 : Col3; }
    // Every cell holds a value.
    bool filled() const { return Col1 && Col2 && Col3; }
    friend bool operator==(const GridRow&, const GridRow&) = default;
};

namespace GridCells {

// A cell as the wizard's files write it: a number in the program's standard form (as it was
// typed), a menu choice by its name, an empty cell as "".
std::string Text(GridColumn column, const GridCell& cell, bool decimalComma);
std::string Text(GridColumn column, const GridCell& cell);

// A cell's text read back: no value for an empty text, for a number column's text that is not a
// number, or for a name that is not one of the menu's.
GridCell Parse(GridColumn column, std::string_view text);

// The menu choice's name, "" for an index outside the menu.
std::string_view ChoiceName(GridColumn column, double index);

} // namespace GridCells

// One grid's rows. A value: copying a table copies every row and the indices.
struct GridRowTable
{
    std::vector<GridRow> Rows; // 0..MaxRow
    int LastRow = -1;          // highest used row, -1 when none
    // The row selected in the grid, -1 for none. Stored third in the wizard's files, which call it
    // Changed: a delete resets it to -1.
    int Changed = -1;
    int MaxRow = -1;

    GridRowTable() = default;
    // A table of maxRow + 1 empty rows with no row used or selected.
    explicit GridRowTable(int maxRow);

    bool valid(int index) const { return index >= 0 && index <= MaxRow && index < int(Rows.size()); }
    // The row at index, or nullptr when index is -1 or outside the table.
    GridRow* row(int index) { return valid(index) ? &Rows[std::size_t(index)] : nullptr; }
    const GridRow* row(int index) const { return valid(index) ? &Rows[std::size_t(index)] : nullptr; }
    // The selected row (Changed), or nullptr when none is selected.
    const GridRow* selectedRow() const { return row(Changed); }
    // Highest used row index, -1 when none.
    int highestUsed() const;

    friend bool operator==(const GridRowTable&, const GridRowTable&) = default;
};

// The first row of a smoothing table that has no other: the whole band, unsmoothed. The grid
// starts with it, and every way of emptying the table (delete, remove all, a file or state without
// rows) falls back to it, so the engine never gets an empty range list.
inline const GridRow SmoothingDefaultRow{0.0, 24000.0, 0.0 /* OFF */, true, true, false};
// The first row of a correction table that has no other: one point at 1000 Hz, a third of an
// octave wide, corrected fully.
inline const GridRow CorrectionDefaultRow{1000.0, 2.0 /* 1/3 */, 100.0, true, true, false};

// The ten tables of the wizard, with their capacities.
struct GridRowTables
{
    GridRowTable TargetSegRows{39};
    GridRowTable TargetPeqRows{9};
    GridRowTable PostPeqRows{9};
    GridRowTable SmoothMagnRows{30};
    GridRowTable SmoothPhaseRows{30};
    GridRowTable CorrMagnRows{9};
    GridRowTable CorrPhaseRows{9};
    GridRowTable AutoCorrMagnRows{9};
    GridRowTable AutoCorrPhaseRows{9};
    GridRowTable IirResultRows{49};
    friend bool operator==(const GridRowTables&, const GridRowTables&) = default;
};

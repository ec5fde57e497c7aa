// The rows behind the wizard's parameter grids: plain values shared by the grids, the wizard,
// its state files and the plot handles.
#pragma once

#include <string>
#include <vector>

struct GridRow
{
    std::string Col1, Col2, Col3; // the cell texts as the grid shows them
    bool Used = false;            // the row is in the grid
    bool Enabled = false;         // it holds committed values and takes part in the design
    bool Selected = false;        // it is the highlighted row

    void clear() { *this = GridRow{}; }
    friend bool operator==(const GridRow&, const GridRow&) = default;
};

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
inline const GridRow SmoothingDefaultRow{"0", "24000", "OFF", true, true, true};
// The first row of a correction table that has no other: one point at 1000 Hz, a third of an
// octave wide, corrected fully.
inline const GridRow CorrectionDefaultRow{"1000", "1/3", "100", true, true, false};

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
};

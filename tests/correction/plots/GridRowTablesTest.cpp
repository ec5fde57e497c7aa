// Row tables: append, commit, delete with the rows moving up and the default rows of an emptied
// table. The operations change the table alone; the grids follow it.
#include "correction/plots/ModAEQTabGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ModAEQTabGrid;

namespace {

// Builds a table with rows 0 through maxRow, where the first used rows are used and enabled, Col1
// is their index and Col2 and Col3 are 1 and 2. LastRow is used - 1, so Filled(9, 4) holds Col1
// 0..3 with LastRow 3.
GridRowTable Filled(int maxRow, int used)
{
    GridRowTable t(maxRow);
    for (int i = 0; i < used; ++i)
        t.Rows[std::size_t(i)] = GridRow{double(i), 1.0, 2.0, true, true, false};
    t.LastRow = used - 1;
    return t;
}

} // namespace

TEST(GridRowTables, AppendTakesTheRowAfterTheLastUsedAndClearsTheSelection)
{
    // A fresh table has no used row, so the first append lands on row 0.
    GridRowTable empty(9);
    ASSERT_TRUE(Append(empty));
    EXPECT_EQ(empty.LastRow, 0);
    EXPECT_TRUE(empty.Rows[0].Used);

    GridRowTable t = Filled(9, 4);
    t.Rows[2].Selected = true;
    t.Changed = 2;
    // With rows 0..3 used, the append takes row 4. That row is in use but not enabled, and it has
    // no values until a commit.
    ASSERT_TRUE(Append(t));
    EXPECT_EQ(t.LastRow, 4);
    EXPECT_TRUE(t.Rows[4].Used);
    EXPECT_FALSE(t.Rows[4].Enabled);
    EXPECT_EQ(t.Rows[4].Col1, std::nullopt);
    for (const auto& r : t.Rows)
        EXPECT_FALSE(r.Selected);
    EXPECT_EQ(t.Changed, 2); // the selection index is the wizard's to change

    // Filled(2, 3) uses every row up to maxRow 2, so no row is left to append and LastRow stays 2.
    GridRowTable full = Filled(2, 3);
    EXPECT_FALSE(Append(full));
    EXPECT_EQ(full.LastRow, 2);
}

TEST(GridRowTables, DeleteClosesTheGap)
{
    GridRowTable t = Filled(39, 4);
    t.Changed = 1;
    // Deleting row 1 of four moves rows 2 and 3 up to 1 and 2, clears the freed row 3 and drops
    // LastRow to 2. The selection index goes back to -1.
    ASSERT_TRUE(Delete(t, 1, TableKind::Plain));
    EXPECT_EQ(t.Rows[0].Col1, 0.0);
    EXPECT_EQ(t.Rows[1].Col1, 2.0);
    EXPECT_EQ(t.Rows[2].Col1, 3.0);
    EXPECT_EQ(t.Rows[3], GridRow{});
    EXPECT_EQ(t.LastRow, 2);
    EXPECT_EQ(t.Changed, -1);

    // The next append takes the cleared row 3 and leaves the moved rows as they are.
    ASSERT_TRUE(Append(t));
    EXPECT_EQ(t.LastRow, 3);
    EXPECT_EQ(t.Rows[2].Col1, 3.0);
}

TEST(GridRowTables, DeleteOfTheLastRowOnlyClearsIt)
{
    GridRowTable t = Filled(9, 10);
    // Row 9 is maxRow, so no row below it has to move.
    ASSERT_TRUE(Delete(t, 9, TableKind::Plain));
    EXPECT_EQ(t.Rows[9], GridRow{});
    EXPECT_EQ(t.Rows[8].Col1, 8.0);
    EXPECT_EQ(t.LastRow, 8);
}

TEST(GridRowTables, DeleteOutsideTheTableChangesNothing)
{
    GridRowTable t = Filled(9, 3);
    const GridRowTable before = t;
    // With maxRow 9 the rows are 0..9, so each of these indices falls outside and returns false.
    for (int r : {-1, 10, 200})
        EXPECT_FALSE(Delete(t, r, TableKind::Peq));
    EXPECT_EQ(t, before);
    EXPECT_EQ(t.selectedRow(), nullptr); // Changed -1 names no row
}

TEST(GridRowTables, DeletingTheOnlyRowLeavesTheTableEmptyOrWithItsDefaultRow)
{
    struct Case
    {
        TableKind kind;
        int maxRow;
        GridRow row0;
        int lastRow;
    };
    // Plain and band tables end empty with LastRow -1. Smoothing and correction tables get a
    // default row 0 and keep LastRow 0.
    const Case cases[] = {
        {TableKind::Plain, 39, GridRow{}, -1},
        {TableKind::Peq, 9, GridRow{}, -1},
        {TableKind::Smoothing, 30, GridRow{0.0, 24000.0, 0.0 /* OFF */, true, true, false}, 0},
        {TableKind::Correction, 9, GridRow{1000.0, 2.0 /* 1/3 */, 100.0, true, true, false}, 0},
    };
    for (const Case& c : cases) {
        GridRowTable t = Filled(c.maxRow, 1);
        ASSERT_TRUE(Delete(t, 0, c.kind));
        EXPECT_EQ(t.Rows[0], c.row0) << int(c.kind);
        EXPECT_EQ(t.LastRow, c.lastRow) << int(c.kind);
        EXPECT_EQ(t.Changed, -1) << int(c.kind);
    }
}

TEST(GridRowTables, DeletedBandRowsMoveUpWithTheirValuesAndFlags)
{
    GridRowTable t = Filled(9, 5);
    t.Rows[4].Enabled = false; // an appended row not yet committed
    // The uncommitted row keeps Enabled false when it moves from row 4 to row 3.
    ASSERT_TRUE(Delete(t, 2, TableKind::Peq));
    EXPECT_EQ(t.Rows[2].Col1, 3.0);
    EXPECT_EQ(t.Rows[3].Col1, 4.0);
    EXPECT_TRUE(t.Rows[3].Used);
    EXPECT_FALSE(t.Rows[3].Enabled);
    EXPECT_FALSE(t.Rows[4].Used);
    EXPECT_EQ(t.LastRow, 3);
}

TEST(GridRowTables, ACommitTakesTheRowIntoUseAndTheTablesLastRowReachesIt)
{
    GridRowTable t = Filled(9, 2);
    // A row with Col2 missing is refused, and LastRow stays 1.
    EXPECT_FALSE(Commit(t, 4, GridRow{1.0, std::nullopt, 2.0})); // a value missing
    EXPECT_EQ(t.LastRow, 1);
    // A commit marks the row used, enabled and selected. LastRow rises to the committed row, and
    // committing row 0 afterwards does not lower it.
    ASSERT_TRUE(Commit(t, 4, GridRow{500.0, 3.0, 1.5}));
    EXPECT_EQ(t.Rows[4], (GridRow{500.0, 3.0, 1.5, true, true, true}));
    EXPECT_EQ(t.LastRow, 4);
    ASSERT_TRUE(Commit(t, 0, GridRow{50.0, 3.0, 1.5}));
    EXPECT_EQ(t.LastRow, 4);
}

TEST(GridRowTables, ClearRowSelectionKeepsIndicesAndTexts)
{
    GridRowTable t = Filled(9, 3);
    t.Rows[1].Selected = true;
    t.Changed = 1;
    // Only the Selected flags are cleared. Changed, LastRow and the row values are left as they
    // were.
    ClearRowSelection(t);
    EXPECT_FALSE(t.Rows[1].Selected);
    EXPECT_EQ(t.Changed, 1);
    EXPECT_EQ(t.LastRow, 2);
    EXPECT_EQ(t.Rows[1].Col1, 1.0);
}

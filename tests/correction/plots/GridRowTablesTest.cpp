// Row tables: append, delete with the rows moving up, the grid rebuilt from the table, the PEQ
// bands moving with their rows and the default rows of an emptied table.
#include "correction/plots/ModAEQTabGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ModAEQTabGrid;

namespace {

std::string Col1(const GridRow& row)
{
    return GridCells::Text(GridColumn::Number, row.Col1);
}

// Records what the operations ask of the grid, in order.
struct GridLog final : RowGridView
{
    std::vector<std::string> calls;
    void ShowRow(int item, const GridRow& row) override
    {
        calls.push_back("add " + std::to_string(item) + " " + Col1(row) + (row.Enabled ? " E" : "") +
                        (row.Selected ? " S" : ""));
    }
    void RemoveRowNotUsed(int item) override { calls.push_back("remove " + std::to_string(item)); }
    void refreshGrid() override { calls.push_back("refresh"); }
};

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
    GridRowTable empty(9);
    GridLog log;
    ASSERT_TRUE(Append(empty, &log));
    EXPECT_EQ(empty.LastRow, 0);
    EXPECT_EQ(log.calls, std::vector<std::string>{"add 0 "});

    GridRowTable t = Filled(9, 4);
    t.Rows[2].Selected = true;
    t.Changed = 2;
    ASSERT_TRUE(Append(t, nullptr));
    EXPECT_EQ(t.LastRow, 4);
    EXPECT_TRUE(t.Rows[4].Used);
    EXPECT_FALSE(t.Rows[4].Enabled);
    EXPECT_EQ(t.Rows[4].Col1, std::nullopt);
    for (const auto& r : t.Rows)
        EXPECT_FALSE(r.Selected);
    EXPECT_EQ(t.Changed, 2); // the selection index is the wizard's to change

    GridRowTable full = Filled(2, 3);
    EXPECT_FALSE(Append(full, nullptr));
    EXPECT_EQ(full.LastRow, 2);
}

TEST(GridRowTables, DeleteClosesTheGapAndRebuildsTheGridFromTheBottom)
{
    GridRowTable t = Filled(39, 4);
    t.Changed = 1;
    GridLog log;
    ASSERT_TRUE(Delete(t, 1, TableKind::Plain, &log));
    EXPECT_EQ(t.Rows[0].Col1, 0.0);
    EXPECT_EQ(t.Rows[1].Col1, 2.0);
    EXPECT_EQ(t.Rows[2].Col1, 3.0);
    EXPECT_EQ(t.Rows[3], GridRow{});
    EXPECT_EQ(t.LastRow, 2);
    EXPECT_EQ(t.Changed, -1);
    ASSERT_EQ(log.calls.size(), 40u);
    EXPECT_EQ(log.calls[0], "remove 39");
    EXPECT_EQ(log.calls[36], "remove 3");
    EXPECT_EQ(log.calls[37], "add 2 3 E");
    EXPECT_EQ(log.calls[39], "add 0 0 E");

    ASSERT_TRUE(Append(t, nullptr));
    EXPECT_EQ(t.LastRow, 3);
    EXPECT_EQ(t.Rows[2].Col1, 3.0);
}

TEST(GridRowTables, DeleteOfTheLastRowOnlyClearsIt)
{
    GridRowTable t = Filled(9, 10);
    ASSERT_TRUE(Delete(t, 9, TableKind::Plain, nullptr));
    EXPECT_EQ(t.Rows[9], GridRow{});
    EXPECT_EQ(t.Rows[8].Col1, 8.0);
    EXPECT_EQ(t.LastRow, 8);
}

TEST(GridRowTables, DeleteOutsideTheTableChangesNothing)
{
    GridRowTable t = Filled(9, 3);
    const GridRowTable before = t;
    GridLog log;
    for (int r : {-1, 10, 200})
        EXPECT_FALSE(Delete(t, r, TableKind::Peq, &log));
    EXPECT_EQ(t, before);
    EXPECT_TRUE(log.calls.empty());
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
    const Case cases[] = {
        {TableKind::Plain, 39, GridRow{}, -1},
        {TableKind::Peq, 9, GridRow{}, -1},
        {TableKind::Smoothing, 30, GridRow{0.0, 24000.0, 0.0 /* OFF */, true, true, false}, 0},
        {TableKind::Correction, 9, GridRow{1000.0, 2.0 /* 1/3 */, 100.0, true, true, false}, 0},
    };
    for (const Case& c : cases) {
        GridRowTable t = Filled(c.maxRow, 1);
        GridLog log;
        PeqItemVector items;
        ASSERT_TRUE(Delete(t, 0, c.kind, &log, &items));
        EXPECT_EQ(t.Rows[0], c.row0) << int(c.kind);
        EXPECT_EQ(t.LastRow, c.lastRow) << int(c.kind);
        // An emptied grid is laid out once more, so it shows no stale row and REMOVE goes off.
        const bool emptied = c.lastRow < 0;
        EXPECT_EQ(log.calls.back(),
                  emptied ? "refresh" : "add 0 " + Col1(c.row0) + " E" + (c.row0.Selected ? " S" : ""))
            << int(c.kind);
    }
}

TEST(GridRowTables, PeqBandsMoveWithTheirRowsAndOnlyUsedRowsStayEnabled)
{
    GridRowTable t = Filled(9, 5);
    t.Rows[4].Enabled = false; // an appended row not yet committed
    PeqItemVector items;
    for (int i = 0; i < 10; ++i)
        items.items[std::size_t(i)] = PeqItem{i < 5, 100.0 * (i + 1), double(i + 1), 0.1 * (i + 1)};
    ASSERT_TRUE(Delete(t, 2, TableKind::Peq, nullptr, &items));
    for (int i = 2; i <= 8; ++i) {
        EXPECT_DOUBLE_EQ(items.items[std::size_t(i)].Frequency, 100.0 * (i + 2)) << i;
        EXPECT_DOUBLE_EQ(items.items[std::size_t(i)].Q, 0.1 * (i + 2)) << i;
    }
    EXPECT_DOUBLE_EQ(items.items[9].Frequency, 1000.0); // the last item keeps frequency and Q
    EXPECT_DOUBLE_EQ(items.items[9].Q, 1.0);
    // Rows 0..2 used and enabled, row 3 used but not committed, rows 4..9 unused.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(items.items[std::size_t(i)].Enabled, i <= 2) << i;
        if (i >= 4) {
            EXPECT_EQ(items.items[std::size_t(i)].Gain, 0.0) << i;
        }
    }
    EXPECT_DOUBLE_EQ(items.items[1].Gain, 2.0);
    EXPECT_DOUBLE_EQ(items.items[2].Gain, 4.0);
}

TEST(GridRowTables, ClearRowSelectionKeepsIndicesAndTexts)
{
    GridRowTable t = Filled(9, 3);
    t.Rows[1].Selected = true;
    t.Changed = 1;
    ClearRowSelection(t);
    EXPECT_FALSE(t.Rows[1].Selected);
    EXPECT_EQ(t.Changed, 1);
    EXPECT_EQ(t.LastRow, 2);
    EXPECT_EQ(t.Rows[1].Col1, 1.0);
}

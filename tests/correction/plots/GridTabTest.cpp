// The parameter grid driven as the wizard and the user do: typing into cells, Enter and focus
// loss, the menus of the menu columns, rows added and removed, layout and scrolling.
#include "correction/plots/GridTab.h"

#include "controls/ControlStyle.h"
#include "core/ModCommon.h"
#include "correction/plots/GridMenus.h"
#include "correction/plots/UCScrollV.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ControlStyle::px;

namespace {

// A CurveChanged's arguments with the row's cells as texts: {item, col1, col2, col3}.
QList<QVariant> Sent(const QList<QVariant>& args, const GridColumns& columns = NumberColumns)
{
    const auto row = args.at(1).value<GridRow>();
    QList<QVariant> out{args.at(0)};
    for (int c = 1; c <= 3; ++c)
        out << QString::fromStdString(GridCells::Text(columns[std::size_t(c - 1)], row.cell(c)));
    return out;
}

enum class Kind { Segment, Peq, Smoothing, Correction, Iir };

void Init(GridTab& g, Kind kind)
{
    switch (kind) {
    case Kind::Segment:
        g.InitGrid(39, "START", "STOP", "dB/Oct", 0, 0, 0, 2, 24000, 0, 24000, 0, 100, -100, 255,
                   "Start Frequency [Hz]", "Stop Frequency [Hz]", "Slope [dB/Oct]", true);
        break;
    case Kind::Peq:
        g.InitGrid(9, "FREQ", "GAIN", "Q", 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0, "EQ Frequency [Hz]",
                   "EQ Gain [dB]", "EQ Q", true);
        break;
    case Kind::Smoothing:
        g.InitGrid(30, "START", "STOP", "OCT", 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, 0,
                   "Start Frequency [Hz]", "Stop Frequency [Hz]", "Smoothing [Oct]", true);
        break;
    case Kind::Correction:
        g.InitGrid(9, "FREQ", "BW", "AEQ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 1, "Frequency [Hz]",
                   "Band width [Oct]", "Correction [%]", true);
        break;
    case Kind::Iir:
        g.InitGrid(49, "FREQ", "GAIN", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0,
                   "Filter Frequency [Hz]", "Filter Gain [dB]", "Filter Q", false);
        break;
    }
}

// Types into a cell as the user does and presses Enter.
void Type(GridTab& g, int row, int column, const QString& keys, bool enter = true)
{
    QLineEdit* c = g.cell(row, column);
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Backspace);
    QTest::keyClicks(c, keys);
    if (enter)
        QTest::keyClick(c, Qt::Key_Return);
}

// Clicks whatever child of the grid lies under pt, as a user's click would.
void ClickAt(GridTab& g, QPoint pt)
{
    QWidget* w = g.childAt(pt);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(&g, pt));
}

void LeaveCell(GridTab& g, int row, int column)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(g.cell(row, column), &out);
}

struct Grid : ::testing::Test
{
    ScriptedDialogs dialogs;
    GridTab g;
    void SetUp() override { ModCommon::DecimalComma = false; }
    void TearDown() override
    {
        ModCommon::DecimalComma = false;
        GridMenus::setChooser({});
    }
};

} // namespace

TEST_F(Grid, TypedRowIsCommittedWhenItsThreeCellsHoldNumbers)
{
    Init(g, Kind::Peq);
    g.show();
    EXPECT_FALSE(g.removeEnabled()); // one empty placeholder row
    QSignalSpy changed(&g, &GridTab::CurveChanged);
    Type(g, 0, 1, "1000");
    Type(g, 0, 2, "-3");
    EXPECT_EQ(changed.count(), 0);
    Type(g, 0, 3, "25");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(Sent(changed.at(0)), (QList<QVariant>{0, "1000", "-3", "25"}));
    EXPECT_TRUE(g.row(0).Enabled);
    EXPECT_TRUE(g.removeEnabled());

    // Beyond a limit the limit is committed; leaving an unchanged cell commits nothing.
    Type(g, 0, 1, "25000");
    EXPECT_EQ(g.cellText(0, 1), "20000");
    Type(g, 0, 2, "-20");
    EXPECT_EQ(Sent(changed.last()), (QList<QVariant>{0, "20000", "-15", "25"}));
    EXPECT_EQ(g.row(0).Col2, -15.0);
    const int before = changed.count();
    LeaveCell(g, 0, 2);
    EXPECT_EQ(changed.count(), before);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(Grid, RefusedKeysShowWrongValueAndRestoreTheStoredText)
{
    Init(g, Kind::Peq);
    g.AddRow(0, "1000", "-3", "2", true, true, false);
    g.show();
    QSignalSpy changed(&g, &GridTab::CurveChanged);
    struct Case
    {
        int column;
        QString keys;
    };
    for (const Case& c : {Case{1, "12-"}, Case{3, "-"}, Case{2, "4a"}}) {
        Type(g, 0, c.column, c.keys, false);
        EXPECT_EQ(g.cellText(0, c.column),
                  QString::fromStdString(GridCells::Text(GridColumn::Number, g.row(0).cell(c.column))))
            << c.keys.toStdString();
    }
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].text, "Wrong Value");
    EXPECT_EQ(dialogs.messages()[0].title, "");
    EXPECT_EQ(changed.count(), 0);

    // A pasted non-number: Enter complains, leaving the cell restores it silently.
    g.cell(0, 1)->setText("1..2");
    QTest::keyClick(g.cell(0, 1), Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().size(), 4u);
    EXPECT_EQ(g.cellText(0, 1), "1000");
    g.cell(0, 1)->setText("1..2");
    LeaveCell(g, 0, 1);
    EXPECT_EQ(g.cellText(0, 1), "1000");
    EXPECT_EQ(dialogs.messages().size(), 4u);
}

TEST_F(Grid, SlopeSegmentsTakeAMinusInColumn3AndKeepStartAtOrBelowStop)
{
    Init(g, Kind::Segment);
    g.show();
    QSignalSpy changed(&g, &GridTab::CurveChanged);
    Type(g, 0, 1, "8000");
    Type(g, 0, 2, "2000");
    Type(g, 0, 3, "-3");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(Sent(changed.at(0)), (QList<QVariant>{0, "2000", "2000", "-3"}));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(Grid, DecimalSeparatorFollowsTheLocale)
{
    Init(g, Kind::Peq);
    g.show();
    ModCommon::DecimalComma = true;
    Type(g, 0, 3, "1.5", false);
    EXPECT_EQ(g.cellText(0, 3), "1,5");
    ModCommon::DecimalComma = false;
    Type(g, 0, 3, "1,5", false);
    EXPECT_EQ(g.cellText(0, 3), "1.5");
}

TEST_F(Grid, SmoothingStartAboveStopIsLoweredToTheStop)
{
    Init(g, Kind::Smoothing);
    EXPECT_EQ(g.row(0).Col1, 0.0);
    EXPECT_EQ(g.cellText(0, 1), "0"); // the cells show the row they hold
    EXPECT_EQ(g.cellText(0, 2), "24000");
    g.AddRow(0, "20", "20000", "OFF", true, true, true);
    g.show();
    QSignalSpy changed(&g, &GridTab::CurveChanged);
    Type(g, 0, 1, "5000");
    Type(g, 0, 2, "1000");
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(Sent(changed.last(), SmoothingColumns), (QList<QVariant>{0, "1000", "1000", "OFF"}));

    // The smoothing column takes its text from the smoothing menu.
    std::vector<GridMenus::Menu> opened;
    GridMenus::setChooser([&](GridMenus::Menu m, QWidget*, QPoint) {
        opened.push_back(m);
        return 3;
    });
    QTest::mouseClick(g.cell(0, 3), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<GridMenus::Menu>{GridMenus::Menu::Smoothing});
    EXPECT_EQ(Sent(changed.last(), SmoothingColumns), (QList<QVariant>{0, "1000", "1000", "1/3"}));
    EXPECT_EQ(GridMenus::PopupGridType(), 0);
}

TEST_F(Grid, MenuColumnsTakeTheirTextFromThePopup)
{
    Init(g, Kind::Correction);
    for (int i = 1; i <= 9; ++i)
        g.AddAllRowUsed(i, QString::number(100 * i), "1/3", "50", true, true, false);
    g.refreshGrid();
    g.show();
    std::vector<std::pair<GridMenus::Menu, QPoint>> opened;
    int answer = 1; // "1/2"
    GridMenus::setChooser([&](GridMenus::Menu m, QWidget*, QPoint p) {
        opened.emplace_back(m, p);
        return answer;
    });
    QSignalSpy changed(&g, &GridTab::CurveChanged);
    QSignalSpy selected(&g, &GridTab::SendItemSelect);
    QTest::mouseClick(g.cell(0, 2), Qt::LeftButton);
    EXPECT_EQ(selected.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(Sent(changed.at(0), CorrectionColumns), (QList<QVariant>{0, "1000", "1/2", "100"}));
    EXPECT_EQ(GridMenus::PopupGridType(), 1);
    QTest::mouseClick(g.cell(0, 2), Qt::LeftButton); // the item already shown
    EXPECT_EQ(changed.count(), 1);

    // Scrolled by two rows, the menu opens under row 8's cell.
    g.ChangeVScroll(1);
    g.ChangeVScroll(1);
    EXPECT_EQ(g.rowListTop(), -660);
    opened.clear();
    QTest::mouseClick(g.cell(8, 2), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, GridMenus::Menu::Bandwidth);
    EXPECT_EQ(opened[0].second, QPoint(px(1080), px(300 - 660 + 2640 + 45 + 240)));
    // That is the bottom left corner of the cell as the grid lays it out (to a pixel of rounding).
    const QPoint under = g.cell(8, 2)->mapTo(&g, QPoint(0, g.cell(8, 2)->height()));
    EXPECT_NEAR(opened[0].second.x(), under.x(), 1);
    EXPECT_NEAR(opened[0].second.y(), under.y(), 1);

    // Closing the menu without a choice changes nothing.
    answer = -1;
    QTest::mouseClick(g.cell(3, 2), Qt::LeftButton);
    EXPECT_EQ(GridCells::Text(GridColumn::Bandwidth, g.row(3).Col2), "1/3");
}

TEST_F(Grid, MenuChoiceWaitsForTheOtherCellsOfAFreshRow)
{
    Init(g, Kind::Correction);
    g.AddRow(1, "", "", "", true, false, false);
    g.show();
    GridMenus::setChooser([](GridMenus::Menu, QWidget*, QPoint) { return 0; });
    QSignalSpy changed(&g, &GridTab::CurveChanged);
    QTest::mouseClick(g.cell(1, 2), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(g.cellText(1, 2), "1");
    Type(g, 1, 1, "500");
    Type(g, 1, 3, "80");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(Sent(changed.at(0), CorrectionColumns), (QList<QVariant>{1, "500", "1", "80"}));
}

TEST_F(Grid, UsedRowsStackAndScrollPastFive)
{
    Init(g, Kind::Peq);
    EXPECT_EQ(g.controlHeight(), 1185);
    g.AddAllRowUsed(3, "a", "b", "c", true, true, false);
    g.AddAllRowUsed(7, "a", "b", "c", true, true, false);
    g.refreshGrid();
    EXPECT_EQ(g.rowTop(0), 0);
    EXPECT_EQ(g.rowTop(3), 330);
    EXPECT_EQ(g.rowTop(7), 660);
    EXPECT_FALSE(g.rowShown(5));

    for (int i : {1, 2})
        g.AddAllRowUsed(i, "a", "b", "c", true, true, false);
    g.refreshGrid();
    EXPECT_EQ(g.rowWindowHeight(), 1650);
    EXPECT_EQ(g.col3CellWidth(), 1035);
    EXPECT_EQ(g.scrollLeft(), 12730);
    EXPECT_EQ(g.controlHeight(), 2505);
    g.AddAllRowUsed(4, "a", "b", "c", true, true, false);
    g.refreshGrid();
    EXPECT_EQ(g.scrollLeft(), 3030);
    EXPECT_EQ(g.scrollBar().ucmMax(), 1);
    EXPECT_EQ(g.rowWindowWidth(), 2985);
    EXPECT_EQ(g.col3CellWidth(), 840);

    // The seventh row moves the list one row on.
    EXPECT_EQ(g.scrollBar().ucmValue(), 0);
    g.AddRow(5, "a", "b", "c", true, true, false);
    EXPECT_EQ(g.scrollBar().ucmMax(), 2);
    EXPECT_EQ(g.scrollBar().ucmValue(), 1);
    EXPECT_EQ(g.rowListTop(), -330);

    g.ChangeVScroll(1);
    EXPECT_EQ(g.scrollBar().ucmValue(), 2);
    g.ChangeVScroll(1); // at the maximum
    EXPECT_EQ(g.rowListTop(), -660);
    for (int i : {6, 8, 9})
        g.AddRow(i, "a", "b", "c", true, true, false);
    EXPECT_FALSE(g.addEnabled());
    EXPECT_TRUE(g.removeEnabled());
}

TEST_F(Grid, ScrollingNeedsMoreThanFiveRows)
{
    Init(g, Kind::Peq);
    g.AddAllRowUsed(1, "a", "b", "c", true, true, false);
    g.AddAllRowUsed(2, "a", "b", "c", true, true, false);
    g.refreshGrid();
    g.ChangeVScroll(1);
    EXPECT_EQ(g.rowListTop(), 0);
    EXPECT_EQ(g.scrollBar().ucmValue(), 0);
}

TEST_F(Grid, RemoveAllLeavesEachKindItsDefault)
{
    GridTab peq, smooth, corr;
    Init(peq, Kind::Peq);
    Init(smooth, Kind::Smoothing);
    Init(corr, Kind::Correction);
    for (GridTab* t : {&peq, &smooth, &corr}) {
        t->AddRow(0, "1", "2", "3", true, true, true);
        t->AddRow(1, "1", "2", "3", true, true, false);
        t->RemoveRow(true, 0);
        EXPECT_FALSE(t->removeEnabled());
        EXPECT_TRUE(t->addEnabled());
    }
    EXPECT_TRUE(peq.rowShown(0));
    EXPECT_EQ(peq.row(0), (GridRow{std::nullopt, std::nullopt, std::nullopt, true, false, false}));
    EXPECT_FALSE(smooth.rowShown(0)); // restored, shown by the owner's next refresh
    EXPECT_EQ(smooth.row(0), (GridRow{0.0, 24000.0, 0.0 /* OFF */, true, true, false}));
    EXPECT_EQ(smooth.cellText(0, 2), "24000");
    EXPECT_EQ(corr.row(0), (GridRow{1000.0, 2.0 /* 1/3 */, 100.0, true, true, false}));
}

TEST_F(Grid, SelectionMarksOneRowAndReadOnlyGridsTakeNone)
{
    Init(g, Kind::Peq);
    g.AddRow(1, "1", "2", "3", true, true, false);
    QSignalSpy selected(&g, &GridTab::SendItemSelect);
    g.setSelection(1);
    EXPECT_EQ(g.cellBorder(1, 3), 0x1CA0FAu);
    EXPECT_EQ(selected.count(), 1);
    g.setSelection(-1);
    EXPECT_EQ(g.cellBorder(1, 3), 0x848182u);
    EXPECT_FALSE(g.row(1).Selected);
    EXPECT_EQ(selected.count(), 1);

    GridTab iir;
    Init(iir, Kind::Iir);
    iir.AddRow(2, "1", "2", "3", true, true, false);
    QSignalSpy iirSelected(&iir, &GridTab::SendItemSelect);
    QSignalSpy iirAdd(&iir, &GridTab::SendAddRow);
    iir.setSelection(2);
    EXPECT_FALSE(iir.row(2).Selected);
    iir.show();
    ClickAt(iir, iir.buttonPoint(0));
    EXPECT_EQ(iirSelected.count() + iirAdd.count(), 0);
}

TEST_F(Grid, ButtonsOnlyRaiseTheirEvents)
{
    Init(g, Kind::Peq);
    g.show();
    QSignalSpy add(&g, &GridTab::SendAddRow);
    QSignalSpy remove(&g, &GridTab::SendRemoveRow);
    ClickAt(g, g.buttonPoint(0));
    ClickAt(g, g.buttonPoint(1)); // disabled: one empty row
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(remove.count(), 0);
    EXPECT_EQ(g.LastUsedIndex(), 0);
}

TEST_F(Grid, RowTableOperationsThroughTheModelRebuildTheGrid)
{
    Init(g, Kind::Segment);
    WizardModel model;
    g.viewTable(model, &GridRowTables::TargetSegRows);
    const auto edit = [&model](const WizardModel::RowEdit& e) {
        model.editRows(&GridRowTables::TargetSegRows, e);
    };
    edit([](GridRowTable& t) { ModAEQTabGrid::Append(t); });
    edit([](GridRowTable& t) { ModAEQTabGrid::Commit(t, 0, GridRow{100.0, 1000.0, -3.0}); });
    edit([](GridRowTable& t) { ModAEQTabGrid::Append(t); });
    EXPECT_EQ(g.LastUsedIndex(), 1);
    EXPECT_TRUE(g.removeEnabled());
    edit([](GridRowTable& t) { ModAEQTabGrid::Delete(t, 1, ModAEQTabGrid::TableKind::Plain); });
    edit([](GridRowTable& t) { ModAEQTabGrid::Delete(t, 0, ModAEQTabGrid::TableKind::Plain); });
    // Emptied, the segment grid shows its one empty first row, as the wizard's does.
    EXPECT_EQ(model.rows().TargetSegRows.LastRow, -1);
    EXPECT_EQ(g.LastUsedIndex(), 0);
    EXPECT_EQ(g.cellText(0, 1), "");
    EXPECT_FALSE(g.removeEnabled());
    EXPECT_EQ(g.controlHeight(), 1185);
}

// A grid viewing its owner's table reads it and never writes it: the refill and remove calls only
// redraw, a typed row goes out to the owner, and a table of another size is shown safely.
TEST_F(Grid, AViewedTableIsReadNotWritten)
{
    Init(g, Kind::Peq);
    GridRowTable table(9);
    table.Rows[0] = GridRow{100.0, -2.0, 2.0, true, true, false};
    table.Rows[1] = GridRow{1000.0, 3.0, 1.0, true, true, false};
    table.LastRow = 1;
    const GridRowTable restored = table;
    g.viewTable(table, [&table](const auto& edit) { edit(table); });
    g.show();
    EXPECT_EQ(g.cellText(1, 1), "1000");
    EXPECT_TRUE(g.rowShown(1));
    EXPECT_TRUE(g.removeEnabled());

    g.RemoveRow(true, 0);
    g.RemoveRowNotUsed(1);
    g.AddAllRowUsed(1, "5", "5", "5", true, true, false);
    g.refreshGrid();
    EXPECT_EQ(table, restored);
    EXPECT_EQ(g.cellText(1, 1), "1000");

    // A typed row is the owner's to take; until it does, the cells show the table.
    QSignalSpy changed(&g, &GridTab::CurveChanged);
    Type(g, 1, 1, "500");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(Sent(changed.at(0)), (QList<QVariant>{1, "500", "3", "1"}));
    EXPECT_EQ(table, restored);
    EXPECT_EQ(g.cellText(1, 1), "1000");
    table.Rows[1].Col1 = 500.0;
    g.redrawRow(1);
    EXPECT_EQ(g.cellText(1, 1), "500");

    // An empty table: the first row stands, empty and unused.
    GridRowTable empty(9);
    g.viewTable(empty, [&empty](const auto& edit) { edit(empty); });
    EXPECT_TRUE(g.rowShown(0));
    EXPECT_FALSE(g.rowShown(1));
    EXPECT_EQ(g.cellText(0, 1), "");
    EXPECT_FALSE(empty.Rows[0].Used);

    // A table read from a file with more rows than the grid shows only the grid's rows.
    GridRowTable wide(14);
    for (auto& r : wide.Rows)
        r = GridRow{1000.0, 0.0, 1.0, true, true, false};
    g.viewTable(wide, [&wide](const auto& edit) { edit(wide); });
    EXPECT_EQ(g.LastUsedIndex(), 9);
}

// A grid viewing one of the model's tables draws every edit of that table, wherever it was made:
// a row that changed alone is drawn alone (a cell being typed in another row keeps its text), a
// row that comes in lays the grid out, and a change of the selection or of another table draws
// nothing.
TEST_F(Grid, AGridFollowingTheModelDrawsEachEditOfItsTable)
{
    Init(g, Kind::Peq);
    WizardModel model;
    model.editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) {
        t.Rows[0] = GridRow{100.0, -2.0, 2.0, true, true, false};
        t.Rows[1] = GridRow{1000.0, 3.0, 1.0, true, true, false};
        t.LastRow = 1;
    });
    g.viewTable(model, &GridRowTables::TargetPeqRows);
    g.show();
    ASSERT_EQ(g.cellText(1, 1), "1000");
    Type(g, 1, 2, "7", false);
    ASSERT_EQ(g.cellText(1, 2), "7");

    model.editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) { t.Rows[0].Col1 = 250.0; });
    EXPECT_EQ(g.cellText(0, 1), "250");
    EXPECT_EQ(g.cellText(1, 2), "7");
    model.editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) { ModAEQTabGrid::SelectRow(t, 0); });
    model.editRows(&GridRowTables::PostPeqRows, [](GridRowTable& t) { t.Rows[1].Col2 = 9.0; });
    EXPECT_EQ(g.cellText(1, 2), "7");

    EXPECT_FALSE(g.rowShown(2));
    model.editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) {
        t.Rows[2] = GridRow{4000.0, 1.0, 0.7, true, true, false};
        t.LastRow = 2;
    });
    EXPECT_TRUE(g.rowShown(2));
    EXPECT_EQ(g.cellText(2, 1), "4000");
    EXPECT_EQ(g.LastUsedIndex(), 2);

    // Shown its own rows again, the grid no longer follows the model.
    GridRowTable own(9);
    g.viewTable(own, [&own](const auto& edit) { edit(own); });
    model.editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) { t.Rows[3].Used = true; });
    EXPECT_EQ(g.LastUsedIndex(), 0);
}

// The selection has one home, the rows' Selected flags: the grid draws its highlight from them,
// whoever selected the row (a click, a handle, the model alone) and whatever else changed.
TEST_F(Grid, TheHighlightIsTheRowsSelectedFlags)
{
    Init(g, Kind::Peq);
    WizardModel model;
    model.editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) {
        for (int i = 0; i < 3; ++i)
            t.Rows[std::size_t(i)] = GridRow{100.0 * (i + 1), 0.0, 1.0, true, true, i == 1};
        t.LastRow = 2;
    });
    g.viewTable(model, &GridRowTables::TargetPeqRows);
    const auto highlighted = [this] {
        std::vector<int> rows;
        for (int i = 0; i < 3; ++i)
            if (g.cellBorder(i, 1) == 0x1CA0FAu)
                rows.push_back(i);
        return rows;
    };
    EXPECT_EQ(highlighted(), std::vector<int>{1}); // as the table came
    struct Case
    {
        const char* name;
        WizardModel::RowEdit edit;
        std::vector<int> shown;
    };
    const std::vector<Case> cases{
        {"selected by the model alone", [](GridRowTable& t) { ModAEQTabGrid::SelectRow(t, 2); }, {2}},
        {"a value and the selection at once",
         [](GridRowTable& t) {
             t.Rows[0].Col1 = 50.0;
             ModAEQTabGrid::SelectRow(t, 0);
         },
         {0}},
        {"a row added, the selection cleared",
         [](GridRowTable& t) {
             t.Rows[3] = GridRow{900.0, 1.0, 1.0, true, true, false};
             t.LastRow = 3;
             ModAEQTabGrid::ClearRowSelection(t);
         },
         {}},
    };
    for (const Case& c : cases) {
        model.editRows(&GridRowTables::TargetPeqRows, c.edit);
        EXPECT_EQ(highlighted(), c.shown) << c.name;
    }
    // A click selects through the flags, which the highlight shows.
    g.setSelection(1);
    EXPECT_TRUE(model.rows().TargetPeqRows.Rows[1].Selected);
    EXPECT_EQ(highlighted(), std::vector<int>{1});
}

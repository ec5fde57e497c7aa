// The file list: radio-style ticks, the selection events in order, store on double click, sizes
// and scrolling.
#include "correction/plots/GridTabFile.h"
#include "controls/ControlStyle.h"

#include "correction/plots/UCScrollV.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Events(const QSignalSpy& check, const QSignalSpy& select, const QSignalSpy& store)
{
    // Signals of different spies interleave; the grid raises the check marks first, then the
    // selection, then the store, so listing them in that order is the order they came in.
    std::vector<std::string> out;
    for (const auto& a : check)
        out.push_back("check " + std::to_string(a.at(0).toInt()) + (a.at(1).toBool() ? " on" : " off"));
    for (const auto& a : select)
        out.push_back("select " + std::to_string(a.at(0).toInt()));
    for (const auto& a : store)
        out.push_back("store " + std::to_string(a.at(0).toInt()));
    return out;
}

void Fill(GridTabFile& g, int count)
{
    g.RemoveAllRow();
    for (int i = 0; i < count; ++i)
        g.AddAllRowUsed(i, QStringLiteral("file%1.aeq").arg(i), false, true, false);
    g.FinishAdd();
}

} // namespace

TEST(GridTabFile, SizesFollowTheUsedRows)
{
    GridTabFile g;
    g.InitGrid(0, true);
    EXPECT_EQ(g.controlWidth(), 3255);
    EXPECT_EQ(g.controlHeight(), 390);
    Fill(g, 0);
    EXPECT_EQ(g.baseHeight(), 1);
    EXPECT_EQ(g.controlHeight(), 61);
    Fill(g, 5);
    EXPECT_FALSE(g.scrollShown());
    Fill(g, 6);
    EXPECT_TRUE(g.scrollShown());
    EXPECT_EQ(g.scrollBar().ucmMax(), 1);
    EXPECT_EQ(g.controlWidth(), 3255);
    EXPECT_EQ(g.rowToolTip(3), "Double Click to Store AEQ");

    g.ChangeVScroll(1);
    EXPECT_EQ(g.listTop(), -330);
    g.ChangeVScroll(1); // at the maximum
    EXPECT_EQ(g.listTop(), -330);
    g.ChangeVScroll(-1);
    g.ChangeVScroll(-1); // at 0
    EXPECT_EQ(g.listTop(), 0);
}

TEST(GridTabFile, SelectingARowTicksItAndUnticksTheOthers)
{
    GridTabFile g;
    g.InitGrid(0, true);
    Fill(g, 4);
    QSignalSpy check(&g, &GridTabFile::SendCheckFile);
    QSignalSpy select(&g, &GridTabFile::SendItemSelect);
    QSignalSpy store(&g, &GridTabFile::SendStoreFile);
    g.clickName(2);
    EXPECT_EQ(Events(check, select, store),
              (std::vector<std::string>{"check 0 off", "check 1 off", "check 2 off", "check 3 off",
                                        "check 2 on", "select 2"}));
    EXPECT_TRUE(g.row(2).Ticked);
    EXPECT_EQ(g.rowBorder(2), 0x1CA0FAu);
    // The boxes are the program's check picture: orange when ticked, grey when not.
    std::vector<QWidget*> rows;
    for (QWidget* w : g.findChildren<QWidget*>())
        if (w->toolTip() == QStringLiteral("Double Click to Store AEQ"))
            rows.push_back(w);
    ASSERT_EQ(rows.size(), 4u);
    const QPoint inBox = ControlStyle::rect(90, 60, 195, 195).topLeft() + QPoint(2, 2);
    EXPECT_EQ(rows[2]->grab().toImage().pixelColor(inBox), QColor(255, 128, 0));
    EXPECT_EQ(rows[1]->grab().toImage().pixelColor(inBox), QColor(128, 128, 128));

    check.clear();
    select.clear();
    g.clickBox(2); // a ticked box cannot be unticked
    EXPECT_TRUE(Events(check, select, store).empty());
    g.doubleClickName(1);
    EXPECT_EQ(Events(check, select, store).back(), "store 1");
    EXPECT_EQ(select.count(), 1);

    check.clear();
    select.clear();
    g.setSelection(-1);
    EXPECT_EQ(check.count(), 4);
    EXPECT_EQ(select.count(), 0);
    EXPECT_FALSE(g.row(1).Ticked);
}

TEST(GridTabFile, ReadOnlyListTakesNoClicks)
{
    GridTabFile g;
    g.InitGrid(0, false);
    Fill(g, 3);
    QSignalSpy select(&g, &GridTabFile::SendItemSelect);
    QSignalSpy store(&g, &GridTabFile::SendStoreFile);
    g.clickName(1);
    g.doubleClickName(1);
    g.setSelection(1);
    EXPECT_EQ(select.count() + store.count(), 0);
    EXPECT_FALSE(g.row(1).Selected);
}

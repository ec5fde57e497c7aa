// A wizard page's panel column: when the bar and the tabs come and go, the bar's range and its
// overshooting steps, the tab of the first open panel in view, and a tab click opening its panel.
#include "correction/kit/WizardPanelColumn.h"
#include "controls/ControlStyle.h"
#include "correction/kit/WizardPanel.h"
#include "correction/plots/UCScrollV.h"
#include "correction/plots/UCVerticalPic.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ControlStyle::px;

namespace {

// A page 3075 layout units tall (a panel window of 3000) over panels of the given open heights.
struct Column
{
    QWidget* content = new QWidget;
    WizardPanelColumn column;
    std::vector<WizardPanel*> panels;

    explicit Column(std::initializer_list<double> heights, bool tabsOpen = true) : column(content, tabsOpen)
    {
        int i = 0;
        for (double h : heights) {
            auto* p = new WizardPanel(QStringLiteral("P%1").arg(i++), h, content);
            QObject::connect(p, &WizardPanel::toggled, &column, [this] { column.layoutPanels(); });
            panels.push_back(p);
        }
        column.resize(px(WizardPanelColumn::WindowWidth), px(3075));
        column.show();
        column.layoutPanels();
    }
    int contentTop() const { return content->y(); }
};

} // namespace

TEST(WizardPanelColumn, BarComesWhenThePanelsAreStrictlyTallerAndStepsOvershoot)
{
    {
        Column c({1470, 1470}); // 1500 + 1500: exactly as tall as the window
        EXPECT_FALSE(c.column.barShown());
        EXPECT_EQ(c.column.widthUnits(), WizardPanelColumn::WindowWidth + 150);
        // The window clips the panels from 30 below the page's top to 45 above its bottom.
        EXPECT_EQ(c.column.panelWindow()->geometry(), QRect(px(120), px(30), px(3765), px(3000)));
    }
    Column c({1970, 1970}); // 1000 taller
    ASSERT_TRUE(c.column.barShown());
    EXPECT_TRUE(c.column.bar()->isVisible());
    EXPECT_TRUE(c.column.tab(0)->isVisible());
    EXPECT_EQ(c.column.widthUnits(), WizardPanelColumn::WindowWidth + 505);
    // Beside the tab strip, the bar 30 to the window's right and 60 shorter than the page.
    EXPECT_EQ(c.column.panelWindow()->x(), px(WizardPanelColumn::TabWidth + 60));
    EXPECT_EQ(c.column.bar()->geometry(),
              QRect(px(WizardPanelColumn::TabWidth + 60 + 3765 + 30), 0, px(165), px(3015)));
    EXPECT_EQ(c.column.maxValue(), 8);
    c.column.scrollTo(8);
    EXPECT_EQ(c.contentTop(), -px(1080));
    // The first open panel whose top is in view has its tab marked.
    EXPECT_EQ(c.column.markedTab(), 1);
    c.column.scrollTo(20);
    EXPECT_EQ(c.column.value(), 8);

    // Shrinking but still too tall: the value comes down to the new range.
    c.panels[1]->setOpenHeight(1570); // 600 taller: range 5
    EXPECT_EQ(c.column.maxValue(), 5);
    EXPECT_EQ(c.column.value(), 5);
    EXPECT_EQ(c.contentTop(), -px(675));

    // Closing one so that the rest fits: bar and tabs go, value 0, the column narrows once.
    QSignalSpy narrowed(&c.column, &WizardPanelColumn::widthChanged);
    c.panels[1]->setOpen(false);
    EXPECT_FALSE(c.column.barShown());
    EXPECT_FALSE(c.column.bar()->isVisible());
    EXPECT_EQ(c.column.value(), 0);
    EXPECT_EQ(c.contentTop(), 0);
    EXPECT_EQ(narrowed.count(), 1);
    EXPECT_EQ(c.column.widthUnits(), WizardPanelColumn::WindowWidth + 150);
}

TEST(WizardPanelColumn, HiddenPanelsKeepTheirPlaceAndNoOpenPanelInViewLeavesTheMark)
{
    Column c({2970, 470, 2470});
    c.panels[1]->hide();
    c.column.layoutPanels();
    EXPECT_EQ(c.panels[2]->y(), px(2970 + 30 + 470 + 30));
    c.panels[1]->setOpen(false);
    c.panels[2]->setOpen(false);
    ASSERT_TRUE(c.column.barShown());
    c.column.markTab(2);
    c.column.scrollTo(c.column.maxValue());
    // Panel 0 is above the window's top, the others are closed: the mark stays.
    EXPECT_LT(c.panels[0]->y(), -c.contentTop());
    EXPECT_EQ(c.column.markedTab(), 2);
}

TEST(WizardPanelColumn, TabClickOpensItsPanelAndScrollsItToTheTop)
{
    Column c({970, 1170, 1970});
    c.panels[1]->setOpen(false);
    ASSERT_TRUE(c.column.barShown());
    QTest::mouseClick(c.column.tab(1), Qt::LeftButton);
    EXPECT_TRUE(c.panels[1]->isOpen());
    ASSERT_EQ(c.column.maxValue(), 10);
    EXPECT_EQ(c.column.value(), 7);
    EXPECT_EQ(c.contentTop(), -px(945));
    EXPECT_EQ(c.column.markedTab(), 1);
    EXPECT_TRUE(c.column.tab(1)->selected());
    EXPECT_FALSE(c.column.tab(0)->selected());

    // An IR page's tab only marks itself.
    Column ir({1970, 1970}, false);
    ir.panels[1]->setOpen(false);
    ir.panels[0]->setOpenHeight(3470);
    ASSERT_TRUE(ir.column.barShown());
    QTest::mouseClick(ir.column.tab(1), Qt::LeftButton);
    EXPECT_FALSE(ir.panels[1]->isOpen());
    EXPECT_EQ(ir.column.value(), 0);
    EXPECT_EQ(ir.column.markedTab(), 1);
}

TEST(WizardPanelColumn, MarkClickOrTitleDoubleClickTogglesAPanelAndATitleClickOpensIt)
{
    struct Case
    {
        bool open;
        bool doubleClick;
        bool onMark;
        bool openAfter;
    };
    const Case cases[] = {
        {true, false, false, true}, // a stray click on an open panel's title folds nothing
        {true, true, false, false}, {false, false, false, true}, {false, true, false, true},
        {false, false, true, true}, {true, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.open << k.doubleClick << k.onMark);
        Column c({1470});
        WizardPanel* p = c.panels[0];
        p->setOpen(k.open);
        const QPoint at(px(k.onMark ? 100 : 2000), px(100));
        QWidget* title = p->childAt(at);
        ASSERT_NE(title, nullptr);
        if (k.doubleClick)
            QTest::mouseDClick(title, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(title, Qt::LeftButton, {}, at);
        EXPECT_EQ(p->isOpen(), k.openAfter);
    }
}

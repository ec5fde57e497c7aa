// The wizard's pointer behaviour: the wheel target from the pointer's last place, what one wheel
// notch scrolls, and the hover tick hiding the read-outs of the plots the pointer has left; and the
// plots making room for a panel column that gains its scroll bar.
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "correction/design/PanelSmoothing.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/kit/WizardPanel.h"
#include "correction/kit/WizardPanelColumn.h"
#include "correction/kit/WizardWheel.h"
#include "correction/listen/PanelListen.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/GridTabFile.h"
#include "correction/plots/UCScrollV.h"
#include "tests/correction/WizardOpen.h"
#include "tests/correction/WizardWait.h"
#include "tests/correction/plots/KitTestSupport.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using WizardWheel::GridArea;
using WizardWheel::Rect;
using WizardWheel::Target;

TEST(WizardWheel, TargetFollowsThePointerFirstGridWinsAndTheHoldKeepsIt)
{
    const Rect column{0, 0, 100, 400};
    const std::vector<GridArea> grids{{false, {10, 10, 90, 50}},  // cannot scroll (five rows or fewer)
                                      {true, {10, 100, 90, 150}}, // overlaps the next one
                                      {true, {10, 140, 90, 200}}};
    struct Case
    {
        double x, y;
        bool hold;
        Target previous, want;
    };
    const Case cases[] = {
        {150, 20, false, {false, 1}, {false, -1}}, // outside the column: nothing, whatever the hold
        {150, 20, true, {false, 1}, {false, -1}},
        {20, 20, false, {}, {true, -1}},  // over a grid that cannot scroll: the strip
        {20, 120, false, {}, {false, 1}}, // over a grid
        {20, 145, false, {}, {false, 1}}, // two grids: the first in order
        {20, 170, false, {}, {false, 2}},
        {100, 400, false, {}, {true, -1}},       // the edges count as inside
        {20, 120, true, {true, -1}, {true, -1}}, // hold: a grid moved under the pointer waits
        {20, 300, true, {false, 2}, {false, 2}}, // hold: the grid keeps the wheel
    };
    for (const Case& c : cases)
        EXPECT_EQ(WizardWheel::Track(c.previous, c.hold, c.x, c.y, column, grids), c.want)
            << c.x << "," << c.y;

    struct Step
    {
        int value, max;
        bool up;
        int want;
    };
    for (const Step& s : {Step{1, 10, true, 0}, Step{0, 10, true, 0}, Step{5, 10, true, 3},
                          Step{9, 10, false, 10}, Step{10, 10, false, 10}, Step{3, 10, false, 5}})
        EXPECT_EQ(WizardWheel::StripStep(s.value, s.max, s.up), s.want);
}

namespace {

class WizardPointerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PrepareWizardDevice(1);
        Open();
    }
    void Open()
    {
        w_ = std::make_unique<FrmWizTonvera>(1, 0, AeqChannel::Resources{}, source_);
        w_->setPointerSource([this] { return pointer_; });
        w_->show();
    }
    void TearDown() override { w_.reset(); }
    bool WaitDrawn() { return ::WaitDrawn(*w_); }
    // Puts the pointer on a widget's point (its centre unless given) and runs one hover tick.
    void PointAt(const QWidget* at, QPoint local = QPoint(-1, -1))
    {
        pointer_ = at->mapToGlobal(local.x() < 0 ? at->rect().center() : local);
        w_->TrackPointer();
    }
    // One wheel notch as the window receives it, over the given widget.
    static void Wheel(QWidget* over, int delta)
    {
        const QPointF pos = over->rect().center();
        QWheelEvent e(pos, over->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
    }
    // Shows a read-out on the plot as a pointer moving over it does.
    static void Hover(CorrPlot::UCPlot* plot)
    {
        QWidget* pic = plot->picture();
        const QPointF p = pic->rect().center();
        QMouseEvent e(QEvent::MouseMove, p, pic->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pic, &e);
    }
    ScriptedDialogs dialogs_;
    DefaultStateSource source_;
    std::unique_ptr<FrmWizTonvera> w_;
    QPoint pointer_;
    TempHome home_{"wizptr"};
};

} // namespace

TEST_F(WizardPointerTest, ReadoutsOfPlotsThePointerLeftAreHiddenOnceResultsAreDrawn)
{
    w_->ShowWizardPage(FrmWizTonvera::PageAeq);
    w_->SetPlotViewCount(2);
    // The hover tick first comes after 1.5 s, then every 150 ms.
    EXPECT_EQ(w_->hoverTimer()->interval(), 1500);
    EXPECT_TRUE(w_->hoverTimer()->isActive());
    // Before the first results nothing is tracked and hovering a plot shows no read-out.
    ASSERT_EQ(w_->resultsDrawn(), 0);
    EXPECT_FALSE(w_->resultsPlotted());
    PointAt(w_->panelColumn(FrmWizTonvera::PageAeq));
    EXPECT_EQ(w_->wheelTarget(), Target{});
    Hover(w_->calcPlot(2)); // PHASE: its read-out needs no ranges
    EXPECT_FALSE(w_->calcPlot(2)->readoutVisible());
    ASSERT_TRUE(WaitDrawn());
    EXPECT_TRUE(w_->resultsPlotted());
    EXPECT_TRUE(WaitFor([&] { return w_->hoverTimer()->interval() == 150; }));
    for (int i = 0; i < 3; ++i)
        Hover(w_->calcPlot(i));
    ASSERT_TRUE(w_->calcPlot(0)->readoutVisible());
    EXPECT_FALSE(w_->calcPlot(1)->readoutText().isEmpty());
    PointAt(w_->calcPlot(1));
    EXPECT_FALSE(w_->calcPlot(0)->readoutVisible());
    EXPECT_TRUE(w_->calcPlot(1)->readoutVisible());
    EXPECT_FALSE(w_->calcPlot(2)->readoutVisible());
    // One plot shown: only that one is looked at.
    w_->SetPlotViewCount(0);
    Hover(w_->calcPlot(0));
    PointAt(w_->panel(QStringLiteral("DEVICE INFO")), QPoint(5, 5));
    EXPECT_FALSE(w_->calcPlot(0)->readoutVisible());
    EXPECT_EQ(w_->wheelTarget(), (Target{true, -1}));
    // The INFO page only reads the pointer: the wheel target stays as the AEQ page left it.
    w_->ShowWizardPage(FrmWizTonvera::PageInfo);
    PointAt(w_.get(), QPoint(1, 1));
    EXPECT_EQ(w_->wheelTarget(), (Target{true, -1}));
}

TEST_F(WizardPointerTest, WheelScrollsTheStripThenAGridOnlyAfterTheHold)
{
    // The hold is a kit timer: opened again with timers that tick only when fired.
    w_.reset();
    ManualTimers timers;
    Open();
    ASSERT_TRUE(WaitDrawn());
    w_->ShowWizardPage(FrmWizTonvera::PageAeq);
    // Six rows in the magnitude smoothing grid, and a column taller than its window.
    GridTab* grid = w_->smoothingPanel()->grid(0);
    for (int i = 0; i < 6 && grid->LastUsedIndex() < 5; ++i)
        emit grid->SendAddRow();
    ASSERT_GT(grid->LastUsedIndex(), 4);
    for (const char* title : {"DEVICE INFO", "SMOOTHING", "TARGET", "AEQ", "POST EQ"})
        if (WizardPanel* p = w_->panel(QString::fromLatin1(title)))
            p->setOpen(true);
    QApplication::processEvents();
    WizardPanelColumn* column = w_->panelColumn(FrmWizTonvera::PageAeq);
    ASSERT_TRUE(column->barShown());
    WizardPanel* device = w_->panel(QStringLiteral("DEVICE INFO"));

    // Over the column's title bar: the strip takes the wheel, two steps a notch, clamped at 0.
    PointAt(device, QPoint(5, 5));
    EXPECT_EQ(w_->wheelTarget(), (Target{true, -1}));
    ASSERT_GE(column->maxValue(), 3);
    EXPECT_TRUE(w_->MouseWheel(-120));
    EXPECT_EQ(column->value(), 2);
    EXPECT_TRUE(w_->wheelScrollHold());
    EXPECT_TRUE(w_->MouseWheel(120));
    EXPECT_EQ(column->value(), 0);
    EXPECT_TRUE(w_->MouseWheel(240)); // at the top: nothing moves, the hold starts again
    EXPECT_EQ(column->value(), 0);

    // The grid is under the pointer now, but within the hold the strip keeps the wheel.
    PointAt(grid->rowWindow());
    EXPECT_EQ(w_->wheelTarget(), (Target{true, -1}));
    auto* hold = static_cast<ManualTimer*>(w_->scrollHoldTimer());
    EXPECT_TRUE(hold->isActive());
    EXPECT_EQ(hold->interval(), 1000);
    hold->fire();
    EXPECT_FALSE(w_->wheelScrollHold());
    PointAt(grid->rowWindow());
    EXPECT_EQ(w_->wheelTarget(), (Target{false, 6}));
    EXPECT_TRUE(w_->MouseWheel(-120));
    EXPECT_EQ(grid->scrollBar().ucmValue(), 1);
    EXPECT_EQ(column->value(), 0);
    EXPECT_TRUE(w_->MouseWheel(120));
    EXPECT_EQ(grid->scrollBar().ucmValue(), 0);

    // A closed panel's grid never takes it.
    w_->panel(QStringLiteral("SMOOTHING"))->setOpen(false);
    PointAt(device, QPoint(5, 5));
    EXPECT_EQ(w_->wheelTarget().Grid, -1);
    // Off the column the wheel does nothing; on the INFO and IR pages neither.
    PointAt(w_->calcPlot(0));
    EXPECT_EQ(w_->wheelTarget(), Target{});
    EXPECT_FALSE(w_->MouseWheel(-120));
    w_->ShowWizardPage(FrmWizTonvera::PageIr);
    EXPECT_FALSE(w_->MouseWheel(-120));
}

TEST_F(WizardPointerTest, WheelEventsReachTheRoutingWhileTheWindowIsActive)
{
    ASSERT_TRUE(WaitDrawn());
    w_->ShowWizardPage(FrmWizTonvera::PageAeq);
    for (const char* title : {"DEVICE INFO", "SMOOTHING", "TARGET", "AEQ", "POST EQ"})
        if (WizardPanel* p = w_->panel(QString::fromLatin1(title)))
            p->setOpen(true);
    QApplication::processEvents();
    WizardPanelColumn* column = w_->panelColumn(FrmWizTonvera::PageAeq);
    WizardPanel* device = w_->panel(QStringLiteral("DEVICE INFO"));
    w_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    EXPECT_TRUE(w_->wheelHooked());
    PointAt(device, QPoint(5, 5));
    Wheel(device, -120);
    EXPECT_EQ(column->value(), 2);
    // A notch twice as large scrolls the same.
    Wheel(device, -240);
    EXPECT_EQ(column->value(), 4);
    // A touchpad's finer steps make one notch together.
    for (int i = 0; i < 7; ++i)
        Wheel(device, 15);
    EXPECT_EQ(column->value(), 4);
    Wheel(device, 15);
    EXPECT_EQ(column->value(), 2);
    w_->close();
    EXPECT_FALSE(w_->wheelHooked());
}

TEST_F(WizardPointerTest, ListenPageWheelScrollsTheSessionFilesWhenTheyOverflow)
{
    ASSERT_TRUE(WaitDrawn());
    w_->ShowWizardPage(FrmWizTonvera::PageListen);
    GridTabFile* files = w_->listenPanel()->GridTabSession;
    for (int i = 0; i < 5; ++i)
        files->AddAllRowUsed(i, QStringLiteral("File %1").arg(i), false, true, false);
    files->FinishAdd();
    QApplication::processEvents();
    // Five files fit: the wheel goes to the column.
    PointAt(files->rowWindow());
    EXPECT_EQ(w_->wheelTarget(), (Target{true, -1}));
    for (int i = 5; i < 8; ++i)
        files->AddAllRowUsed(i, QStringLiteral("File %1").arg(i), false, true, false);
    files->FinishAdd();
    QApplication::processEvents();
    PointAt(files->rowWindow());
    EXPECT_EQ(w_->wheelTarget(), (Target{false, 0}));
    EXPECT_TRUE(w_->MouseWheel(-120));
    EXPECT_EQ(files->scrollBar().ucmValue(), 1);
}

TEST_F(WizardPointerTest, PlotsMoveRightByWhatTheColumnGainsWithItsBar)
{
    // Wide enough that the plots' width stays above its floor either way.
    w_->resize(ControlStyle::px(24000), ControlStyle::px(12000));
    w_->ShowWizardPage(FrmWizTonvera::PageAeq);
    const std::vector<WizardPanel*> panels = w_->panelColumn(FrmWizTonvera::PageAeq)->panels();
    for (WizardPanel* p : panels)
        p->setOpen(false);
    WizardPanelColumn* column = w_->panelColumn(FrmWizTonvera::PageAeq);
    ASSERT_FALSE(column->barShown());
    const QRect before = w_->calcPlot(0)->geometry();
    const double narrow = column->widthUnits();
    for (WizardPanel* p : panels)
        p->setOpen(true);
    ASSERT_TRUE(column->barShown());
    const QRect after = w_->calcPlot(0)->geometry();
    const int grown = ControlStyle::px(column->widthUnits()) - ControlStyle::px(narrow);
    EXPECT_NEAR(after.left() - before.left(), grown, 1);
    EXPECT_NEAR(after.right(), before.right(), 1);
    for (WizardPanel* p : panels)
        p->setOpen(false);
    EXPECT_FALSE(column->barShown());
    EXPECT_EQ(w_->calcPlot(0)->geometry(), before);
}

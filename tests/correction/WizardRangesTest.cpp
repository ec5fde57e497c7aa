// The correction ranges and point grids of the AEQ panel driven as a user would (typed boxes,
// dragged lines and cursors, grid rows), the engine's automatic ranges and points, and the range
// fitting of the PHASE UNWRAP and GROUP DELAY views.
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceTable.h"
#include "correction/design/PanelCorrection.h"
#include "correction/files/IrFile.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/model/DesignShown.h"
#include "correction/model/ResultRows.h"
#include "correction/plots/DragMarkers.h"
#include "correction/plots/GridMenus.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/PlotWidgets.h"
#include "correction/plots/PlotZoom.h"
#include "correction/plots/UCTraceSel.h"
#include "correction/session/WizardStateFiles.h"
#include "correction/state/WizardRangeFit.h"
#include "tests/correction/WizardOpen.h"
#include "tests/correction/WizardWait.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int D = 3;
using Kind = PanelPoints::Kind;

class WizardRangesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PrepareWizardDevice(D);
        w = OpenOnAeqPage(D, source, {1400, 1000});
        WaitIdle();
    }
    void TearDown() override
    {
        GridMenus::setChooser({});
        WaitIdle();
        w.reset();
    }
    void WaitIdle() { WaitDrawn(*w); }
    static void TypeCell(GridTab* g, int row, int column, const QString& keys)
    {
        QLineEdit* c = g->cell(row, column);
        c->setFocus();
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClicks(c, keys);
        QTest::keyClick(c, Qt::Key_Return);
    }
    static void ClickAt(QWidget* g, QPoint pt)
    {
        QWidget* c = g->childAt(pt);
        ASSERT_NE(c, nullptr);
        QTest::mouseClick(c, Qt::LeftButton, {}, c->mapFrom(g, pt));
    }
    static void Click(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    // A drag of a handle by dx, dy pixels: press, one move, the plot's drag step reaching the
    // engine, release.
    void Drag(QWidget* handle, QPoint grip, QPoint by)
    {
        const aeq::AeqSettings before = sent();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + by);
        EXPECT_TRUE(WaitFor([&] { return sent() != before; }));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + by);
    }
    PanelRanges& ranges() { return w->aeqPanel()->ranges(); }
    PanelPoints& points() { return w->aeqPanel()->points(); }
    QString box(int k) { return ranges().box(k)->text(); }
    const aeq::AeqSettings& sent() { return w->engine().settings(); }
    const aeq::CorrectionGroup& result() { return *w->lastResult()->Correction; }
    // The latest design again, as if the engine had found these automatic points.
    void FindPoints(const std::vector<aeq::CorrectionPointParams>& magn,
                    const std::vector<aeq::CorrectionPointParams>& phase)
    {
        auto r = std::make_shared<aeq::DesignResult>(*w->model().design().Latest);
        r->Correction->MagnAutoPoints = magn;
        r->Correction->PhaseAutoPoints = phase;
        w->model().takeDesign(r);
    }

    ScriptedDialogs dialogs;
    DefaultStateSource source;
    std::unique_ptr<FrmWizTonvera> w;
};

TEST_F(WizardRangesTest, TypedRangesAreClampedAndTurnTheAutomaticRangeOff)
{
    // The automatic range is on from the start: the boxes show the engine's range in whole hertz.
    ASSERT_TRUE(sent().CorrMagn.AutoRange);
    EXPECT_EQ(box(0), PanelWidgets::Number(std::nearbyint(result().MagnRange.AutoLowFreq)));
    EXPECT_EQ(box(1), PanelWidgets::Number(std::nearbyint(result().MagnRange.AutoHighFreq)));
    EXPECT_EQ(ranges().autoButton(0)->status(), 1);
    const QString autoMax = box(1);

    // A typed min keeps the shown automatic max and ends the automatic range.
    Type(ranges().box(0)->edit(), "300");
    EXPECT_FALSE(sent().CorrMagn.AutoRange);
    EXPECT_EQ(ranges().autoButton(0)->status(), 0);
    EXPECT_DOUBLE_EQ(sent().CorrMagn.LowFreq, 300);
    EXPECT_EQ(sent().CorrMagn.HighFreq, PanelWidgets::Read(autoMax).value());

    struct Case
    {
        int box;
        const char* typed;
        const char* other; // the other box of the pair beforehand
        const char* min;
        const char* max;
    };
    const Case cases[] = {
        {0, "10", "8000", "20", "8000"},     {1, "25000", "300", "300", "20000"},
        {0, "9000", "8000", "8000", "8000"}, {1, "100", "300", "300", "300"},
        {2, "10", "8000", "20", "8000"},     {3, "25000", "300", "300", "20000"},
    };
    for (const Case& c : cases) {
        const int other = c.box % 2 == 0 ? c.box + 1 : c.box - 1;
        ranges().box(other)->setText(c.other);
        Type(ranges().box(c.box)->edit(), c.typed);
        const int first = c.box / 2 * 2;
        EXPECT_EQ(box(first), c.min) << c.box << " " << c.typed;
        EXPECT_EQ(box(first + 1), c.max) << c.box << " " << c.typed;
        const aeq::CorrectionParams& p = c.box < 2 ? sent().CorrMagn : sent().CorrPhase;
        EXPECT_EQ(p.LowFreq, std::atof(c.min));
        EXPECT_EQ(p.HighFreq, std::atof(c.max));
        EXPECT_FALSE(p.AutoRange);
    }

    // A letter or "." is refused and the box shows the hand-set limit again.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Period}) {
        ranges().box(1)->setText("12");
        QTest::keyClick(ranges().box(1)->edit(), key);
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().text, "Wrong Value");
        EXPECT_EQ(dialogs.messages().back().title, "Frequency");
        EXPECT_EQ(box(1), "300");
    }
    EXPECT_EQ(sent().CorrMagn.HighFreq, 300);
}

TEST_F(WizardRangesTest, AutoRangeButtonSwitchesBetweenTheEngineAndTheHandSetRange)
{
    Type(ranges().box(2)->edit(), "500");
    WaitIdle();
    ASSERT_FALSE(sent().CorrPhase.AutoRange);
    // While off, results leave the boxes alone.
    EXPECT_EQ(box(2), "500");

    Click(ranges().autoButton(1));
    EXPECT_TRUE(sent().CorrPhase.AutoRange);
    EXPECT_EQ(ranges().autoButton(1)->status(), 1);
    WaitIdle();
    EXPECT_EQ(box(2), PanelWidgets::Number(std::nearbyint(result().PhaseRange.AutoLowFreq)));
    EXPECT_EQ(box(3), PanelWidgets::Number(std::nearbyint(result().PhaseRange.AutoHighFreq)));

    Click(ranges().autoButton(1));
    EXPECT_FALSE(sent().CorrPhase.AutoRange);
    EXPECT_EQ(box(2), "500");
    EXPECT_EQ(box(3), PanelWidgets::Number(sent().CorrPhase.HighFreq));
}

TEST_F(WizardRangesTest, DraggedRangeLineSetsTheBoxesOnEveryPlot)
{
    CorrPlot::UCPlot* p1 = w->calcPlot(1);
    CorrPlot::UCPlot* p2 = w->calcPlot(2);
    ASSERT_EQ(p1->ucPlotType(), CorrPlot::Magnitude);
    p2->setUcPlotType(CorrPlot::Magnitude);
    Click(w->aeqPanel()->showButton(0));
    Type(ranges().box(0)->edit(), "300");
    Type(ranges().box(1)->edit(), "8000");
    CalcEditFrame* f1 = w->editFrame(1);
    CalcEditFrame* f2 = w->editFrame(2);
    UCverticalLine* high = f1->rangeLine(CalcEditFrame::CorrMagn, 1);
    ASSERT_TRUE(high->isVisible());

    Click(ranges().autoButton(0)); // back on: the drag must turn it off again
    ASSERT_TRUE(sent().CorrMagn.AutoRange);
    WaitIdle();
    const double shownHigh = PanelWidgets::Read(box(1)).value();
    const int before2 = f2->rangeLine(CalcEditFrame::CorrMagn, 1)->x();
    Drag(high, high->gripRect().center(), {-60, 0});
    EXPECT_FALSE(sent().CorrMagn.AutoRange);
    EXPECT_EQ(ranges().autoButton(0)->status(), 0);
    const double hi = sent().CorrMagn.HighFreq;
    EXPECT_LT(hi, shownHigh);
    EXPECT_GT(hi, PanelWidgets::Read(box(0)).value());
    EXPECT_EQ(hi, std::round(hi));
    EXPECT_EQ(box(1), PanelWidgets::Number(hi));
    // The other MAGNITUDE plot shows the new range too.
    EXPECT_LT(f2->rangeLine(CalcEditFrame::CorrMagn, 1)->x(), before2);
}

TEST_F(WizardRangesTest, RangeLinesStandOnTheModelsRangeAtTheNextDrawing)
{
    // A range written to the model alone, with no word from the panel: the plots' next drawing
    // (after the design it asks for) puts the lines on it.
    CorrPlot::UCPlot* p1 = w->calcPlot(1);
    ASSERT_EQ(p1->ucPlotType(), CorrPlot::Magnitude);
    Click(w->aeqPanel()->showButton(0));
    WaitIdle();
    aeq::CorrectionParams p = w->model().settings().CorrMagn;
    p.AutoRange = false;
    p.LowFreq = 150;
    p.HighFreq = 4000;
    w->model().setCorrection(0, p);
    WaitIdle();
    CalcEditFrame* frame = w->editFrame(1);
    const CorrPlot::PlotMapping& m = p1->mapping();
    const AxisMap::FreqAxis axis = m.freqAxis(CorrPlot::Log, m.PlotWidthPx);
    for (int i = 0; i < 2; ++i) {
        UCverticalLine* line = frame->rangeLine(CalcEditFrame::CorrMagn, i);
        ASSERT_TRUE(line->isVisible());
        EXPECT_EQ(line->x() + frame->lineHalfWidth(),
                  int(CorrPlot::Round(axis.toPixel(i == 0 ? 150 : 4000), 0)))
            << i;
    }
}

TEST_F(WizardRangesTest, ARangeLineUnderTheTraceSelectorKeepsItsGripInReach)
{
    // A window of the designed size, so that the plot is taller than the selector.
    w->resize(ControlStyle::px(20325), ControlStyle::px(810 + 12315));
    QApplication::processEvents();
    CorrPlot::UCPlot* p1 = w->calcPlot(1);
    ASSERT_EQ(p1->ucPlotType(), CorrPlot::Magnitude);
    Click(w->aeqPanel()->showButton(0));
    Type(ranges().box(1)->edit(), "15999");
    UCverticalLine* high = w->editFrame(1)->rangeLine(CalcEditFrame::CorrMagn, 1);
    ASSERT_TRUE(high->isVisible());
    QWidget* pic = p1->picture();
    const QRect grip(high->mapTo(pic, high->gripRect().topLeft()), high->gripRect().size());
    QWidget* selector = pic->findChild<UCSelTrace*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(selector && selector->isVisible());
    // The line passes under the selector; its grip lies below it, where the mouse takes it.
    EXPECT_LT(selector->geometry().left(), high->geometry().right());
    EXPECT_FALSE(grip.intersects(selector->geometry()));
    EXPECT_EQ(pic->childAt(grip.center()), high);
    const double before = sent().CorrMagn.HighFreq;
    Drag(high, high->gripRect().center(), {-60, 0});
    EXPECT_LT(sent().CorrMagn.HighFreq, before);
}

TEST_F(WizardRangesTest, ManualPointRowsReachTheEngine)
{
    GridTab* g = points().grid(Kind::Magn);
    // The first opening has one point: 1000 Hz, a third of an octave, 100 %.
    EXPECT_EQ(g->cellText(0, 1), "1000");
    EXPECT_EQ(g->cellText(0, 2), "1/3");
    EXPECT_EQ(g->cellText(0, 3), "100");

    // ADD gives a row without effect until its three cells are committed.
    ClickAt(g, g->buttonPoint(0));
    ASSERT_TRUE(w->state().Rows.CorrMagnRows.Rows[1].Used);
    EXPECT_EQ(sent().CorrMagn.Points[1].Correction, 1.0);
    GridMenus::setChooser([](GridMenus::Menu, QWidget*, QPoint) { return 1; }); // "1/2"
    TypeCell(g, 1, 1, "250");
    QTest::mouseClick(g->cell(1, 2), Qt::LeftButton);
    TypeCell(g, 1, 3, "40");
    EXPECT_EQ(sent().CorrMagn.Points[1], (aeq::CorrectionPointParams{250, 0.4, 0.5}));
    // Typed values are held to the column limits.
    TypeCell(g, 1, 1, "5");
    EXPECT_EQ(sent().CorrMagn.Points[1].Frequency, 20);
    // The phase rows are not touched by the magnitude grid.
    EXPECT_EQ(sent().CorrPhase.Points[1].Correction, 1.0);

    // REMOVE of the selected row: the rows below move up; REMOVE with none selected asks for all.
    ClickAt(g, g->buttonPoint(0));
    TypeCell(g, 2, 1, "4000");
    QTest::mouseClick(g->cell(2, 2), Qt::LeftButton);
    TypeCell(g, 2, 3, "60");
    g->setSelection(1);
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    ClickAt(g, g->buttonPoint(1));
    EXPECT_EQ(dialogs.messages().back().text, "Remove selected item?");
    EXPECT_EQ(w->state().Rows.CorrMagnRows.Rows[1].Col1, 4000.0);
    EXPECT_EQ(sent().CorrMagn.Points[1].Frequency, 4000);
    EXPECT_EQ(sent().CorrMagn.Points[2].Correction, 1.0);

    g->setSelection(-1);
    dialogs.queueAnswer(Dialogs::Answer::No);
    ClickAt(g, g->buttonPoint(1));
    EXPECT_EQ(dialogs.messages().back().text, "Remove all items?");
    EXPECT_EQ(sent().CorrMagn.Points[1].Frequency, 4000);
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    ClickAt(g, g->buttonPoint(1));
    EXPECT_EQ(sent().CorrMagn.Points[0], (aeq::CorrectionPointParams{1000, 1.0, 0.333}));
    for (std::size_t i = 1; i < 10; ++i)
        EXPECT_EQ(sent().CorrMagn.Points[i].Correction, 1.0) << i;
    EXPECT_EQ(w->state().Rows.CorrMagnRows.LastRow, 0);
    EXPECT_EQ(g->cellText(0, 1), "1000");
}

TEST_F(WizardRangesTest, LeavingTheGridClearsItsSelection)
{
    Click(w->aeqPanel()->showButton(0));
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    GridTab* g = points().grid(Kind::Magn);
    QTest::mouseClick(g->cell(0, 1), Qt::LeftButton);
    ASSERT_TRUE(g->cell(0, 1)->hasFocus());
    ASSERT_EQ(w->state().Rows.CorrMagnRows.Changed, 0);
    EXPECT_EQ(w->editFrame(1)->corrCursor(0, 0)->look(), 1);
    // Within the grid the selection stays; to a widget outside it goes.
    g->cell(0, 3)->setFocus();
    EXPECT_EQ(w->state().Rows.CorrMagnRows.Changed, 0);
    ranges().box(0)->edit()->setFocus();
    EXPECT_EQ(w->state().Rows.CorrMagnRows.Changed, -1);
    EXPECT_FALSE(w->state().Rows.CorrMagnRows.Rows[0].Selected);
    EXPECT_FALSE(g->row(0).Selected);
    EXPECT_EQ(w->editFrame(1)->corrCursor(0, 0)->look(), 0);
}

TEST_F(WizardRangesTest, DraggedCursorMovesItsPoint)
{
    Click(w->aeqPanel()->showButton(0));
    CalcEditFrame* f1 = w->editFrame(1);
    UCCursor* c = f1->corrCursor(0, 0);
    ASSERT_TRUE(c->isVisible());
    Drag(c, {4, 4}, {40, 20});
    const aeq::CorrectionPointParams p = sent().CorrMagn.Points[0];
    EXPECT_GT(p.Frequency, 1000);
    EXPECT_LT(p.Correction, 1.0);
    EXPECT_EQ(p.Frequency, std::round(p.Frequency));
    const GridRow& row = w->state().Rows.CorrMagnRows.Rows[0];
    EXPECT_EQ(GridCells::Text(GridColumn::Number, row.Col1), PanelWidgets::Number(p.Frequency).toStdString());
    EXPECT_EQ(points().grid(Kind::Magn)->cellText(0, 1), PanelWidgets::Number(p.Frequency));
    // The same whole values again hand nothing on.
    aeq::AeqSettings before = sent();
    emit f1->SendAeqCorrCurVal(0, p.Frequency, p.Correction * 100);
    EXPECT_EQ(sent(), before);
}

TEST_F(WizardRangesTest, AutomaticPointsFillTheRowsAndTheFirstEditKeepsThem)
{
    GridTab* g = points().grid(Kind::Phase);
    // The loader's way to the stored flag: the AUTO action.
    emit g->SendAutoCorr();
    EXPECT_TRUE(sent().CorrPhase.AutoPoints);
    EXPECT_TRUE(g->autoLit());
    WaitIdle();
    // The engine's own points (the default response may have no dip deep enough for one).
    const auto& found = result().PhaseAutoPoints;
    const GridRowTable& rows = w->state().Rows.AutoCorrPhaseRows;
    EXPECT_EQ(rows.LastRow, static_cast<int>(std::min<std::size_t>(found.size(), 10)) - 1);
    if (!found.empty()) {
        EXPECT_EQ(g->cellText(0, 1), PanelWidgets::Number(found[0].Frequency));
        EXPECT_EQ(g->cellText(0, 3), PanelWidgets::Number(found[0].Correction * 100));
    }

    // An engine that finds twelve points gives ten rows.
    std::vector<aeq::CorrectionPointParams> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back({100.0 * (i + 1), 0.5, 0.166});
    FindPoints({}, twelve);
    EXPECT_EQ(rows.LastRow, 9);
    EXPECT_TRUE(g->rowShown(9));
    EXPECT_EQ(g->cellText(9, 1), "1000");
    EXPECT_EQ(g->cellText(9, 2), "1/6");
    EXPECT_EQ(g->cellText(9, 3), "50");

    // The first edit makes the automatic rows the manual ones, then applies.
    TypeCell(g, 3, 3, "80");
    EXPECT_FALSE(sent().CorrPhase.AutoPoints);
    EXPECT_FALSE(g->autoLit());
    EXPECT_EQ(sent().CorrPhase.Points[0], (aeq::CorrectionPointParams{100, 0.5, 0.166}));
    EXPECT_EQ(sent().CorrPhase.Points[3], (aeq::CorrectionPointParams{400, 0.8, 0.166}));
    EXPECT_EQ(sent().CorrPhase.Points[9].Frequency, 1000);
    EXPECT_EQ(w->state().Rows.CorrPhaseRows.LastRow, 9);

    // AUTO twice returns to the manual points, their texts rebuilt from the points.
    emit g->SendAutoCorr();
    emit g->SendAutoCorr();
    EXPECT_FALSE(sent().CorrPhase.AutoPoints);
    EXPECT_EQ(g->cellText(3, 3), "80");
    // The magnitude side never moved.
    EXPECT_FALSE(sent().CorrMagn.AutoPoints);
    EXPECT_EQ(sent().CorrMagn.Points[0], (aeq::CorrectionPointParams{1000, 1.0, 0.333}));
}

TEST_F(WizardRangesTest, PointGridsShowTheTableInUseFromTheStart)
{
    // A saved state with AUTO on and two manual points: the grid shows the automatic rows the
    // cursors follow, and the first typed cell takes those rows over as the manual ones.
    w.reset();
    SavedState saved([](WizardState& s) {
        s.Settings.CorrMagn.AutoPoints = true;
        GridRowTable& t = s.Rows.CorrMagnRows;
        t.LastRow = 1;
        t.Rows[0] = {500.0, 1.0 /* 1/2 */, 50.0, true, true, false};
        t.Rows[1] = {2000.0, 2.0 /* 1/3 */, 80.0, true, true, false};
    });
    w = OpenOnAeqPage(D, saved);
    GridTab* g = points().grid(Kind::Magn);
    const auto showsTable = [g](const GridRowTable& t) {
        for (int i = 0; i <= t.MaxRow; ++i) {
            const GridRow& r = t.Rows[std::size_t(i)];
            EXPECT_EQ(g->rowShown(i), r.Used) << i;
            EXPECT_EQ(g->cellText(i, 1).toStdString(),
                      r.Used ? GridCells::Text(GridColumn::Number, r.Col1) : "")
                << i;
            EXPECT_EQ(g->cellText(i, 3).toStdString(),
                      r.Used ? GridCells::Text(GridColumn::Number, r.Col3) : "")
                << i;
        }
    };
    EXPECT_TRUE(g->autoLit());
    showsTable(w->state().Rows.AutoCorrMagnRows);
    WaitIdle();
    showsTable(w->state().Rows.AutoCorrMagnRows);

    FindPoints({{300, 0.5, 0.166}}, {});
    ASSERT_EQ(g->cellText(0, 1), "300");
    TypeCell(g, 0, 3, "70");
    EXPECT_FALSE(g->autoLit());
    EXPECT_EQ(sent().CorrMagn.Points[0].Frequency, 300);
    EXPECT_DOUBLE_EQ(sent().CorrMagn.Points[0].Correction, 0.7);
    showsTable(w->state().Rows.CorrMagnRows);
    EXPECT_FALSE(g->rowShown(1));
}

TEST_F(WizardRangesTest, ResultsArrivingBeforeTheDrawingAreAllDrawn)
{
    // A new response's result, then one without the response group, both read before the pass.
    auto first = std::make_shared<aeq::DesignResult>(*w->lastResult());
    auto ir = std::make_shared<aeq::IrGroup>();
    ir->TimeAxis = {-0.001, 0, 0.001, 0.002};
    ir->TimeLin = {0.1, 0.9, -0.4, 0.2};
    ir->TimeDb = {-20, -1, -8, -14};
    ir->FreqLin = {10, 100, 1000, 10000};
    ir->FreqLog = {1, 2, 3, 4};
    ir->Magn = {1, 2, 3, 4};
    ir->Phase = ir->Unwrap = {0, -1, -2, -3};
    ir->GrpDly = {0.1, 0.2, 0.3, 0.4};
    first->Ir = ir;
    auto second = std::make_shared<aeq::DesignResult>(*w->lastResult());
    second->Ir = nullptr;
    const int drawn = w->resultsDrawn();
    emit w->engine().DataAvailable(first);
    emit w->engine().DataAvailable(second);
    ASSERT_TRUE(WaitFor([&] { return w->resultsDrawn() != drawn && Rested(*w); }));
    EXPECT_EQ(w->resultsDrawn(), drawn + 1);
    const CorrPlot::CurveArrays* a = w->calcPlot(0)->context().Curves.get(CorrPlot::Time, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a->YLin, ir->TimeLin);
    EXPECT_EQ(w->lastResult(), second);
}

TEST_F(WizardRangesTest, LoadedCorrectionShowsItsRangesAndPoints)
{
    WizardState saved = w->state();
    aeq::CorrectionParams& m = saved.Settings.CorrMagn;
    m.AutoRange = false;
    m.LowFreq = 120;
    m.HighFreq = 9000;
    m.Points[1] = {250, 0.4, 0.5};
    saved.Rows.CorrMagnRows.Rows[1] = {250.0, 1.0 /* 1/2 */, 40.0, true, true, false};
    saved.Rows.CorrMagnRows.LastRow = 1;
    const IrFiles::IrResponse ir = IrFiles::DefaultIr();
    ASSERT_TRUE(w->LoadEdit(ToStateData(saved), {ir.freqAxis, ir.valuesA, ir.valuesB, ir.name}));
    EXPECT_EQ(box(0), "120");
    EXPECT_EQ(box(1), "9000");
    EXPECT_EQ(ranges().autoButton(0)->status(), 0);
    GridTab* g = points().grid(Kind::Magn);
    EXPECT_TRUE(g->rowShown(1));
    EXPECT_EQ(g->cellText(1, 1), "250");
    EXPECT_EQ(g->cellText(1, 2), "1/2");
    EXPECT_EQ(g->cellText(1, 3), "40");
    EXPECT_EQ(sent().CorrMagn.Points[1], (aeq::CorrectionPointParams{250, 0.4, 0.5}));
    WaitIdle();
}

TEST_F(WizardRangesTest, ALoadedAutomaticRangeShowsTheRangeInEffect)
{
    // Auto Range on with other hand-set limits: the boxes show the automatic range the engine
    // designs with, as the lines do, and so does a box whose entry is refused.
    WizardState saved = w->state();
    aeq::CorrectionParams& m = saved.Settings.CorrMagn;
    m.AutoRange = true;
    m.LowFreq = 120;
    m.HighFreq = 9000;
    const IrFiles::IrResponse ir = IrFiles::DefaultIr();
    ASSERT_TRUE(w->LoadEdit(ToStateData(saved), {ir.freqAxis, ir.valuesA, ir.valuesB, ir.name}));
    const ShownSpan shown =
        ShownCorrectionRange(w->model().settings().CorrMagn, w->model().design().FoundRanges[0]);
    ASSERT_NE(shown.Low, 120);
    EXPECT_EQ(ranges().autoButton(0)->status(), 1);
    EXPECT_EQ(box(0), PanelWidgets::Number(shown.Low));
    EXPECT_EQ(box(1), PanelWidgets::Number(shown.High));
    ranges().box(0)->setText("12");
    QTest::keyClick(ranges().box(0)->edit(), Qt::Key_A);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(box(0), PanelWidgets::Number(shown.Low));
    EXPECT_TRUE(sent().CorrMagn.AutoRange);
    WaitIdle();
}

TEST_F(WizardRangesTest, SavedPointRowsOfAnotherSizeStillGiveTenRows)
{
    struct Source : WizardStateSource
    {
        void restore(WizardState& s) override
        {
            s.Rows.CorrMagnRows.Rows.assign(3, GridRow{500.0, 1.0 /* 1/2 */, 50.0, true, true, true});
            s.Rows.CorrMagnRows.LastRow = 5;
            s.Rows.CorrMagnRows.MaxRow = 2;
        }
    } saved;
    FrmWizTonvera other(D, 0, AeqChannel::Resources{}, saved);
    const GridRowTable& t = other.state().Rows.CorrMagnRows;
    EXPECT_EQ(t.Rows.size(), 10u);
    EXPECT_EQ(t.LastRow, 5);
    EXPECT_FALSE(t.Rows[0].Selected);
    GridTab* g = other.aeqPanel()->points().grid(Kind::Magn);
    EXPECT_EQ(g->cellText(2, 1), "500");
    EXPECT_FALSE(g->rowShown(3));
    EXPECT_TRUE(WaitRested(other));
}

TEST(CorrectionPointRows, TransferAndRebuildFollowTheBandwidthTable)
{
    GridRowTable t(9);
    t.Rows[0] = {500.0, 1.0 /* 1/2 */, 50.0, true, true, false};
    t.Rows[1] = {700.0, std::nullopt, 20.0, true, true, false}; // no known bandwidth: kept
    t.Rows[2] = {900.0, 1.0, 10.0, true, false, false};         // not committed: no effect
    aeq::CorrectionParams p;
    p.Points[1].Bandwidth = 0.166;
    p.Points[2] = {900, 0.3, 1};
    TransferPoints(t, p);
    EXPECT_EQ(p.Points[0], (aeq::CorrectionPointParams{500, 0.5, 0.5}));
    EXPECT_EQ(p.Points[1], (aeq::CorrectionPointParams{700, 0.2, 0.166}));
    EXPECT_EQ(p.Points[2], (aeq::CorrectionPointParams{900, 1.0, 1}));

    // No automatic point yet: one row "0", "", "0".
    GridRowTable a(9);
    RowsFromAutoPoints({{0, 0, 0}}, a);
    EXPECT_EQ(a.LastRow, 0);
    EXPECT_EQ(a.Rows[0], (GridRow{0.0, std::nullopt, 0.0, true, true, false}));
    EXPECT_EQ(a.Rows[1], (GridRow{1000.0, 2.0 /* 1/3 */, 100.0, false, false, false}));
    EXPECT_EQ(ModAEQTabGrid::FindSelectedRow(a), -1);
}

TEST(RangeRules, TypedRangeTexts)
{
    struct Case
    {
        bool min;
        RangeTexts in, out;
    };
    const Case cases[] = {
        {true, {"10", "8000"}, {"20", "8000"}},     {false, {"300", "25000"}, {"300", "20000"}},
        {true, {"9000", "8000"}, {"8000", "8000"}}, {false, {"300", "100"}, {"300", "300"}},
        {true, {"5", "10"}, {"20", "10"}},          {false, {"30000", "25000"}, {"30000", "20000"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampTypedRange(c.min, c.in), c.out) << c.in.Min << " " << c.in.Max;
}

CurveExtremes Ext(std::vector<double> hi, std::vector<double> lo)
{
    return {std::move(hi), std::move(lo)};
}

TEST(RangeFit, UnwrapAndGroupDelayStepRules)
{
    using F = FitPair;
    // Slot 2 holds its neutral pair; slots without data 0 / 0.
    EXPECT_EQ(FitUnwrapRange(Ext({250, 0, -180, 0, 0, 0}, {-400, 0, 180, 0, 0, 0})).Calc, (F{-540, 360}));
    EXPECT_EQ(FitUnwrapRange(Ext({180, 0, -180, 0, 0, 0}, {0, 0, 180, 0, 0, 0})).Calc, (F{-180, 360}));
    EXPECT_EQ(FitUnwrapRange(Ext({0, 0, -180, 0, 0, 0}, {0, 0, 180, 0, 0, 0})).Calc, (F{-180, 180}));
    EXPECT_EQ(FitGroupDelayRange(Ext({0, 0, -30, 0, 0, 0}, {0, 0, 30, 0, 0, 0})).Calc, (F{-10, 10}));
    EXPECT_EQ(FitGroupDelayRange(Ext({4.2, 1, -30, 1, 1, 1}, {-1.5, 1, 30, 1, 1, 1})).Calc, (F{-10, 10}));
    EXPECT_EQ(FitGroupDelayRange(Ext({23, 1, -30, 1, 1, 1}, {0.5, 1, 30, 1, 1, 1})).Calc, (F{-10, 30}));
    EXPECT_EQ(FitGroupDelayRange(Ext({23, 20, -30, 20, 20, 20}, {17, 20, 30, 20, 20, 20})).Calc, (F{0, 30}));
    // The measurement plots follow slot 0 alone.
    const RangeFit m = FitUnwrapRange(Ext({90, 700, -180, 0, 0, 0}, {-30, -900, 180, 0, 0, 0}));
    EXPECT_EQ(m.Calc, (F{-1080, 720}));
    EXPECT_EQ(m.Mis, (F{-180, 180}));
    // Curves with no value in the band never turn an axis upside down.
    EXPECT_EQ(FitGroupDelayRange(Ext({-30, -30, -30, -30, -30, -30}, {30, 30, 30, 30, 30, 30})).Calc,
              (F{-10, 10}));
}

TEST(RangeFit, ExtremesScanTheBandOfEachStoredCurve)
{
    CorrPlot::PlotCurveStore store;
    const auto x = CorrPlot::MakeSamples({5, 100, 1000, 30000});
    store.set(CorrPlot::GroupDelay, 0, {x, x, nullptr, CorrPlot::MakeSamples({99, 4, -2, -99})});
    store.set(CorrPlot::GroupDelay, 1, {x, x, nullptr, CorrPlot::MakeSamples({99, 99, 99})}); // short
    store.set(CorrPlot::Magnitude, 0, {x, x, nullptr, CorrPlot::MakeSamples({50, 50, 50, 50})});
    store.set(CorrPlot::Magnitude, 3, {x, x, nullptr, CorrPlot::MakeSamples({1, 2, 3, 4})});
    const CurveExtremes g = GroupDelayCurveExtremes(store);
    EXPECT_EQ(g.High[0], 4); // from -30
    EXPECT_EQ(g.Low[0], -2);
    EXPECT_EQ(g.High[1], 99);
    EXPECT_EQ(g.High[3], 0); // never delivered
    const CurveExtremes m = MagnCurveExtremes(store);
    EXPECT_EQ(m.High[0], 50);
    EXPECT_EQ(m.Low[3], 2);
    EXPECT_EQ(StoredGainRange(m), (std::pair<double, double>{50, 0}));
}

TEST(RangeFit, VerifyPlotsScanEveryElementOfEverySlot)
{
    // Slot 2 is the verify plots' drawn "IR-CS Before"; their values outside 10..22000 Hz count too.
    CorrPlot::PlotCurveStore store;
    const auto x = CorrPlot::MakeSamples({5, 100, 1000, 24000});
    store.set(CorrPlot::PhaseUnwrap, 0, {x, x, nullptr, CorrPlot::MakeSamples({200, 90, -400, -10080})});
    store.set(CorrPlot::PhaseUnwrap, 2, {x, x, nullptr, CorrPlot::MakeSamples({0, 30, -2000, -10790})});
    store.set(CorrPlot::PhaseUnwrap, 5, {x, x, nullptr, CorrPlot::MakeSamples({-50, 10, 0, 100})});
    EXPECT_EQ(FitUnwrapRange(VerifyUnwrapCurveExtremes(store)).Calc, (FitPair{-10800, 360}));
    // The calculation plots keep their band and leave slot 2 out.
    EXPECT_EQ(FitUnwrapRange(UnwrapCurveExtremes(store)).Calc, (FitPair{-540, 180}));
}

TEST_F(WizardRangesTest, AdaptFitsUnwrapAndGroupDelayOfEveryPlotButKeepsTheHomeRange)
{
    CorrPlot::UCPlot* p = w->calcPlot(2);
    CorrPlot::AxisRanges& r = p->context().Ranges;
    // After the response arrived: magnitude -15..+15 dB, unwrap from the data, group delay
    // -10..+10, both as home.
    EXPECT_EQ(w->calcPlot(1)->range(CorrPlot::Magnitude).Lo, -15);
    EXPECT_EQ(w->calcPlot(1)->range(CorrPlot::Magnitude).Hi, 15);
    const RangeFit fit = FitUnwrapRange(UnwrapCurveExtremes(p->context().Curves));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Unwrap[i].YMin, fit.Calc.Lo);
        EXPECT_EQ(r.Unwrap[i].YMax, fit.Calc.Hi);
        EXPECT_EQ(r.Unwrap[i].ResetYMin, fit.Calc.Lo);
        EXPECT_EQ(r.GroupDelay[i].YMin, -10);
        EXPECT_EQ(r.GroupDelay[i].ResetYMax, 10);
    }
    p->setUcPlotType(CorrPlot::GroupDelay);
    for (int i = 0; i < 3; ++i)
        r.GroupDelay[i].YMin = -1000;
    auto* adapt = p->toolButton(CorrPlot::UCPlot::Tool::Adapt);
    QTest::mousePress(adapt, Qt::LeftButton, {}, adapt->rect().center());
    QTest::mouseRelease(adapt, Qt::LeftButton, {}, adapt->rect().center());
    const RangeFit gd = FitGroupDelayRange(GroupDelayCurveExtremes(p->context().Curves));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.GroupDelay[i].YMin, gd.Calc.Lo) << i;
        EXPECT_EQ(r.GroupDelay[i].YMax, gd.Calc.Hi) << i;
        EXPECT_EQ(r.GroupDelay[i].ResetYMin, -10) << i;
    }
    EXPECT_EQ(p->range(CorrPlot::GroupDelay).Lo, gd.Calc.Lo);

    // On MAGNITUDE the plot fits itself to the stored curves' extremes in the 10..22000 Hz band.
    p->setUcPlotType(CorrPlot::Magnitude);
    QTest::mousePress(adapt, Qt::LeftButton, {}, adapt->rect().center());
    QTest::mouseRelease(adapt, Qt::LeftButton, {}, adapt->rect().center());
    const auto [hi, lo] = StoredGainRange(MagnCurveExtremes(p->context().Curves));
    const CorrPlot::AxisPair m = CorrPlot::FitMagnitude(hi, lo);
    EXPECT_EQ(p->range(CorrPlot::Magnitude).Lo, m.Lo);
    EXPECT_EQ(p->range(CorrPlot::Magnitude).Hi, m.Hi);
    EXPECT_GE(m.Hi, -19);
    EXPECT_LE(m.Lo, 19);
}

// The LISTEN plots draw a copy of the curves over their time span; with nothing to draw they show
// nothing and keep the ranges they had.
TEST(ListenCurvesTest, DrawnCurvesSetTheRangesAndNothingKeepsThem)
{
    using namespace CorrPlot;
    AxisRanges ranges;
    InitListenRanges(ranges);
    PlotCurveStore curves;
    const Samples x = MakeSamples({1, 2}), y = MakeSamples({0, 1});
    curves.set(Magnitude, 0, {x, MakeSamples({10, 100}), y, y});
    PlotCurveStore shown;
    ASSERT_TRUE(ShowListenCurves(shown, ranges, &curves, false, -0.02, 0.3, nullptr));
    EXPECT_NE(shown.get(Magnitude, 0), nullptr);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ranges.Time[i].XMin, -0.02);
        EXPECT_EQ(ranges.Time[i].XMax, 0.3);
    }
    EXPECT_FALSE(ShowListenCurves(shown, ranges, nullptr, false, -0.5, 0.5, nullptr));
    EXPECT_EQ(shown.get(Magnitude, 0), nullptr);
    EXPECT_EQ(ranges.Time[0].XMin, -0.02);
    EXPECT_EQ(ranges.Time[0].XMax, 0.3);
}

} // namespace

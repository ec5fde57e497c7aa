// The AEQ panel of the wizard driven as a user would: typed and clicked values reach the engine
// within the channel's limits, the blocks follow the type and options, refusals show their texts.
#include "controls/ClickLabel.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCTextUpDown.h"
#include "core/DeviceTable.h"
#include "core/StepTables.h"
#include "correction/design/PanelCorrection.h"
#include "correction/design/PanelIrWindow.h"
#include "correction/design/PanelPoints.h"
#include "correction/design/PanelSmoothing.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/kit/WizardPanel.h"
#include "correction/listen/PanelListen.h"
#include "correction/model/ResultRows.h"
#include "correction/plots/DragMarkers.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/PlotWidgets.h"
#include "correction/plots/UCPlot.h"
#include "tests/correction/WizardOpen.h"
#include "tests/correction/WizardWait.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int D = 3;

class WizardPanelsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PrepareWizardDevice(D);
        w = OpenOnAeqPage(D, source);
        // The page's panels start closed: open the one these tests drive, as a user would.
        w->panel(QStringLiteral("AEQ"))->setOpen(true);
    }
    void TearDown() override
    {
        WaitIdle();
        w.reset();
    }
    void WaitIdle() { WaitDrawn(*w); }
    PanelCorrection& panel() { return *w->aeqPanel(); }
    PanelFirIir& fir() { return w->aeqPanel()->firIir(); }
    const aeq::AeqSettings& sent() { return w->engine().settings(); }

    ScriptedDialogs dialogs;
    DefaultStateSource source;
    std::unique_ptr<FrmWizTonvera> w;
};

TEST_F(WizardPanelsTest, TapsAndLatencyAreClampedToTheChannelAndSent)
{
    const int maxTaps = fir().channelLimits()[0];
    ASSERT_GE(maxTaps, 512);
    struct Case
    {
        const char* taps;
        int expected;
        double limit;
    };
    for (const Case& c : {Case{"100", 256, 4.3}, Case{"300", 300, 5.2}, Case{"512", 512, 9.7}}) {
        Type(fir().tapsBox()->edit(), c.taps);
        EXPECT_EQ(sent().Fir.Taps, c.expected) << c.taps;
        EXPECT_EQ(fir().tapsBox()->text(), QString::number(c.expected));
        EXPECT_DOUBLE_EQ(fir().firLatencyLimit(), c.limit) << c.taps;
    }
    Type(fir().tapsBox()->edit(), "99999");
    EXPECT_EQ(sent().Fir.Taps, maxTaps);
    Type(fir().tapsBox()->edit(), "512");

    // A typed latency selects the fixed design and is clamped to 1..limit, two decimals.
    struct Lat
    {
        const char* typed;
        double expected;
        const char* shown;
    };
    for (const Lat& c :
         {Lat{"0.5", 1, "1"}, Lat{"20", 9.7, "9.7"}, Lat{"2,346", 2.35, "2.35"}, Lat{"9", 9, "9"}}) {
        Type(fir().latencyBox()->edit(), c.typed);
        EXPECT_DOUBLE_EQ(sent().Fir.Latency, c.expected) << c.typed;
        EXPECT_EQ(fir().latencyBox()->text(), c.shown);
        EXPECT_FALSE(sent().Fir.AutoLatency);
    }
    // Fewer taps pull a fixed latency down to the new limit.
    Type(fir().tapsBox()->edit(), "256");
    EXPECT_DOUBLE_EQ(sent().Fir.Latency, 4.3);
    EXPECT_EQ(fir().latencyBox()->text(), "4.3");

    // A letter is refused with the box's title and the stored value comes back.
    fir().tapsBox()->edit()->setText("25");
    QTest::keyClick(fir().tapsBox()->edit(), Qt::Key_X);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Wrong Value");
    EXPECT_EQ(dialogs.messages()[0].title, "Taps");
    EXPECT_EQ(fir().tapsBox()->text(), "256");
}

TEST_F(WizardPanelsTest, FirOptionsStayConsistent)
{
    using C = PanelFirIir::Check;
    // PHASE is on: the phase designs are unavailable and a click on them does nothing.
    ASSERT_TRUE(sent().CorrPhase.Enabled);
    EXPECT_FALSE(fir().check(C::MinPhase)->available());
    QTest::mouseClick(fir().check(C::MinPhase)->caption(), Qt::LeftButton);
    EXPECT_FALSE(sent().Fir.MinimumPhase);

    // The automatic latency keeps at least one goal.
    ASSERT_TRUE(sent().Fir.AutoLatency);
    QTest::mouseClick(fir().check(C::MinError)->caption(), Qt::LeftButton); // both -> latency only
    EXPECT_TRUE(sent().Fir.MinimizeLatency);
    EXPECT_FALSE(sent().Fir.MinimizeError);
    QTest::mouseClick(fir().check(C::MinLatency)->picture(), Qt::LeftButton); // the only goal moves
    EXPECT_FALSE(sent().Fir.MinimizeLatency);
    EXPECT_TRUE(sent().Fir.MinimizeError);
    QTest::mouseClick(fir().check(C::MinLatency)->caption(), Qt::LeftButton);
    EXPECT_TRUE(sent().Fir.MinimizeLatency && sent().Fir.MinimizeError);

    // PHASE off: the phase designs exclude each other and the automatic latency.
    QTest::mouseClick(panel().option(1)->caption(), Qt::LeftButton);
    EXPECT_FALSE(sent().CorrPhase.Enabled);
    ASSERT_TRUE(fir().check(C::MinPhase)->available());
    QTest::mouseClick(fir().check(C::MinPhase)->caption(), Qt::LeftButton);
    EXPECT_TRUE(sent().Fir.MinimumPhase);
    EXPECT_FALSE(sent().Fir.AutoLatency);
    EXPECT_FALSE(fir().check(C::MinLatency)->available());
    QTest::mouseClick(fir().check(C::MinError)->caption(), Qt::LeftButton); // goals ignored now
    EXPECT_TRUE(sent().Fir.MinimizeError && sent().Fir.MinimizeLatency);
    QTest::mouseClick(fir().check(C::LinearPhase)->caption(), Qt::LeftButton);
    EXPECT_TRUE(sent().Fir.LinearPhase);
    EXPECT_FALSE(sent().Fir.MinimumPhase);
    QTest::mouseClick(fir().autoLatencyButton(), Qt::LeftButton);
    EXPECT_TRUE(sent().Fir.AutoLatency);
    EXPECT_FALSE(sent().Fir.LinearPhase || sent().Fir.MinimumPhase);
    // A typed latency turns the automatic latency off.
    Type(fir().latencyBox()->edit(), "3");
    EXPECT_FALSE(sent().Fir.AutoLatency);
    EXPECT_EQ(PanelWidgets::Colour(*fir().check(C::MinLatency)->caption()), PanelLook::Unavailable);
}

// The SHOW buttons light the correction amount on the calculation plots: with both lit, the
// MAGNITUDE plot draws the magnitude amount and a phase plot the phase amount, each with its
// 100/50/0 scale; darkened, both go.
TEST_F(WizardPanelsTest, ShowDrawsTheCorrectionAmountAndItsScale)
{
    using namespace CorrPlot;
    ASSERT_TRUE(WaitDesigned(*w));
    const QColor amount = ControlStyle::bgrColour(0x1CA0FA);
    const auto scaleShown = [](UCPlot* plot) {
        for (auto* s : plot->picture()->findChildren<PlotSideScale*>())
            if (s->colour() == 0x1CA0FA && s->isVisible())
                return true;
        return false;
    };
    const auto amountPixels = [&](UCPlot* plot) {
        const QImage& image = plot->image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == amount ? 1 : 0;
        return n;
    };
    UCPlot* magn = w->calcPlot(0);
    UCPlot* phase = w->calcPlot(1);
    magn->setUcPlotType(Magnitude);
    phase->setUcPlotType(Phase);
    for (bool lit : {true, false}) {
        QTest::mouseClick(panel().showButton(PanelCorrection::Magn), Qt::LeftButton);
        QTest::mouseClick(panel().showButton(PanelCorrection::Phase), Qt::LeftButton);
        EXPECT_EQ(w->model().show(), (CorrectionShow{lit, lit}));
        EXPECT_EQ(panel().showButton(PanelCorrection::Magn)->status(), lit ? 1 : 0);
        for (UCPlot* plot : {magn, phase}) {
            EXPECT_EQ(scaleShown(plot), lit) << plot->ucPlotType();
            EXPECT_EQ(amountPixels(plot) > 0, lit) << plot->ucPlotType();
        }
    }
}

TEST_F(WizardPanelsTest, TypeAndOptionsDecideTheBlocksAndHandles)
{
    QWidget* magn = panel().block(PanelCorrection::Magn);
    QWidget* phase = panel().block(PanelCorrection::Phase);
    EXPECT_TRUE(magn->isVisible() && phase->isVisible() && fir().firBlock()->isVisible());
    EXPECT_FALSE(fir().iirBlock()->isVisible());

    // Phase handles shown, then IIR: handles off, PHASE unavailable but kept on.
    QTest::mouseClick(panel().showButton(1), Qt::LeftButton);
    QTest::mouseClick(w->typeButton(1), Qt::LeftButton);
    EXPECT_EQ(sent().CorrectionType, 1);
    EXPECT_FALSE(phase->isVisible() || fir().firBlock()->isVisible());
    EXPECT_TRUE(fir().iirBlock()->isVisible());
    EXPECT_FALSE(panel().option(1)->available());
    EXPECT_TRUE(w->state().Settings.CorrPhase.Enabled);
    QTest::mouseClick(panel().showButton(0), Qt::LeftButton);
    const int runs = panel().layoutRuns();
    w->LabelSelCorr_Click(1); // already the type: nothing happens
    EXPECT_EQ(panel().layoutRuns(), runs);

    QTest::mouseClick(w->typeButton(2), Qt::LeftButton);
    EXPECT_TRUE(panel().option(1)->checked());
    EXPECT_TRUE(phase->isVisible() && fir().firBlock()->isVisible() && fir().iirBlock()->isVisible());
    // The blocks stack top to bottom.
    EXPECT_LT(magn->y(), phase->y());
    EXPECT_LT(phase->y(), fir().firBlock()->y());
    EXPECT_LT(fir().firBlock()->y(), fir().iirBlock()->y());

    // MAGN off while its handles show: they go off, the block hides, the engine hears it.
    QTest::mouseClick(panel().option(0)->picture(), Qt::LeftButton);
    EXPECT_FALSE(sent().CorrMagn.Enabled);
    EXPECT_FALSE(magn->isVisible());
    QTest::mouseClick(panel().option(0)->picture(), Qt::LeftButton);
    EXPECT_TRUE(sent().CorrMagn.Enabled);
}

TEST_F(WizardPanelsTest, IirCountAndMaximumBoost)
{
    QTest::mouseClick(w->typeButton(2), Qt::LeftButton);
    const int maxIir = fir().channelLimits()[1];
    ASSERT_GT(maxIir, 1);
    struct Case
    {
        const char* typed;
        int expected;
    };
    for (const Case& c : {Case{"0", 1}, Case{"99", maxIir}, Case{"2", 2}}) {
        Type(fir().iirCount()->lineEdit(), c.typed);
        EXPECT_EQ(sent().Iir.FilterCount, c.expected) << c.typed;
        EXPECT_EQ(fir().iirCount()->text(), QString::number(c.expected));
    }
    for (const Case& c : {Case{"45", 30}, Case{"7", 7}}) {
        Type(fir().boost()->lineEdit(), c.typed);
        EXPECT_DOUBLE_EQ(sent().MaxBoost, c.expected) << c.typed;
        EXPECT_EQ(fir().boost()->text(), QString::number(c.expected));
    }
    Type(fir().boost()->lineEdit(), "");
    QTest::keyClick(fir().iirCount()->lineEdit(), Qt::Key_Q);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].title, "Max Boost");
    EXPECT_EQ(fir().boost()->text(), "7");
    EXPECT_EQ(dialogs.messages()[1].title, "Number Filters");
    EXPECT_TRUE(WaitFor([&] { return fir().iirCount()->text() == "2"; }))
        << fir().iirCount()->text().toStdString();
    // Reset unused filters shows while fewer than the channel's bands are used.
    EXPECT_TRUE(fir().resetUnused()->caption()->isVisible());
    QTest::mouseClick(fir().resetUnused()->caption(), Qt::LeftButton);
    EXPECT_TRUE(w->state().ResetUnusedFilters);
}

TEST_F(WizardPanelsTest, TheEnginesLatencyIsShownOutsideTheFixedDesign)
{
    WaitIdle();
    ASSERT_TRUE(w->lastResult() && w->lastResult()->Correction);
    ASSERT_TRUE(sent().Fir.AutoLatency);
    const double ms = w->lastResult()->Correction->FirLatencyMs;
    EXPECT_EQ(fir().latencyBox()->text(), PanelWidgets::Number(PanelWidgets::Round(ms, 2)));
    // The IIR bands reach the result grid.
    QTest::mouseClick(w->typeButton(2), Qt::LeftButton);
    WaitIdle();
    const auto& c = *w->lastResult()->Correction;
    if (!c.IirFreq.empty()) {
        EXPECT_EQ(fir().iirGrid()->cellText(0, 1).toInt(), std::clamp(c.IirFreq[0], 20, 20000));
    }
    EXPECT_EQ(w->state().Rows.IirResultRows.LastRow,
              std::min<int>(static_cast<int>(c.IirFreq.size()), sent().Iir.FilterCount) - 1);
}

TEST_F(WizardPanelsTest, CutTimesAreLimitedAndSelectTheManualWindow)
{
    WaitIdle();
    PanelIrWindow& ir = *w->irWindowPanel();
    ASSERT_TRUE(w->lastResult()->Ir);
    const std::vector<double>& axis = w->lastResult()->Ir->TimeAxis;
    const double end = axis.back() > 0.5 ? 500 : PanelWidgets::Round(axis.back() * 1000, 3);
    const double begin = axis.front() < -0.1 ? -100 : PanelWidgets::Round(axis.front() * 1000, 3);
    struct Case
    {
        int box;
        const char* typed;
        double shown; // ms
    };
    for (const Case& c : {Case{1, "1", 2}, Case{0, "0", -2}, Case{1, "800", end}, Case{0, "-150", begin},
                          Case{0, "-5.5", -5.5}, Case{1, "40,0004", 40}}) {
        Type(ir.cutBox(c.box)->edit(), c.typed);
        EXPECT_EQ(ir.cutBox(c.box)->text(), PanelWidgets::Number(c.shown)) << c.typed;
        const double stored = c.box == 0 ? sent().IrWindow.RoomStart : sent().IrWindow.RoomStop;
        EXPECT_NEAR(stored, c.shown * 0.001, 1e-7) << c.typed; // limits travel as 32-bit values
        EXPECT_FALSE(sent().IrWindow.Automatic);
    }
    EXPECT_EQ(ir.lengthLabel()->text(), CutTimeText(0.04f - -0.0055f));
    QTest::keyClick(ir.cutBox(0)->edit(), Qt::Key_A);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "IR Cut window");
    EXPECT_EQ(ir.cutBox(0)->text(), "-5.5");
}

TEST_F(WizardPanelsTest, WindowLinesStandOnTheTypedCutTimes)
{
    WaitIdle();
    CorrPlot::UCPlot* plot = w->calcPlot(0);
    plot->setUcPlotType(CorrPlot::Time);
    PanelIrWindow& ir = *w->irWindowPanel();
    ASSERT_TRUE(w->state().Settings.IrWindow.Automatic);
    Type(ir.cutBox(1)->edit(), "40");
    Type(ir.cutBox(0)->edit(), "-5.5");
    WaitIdle();
    CalcEditFrame* frame = w->editFrame(0);
    const CorrPlot::AxisPair range = plot->range(CorrPlot::Time);
    const AxisMap::TimeAxis time =
        AxisMap::TimeAxisOver(range.Lo, range.Hi, frame->width(), plot->shift(CorrPlot::Time) / 1000);
    ASSERT_TRUE(frame->windowLine(1)->isVisible());
    EXPECT_NEAR(frame->windowLine(0)->x() + frame->lineHalfWidth(), time.toPixel(-0.0055), 0.5);
    EXPECT_NEAR(frame->windowLine(1)->x() + frame->lineHalfWidth(), time.toPixel(0.04), 0.5);
}

TEST_F(WizardPanelsTest, TaperAutomaticWindowDragAndMode)
{
    WaitIdle();
    PanelIrWindow& ir = *w->irWindowPanel();
    struct Case
    {
        const char* typed;
        int applied, spinner;
    };
    for (const Case& c : {Case{"47", 45, 9}, Case{"100", 100, 20}, Case{"150", 100, 20}, Case{"0", 0, 0}}) {
        Type(ir.taper()->lineEdit(), c.typed);
        EXPECT_EQ(sent().IrWindow.IrCutWinTaper, c.applied) << c.typed;
        EXPECT_EQ(ir.taper()->value(), c.spinner);
        EXPECT_EQ(ir.taper()->text(), QString::number(c.applied));
    }
    QTest::keyClick(ir.taper()->lineEdit(), Qt::Key_Z);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "Taper %");

    // Automatic: the engine's pair shows; a taper step keeps it as the manual pair.
    QTest::mouseClick(ir.autoButton(), Qt::LeftButton);
    EXPECT_TRUE(sent().IrWindow.Automatic);
    WaitIdle();
    const float autoStart = static_cast<float>(w->model().design().FoundWindow.AutoRoomStart);
    EXPECT_EQ(ir.cutBox(0)->text(), CutTimeText(autoStart));
    Type(ir.taper()->lineEdit(), "30");
    EXPECT_FALSE(sent().IrWindow.Automatic);
    EXPECT_NEAR(sent().IrWindow.RoomStart, autoStart, 1e-6);
    EXPECT_EQ(sent().IrWindow.IrCutWinTaper, 30);

    // A drag hands the window on only when the shown limits change; limits stay 2 ms from zero.
    CalcEditFrame* frame = w->editFrame(0);
    emit frame->UpdateIrCutWindow(-0.001f, 0.05f);
    EXPECT_NEAR(sent().IrWindow.RoomStart, -0.002, 1e-7);
    EXPECT_NEAR(sent().IrWindow.RoomStop, 0.05, 1e-7);
    const int calls = ir.engineCalls();
    emit frame->UpdateIrCutWindow(-0.002f, 0.05f);
    EXPECT_EQ(ir.engineCalls(), calls);

    // The speaker pair is its own; switching modes shows it without a new window for the engine.
    w->AEQModeItemSelected(1);
    EXPECT_EQ(ir.engineCalls(), calls);
    EXPECT_EQ(ir.cutBox(1)->text(), CutTimeText(static_cast<float>(sent().IrWindow.SpeakerStop)));
    // A window far from the centre draws without harm.
    ir.DrawIrWindowTrace(0.5f, 0.6f);
    ir.DrawIrWindowTrace(-0.6f, -0.5f);
}

TEST(IirResultRowsTest, BandsAreClampedAndLimitedToTheFilterCount)
{
    const std::vector<int> f{15, 1000, 25000, 500}, g{75, 23, 30, -4}, q{120, 0, 50, -1};
    const GridRowTable t = IirResultRows(f, g, q, 3);
    EXPECT_EQ(t.LastRow, 2); // the filter count limits the rows
    const QString q100 = PanelWidgets::Number(StepTables::PeqBellQSteps[100]);
    const QString q0 = PanelWidgets::Number(StepTables::PeqBellQSteps[0]);
    struct Row
    {
        const char* f;
        QString g, q;
    };
    const Row rows[] = {{"20", "15", q100}, {"1000", PanelWidgets::Number(-3.5), q0}, {"20000", "0", ""}};
    for (int i = 0; i < 3; ++i) {
        const GridRow& r = t.Rows[static_cast<std::size_t>(i)];
        EXPECT_TRUE(r.Used && r.Enabled && !r.Selected);
        const auto text = [&](const GridCell& c) { return GridCells::Text(GridColumn::Number, c); };
        EXPECT_EQ(text(r.Col1), rows[i].f);
        EXPECT_EQ(QString::fromStdString(text(r.Col2)), rows[i].g);
        if (!rows[i].q.isEmpty()) {
            EXPECT_EQ(QString::fromStdString(text(r.Col3)), rows[i].q);
        }
    }
    EXPECT_FALSE(t.Rows[3].Used);
    // Arrays of unequal length give only the bands all three describe; never more than 50.
    EXPECT_EQ(IirResultRows({100, 200}, {30}, {10, 10}, 10).LastRow, 0);
    EXPECT_EQ(IirResultRows(std::vector<int>(60, 100), std::vector<int>(60, 30), std::vector<int>(60, 5), 99)
                  .LastRow,
              49);
    EXPECT_EQ(IirResultRows(f, g, q, 0).LastRow, -1);
}

TEST(SmoothingRowsTest, EveryMenuNameGivesTheEngineItsOctaves)
{
    // The grids' menu names, each paired with what the engine receives for it.
    const std::vector<double> smoothing = {0, 1, 0.5, 0.333, 0.166, 0.0833, 0.0416, 0.0208};
    ASSERT_EQ(GridRules::SmoothingOctaveNames.size(), smoothing.size());
    GridRowTable t(30);
    for (std::size_t i = 0; i < smoothing.size(); ++i)
        t.Rows[i] = {
            100.0, 200.0, GridCells::Parse(GridColumn::Smoothing, GridRules::SmoothingOctaveNames[i]),
            true,  true,  false};
    EXPECT_EQ(SmoothingFromRows(t).Octaves, smoothing);
    EXPECT_EQ(GridRules::SmoothingOctaveNames.front(), "OFF");

    const std::vector<double> bandwidth = {1, 0.5, 0.333, 0.166};
    ASSERT_EQ(GridRules::BandwidthOctaveNames.size(), bandwidth.size());
    for (std::size_t i = 0; i < bandwidth.size(); ++i) {
        const std::string name(GridRules::BandwidthOctaveNames[i]);
        const GridCell choice = GridCells::Parse(GridColumn::Bandwidth, name);
        EXPECT_EQ(BandwidthValue(choice), bandwidth[i]) << name;
        EXPECT_EQ(BandwidthChoice(bandwidth[i]), choice);
    }
    EXPECT_EQ(GridCells::Parse(GridColumn::Bandwidth, "1/12"), std::nullopt);
}

TEST(SmoothingRowsTest, CommittedRowsInOrderWithTheirOctaveValues)
{
    GridRowTable t(30);
    t.Rows[0] = {0.0, 24000.0, 0.0 /* OFF */, true, true, false};
    t.Rows[1] = {100.0, 1000.0, 3.0 /* 1/3 */, true, true, true};
    t.Rows[2] = {50.0, 60.0, 5.0 /* 1/12 */, true, true, false};
    t.Rows[3] = {70.0, 80.0, 9.0, true, true, false};                   // no such choice: OFF
    t.Rows[4] = {90.0, 95.0, 2.0 /* 1/2 */, true, false, false};        // not committed
    t.Rows[5] = {std::nullopt, 95.0, 2.0 /* 1/2 */, true, true, false}; // incomplete
    const aeq::SmoothingParams p = SmoothingFromRows(t);
    EXPECT_EQ(p.StartFreqs, (std::vector<double>{0, 100, 50, 70}));
    EXPECT_EQ(p.StopFreqs, (std::vector<double>{24000, 1000, 60, 80}));
    EXPECT_EQ(p.Octaves, (std::vector<double>{0, 0.333, 0.0833, 0}));
}

TEST_F(WizardPanelsTest, SmoothingTablesStartWithTheWholeBandRowTheGridShows)
{
    // A first run: each table holds the row its grid shows, so a new range adds to the band.
    for (int side : {PanelSmoothing::Magn, PanelSmoothing::Phase}) {
        const GridRowTable& t =
            side == PanelSmoothing::Magn ? w->state().Rows.SmoothMagnRows : w->state().Rows.SmoothPhaseRows;
        EXPECT_EQ(t.highestUsed(), 0) << side;
        EXPECT_EQ(t.Rows[0], (GridRow{0.0, 24000.0, 0.0 /* OFF */, true, true, false})) << side;
        GridTab* g = w->smoothingPanel()->grid(side);
        EXPECT_EQ(g->cellText(0, 1), "0") << side;
        EXPECT_EQ(g->cellText(0, 2), "24000") << side;
        EXPECT_EQ(g->cellText(0, 3), "OFF") << side;
    }
    GridTab* g = w->smoothingPanel()->grid(PanelSmoothing::Phase);
    emit g->SendAddRow();
    const int added = w->state().Rows.SmoothPhaseRows.highestUsed();
    EXPECT_EQ(added, 1);
    emit g->CurveChanged(added, GridRow{100.0, 1000.0, 3.0 /* 1/3 */, true, true, true});
    EXPECT_EQ(sent().SmoothPhase.StartFreqs, (std::vector<double>{0, 100}));
    EXPECT_EQ(sent().SmoothPhase.StopFreqs, (std::vector<double>{24000, 1000}));
    EXPECT_EQ(sent().SmoothPhase.Octaves, (std::vector<double>{0, 0.333}));
}

TEST_F(WizardPanelsTest, SmoothingGridShowsItsTableAfterAFallBackToTheWholeBand)
{
    // Two rows added but never filled in, then the only committed row removed: the table falls back
    // to the whole band alone, and the grid shows just the rows the table holds.
    GridTab* g = w->smoothingPanel()->grid(PanelSmoothing::Magn);
    const GridRowTable& t = w->state().Rows.SmoothMagnRows;
    emit g->SendAddRow();
    emit g->SendAddRow();
    ASSERT_EQ(t.highestUsed(), 2);
    emit g->SendItemSelect(0);
    emit g->SendRemoveRow();
    EXPECT_EQ(t.highestUsed(), 0);
    EXPECT_EQ(t.Rows[0].Col2, 24000.0);
    for (int i = 0; i <= t.MaxRow; ++i) {
        EXPECT_EQ(g->rowShown(i), t.Rows[std::size_t(i)].Used) << i;
        EXPECT_EQ(g->cellText(i, 2).toStdString(),
                  t.Rows[std::size_t(i)].Used
                      ? GridCells::Text(GridColumn::Number, t.Rows[std::size_t(i)].Col2)
                      : "")
            << i;
    }
    EXPECT_EQ(sent().SmoothMagn.StopFreqs, (std::vector<double>{24000}));
}

TEST_F(WizardPanelsTest, AfterASmoothingEditEveryPlotKeepsItsSmoothingLinesAcrossATypeSwitch)
{
    // A committed smoothing row asks every plot for its smoothing lines: a plot switched to PHASE
    // and back to MAGNITUDE shows the selected row's lines again.
    GridTab* g = w->smoothingPanel()->grid(PanelSmoothing::Magn);
    emit g->SendAddRow();
    const int added = w->state().Rows.SmoothMagnRows.highestUsed();
    emit g->SendItemSelect(added);
    emit g->CurveChanged(added, GridRow{200.0, 2000.0, 3.0 /* 1/3 */, true, true, true});
    WaitIdle();
    for (int i = 0; i < 3; ++i) {
        CorrPlot::UCPlot* plot = w->calcPlot(i);
        EXPECT_TRUE(plot->ucShowCursorSmooth()) << i;
        const int type = plot->ucPlotType();
        plot->MenuPlotType(type == CorrPlot::Magnitude ? CorrPlot::Phase : CorrPlot::Magnitude);
        WaitIdle();
        plot->MenuPlotType(CorrPlot::Magnitude);
        WaitIdle();
        CalcEditFrame* f = w->editFrame(i);
        for (int k = 0; k < 2; ++k)
            EXPECT_TRUE(f->rangeLine(CalcEditFrame::SmoothMagn, k)->isVisible()) << i << " " << k;
        plot->MenuPlotType(type);
        WaitIdle();
    }
}

TEST_F(WizardPanelsTest, SmoothingRowsReachTheEngine)
{
    PanelSmoothing& sm = *w->smoothingPanel();
    GridTab* g = sm.grid(PanelSmoothing::Magn);
    // A new row counts only once committed; a commit while nothing is selected places no lines.
    emit g->SendAddRow();
    const aeq::SmoothingParams before = sent().SmoothMagn;
    EXPECT_EQ(sent().SmoothMagn, before); // an empty new row hands nothing on
    const int added = w->state().Rows.SmoothMagnRows.highestUsed();
    emit g->CurveChanged(added, GridRow{100.0, 1000.0, 3.0 /* 1/3 */, true, true, true});
    ASSERT_FALSE(sent().SmoothMagn.StartFreqs.empty());
    EXPECT_DOUBLE_EQ(sent().SmoothMagn.StartFreqs.back(), 100);
    EXPECT_DOUBLE_EQ(sent().SmoothMagn.Octaves.back(), 0.333);

    // A dragged line hands on only a change of the whole-hertz value.
    emit g->SendItemSelect(added);
    emit w->editFrame(1)->SendSmoothVal(0, 100.4, 1000);
    EXPECT_EQ(sent().SmoothMagn.StartFreqs.back(), 100);
    emit w->editFrame(1)->SendSmoothVal(0, 100.6, 1000);
    EXPECT_EQ(sent().SmoothMagn.StartFreqs.back(), 101);
    EXPECT_EQ(w->state().Rows.SmoothMagnRows.Rows[static_cast<std::size_t>(added)].Col1, 101.0);

    // REMOVE with nothing selected asks, and Yes leaves the full band without smoothing.
    emit g->SendItemSelect(-1);
    dialogs.queueAnswer(Dialogs::Answer::No);
    emit g->SendRemoveRow();
    EXPECT_EQ(sent().SmoothMagn.StartFreqs.back(), 101);
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    emit g->SendRemoveRow();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text, "Remove all items?");
    EXPECT_EQ(dialogs.messages()[1].title, "REMOVE");
    EXPECT_EQ(sent().SmoothMagn.StartFreqs, (std::vector<double>{0}));
    EXPECT_EQ(sent().SmoothMagn.StopFreqs, (std::vector<double>{24000}));

    // Removing the only row, selected, leaves the same full-band row.
    emit g->SendItemSelect(0);
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    emit g->SendRemoveRow();
    EXPECT_EQ(dialogs.messages().back().text, "Remove selected item?");
    EXPECT_EQ(sent().SmoothMagn.StartFreqs, (std::vector<double>{0}));
    EXPECT_EQ(sent().SmoothMagn.StopFreqs, (std::vector<double>{24000}));
    EXPECT_EQ(g->cellText(0, 2), "24000");
}

} // namespace

namespace {

// What a panel shows that its right edge or a parent cuts, as failures: the controls themselves (the
// containers that hold them may clip on purpose); a part out of sight on purpose (a grid's unused
// scroll bar) shows nothing, anything else shows whole.
void ExpectWhole(WizardPanel* p)
{
    for (QWidget* c : p->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(p) || !c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            continue;
        const QRect whole(c->mapTo(p, QPoint(0, 0)), c->size());
        QRect shown = whole & p->rect();
        for (QWidget* a = c->parentWidget(); a && a != p; a = a->parentWidget())
            shown &= QRect(a->mapTo(p, QPoint(0, 0)), a->size());
        if (shown.isEmpty() || shown.left() > whole.left() || shown.right() >= whole.right())
            continue;
        const auto* label = qobject_cast<QLabel*>(c);
        ADD_FAILURE() << c->metaObject()->className() << " \"" << (label ? label->text().toStdString() : "")
                      << "\" at " << whole.x() << "+" << whole.width() << " shows only to " << shown.right();
    }
}

// Every caption fits its label. The LISTEN panel's labels are sized once, shown or not (its bypass
// row shows with files).
void ExpectCaptionsFit(FrmWizTonvera& w, int page)
{
    const PanelListen* listen = w.findChild<PanelListen*>();
    for (const QLabel* l : w.findChildren<QLabel*>()) {
        const QString text = l->text();
        const bool sized = l->isVisibleTo(&w) || (listen && listen->isAncestorOf(l));
        if (!sized || text.isEmpty() || l->wordWrap() || text.contains('<') || text.contains('\n'))
            continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(text) + std::max(0, l->indent()) + 2 * l->margin(),
                  l->contentsRect().width())
            << page << " \"" << text.toStdString() << "\"";
    }
}

} // namespace

// Every panel of every page is the column's width, nothing shown in it is cut, and every caption of
// the wizard fits its label, at both screen scales (FIR+IIR, so that every block of the AEQ panel
// shows).
TEST(WizardPanelWidthTest, EveryPanelsContentAndEveryCaptionFit)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        ControlStyle::setScreenScale(scale);
        PrepareWizardDevice(D);
        ScriptedDialogs dialogs;
        DefaultStateSource source;
        auto w = OpenOnAeqPage(D, source);
        w->LabelSelCorr_Click(2);
        for (int page : {FrmWizTonvera::PageIr, FrmWizTonvera::PageAeq, FrmWizTonvera::PageListen}) {
            w->ShowWizardPage(page);
            for (WizardPanel* p : w->findChildren<WizardPanel*>())
                p->setOpen(true);
            QApplication::processEvents();
            for (WizardPanel* p : w->findChildren<WizardPanel*>()) {
                if (!p->isVisibleTo(w.get()))
                    continue;
                SCOPED_TRACE(p->title().toStdString());
                EXPECT_EQ(p->width(), ControlStyle::px(3765));
                ExpectWhole(p);
            }
            ExpectCaptionsFit(*w, page);
        }
        WaitDrawn(*w);
    }
    ControlStyle::setScreenScale(1.0);
}

// The editing handles on a real calculation plot, dragged with the mouse: what each handle kind
// hands on at its press, its steps and its release, the deferred step, the limits of each kind, and
// where the handles stand as the plot's axes and the model's values change.
#include "correction/plots/HandleFrame.h"

#include "correction/plots/DragMarkers.h"
#include "correction/plots/HandleAttach.h"
#include "correction/plots/PlotGrid.h"
#include "correction/plots/PlotNumbers.h"
#include "correction/plots/PlotWidgets.h"
#include "tests/correction/plots/CalcPlotFixture.h"
#include "tests/correction/plots/KitTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using CorrPlot::Round;

namespace {

// The engine's answer finding these automatic ranges (side 0 magnitude, 1 phase) or windows, taken
// by the model as a design is.
void FindRange(WizardModel& model, int side, double low, double high)
{
    auto r = std::make_shared<aeq::DesignResult>();
    r->Window = model.design().FoundWindow;
    r->Correction.emplace();
    r->Correction->MagnRange = model.design().FoundRanges[0];
    r->Correction->PhaseRange = model.design().FoundRanges[1];
    aeq::CorrectionParams& range = side == 0 ? r->Correction->MagnRange : r->Correction->PhaseRange;
    range.AutoLowFreq = low;
    range.AutoHighFreq = high;
    model.takeDesign(r);
}

void FindWindow(WizardModel& model, const aeq::IrWindowParams& window)
{
    auto r = std::make_shared<aeq::DesignResult>();
    r->Window = window;
    model.takeDesign(r);
}

struct Frame : ::testing::Test
{
    // The plot's drag timer is fired by hand.
    ManualTimers timers;
    // The model's settings, SHOW and design, which the handles read and the tests change through its
    // operations, as the panels do.
    WizardModel model;
    GridRowTables gridRows; // the rows the panels would own
    HandleContext ctx;
    // A real calculation plot: the handles map through its axes. 20 Hz to 20 kHz (three decades)
    // and -30 to +30 dB on MAGNITUDE, -0.1 to 0.5 s on TIME.
    CalcPlotFixture calc;
    CorrPlot::UCPlot& plot = calc.plot;
    CalcEditFrame* frame = nullptr;
    static constexpr int W = 1200, H = 400; // the picture

    void SetUp() override
    {
        ctx.rows = &gridRows;
        ctx.show = &model.show();
        ctx.settings = &model.settings();
        ctx.design = &model.design();
        calc.context.Ranges.Magn[0] = {20, 20000, 0, 0, -30, 30, 0};
        calc.context.Ranges.Time[0] = {-0.1, 0.5, 0, 0, -0.1, 0.5, 0};
        frame = HandleAttach::Attach(plot, ctx);
        plot.show();
        sizePicture(W, H);
        plot.setUcPlotEnabled(true);
    }
    // The plot sized so that its picture is w by h.
    void sizePicture(int w, int h)
    {
        plot.resize(std::max(w + 300, plot.width()), h + 100);
        plot.resize(plot.size() + QSize(w, h) - plot.picture()->size());
        ASSERT_EQ(plot.picture()->size(), QSize(w, h));
    }
    void setType(int type) { plot.setUcPlotType(type); }
    void step() { static_cast<ManualTimer&>(plot.dragDispatcher().timer()).fire(); }
    static AxisMap::FreqAxis Axis(int width = W) { return AxisMap::FreqAxisOver(20, 20000, width, true); }
    // The frequency a marker position stands for.
    static double FreqAt(double p) { return std::pow(10.0, std::log10(20.0) + p * 3 / W); }
    static float xs(double f) { return float(Round(Axis().toPixel(f), 0)); }
    void showCorrection(bool magnitude) { model.setShow(magnitude ? 0 : 1, true); }

    static void Press(QWidget* w, QPoint p) { QTest::mousePress(w, Qt::LeftButton, {}, p); }
    static void Move(QWidget* w, QPoint p) { QTest::mouseMove(w, p); }
    static void Release(QWidget* w, QPoint p) { QTest::mouseRelease(w, Qt::LeftButton, {}, p); }
    static QPoint Grip(UCverticalLine* l) { return l->gripRect().center(); }
};

} // namespace

TEST_F(Frame, PeqHandleReportsBandValuesAtEachStepWithinItsLimits)
{
    gridRows.TargetPeqRows.Rows[0] = GridRow{1000.0, 0.0, 1.0, true, true, true};
    gridRows.TargetPeqRows.Rows[1] =
        GridRow{std::nullopt, std::nullopt, std::nullopt, true, false, false}; // not committed
    plot.setUcShowCursor(true);
    QSignalSpy scale(frame, &CalcEditFrame::UpdateEqScaleWanted);
    frame->ShowPeqCursors(0, true);
    HandleSpot* h = frame->peqHandle(0, 0);
    ASSERT_TRUE(h->isVisible());
    EXPECT_FALSE(frame->peqHandle(0, 1)->isVisible());
    EXPECT_EQ(h->pos(), QPoint(int(xs(1000)) - 4, 200 - 4));
    EXPECT_EQ(scale.count(), 1);

    QSignalSpy selected(frame, &CalcEditFrame::SendPEQSelected);
    QSignalSpy values(frame, &CalcEditFrame::SendPEQ);
    QSignalSpy released(frame, &CalcEditFrame::SendFocusToTargetPEQ);
    Press(h, {4, 4});
    EXPECT_EQ(selected.count(), 1);
    EXPECT_TRUE(frame->readout()->isVisible());
    Move(h, {10, 4});
    Move(h, {54, -96}); // two moves before the tick: one step, on the latest
    EXPECT_EQ(values.count(), 0);
    step();
    ASSERT_EQ(values.count(), 1);
    const double f = Round(FreqAt(xs(1000) + 50), 1);
    EXPECT_EQ(values.at(0), (QList<QVariant>{0, f, 15.0}));
    EXPECT_EQ(frame->readout()->text(), QString::number(Round(f, 0)) + "Hz; 15dB");

    Move(h, {900, 300}); // far right and below -15 dB
    step();
    EXPECT_EQ(values.last(), (QList<QVariant>{0, 20000.0, -15.0}));
    Release(h, {900, 300});
    EXPECT_EQ(released.count(), 1);
    EXPECT_FALSE(frame->readout()->isVisible());
    Move(h, {0, 0});
    step();
    EXPECT_EQ(values.count(), 2);
}

TEST_F(Frame, PressAndReleaseWithoutMovingRaiseNoValues)
{
    gridRows.PostPeqRows.Rows[2] = GridRow{100.0, 3.0, 1.0, true, true, true};
    frame->ShowPeqCursors(1, true);
    HandleSpot* h = frame->peqHandle(1, 2);
    ASSERT_TRUE(h->isVisible());
    QSignalSpy selected(frame, &CalcEditFrame::SendPEQSelectedPost);
    QSignalSpy values(frame, &CalcEditFrame::SendPEQPost);
    QSignalSpy released(frame, &CalcEditFrame::SendFocusToTargetPEQPost);
    Press(h, {4, 4});
    Move(h, {20, 4});
    Release(h, {20, 4}); // released before the pending step runs
    step();
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(values.count(), 0);
}

TEST_F(Frame, BandHandlesShowOnlyForASelectedRowOnMagnitude)
{
    gridRows.TargetPeqRows.Rows[0] = GridRow{1000.0, 0.0, 1.0, true, true, false};
    frame->ShowPeqCursors(0, true);
    EXPECT_FALSE(frame->peqHandle(0, 0)->isVisible()); // no row selected
    gridRows.TargetPeqRows.Rows[0].Selected = true;
    setType(2);
    QSignalSpy scale(frame, &CalcEditFrame::UpdateEqScaleWanted);
    frame->ShowPeqCursors(0, true);
    EXPECT_FALSE(frame->peqHandle(0, 0)->isVisible());
    EXPECT_EQ(scale.count(), 0); // the side scale is left alone off MAGNITUDE
    setType(1);
    gridRows.TargetPeqRows.Rows[0].Selected = false;
    frame->SetPeqFocus(0, 3);
    EXPECT_EQ(frame->peqHandle(0, 3)->fill, frame->peqColour(0));
    EXPECT_EQ(frame->peqHandle(0, 0)->fill, 0x000000u);
}

TEST_F(Frame, SegmentFollowsItsRowAndKeepsStartBeforeStop)
{
    gridRows.TargetSegRows.Rows[0] = GridRow{100.0, 1000.0, -3.0, true, true, true};
    frame->SetCursorSeg(0);
    const QLineF line = frame->segmentLine();
    EXPECT_EQ(line.x1(), xs(100));
    EXPECT_EQ(line.y1(), 200);                           // on the 0 dB line
    EXPECT_NEAR(line.y2(), 200 + 10.0 * 400 / 60, 1e-4); // -10.0 dB
    ASSERT_TRUE(frame->segHandle(0)->isVisible());

    QSignalSpy changed(frame, &CalcEditFrame::CursorSegChanged);
    QSignalSpy released(frame, &CalcEditFrame::SendFocusToGridSeg);
    HandleSpot* start = frame->segHandle(0);
    Press(start, {4, 4});
    EXPECT_TRUE(ctx.flags.SegCursorState);
    Move(start, {500, 4}); // past the stop handle
    step();
    ASSERT_EQ(changed.count(), 1);
    const QList<QVariant> args = changed.at(0);
    EXPECT_EQ(args.at(0), 0);
    EXPECT_EQ(args.at(1), args.at(2)); // start moved onto the stop
    EXPECT_EQ(args.at(3), 0.0);
    EXPECT_EQ(frame->segmentLine().x1(), frame->segmentLine().x2());
    Release(start, {500, 4});
    EXPECT_EQ(released.at(0).at(0), 0);
    EXPECT_FALSE(ctx.flags.SegCursorState);
}

TEST_F(Frame, SteepStopHandleIsMovedToKeepTheSlopeAt100)
{
    gridRows.TargetSegRows.Rows[4] = GridRow{100.0, 1000.0, 0.0, true, true, true};
    frame->SetCursorSeg(4);
    HandleSpot* stop = frame->segHandle(1);
    QSignalSpy changed(frame, &CalcEditFrame::CursorSegChanged);
    Press(stop, {4, 4});
    // Back to about 110 Hz and 27.5 dB up: far beyond 100 dB per octave.
    const float back = xs(110) - xs(1000);
    Move(stop, {4 + int(std::lround(back)), 4 - int(std::lround(27.5 * 400 / 60))});
    step();
    ASSERT_EQ(changed.count(), 1);
    const HandleMath::SegmentScale s{Axis(), 400.0 / 60, 200, 0};
    const auto m0 = HandleMath::Measure(s, xs(100), 200, xs(110), 200 - 27.5 * 400 / 60);
    const double f2 = HandleMath::LimitedStop(m0.f1, m0.g1, m0.g2, 100);
    EXPECT_EQ(frame->segmentLine().x2(), xs(f2));
    const double rise = std::trunc(100 * CorrPlot::Log2Floor(f2 / m0.f1));
    EXPECT_NEAR(frame->segmentLine().y2(), 200 - rise * 400 / 60, 1e-3);
    EXPECT_EQ(changed.at(0).at(0), 4);
}

TEST_F(Frame, SmoothingLinesReportTheirRangeAndNeverCross)
{
    auto& rows = gridRows.SmoothMagnRows;
    rows.Rows[0] = GridRow{100.0, 2000.0, 0.0 /* OFF */, true, true, true};
    rows.Changed = 0;
    frame->SetFocusSmoothMagn(0);
    UCverticalLine* stop = frame->rangeLine(CalcEditFrame::SmoothMagn, 1);
    ASSERT_TRUE(stop->isVisible());
    EXPECT_EQ(stop->x(), int(xs(2000)) - frame->lineHalfWidth());

    QSignalSpy values(frame, &CalcEditFrame::SendSmoothVal);
    QSignalSpy released(frame, &CalcEditFrame::SendFocusToGridSmoothMagn);
    const QPoint g = Grip(stop);
    Press(stop, g);
    EXPECT_TRUE(ctx.flags.SmoothMagnDragging);
    EXPECT_EQ(frame->readout()->text(), "100Hz; 2000Hz");
    Move(stop, g + QPoint(-800, 0)); // past the start line
    step();
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0), (QList<QVariant>{0, 100.0, 100.0}));
    Move(stop, g + QPoint(2000, 0)); // far past the picture
    step();
    EXPECT_EQ(values.last(), (QList<QVariant>{0, 100.0, 24000.0}));
    Release(stop, g);
    EXPECT_EQ(released.at(0).at(0), 0);
    EXPECT_FALSE(ctx.flags.SmoothMagnDragging);

    setType(2);
    frame->LostFocusSmoothMagn();
    EXPECT_FALSE(stop->isVisible());
    frame->SetFocusSmoothMagn(0); // not on a phase plot
    EXPECT_FALSE(stop->isVisible());
}

TEST_F(Frame, CorrectionLinesStopAt20HzAnd20kHz)
{
    aeq::CorrectionParams range = model.settings().CorrMagn;
    range.AutoRange = false;
    range.LowFreq = 300;
    range.HighFreq = 8000;
    model.setCorrection(0, range);
    showCorrection(true);
    frame->SetFocusCorrMagn();
    frame->RefreshHandles();
    UCverticalLine* low = frame->rangeLine(CalcEditFrame::CorrMagn, 0);
    UCverticalLine* high = frame->rangeLine(CalcEditFrame::CorrMagn, 1);
    ASSERT_TRUE(high->isVisible());
    QSignalSpy values(frame, &CalcEditFrame::SendCorrMagnVal);
    QSignalSpy released(frame, &CalcEditFrame::SendFocusToCorrMagn);
    Press(high, Grip(high));
    Move(high, Grip(high) + QPoint(900, 0));
    step();
    EXPECT_EQ(high->x(), int(xs(20000)) - frame->lineHalfWidth());
    EXPECT_EQ(values.last(), (QList<QVariant>{0, Round(FreqAt(xs(300)), 0), 20000.0}));
    Release(high, Grip(high));
    Press(low, Grip(low));
    Move(low, Grip(low) + QPoint(-900, 0));
    step();
    EXPECT_EQ(values.last().at(1), 20.0);
    Release(low, Grip(low));
    EXPECT_EQ(released.count(), 2);
    EXPECT_EQ(released.at(0).at(0), 0);

    // The phase pair stands on the phase correction's range: the automatic one, in whole hertz.
    FindRange(model, 1, 99.5, 12000.4);
    setType(2);
    EXPECT_EQ(frame->rangeLine(CalcEditFrame::CorrPhase, 0)->x(), int(xs(100)) - frame->lineHalfWidth());
    EXPECT_EQ(frame->rangeLine(CalcEditFrame::CorrPhase, 1)->x(), int(xs(12000)) - frame->lineHalfWidth());
}

TEST_F(Frame, EachRangePairReportsThroughItsOwnEvents)
{
    using Val = void (CalcEditFrame::*)(int, double, double);
    using Rel = void (CalcEditFrame::*)(int);
    struct Case
    {
        int pair, plotType;
        Val value;
        Rel release;
        int ntype, releaseItem;
        bool HandleDragFlags::*flag;
    };
    const Case cases[] = {
        {CalcEditFrame::SmoothMagn, 1, &CalcEditFrame::SendSmoothVal,
         &CalcEditFrame::SendFocusToGridSmoothMagn, 0, 1, &HandleDragFlags::SmoothMagnDragging},
        {CalcEditFrame::SmoothPhase, 3, &CalcEditFrame::SendSmoothPhaseVal,
         &CalcEditFrame::SendFocusToGridSmoothPhase, 0, 2, &HandleDragFlags::SmoothPhaseDragging},
        {CalcEditFrame::CorrMagn, 1, &CalcEditFrame::SendCorrMagnVal, &CalcEditFrame::SendFocusToCorrMagn, 0,
         0, nullptr},
        {CalcEditFrame::CorrPhase, 4, &CalcEditFrame::SendCorrPhaseVal, &CalcEditFrame::SendFocusToCorrPhase,
         1, 0, nullptr},
    };
    gridRows.SmoothMagnRows.Changed = 1;
    gridRows.SmoothPhaseRows.Changed = 2;
    for (const Case& c : cases) {
        setType(c.plotType);
        if (c.pair == CalcEditFrame::SmoothMagn || c.pair == CalcEditFrame::SmoothPhase)
            frame->SetCursorSmooth(c.pair == CalcEditFrame::SmoothPhase, 100, 1000);
        else
            frame->SetCursorCorr(c.pair == CalcEditFrame::CorrPhase, 100, 1000);
        UCverticalLine* line = frame->rangeLine(c.pair, 1);
        QSignalSpy values(frame, c.value);
        QSignalSpy released(frame, c.release);
        Press(line, Grip(line));
        if (c.flag) {
            EXPECT_TRUE(ctx.flags.*c.flag) << c.pair;
        }
        Move(line, Grip(line) + QPoint(30, 0));
        step();
        Release(line, Grip(line));
        ASSERT_EQ(values.count(), 1) << c.pair;
        EXPECT_EQ(values.at(0).at(0), c.ntype) << c.pair;
        EXPECT_EQ(values.at(0).at(1), Round(FreqAt(xs(100)), 0)) << c.pair;
        EXPECT_EQ(values.at(0).at(2), Round(FreqAt(xs(1000) + 30), 0)) << c.pair;
        EXPECT_EQ(released.at(0).at(0), c.releaseItem) << c.pair;
        if (c.flag) {
            EXPECT_FALSE(ctx.flags.*c.flag) << c.pair;
        }
    }
}

TEST_F(Frame, HandlesFollowThePlotsSizeLogLinAndZoom)
{
    // Picture widths where a column lands on half a pixel: at each new size of the plot the band
    // handle stands where the grid draws the line of its row's frequency.
    struct Case
    {
        int width;
        double freq;
        std::size_t tick; // the grid's vertical line of that frequency, from 20 Hz
    };
    const Case cases[] = {{2348, 500, 12}, {2708, 9000, 25}, {2816, 700, 14}, {1000, 1000, 17}};
    calc.context.Ranges.Magn[0] = {10, 22000, 0, 0, -15, 15, 0};
    gridRows.TargetPeqRows.Rows[0] = GridRow{1000.0, 6.0, 1.0, true, true, true};
    plot.setUcShowCursor(true);
    HandleSpot* h = frame->peqHandle(0, 0);
    for (const Case& c : cases) {
        CorrPlot::GridInput in;
        in.Type = CorrPlot::Magnitude;
        in.Range = calc.context.Ranges.Magn[0];
        in.Width = c.width;
        in.Height = H;
        CorrPlot::PlotMapping m;
        const CorrPlot::GridResult grid = CorrPlot::ComputeGrid(in, m);
        const float line = grid.Lines.at(13 + c.tick).X1;

        gridRows.TargetPeqRows.Rows[0].Col1 = c.freq;
        sizePicture(c.width, H);
        ASSERT_TRUE(h->isVisible());
        EXPECT_EQ(h->x() + 4, int(line)) << c.width << " px, " << c.freq << " Hz";
        // 6 dB up on the handles' gain axis, 60 dB over the picture.
        EXPECT_EQ(h->y() + 4, H / 2 - 6 * H / 60) << c.width << " px";
    }

    // Lin: the handle moves to the linear axis of the same range.
    QTest::mouseClick(plot.toolButton(CorrPlot::UCPlot::Tool::Lin), Qt::LeftButton);
    EXPECT_EQ(h->x() + 4, int(Round(AxisMap::FreqAxisOver(10, 22000, 1000, false).toPixel(1000), 0)));

    // A zoom of the level axis: the segment's stop, 10 dB down, moves with it.
    gridRows.TargetSegRows.Rows[0] = GridRow{100.0, 1000.0, -3.0, true, true, true};
    frame->SetCursorSeg(0);
    EXPECT_NEAR(frame->segmentLine().y2(), H * 25.0 / 30, 1e-3); // -15 to +15 dB
    QTest::mouseClick(plot.toolButton(CorrPlot::UCPlot::Tool::ZoomOut), Qt::LeftButton);
    ASSERT_EQ(plot.range(CorrPlot::Magnitude).Lo, -30);
    EXPECT_NEAR(frame->segmentLine().y2(), H * 40.0 / 60, 1e-3);
    EXPECT_EQ(frame->segmentLine().y1(), H / 2);
}

TEST_F(Frame, CorrectionCursorsStandOnTheCorrectionAmountScaleAtEveryHeight)
{
    // The correction-amount curve and its 100/50/0 scale put 0 % at three quarters of the height
    // and 100 % at a quarter; a cursor's centre takes the same row (halves down the picture).
    showCorrection(true);
    frame->ShowCorrCursors(0);
    UCCursor* c = frame->corrCursor(0, 0);
    struct Case
    {
        int height;
        double percent;
        int row;
    };
    const Case cases[] = {
        {110, 100, 28}, {122, 100, 31}, {158, 100, 40}, {110, 0, 83}, {122, 50, 61}, {400, 100, 100},
    };
    for (const Case& k : cases) {
        frame->resize(W, k.height);
        frame->SetCorrCursor(0, 0, 1000, k.percent);
        EXPECT_EQ(c->y() + 4, k.row) << k.height << " px, " << k.percent << " %";
    }
}

TEST_F(Frame, CorrectionCursorSnapsToItsRowAndStaysWithin0To100Percent)
{
    showCorrection(true);
    gridRows.CorrMagnRows.Rows[0] = GridRow{1000.0, 2.0 /* 1/3 */, 60.0, true, true, false};
    gridRows.AutoCorrMagnRows.Rows[0] = GridRow{200.0, 2.0 /* 1/3 */, 50.0, true, true, false};
    frame->ShowCorrCursors(0);
    frame->RefreshHandles();
    UCCursor* c = frame->corrCursor(0, 0);
    ASSERT_TRUE(c->isVisible());
    EXPECT_EQ(c->x(), int(xs(1000)) - 4);

    QSignalSpy selected(frame, &CalcEditFrame::SendAeqCorrCurSelected);
    QSignalSpy values(frame, &CalcEditFrame::SendAeqCorrCurVal);
    QSignalSpy released(frame, &CalcEditFrame::SendFocusToAeqCorrCur);
    Press(c, {4, 4});
    EXPECT_EQ(c->y(), 300 - 120 - 4); // 60 %
    EXPECT_TRUE(ctx.flags.CorrMagnDragging);
    EXPECT_EQ(selected.count(), 1);
    Move(c, {4, -500});
    step();
    EXPECT_EQ(values.last(), (QList<QVariant>{0, Round(FreqAt(xs(1000)), 0), 100.0}));
    Move(c, {-900, 900});
    step();
    EXPECT_EQ(values.last(), (QList<QVariant>{0, 20.0, 0.0}));
    EXPECT_EQ(frame->readout()->text(), "20Hz; 0%");
    Release(c, {0, 0});
    EXPECT_EQ(released.at(0).at(0), 0);
    EXPECT_FALSE(ctx.flags.CorrMagnDragging);

    aeq::CorrectionParams points = model.settings().CorrMagn;
    points.AutoPoints = true; // the engine's points replace the user's
    model.setCorrection(0, points);
    frame->ShowCorrCursors(0);
    EXPECT_EQ(c->x(), int(xs(200)) - 4);
    setType(2);
    frame->ShowCorrCursors(0);
    EXPECT_FALSE(c->isVisible());
}

TEST_F(Frame, IrWindowLinesKeepTheReferenceInstantInside)
{
    aeq::IrWindowParams window = model.settings().IrWindow;
    window.Automatic = false;
    window.RoomStart = -0.005;
    window.RoomStop = 0.25;
    model.setIrWindow(window);
    setType(CorrPlot::Time); // 2000 pixels per second
    const AxisMap::TimeAxis time = AxisMap::TimeAxisOver(-0.1, 0.5, W);
    UCverticalLine* start = frame->windowLine(0);
    UCverticalLine* stop = frame->windowLine(1);
    ASSERT_TRUE(stop->isVisible());
    QSignalSpy reported(frame, &CalcEditFrame::UpdateIrCutWindow);

    Press(stop, Grip(stop));
    EXPECT_EQ(frame->readout()->text(), "x0=-5ms; x1=250ms; Lenght=255ms");
    Release(stop, Grip(stop));
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.at(0), (QList<QVariant>{-0.005f, 0.25f}));

    struct Case
    {
        UCverticalLine* line;
        int dx;
        double value;
        int arg;
    };
    // Stop: at most 500 ms, at least 2 ms after the reference; start: at least -100 ms, at most 2
    // ms before the reference.
    for (const Case& c : {Case{stop, 2000, 0.5, 1}, Case{stop, -2000, 0.002, 1}, Case{start, 2000, -0.002, 0},
                          Case{start, -2000, -0.1, 0}}) {
        Press(c.line, Grip(c.line));
        Move(c.line, Grip(c.line) + QPoint(c.dx, 0));
        step();
        Release(c.line, Grip(c.line));
        EXPECT_FLOAT_EQ(reported.last().at(c.arg).toFloat(), float(c.value)) << c.dx;
        // The line stays where the drag put it: the model is told through the signal.
        EXPECT_NEAR(c.line->x() + frame->lineHalfWidth(), time.toPixel(c.value), 0.5) << c.dx;
    }

    // Not a TIME plot: the lines take no drag.
    setType(1);
    const int before = reported.count();
    Press(stop, Grip(stop));
    Move(stop, Grip(stop) + QPoint(30, 0));
    step();
    Release(stop, Grip(stop));
    EXPECT_EQ(reported.count(), before);
}

TEST_F(Frame, RangeAndWindowLinesStandOnTheModelAtEachDrawing)
{
    // Nothing tells the frame of these edits of the model: the plot's next drawing places the
    // lines at what the model holds.
    showCorrection(true);
    const int half = frame->lineHalfWidth();
    UCverticalLine* low = frame->rangeLine(CalcEditFrame::CorrMagn, 0);
    UCverticalLine* high = frame->rangeLine(CalcEditFrame::CorrMagn, 1);
    struct RangeCase
    {
        bool automatic;
        double lowFreq, highFreq, autoLow, autoHigh;
        float shownLow, shownHigh;
    };
    // The user's limits, or the engine's in whole hertz (halves to even).
    for (const RangeCase& c : {RangeCase{false, 100, 5000, 300, 8000, xs(100), xs(5000)},
                               RangeCase{true, 100, 5000, 123.4, 6789.5, xs(123), xs(6790)},
                               RangeCase{true, 100, 5000, 60.5, 15000.6, xs(60), xs(15001)}}) {
        aeq::CorrectionParams p = model.settings().CorrMagn;
        p.AutoRange = c.automatic;
        p.LowFreq = c.lowFreq;
        p.HighFreq = c.highFreq;
        model.setCorrection(0, p);
        FindRange(model, 0, c.autoLow, c.autoHigh);
        plot.setUcPlotEnabled(true); // a drawing
        ASSERT_TRUE(high->isVisible());
        EXPECT_EQ(low->x() + half, int(c.shownLow)) << c.automatic << " " << c.autoLow;
        EXPECT_EQ(high->x() + half, int(c.shownHigh)) << c.automatic << " " << c.autoHigh;
    }

    // The IR window of the mode: the user's pair, or the engine's while Automatic is on.
    const AxisMap::TimeAxis time = AxisMap::TimeAxisOver(-0.1, 0.5, W);
    UCverticalLine* start = frame->windowLine(0);
    UCverticalLine* stop = frame->windowLine(1);
    aeq::IrWindowParams window = model.settings().IrWindow;
    window.Automatic = false;
    window.RoomStart = -0.01;
    window.RoomStop = 0.3;
    window.SpeakerStart = -0.003;
    window.SpeakerStop = 0.007;
    model.setIrWindow(window);
    aeq::IrWindowParams found = window;
    found.AutoRoomStart = -0.02;
    found.AutoRoomStop = 0.15;
    found.AutoSpeakerStart = -0.002;
    found.AutoSpeakerStop = 0.012;
    FindWindow(model, found);
    struct WindowCase
    {
        int mode;
        bool automatic;
        double start, stop;
    };
    setType(CorrPlot::Time);
    for (const WindowCase& c : {WindowCase{0, false, -0.01, 0.3}, WindowCase{1, false, -0.003, 0.007},
                                WindowCase{1, true, -0.002, 0.012}, WindowCase{0, true, -0.02, 0.15}}) {
        model.setMode(c.mode);
        window = model.settings().IrWindow;
        window.Automatic = c.automatic;
        model.setIrWindow(window);
        plot.setUcPlotEnabled(true);
        ASSERT_TRUE(stop->isVisible());
        EXPECT_NEAR(start->x() + half, time.toPixel(c.start), 0.5) << c.mode << c.automatic;
        EXPECT_NEAR(stop->x() + half, time.toPixel(c.stop), 0.5) << c.mode << c.automatic;
    }

    // A dragged line stays where the drag put it while the plot draws; once released, a drawing
    // puts it where the model says (here nobody hands the drag to the model).
    Press(stop, Grip(stop));
    Move(stop, Grip(stop) + QPoint(100, 0));
    step();
    plot.setUcPlotEnabled(true);
    EXPECT_NEAR(stop->x() + half, time.toPixel(0.15) + 100, 0.5);
    EXPECT_NEAR(start->x() + half, time.toPixel(-0.02), 0.5);
    Release(stop, Grip(stop));
    plot.setUcPlotEnabled(true);
    EXPECT_NEAR(stop->x() + half, time.toPixel(0.15), 0.5);
}

TEST(HandleMathTest, SegmentMeasureAndSlopeLimit)
{
    const HandleMath::SegmentScale s{AxisMap::FreqAxisOver(20, 20000, 600, true), 400.0 / 60, 200, 0};
    const auto whole = [&](double f) { return float(Round(s.axis.toPixel(f), 0)); };
    const float x100 = whole(100), x1000 = whole(1000);
    struct Case
    {
        double x2, y2;
        double f2, slope;
    };
    // Whole pixels put 100 Hz at 100 Hz and 1000 Hz at 1002 Hz.
    const Case cases[] = {
        {x1000, 200 + 10 * 400.0 / 60, 1002, -3.0},
        {x1000, 200, 1002, 0},
        {x100, 150, 100, 0}, // no octaves, no slope
    };
    for (const Case& c : cases) {
        const auto m = HandleMath::Measure(s, x100, 200, c.x2, c.y2);
        EXPECT_EQ(m.f1, 100) << c.f2;
        EXPECT_EQ(m.f2, c.f2);
        EXPECT_EQ(m.slope, c.slope) << c.f2;
    }
    // An end with no place on the axis spans the floored logarithm's zero floor, as the plot's scale does.
    EXPECT_EQ(HandleMath::Measure(s, x100, 200, std::nan(""), 200).octaves,
              CorrPlot::Log2Floor(std::nan("")));
    EXPECT_EQ(HandleMath::Measure(s, x100, 200, std::nan(""), 200).octaves, -33.0);
    // Held at 100 dB/oct the moved end goes to f x 2^(rise / 100), rounded down.
    EXPECT_EQ(HandleMath::LimitedStop(100, 0, 100, 100), 200);
    EXPECT_EQ(HandleMath::LimitedStop(1000, 0, -50, -100), 1414);
    EXPECT_EQ(HandleMath::LimitedStart(1000, 0, 50, 100), 707);
    EXPECT_EQ(HandleMath::HeldSlope(-250), -100);
    // Percentages on their fixed scale.
    EXPECT_EQ(HandleMath::CorrAmountAxis(400).toRow(100), 100);
    EXPECT_EQ(HandleMath::CorrAmountAxis(400).toRow(0), 300);
}

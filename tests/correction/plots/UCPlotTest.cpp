// The plot widget driven as a user would: layout, drawing, zoom, shift, undo, reset, typed limits, menu.
#include "correction/plots/UCPlot.h"
#include "core/ModCommon.h"
#include "correction/plots/PlotMenus.h"
#include "correction/plots/PlotSelectorLink.h"
#include "correction/plots/PlotWidgets.h"
#include "correction/plots/UCTraceSel.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace CorrPlot;

namespace {

// Sends a synthetic mouse event straight to the widget and waits for it to be handled. A move
// carries no button, while a press and a release carry the left button. The button stays held
// except on release.
void Mouse(QWidget* w, QEvent::Type type, double x, double y)
{
    const QPointF p(x, y);
    QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses and releases at (2, 2), which is inside any button.
void Click(QWidget* w)
{
    Mouse(w, QEvent::MouseButtonPress, 2, 2);
    Mouse(w, QEvent::MouseButtonRelease, 2, 2);
}

// Press, move in two steps and release on the picture, letting the 10 ms drag step run.
void Drag(UCPlot& plot, QPointF from, QPointF to)
{
    // The drag is sent to the picture child, not to the plot, because the picture is what handles
    // drags.
    QWidget* pic = plot.picture();
    Mouse(pic, QEvent::MouseButtonPress, from.x(), from.y());
    const QPointF mid = (from + to) / 2;
    Mouse(pic, QEvent::MouseMove, mid.x(), mid.y());
    Mouse(pic, QEvent::MouseMove, to.x(), to.y());
    // Waits until the 10 ms drag step has applied the last move. Releasing earlier would end the
    // drag on a stale position.
    EXPECT_TRUE(WaitFor([&] { return !plot.dragStepPending(); }));
    Mouse(pic, QEvent::MouseButtonRelease, to.x(), to.y());
}

// Builds a plot of one family with its layout files in a temporary folder. Ten flat 0 dB magnitude
// curves of 1001 samples span 10..22010 Hz. The constructor's ctx(family) overrides the
// Calculation default given on the member.
struct CalcPlot
{
    QTemporaryDir dir;
    PlotFamilyContext ctx{Family::Calculation};
    std::unique_ptr<UCPlot> plot;

    explicit CalcPlot(int type = Magnitude, Family family = Family::Calculation) : ctx(family)
    {
        ctx.LayoutFolder = dir.path().toStdString();
        std::vector<double> hz, logHz, db;
        for (int i = 0; i <= 1000; ++i) {
            const double f = 10 + i * 22;
            hz.push_back(f);
            logHz.push_back(std::log10(f));
            db.push_back(0);
        }
        const Samples zero = MakeSamples(db);
        for (int c = 0; c < 10; ++c)
            ctx.Curves.set(Magnitude, c, {MakeSamples(logHz), MakeSamples(hz), zero, zero});
        for (int i = 0; i < 3; ++i) {
            // Entries 0..2 of each range array are filled. The tests below change entry 0 to reach
            // this plot, where magnitude shows -15..15.
            ctx.Ranges.Magn[static_cast<std::size_t>(i)] = {10, 22000, 0, 0, -15, 15, 0};
            ctx.Ranges.Time[static_cast<std::size_t>(i)] = {0, 0.1, 0, 0, 0, 0, 0};
            ctx.Ranges.GroupDelay[static_cast<std::size_t>(i)] = {0, 0, -10, 10, -10, 10, 0};
        }
        ctx.Ranges.FullTimeRange = {-0.01, 0.2};
        plot = std::make_unique<UCPlot>(ctx);
        const FamilyDescription& d = Describe(family);
        plot->setUcPlotIdx(0);
        plot->InitCurve(d.HighestCurve[0], d.HighestCurve[1], d.HighestCurve[2], d.HighestCurve[3],
                        d.HighestCurve[4]);
        plot->InitPlot(0, type, false);
        // This size gives the 1036 × 296 picture that the pixel positions in the tests below rely
        // on.
        plot->resize(1084, 341);
        plot->show();
        plot->setUcPlotEnabled(true);
    }
};

} // namespace

// The plot keeps 48 pixels of width and 45 of height around the picture. Below the minimum, the
// layout works at 822 × 154, so asking for 500 × 100 gives the same picture as asking for 822 ×
// 154.
TEST(UCPlot, LayoutKeepsThePictureEvenAndAtLeastTheMinimumSize)
{
    CalcPlot c;
    EXPECT_EQ(c.plot->picture()->size(), QSize(1036, 296));
    c.plot->resize(500, 100); // laid out as 822 x 154
    EXPECT_EQ(c.plot->picture()->size(), QSize(774, 108));
    c.plot->resize(822, 154);
    EXPECT_EQ(c.plot->picture()->size(), QSize(774, 108));
}

TEST(UCPlot, NarrowPlotKeepsSelectorInsideAndPlotTypeButtonClearOfTheToolStrip)
{
    CalcPlot c;
    QWidget* selector = AttachTraceSelector(*c.plot);
    ASSERT_NE(selector, nullptr);
    const QWidget* strip = c.plot->toolButton(UCPlot::Tool::Shift);
    // At each width the selector stays inside the plot and the plot-type button stays right of the
    // tool strip. Below 600 pixels the button may reach to pixel 599.
    for (int width : {1084, 800, 640, 560}) {
        c.plot->resize(width, 341);
        const QRect sel(selector->mapTo(c.plot.get(), QPoint(0, 0)), selector->size());
        EXPECT_LE(sel.right(), width - 1) << width;
        EXPECT_GE(sel.left(), 0) << width;
        const QWidget* button = c.plot->plotTypeLabel();
        EXPECT_GT(button->x(), strip->geometry().right()) << width;
        EXPECT_LE(button->geometry().right(), std::max(width, 600) - 1) << width;
        // The caption stays centred on its button.
        const QLabel* caption = nullptr;
        for (const QLabel* l : c.plot->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->text() == c.plot->caption())
                caption = l;
        ASSERT_NE(caption, nullptr);
        EXPECT_NEAR(caption->x() + caption->width() / 2.0, button->x() + button->width() / 2.0, 1.0) << width;
    }
    // On a wide plot the button is centred over the picture.
    c.plot->resize(1084, 341);
    const QWidget* button = c.plot->plotTypeLabel();
    // On a wide plot the button's centre lines up with the picture's centre, measured 2 pixels in
    // from the picture's left edge.
    EXPECT_NEAR(button->x() + button->width() / 2.0,
                c.plot->picture()->x() + 2 + c.plot->picture()->width() / 2.0, 1.0);
}

// Colours are given with red in the low byte, so 0x0000FF draws as pure red. The dimmed green
// 0x00FF00 is 0x00CC00, which is QColor(0, 204, 0).
TEST(UCPlot, DrawsTheTopCurveWideInFullColourAndTheOthersDimmed)
{
    CalcPlot c;
    c.plot->AddCurve(9, Magnitude, 0x0000FF); // "IR-CS Equalized", position 0: drawn last
    c.plot->AddCurve(3, Magnitude, 0x00FF00); // "IR-CS", position 1
    EXPECT_EQ(c.plot->curvesDrawn(), 2);
    const QImage& img = c.plot->image();
    int red = 0, dimmed = 0; // 0 dB lies on row 148 of a 296-pixel picture over -15..15
    for (int y = 140; y < 156; ++y) {
        red += img.pixelColor(500, y) == QColor(255, 0, 0);
        dimmed += img.pixelColor(500, y) == QColor(0, 204, 0);
    }
    EXPECT_EQ(red, 2); // a 2-pixel pen over the dimmed 1-pixel line
    EXPECT_EQ(dimmed, 0);
    // Drawing off: a new curve changes nothing on the picture.
    c.plot->setUcPlotEnabled(false);
    // With drawing disabled, adding a curve must not trigger a redraw.
    const int drawn = c.plot->redrawCount();
    c.plot->AddCurve(4, Magnitude, 0xFFFFFF);
    EXPECT_EQ(c.plot->redrawCount(), drawn);
}

// Dragging from the top to half the height of -15..15 selects 15..0 dB. The read-out is hidden
// when the drag ends.
TEST(UCPlot, AreaZoomUndoRedoAndResetThroughTheMouse)
{
    CalcPlot c;
    UCPlot& p = *c.plot;
    Click(p.toolButton(UCPlot::Tool::Zoom));
    ASSERT_TRUE(p.zoomMode());
    const double h = p.picture()->height();
    Drag(p, {300, 0}, {300, h / 2});
    EXPECT_NEAR(p.range(Magnitude).Lo, 0, 1e-9);
    EXPECT_NEAR(p.range(Magnitude).Hi, 15, 1e-9);
    EXPECT_FALSE(p.readoutVisible());
    EXPECT_EQ(p.limitText(0), "0");
    EXPECT_EQ(p.limitText(1), "15");

    Click(p.toolButton(UCPlot::Tool::Undo));
    EXPECT_EQ(p.range(Magnitude).Lo, -15); // the history started from the range before the zoom
    EXPECT_EQ(p.range(Magnitude).Hi, 15);
    Click(p.toolButton(UCPlot::Tool::Redo));
    EXPECT_NEAR(p.range(Magnitude).Lo, 0, 1e-6);

    // A click without moving zooms nothing.
    Drag(p, {300, 100}, {300, 100});
    EXPECT_NEAR(p.range(Magnitude).Hi, 15, 1e-6);
    EXPECT_EQ(p.undoStack(Magnitude).lastIndex(), 1);

    // ToOriginal gives -30..30 for this family and clears the history back to one entry.
    Click(p.toolButton(UCPlot::Tool::ToOriginal));
    EXPECT_EQ(p.range(Magnitude).Lo, -30);
    EXPECT_EQ(p.range(Magnitude).Hi, 30);
    EXPECT_EQ(p.undoStack(Magnitude).lastIndex(), 0);
}

TEST(UCPlot, ShiftDragMovesTheCurvesAndTheLabels)
{
    CalcPlot c;
    UCPlot& p = *c.plot;
    // 400 pixels over -60..20 makes 5 pixels per dB, so moving down 20 pixels is a -4 dB shift.
    // The texts then read the range less the shift: -60 + 4 = -56 and 20 + 4 = 24.
    c.ctx.Ranges.Magn[0] = {10, 22000, 0, 0, -60, 20, 0};
    p.resize(1084, 400 + 45); // a 400-pixel picture
    ASSERT_EQ(p.picture()->height(), 400);
    Click(p.toolButton(UCPlot::Tool::Shift));
    ASSERT_TRUE(p.shiftMode());
    QWidget* pic = p.picture();
    Mouse(pic, QEvent::MouseButtonPress, 100, 200);
    Mouse(pic, QEvent::MouseMove, 100, 220);
    EXPECT_TRUE(WaitFor([&] { return !p.dragStepPending(); }));
    EXPECT_EQ(p.readoutText(), "-4dB");
    EXPECT_EQ(p.shift(Magnitude), -4);
    Mouse(pic, QEvent::MouseButtonRelease, 100, 220);
    EXPECT_EQ(p.limitText(0), "-56");
    EXPECT_EQ(p.yLabel(0)->text(), "24");

    // Hovering reads the shifted value.
    Mouse(pic, QEvent::MouseMove, 0, 200);
    EXPECT_EQ(p.readoutText(), "y:-16dB; x:10Hz");
    p.hideLabelShowAxis();
    EXPECT_FALSE(p.readoutVisible());

    // An empty band keeps the shift; a real one clears it.
    Click(p.toolButton(UCPlot::Tool::Zoom));
    Drag(p, {50, 120}, {50, 120});
    EXPECT_EQ(p.shift(Magnitude), -4);
    // The band from 100 to 300 pixels reads 0..-40 dB on the stored range. The -4 shift is folded
    // in to give -36..4, and the shift is then cleared.
    Drag(p, {50, 100}, {50, 300});
    EXPECT_EQ(p.shift(Magnitude), 0);
    EXPECT_NEAR(p.range(Magnitude).Hi, 4, 1e-9);
    EXPECT_NEAR(p.range(Magnitude).Lo, -36, 1e-9);
}

// The shared core behaves alike in every family: grid labels counted from the shifted range, and
// an empty zoom band refused without losing the shift.
TEST(UCPlot, EveryFamilyLabelsFromTheRangeAndKeepsTheShiftOnAnEmptyBand)
{
    for (Family family : {Family::Calculation, Family::Measurement, Family::Listen, Family::Verify}) {
        SCOPED_TRACE(static_cast<int>(family));
        CalcPlot c(Magnitude, family);
        UCPlot& p = *c.plot;
        c.ctx.Ranges.Magn[0] = {10, 22000, 0, 0, -60, 20, 0};
        p.resize(1084, 400 + 45);
        ASSERT_EQ(p.picture()->height(), 400);
        // Before any shift, the top label reads the top of the range, 20.
        EXPECT_EQ(p.yLabel(0)->text(), "20");
        Click(p.toolButton(UCPlot::Tool::Shift));
        QWidget* pic = p.picture();
        Mouse(pic, QEvent::MouseButtonPress, 100, 200);
        Mouse(pic, QEvent::MouseMove, 100, 220);
        EXPECT_TRUE(WaitFor([&] { return !p.dragStepPending(); }));
        Mouse(pic, QEvent::MouseButtonRelease, 100, 220);
        EXPECT_EQ(p.shift(Magnitude), -4);
        EXPECT_EQ(p.yLabel(0)->text(), "24");
        Click(p.toolButton(UCPlot::Tool::Zoom));
        Drag(p, {50, 120}, {50, 120});
        EXPECT_EQ(p.shift(Magnitude), -4);
        EXPECT_EQ(p.yLabel(0)->text(), "24");
    }
}

// Typing 150 ms into the lower box against the 100 ms upper limit stores 98 ms, which is 0.098 s,
// and pushes one undo entry.
TEST(UCPlot, TypedLimitsAndTheRefusal)
{
    ScriptedDialogs dialogs;
    CalcPlot c(Time);
    UCPlot& p = *c.plot;
    EXPECT_EQ(p.limitText(0), "0");
    EXPECT_EQ(p.limitText(1), "100");
    PlotLimitBox* lower = p.limitBox(0);
    lower->setFocus();
    lower->selectAll();
    QTest::keyClicks(lower, "150");
    QTest::keyClick(lower, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(p.range(Time).Lo, 0.098);
    EXPECT_EQ(p.limitText(0), "98");
    EXPECT_EQ(p.undoStack(Time).lastIndex(), 1);

    // A letter raises the "Wrong Value" message titled "PLOT" and leaves the text at 98.
    QTest::keyClick(lower, Qt::Key_A);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Wrong Value");
    EXPECT_EQ(dialogs.messages()[0].title, "PLOT");
    EXPECT_EQ(p.limitText(0), "98");

    // A typed point becomes the locale's comma; leaving the box without Enter puts the limit back.
    const bool comma = ModCommon::DecimalComma;
    ModCommon::DecimalComma = true;
    lower->setText(QString());
    QTest::keyClicks(lower, "12.5");
    EXPECT_EQ(lower->text(), "12,5");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(lower, &out);
    EXPECT_EQ(p.limitText(0), "98");
    lower->setText("12,5");
    QTest::keyClick(lower, Qt::Key_Return);
    // The comma is read as the decimal point, so "12,5" stores 12.5 ms, which is 0.0125 s.
    EXPECT_DOUBLE_EQ(p.range(Time).Lo, 0.0125); // kept to the hundredth of a millisecond typed
    ModCommon::DecimalComma = comma;
}

TEST(UCPlot, PlotTypeMenuSwitchesAndPhaseDisablesTheTools)
{
    CalcPlot c;
    UCPlot& p = *c.plot;
    // The chooser replaces the popup menu. It checks what is offered and answers with an index
    // into the captions, here Phase. Resetting it afterwards keeps later tests from reaching it.
    PlotMenus::SetChooser([](const PlotMenus::Request& r) {
        EXPECT_EQ(r.Captions.size(), 5);
        EXPECT_EQ(r.Captions, QStringList({"TIME", "MAGNITUDE", "PHASE", "PHASE UNWRAP",
                                           "GROUP DELAY"})); // TRACK not offered
        EXPECT_EQ(r.Checked, Magnitude);
        return static_cast<int>(Phase);
    });
    Click(p.plotTypeLabel());
    PlotMenus::SetChooser({});
    // Phase has no zoom and no limit boxes, but it keeps the Lin tool. Its top label carries a
    // plus sign.
    EXPECT_EQ(p.ucPlotType(), Phase);
    EXPECT_EQ(p.caption(), "PHASE");
    EXPECT_FALSE(p.toolButton(UCPlot::Tool::Zoom)->isEnabled());
    EXPECT_TRUE(p.toolButton(UCPlot::Tool::Lin)->isEnabled());
    EXPECT_FALSE(p.limitBox(0)->isVisible());
    EXPECT_EQ(p.yLabel(0)->text(), "+180");
}

// CurveAtPosition gives the index of the position in the type's list. Position 9 is at index 2 and
// position 0 at index 6. A position absent from the list, and every position on Track, gives 0.
TEST(UCPlot, CurveAtPositionGivesCurveZeroWhereNoCurveStands)
{
    struct Case
    {
        int type, position, curve;
    };
    // The phase defaults hold the positions (4, 3, 9, 1, 5, 2, 0): none holds 6.
    const Case cases[] = {{Phase, 9, 2}, {Phase, 0, 6}, {Phase, 6, 0}, {Phase, 2, 5}, {Track, 2, 0}};
    CalcPlot c(Phase);
    for (const Case& k : cases) {
        c.plot->setUcPlotType(k.type);
        EXPECT_EQ(c.plot->CurveAtPosition(k.position), k.curve) << k.type << " " << k.position;
    }
}

TEST(UCPlot, TraceOrderFromTheSelectorIsSavedAndReadBack)
{
    CalcPlot c;
    UCPlot& p = *c.plot;
    EXPECT_EQ(c.ctx.HandOver.SelectedTrace, 9); // "IR-CS Equalized" on top
    TraceHandOver& h = c.ctx.HandOver;
    // Moving curve 0 to the front and hiding curve 4 in the hand-over must be taken over by
    // UpdateTraceOrder, which also saves the layout.
    h.Order = {0, 4, 9, 2, 7, 6, 3, 8, 1, 5}; // "IR" moved to the top
    h.List[4].Shown = false;
    p.UpdateTraceOrder(Magnitude, 0);
    EXPECT_EQ(p.CurveAtPosition(0), 0);
    EXPECT_FALSE(p.traceList(Magnitude)[4].Shown);

    // The second plot's constructor already read its own empty folder. Pointing it at the first
    // folder and calling InitCurve again reads the saved order.
    CalcPlot again; // a second plot on the same files reads the saved layout
    again.ctx.LayoutFolder = c.ctx.LayoutFolder;
    again.plot->InitCurve(4, 9, 6, 6, 6);
    const auto& saved = again.plot->drawPositions(Magnitude);
    EXPECT_EQ(std::vector<int>(saved.begin(), saved.end()), h.Order);
    EXPECT_TRUE(again.plot->LoaPlotTraces(0));
    EXPECT_FALSE(again.plot->traceList(Magnitude)[4].Shown);

    // Without files the defaults apply: only "IR-CS" and "IR-CS Equalized" on MAGNITUDE.
    std::filesystem::remove_all(c.ctx.LayoutFolder);
    EXPECT_FALSE(again.plot->LoaPlotTraces(0));
    int shown = 0;
    for (const TraceEntry& e : again.plot->traceList(Magnitude))
        shown += e.Shown;
    EXPECT_EQ(shown, 2);
}

TEST(UCPlot, TheSelectorStaysOnTrackWhereTheFamilySaysSo)
{
    for (const Family family : {Family::Calculation, Family::Listen, Family::Verify}) {
        SCOPED_TRACE(static_cast<int>(family));
        CalcPlot c(Magnitude, family);
        QWidget* selector = AttachTraceSelector(*c.plot);
        ASSERT_NE(selector, nullptr);
        c.plot->show();
        // A redraw on TRACK brings a hidden selector back only where the family keeps it there.
        selector->hide();
        c.plot->setUcPlotType(Track);
        EXPECT_EQ(selector->isVisible(), Describe(family).SelectorOnTrack);
        EXPECT_EQ(Describe(family).SelectorOnTrack, family == Family::Calculation);
        // TRACK and PHASE have no shift of their own.
        EXPECT_EQ(c.plot->shift(Track), 0);
        EXPECT_EQ(c.plot->shift(Phase), 0);
    }
}

TEST(UCPlot, FamiliesDifferOnlyInTheirData)
{
    ScriptedDialogs dialogs;
    {
        CalcPlot listen(Magnitude, Family::Listen);
        UCPlot& p = *listen.plot;
        // One sample at -40.3 dB among values of -3.2 dB makes the scanned range -40.3..0, which
        // fits to -41..1.
        std::vector<double> db(1001, -3.2);
        db[7] = -40.3;
        const Samples y = MakeSamples(db);
        const CurveArrays* a = listen.ctx.Curves.get(Magnitude, 0);
        listen.ctx.Curves.set(Magnitude, 5, {a->XLog, a->XLin, y, y});
        Click(p.toolButton(UCPlot::Tool::Adapt)); // scans every curve from 0 dB
        EXPECT_EQ(p.range(Magnitude).Lo, -41);
        EXPECT_EQ(p.range(Magnitude).Hi, 1);
        Click(p.toolButton(UCPlot::Tool::ToOriginal));
        EXPECT_EQ(p.range(Magnitude).Lo, -15);
        QTest::keyClick(p.limitBox(1), Qt::Key_X);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        // Listen words its refusal " Wrong value", with a leading space and no icon.
        EXPECT_EQ(dialogs.messages()[0].text, " Wrong value");
        EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::None);
        p.setUcPlotType(Time);
        // Listen's Time plot uses the 0..-200 dB label scale.
        EXPECT_EQ(p.yLabel(6)->text(), "-200");
        Click(p.toolButton(UCPlot::Tool::ToOriginal));
        EXPECT_EQ(p.range(Time).Lo, -0.01);
        EXPECT_EQ(p.range(Time).Hi, 0.2);
        // With an empty full range, Adapt keeps the current time range instead of collapsing it to
        // zero.
        listen.ctx.Ranges.FullTimeRange = {0, 0}; // no response loaded: the range stays drawable
        Click(p.toolButton(UCPlot::Tool::Adapt));
        EXPECT_EQ(p.range(Time).Hi, 0.2);
    }
    {
        CalcPlot verify(Magnitude, Family::Verify);
        UCPlot& p = *verify.plot;
        // Verify draws its six magnitude curves in plain order and writes no layout files.
        EXPECT_EQ(p.drawPositions(Magnitude), (std::vector<std::int16_t>{0, 1, 2, 3, 4, 5}));
        p.UpdateTraceOrder(Magnitude, 0);
        EXPECT_TRUE(std::filesystem::is_empty(verify.dir.path().toStdString())); // keeps no files
        EXPECT_FALSE(p.SavePlotTraces(0));
    }
    {
        CalcPlot measurement(Magnitude, Family::Measurement);
        UCPlot& p = *measurement.plot;
        int checked = 0;
        // Answering -1 means nothing was chosen, and the type stays Magnitude. The Measurement
        // menu also reports no checked entry.
        PlotMenus::SetChooser([&](const PlotMenus::Request& r) {
            checked = r.Checked;
            return -1;
        });
        Click(p.plotTypeLabel());
        PlotMenus::SetChooser({});
        EXPECT_EQ(checked, -1);
        EXPECT_EQ(p.ucPlotType(), Magnitude);
        Click(p.toolButton(UCPlot::Tool::ToOriginal));
        EXPECT_EQ(p.range(Magnitude).Hi, 15);
    }
}

TEST(UCPlot, TimeBandsAndStepZoomKeepTheirLimits)
{
    CalcPlot c(Time);
    UCPlot& p = *c.plot;
    c.ctx.Ranges.Time[0] = {0, 0.01, 0, 0, 0, 0, 0};
    Click(p.toolButton(UCPlot::Tool::Zoom));
    // 1036 pixels over 10 ms is 103.6 pixels per ms. A 4-pixel drag is about 0.04 ms, below the
    // 0.1 ms minimum, so it is refused.
    Drag(p, {100, 50}, {96, 50}); // 4 pixels, under 0.1 ms: refused
    EXPECT_EQ(p.range(Time).Hi, 0.01);
    // A band dragged from right to left is ordered, giving 100/103.6 ms .. 112/103.6 ms.
    Drag(p, {112, 50}, {100, 50}); // dragged leftwards: line 0 holds the smaller time
    EXPECT_NEAR(p.range(Time).Lo, 100 / 103.6 / 1000, 1e-12);
    EXPECT_NEAR(p.range(Time).Hi, 112 / 103.6 / 1000, 1e-12);

    c.ctx.Ranges.Time[0] = {0, 6, 0, 0, 0, 0, 0};
    const int pushes = p.undoStack(Time).lastIndex();
    // Doubling 6 s would give 12 s, past the 10 s limit, so zoom out is refused and pushes
    // nothing. Zoom in halves the range to 3 s and adds exactly one entry.
    Click(p.toolButton(UCPlot::Tool::ZoomOut)); // 12 s would pass the 10 s limit
    EXPECT_EQ(p.range(Time).Hi, 6);
    Click(p.toolButton(UCPlot::Tool::ZoomIn));
    EXPECT_EQ(p.range(Time).Hi, 3);
    EXPECT_EQ(p.undoStack(Time).lastIndex(), pushes + 1);
}

// The IR WINDOW panel.
#include "correction/design/PanelIrWindow.h"

#include "controls/UCButton.h"
#include "controls/UCTextUpDown.h"
#include "core/ModCommon.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/model/DesignShown.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/UCPlot.h"
#include "correction/state/WizardCurves.h"

#include "controls/ControlStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

using namespace PanelWidgets;

namespace {
const QString CutTitle = QStringLiteral("IR Cut window");
const QString TaperTitle = QStringLiteral("Taper %");
} // namespace

// Converts seconds to milliseconds in float and formats the result with up to 7 significant
// digits. When ModCommon::DecimalComma is set, the decimal point becomes a comma. For example,
// 0.0125 s shows as "12.5", or as "12,5" with DecimalComma set. UpdateIrCutWindow compares this
// text with the box contents, so the boxes must be filled through this function for that
// comparison to hold.
QString CutTimeText(float seconds)
{
    QString t = QString::number(static_cast<double>(seconds * 1000.0f), 'g', 7);
    if (ModCommon::DecimalComma)
        t.replace(QChar('.'), QChar(','));
    return t;
}

// plots_ and frames_ are stored as references to the caller's arrays, so those arrays must outlive
// the panel. The constructor builds the widgets, wires their signals and then fills everything
// from the current settings.
PanelIrWindow::PanelIrWindow(QWidget* body, WizardModel& model, CorrPlot::PlotCurveStore& curves,
                             const std::array<CorrPlot::UCPlot*, 3>& plots,
                             const std::array<CalcEditFrame*, 3>& frames)
    : QObject(body), model_(model), curves_(curves), plots_(plots), frames_(frames)
{
    cut_[0] = new NumberBox(body, QStringLiteral("Cut Start [ms]"), 0, 90, 1830, true, true);
    cut_[1] = new NumberBox(body, QStringLiteral("Cut Stop [ms]"), 1905, 90, 1830, true, true);
    Label(body, QStringLiteral("Lenght [ms]"), 0, 480, 1100);
    length_ = Label(body, QString(), 1130, 480, 700, 0xFFFFFF);
    Label(body, QStringLiteral("Taper [%]"), 1905, 480, 900);
    taper_ = new UCTextUpDown(body);
    taper_->Initialize(QStringLiteral("50"), 0, 0xFFFFFF, 0, true, 0, 20, 10, 285, 900);
    taper_->move(ControlStyle::px(2835), ControlStyle::px(450));
    Label(body, QStringLiteral("Auto Win"), 0, 870, 1100);
    auto_ =
        Button(body, QStringLiteral("ENABLE"), QStringLiteral("Automatic IR cut window"), 1130, 825, 1005);
    // Each cut box reports to cutEntered with its own index (0 is start, 1 is stop). A refused
    // entry shows the wrong-value message and puts the stored limit back.
    for (int i = 0; i < 2; ++i) {
        connect(cut_[static_cast<std::size_t>(i)], &NumberBox::entered, this,
                [this, i](const QString& text) { cutEntered(i, text); });
        connect(cut_[static_cast<std::size_t>(i)], &NumberBox::refused, this, [this, i] {
            WrongValue(CutTitle);
            restoreCut(i);
        });
    }
    connect(taper_, &UCTextUpDown::KeyPress, this, &PanelIrWindow::taperEntered);
    // Each step of the up-down control is worth 5 %, so step 10 applies a 50 % taper. filling_ is
    // set while the panel writes the control itself, so a KeyUpDown raised during that write does
    // not apply the taper again.
    connect(taper_, &UCTextUpDown::KeyUpDown, this, [this](int v) {
        if (!filling_)
            ApplyIrTaper(v * 5);
    });
    connect(taper_, &UCTextUpDown::KeyPressError, this, [this] {
        WrongValue(TaperTitle);
        // The stored taper is written back on a later pass of the event loop, after the control
        // has finished with the rejected key.
        QTimer::singleShot(0, this, [this] { showTaper(model_.settings().IrWindow.IrCutWinTaper); });
    });
    connect(auto_, &UCButton::Click, this, &PanelIrWindow::ClickAuto);
    // Settings changes go to follow(), which redraws only when what is shown differs. Design
    // changes redraw only when the design has an answer, no window is being dragged and automatic
    // mode is on, so a manual or half-dragged window is not replaced by the found one.
    modelView_ = model_.listen([this](const WizardModel::Change& c) {
        if (c.What == WizardModel::Part::Settings)
            follow();
        // The automatic windows the design found (the model took them) and its window centre.
        else if (c.What == WizardModel::Part::Design && model_.design().answer() && !dragged_ &&
                 model_.settings().IrWindow.Automatic)
            RefreshIrWindowState();
    });
    RefreshIrWindowState();
}

void PanelIrWindow::ConnectPlots()
{
    // Null frames are skipped. Every call adds one more connection for each frame, so this is
    // meant to run once.
    for (CalcEditFrame* f : frames_)
        if (f)
            connect(f, &CalcEditFrame::UpdateIrCutWindow, this, &PanelIrWindow::UpdateIrCutWindow);
}

// Mode 0 selects the room pair and any other mode the speaker pair. The reference points into w,
// so callers assign through it.
double& PanelIrWindow::pairStart(aeq::IrWindowParams& w) const
{
    return model_.settings().Mode == 0 ? w.RoomStart : w.SpeakerStart;
}

double& PanelIrWindow::pairStop(aeq::IrWindowParams& w) const
{
    return model_.settings().Mode == 0 ? w.RoomStop : w.SpeakerStop;
}

// The reference overload needs a non-const object, so these overloads work on a copy of the stored
// window. They return the current mode's stored limit in seconds.
double PanelIrWindow::pairStart() const
{
    aeq::IrWindowParams w = model_.settings().IrWindow;
    return pairStart(w);
}

double PanelIrWindow::pairStop() const
{
    aeq::IrWindowParams w = model_.settings().IrWindow;
    return pairStop(w);
}

void PanelIrWindow::send(const aeq::IrWindowParams& w)
{
    // The fields already show what is sent.
    shown_ = shownOf(w);
    // engineCalls_ counts every window handed to the model and is read through engineCalls().
    ++engineCalls_;
    model_.setIrWindow(w);
}

void PanelIrWindow::redrawTrace()
{
    // The trace is built from the last drawn limits rather than the settings, so AfterPlotting can
    // redraw it without being given the limits. It also uses the design's window centre sample and
    // the stored taper.
    const aeq::WindowTrace t =
        aeq::MakeWindowTrace(drawnStart_, drawnStop_, model_.design().windowCentreSample(),
                             model_.settings().IrWindow.IrCutWinTaper);
    StoreWindowTrace(t, curves_);
    for (CorrPlot::UCPlot* p : plots_)
        if (p)
            p->AddCurve(CalcCurve::TimeIrCWin, CorrPlot::Time);
}

void PanelIrWindow::DrawIrWindowTrace(float start, float stop)
{
    // redrawTrace reads the limits from these members, so they must be set before it runs.
    // Example: start −0.002 and stop 0.1 show as −2, 100 and a length of 102.
    drawnStart_ = start;
    drawnStop_ = stop;
    redrawTrace();
    cut_[0]->setText(CutTimeText(start));
    cut_[1]->setText(CutTimeText(stop));
    length_->setText(CutTimeText(stop - start));
}

// The limits are drawn first. The stored window is then copied, switched to manual, and given the
// mode's new limits. The taper comes from the control's text, rounded to the nearest integer, and
// the stored taper is kept if that text is unreadable.
void PanelIrWindow::ApplyIrWindow(float start, float stop)
{
    DrawIrWindowTrace(start, stop);
    aeq::IrWindowParams w = model_.settings().IrWindow;
    w.Automatic = false;
    if (const std::optional<double> t = Read(taper_->text()))
        w.IrCutWinTaper = static_cast<int>(std::nearbyint(*t));
    auto_->eStatus(0, QStringLiteral("ENABLE"));
    pairStart(w) = start;
    pairStop(w) = stop;
    send(w);
}

void PanelIrWindow::restoreCut(int index)
{
    // The stored limit is in seconds and is shown in ms rounded to 3 decimals, so 0.0125 shows as
    // 12.5.
    const double v = index == 0 ? pairStart() : pairStop();
    cut_[static_cast<std::size_t>(index)]->setText(Number(Round(v * 1000, 3)));
}

void PanelIrWindow::cutEntered(int index, const QString& text)
{
    std::optional<double> n = Read(text);
    if (!n) {
        WrongValue(CutTitle);
        restoreCut(index);
        return;
    }
    // The value is typed in ms and rounded to 3 decimals. Stop is kept between 2 ms and the end of
    // the design's IR time range, and that end is capped at 500 ms when the range runs past 0.5 s.
    // Start is kept between the range start, floored at −100 ms when the range begins before −0.1
    // s, and −2 ms. With a range of [−0.2, 1.0] s, a stop of 800 becomes 500, a start of −300
    // becomes −100, and a start of 5 becomes −2.
    double v = Round(*n, 3);
    const std::array<double, 2> range = model_.design().irTimeRange();
    if (index == 1) {
        if (v < 2)
            v = 2;
        const double end = range[1] > 0.5 ? 500 : Round(range[1] * 1000, 3);
        if (v > end)
            v = end;
    } else {
        if (v > -2)
            v = -2;
        const double begin = -0.1 > range[0] ? -100 : Round(range[0] * 1000, 3);
        if (v < begin)
            v = begin;
    }
    cut_[static_cast<std::size_t>(index)]->setText(Number(v));
    // The value just written is always readable, so at most the other box is restored here.
    const std::optional<double> a = Read(cut_[0]->text()), b = Read(cut_[1]->text());
    if (!a || !b) {
        // The other field holds something unread: it shows the stored value again and is taken as such.
        restoreCut(a ? 1 : 0);
    }
    // Box text is in ms and is scaled to seconds. A box that still cannot be read falls back to
    // the stored limit.
    const double start = Read(cut_[0]->text()).value_or(pairStart() * 1000) * 0.001;
    const double stop = Read(cut_[1]->text()).value_or(pairStop() * 1000) * 0.001;
    ApplyIrWindow(static_cast<float>(start), static_cast<float>(stop));
}

void PanelIrWindow::UpdateIrCutWindow(float start, float stop)
{
    // A dragged line is held to the same ±2 ms bounds as typed values. dragged_ blocks automatic
    // refreshes from new designs until AfterPlotting runs.
    start = std::min(start, -0.002f);
    stop = std::max(stop, 0.002f);
    dragged_ = true;
    // Comparing the formatted text means a drag step that leaves both boxes unchanged sends
    // nothing to the model.
    if (CutTimeText(start) != cut_[0]->text() || CutTimeText(stop) != cut_[1]->text())
        ApplyIrWindow(start, stop);
}

void PanelIrWindow::showTaper(int taper)
{
    filling_ = true;
    // The step position is the taper divided by 5 with integer division, so 47 sits at step 9.
    taper_->SetValues(QString::number(taper), taper / 5);
    filling_ = false;
}

void PanelIrWindow::taperEntered(const QString& text)
{
    const std::optional<double> n = Read(text);
    if (!n) {
        WrongValue(TaperTitle);
        showTaper(model_.settings().IrWindow.IrCutWinTaper);
        return;
    }
    // The first clamp keeps the value small enough to convert to int before it is rounded and
    // limited to 0..100. The applied taper is then rounded down to a multiple of 5. Typing 47.6
    // gives 48, which is briefly shown, and 45 is applied. ApplyIrTaper then shows 45.
    const int t = std::clamp(static_cast<int>(std::nearbyint(std::clamp(*n, -1.0, 1000.0))), 0, 100);
    const int b = t / 5 * 5;
    filling_ = true;
    taper_->SetValues(QString::number(t), b / 5);
    filling_ = false;
    ApplyIrTaper(b);
}

void PanelIrWindow::ApplyIrTaper(int taper)
{
    aeq::IrWindowParams w = model_.settings().IrWindow;
    // Leaving automatic mode keeps the window currently on screen. The boxes are read in ms,
    // stored in seconds, and any unreadable box leaves its stored limit as it was.
    if (w.Automatic) {
        // The automatic limits on show become the manual ones.
        if (const auto a = Read(cut_[0]->text()))
            pairStart(w) = *a * 0.001;
        if (const auto b = Read(cut_[1]->text()))
            pairStop(w) = *b * 0.001;
        length_->setText(CutTimeText(static_cast<float>(pairStop(w) - pairStart(w))));
        w.Automatic = false;
    }
    w.IrCutWinTaper = taper;
    auto_->eStatus(w.Automatic ? 1 : 0, QStringLiteral("ENABLE"));
    showTaper(taper);
    send(w);
}

void PanelIrWindow::ClickAuto()
{
    // After toggling, the refresh redraws the window that shownOf picks for the new automatic
    // state.
    aeq::IrWindowParams w = model_.settings().IrWindow;
    w.Automatic = !w.Automatic;
    send(w);
    RefreshIrWindowState();
}

void PanelIrWindow::RefreshIrWindowState()
{
    const aeq::IrWindowParams& w = model_.settings().IrWindow;
    const int mode = model_.settings().Mode;
    shown_ = shownOf(w);
    const ShownSpan span{shown_.Start, shown_.Stop};
    auto_->eStatus(w.Automatic ? 1 : 0, QStringLiteral("ENABLE"));
    showTaper(shown_.Taper);
    // Only modes 0 and 1 draw a window trace and fill the limit boxes. Other modes update just the
    // button and the taper.
    if (mode == 0 || mode == 1)
        DrawIrWindowTrace(static_cast<float>(span.Low), static_cast<float>(span.High));
}

PanelIrWindow::Shown PanelIrWindow::shownOf(const aeq::IrWindowParams& w) const
{
    // The design's FoundWindow and the current mode feed both the span and the taper, so a new
    // design can change what is shown without any settings change.
    const aeq::IrWindowParams& found = model_.design().FoundWindow;
    const int mode = model_.settings().Mode;
    const ShownSpan span = ShownIrWindow(w, found, mode);
    return {mode, w.Automatic, ShownIrTaper(w, found), span.Low, span.High};
}

void PanelIrWindow::follow()
{
    // This comparison covers the mode, the automatic flag, the taper and both limits.
    if (shownOf(model_.settings().IrWindow) != shown_)
        RefreshIrWindowState();
}

void PanelIrWindow::AfterPlotting()
{
    // Only a window that was dragged gets its trace drawn again after plotting. Clearing the flag
    // lets later designs in automatic mode refresh the panel again.
    if (!dragged_)
        return;
    redrawTrace();
    dragged_ = false;
}

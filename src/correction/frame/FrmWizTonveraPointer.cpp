// The wizard's pointer-driven behaviour: the hover tick, the wheel routing and the read-outs.
#include "correction/frame/FrmWizTonvera.h"

#include "controls/ControlStyle.h"
#include "correction/design/PanelCorrection.h"
#include "correction/design/PanelFirIir.h"
#include "correction/design/PanelPeqGrid.h"
#include "correction/design/PanelPoints.h"
#include "correction/design/PanelPostEq.h"
#include "correction/design/PanelSmoothing.h"
#include "correction/design/PanelTarget.h"
#include "correction/kit/WizardPanel.h"
#include "correction/kit/WizardPanelColumn.h"
#include "correction/listen/PanelListen.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/GridTabFile.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>

#include <cstdlib>

namespace {

// After a wheel step of the panel strip, the grids it moved under the pointer wait this long before
// they take the wheel.
constexpr int ScrollHoldMs = 1000;

// A grid the wheel can scroll, with what decides whether it may.
struct WheelGrid
{
    GridTab* tab = nullptr;
    GridTabFile* file = nullptr;

    QWidget* widget() const { return tab ? static_cast<QWidget*>(tab) : file; }
    QWidget* rowWindow() const { return tab ? tab->rowWindow() : file ? file->rowWindow() : nullptr; }
    // More rows than the five in view.
    bool holdsMoreRows() const { return tab ? tab->LastUsedIndex() > 4 : file && file->maxRow() > 4; }
    void scroll(int step) const
    {
        if (tab)
            tab->ChangeVScroll(step);
        else if (file)
            file->ChangeVScroll(step);
    }
};

// The page's scrollable grids in their fixed order (one entry per place, empty where the page has
// not built that grid).
std::vector<WheelGrid> WheelGrids(const FrmWizTonvera& w, int page)
{
    std::vector<WheelGrid> out;
    if (page == FrmWizTonvera::PageAeq) {
        PanelCorrection* corr = w.aeqPanel();
        PanelPostEq* post = w.postEqPanel();
        PanelTarget* target = w.targetPanel();
        PanelSmoothing* smoothing = w.smoothingPanel();
        out.push_back({corr ? corr->points().grid(0) : nullptr, nullptr});
        out.push_back({corr ? corr->points().grid(1) : nullptr, nullptr});
        out.push_back({corr ? corr->firIir().iirGrid() : nullptr, nullptr});
        out.push_back({post ? post->peq().grid() : nullptr, nullptr});
        out.push_back({target ? target->peq().grid() : nullptr, nullptr});
        out.push_back({target ? target->segmentGrid() : nullptr, nullptr});
        out.push_back({smoothing ? smoothing->grid(0) : nullptr, nullptr});
        out.push_back({smoothing ? smoothing->grid(1) : nullptr, nullptr});
    } else if (page == FrmWizTonvera::PageListen) {
        out.push_back({nullptr, w.listenPanel() ? w.listenPanel()->GridTabSession : nullptr});
    }
    return out;
}

WizardPanel* PanelOf(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* panel = qobject_cast<WizardPanel*>(p))
            return panel;
    return nullptr;
}

WizardWheel::Rect ScreenRect(const QWidget* w)
{
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    return {double(tl.x()), double(tl.y()), double(tl.x() + w->width() - 1),
            double(tl.y() + w->height() - 1)};
}

} // namespace

void FrmWizTonvera::startPointerTimers()
{
    pointerSource_ = [] { return QCursor::pos(); };
    timerCheckScroll_ = KitTimers::make(this, true);
    timerCheckScroll_->onTick = [this] { wheelScrollHold_ = false; };
    // The first tick waits for the window to settle; then every 150 ms.
    timerMouseDisplay_ = new QTimer(this);
    timerMouseDisplay_->setInterval(1500);
    connect(timerMouseDisplay_, &QTimer::timeout, this, [this] {
        TrackPointer();
        // Cleared before asking: the question's own event loop delivers further ticks.
        if (externalChange_) {
            externalChange_ = false;
            PromptExternalChange();
        }
        timerMouseDisplay_->setInterval(150);
    });
    timerMouseDisplay_->start();
}

void FrmWizTonvera::TrackPointer()
{
    if (pointerSource_)
        hoverPoint_ = pointerSource_();
    if (!resultsPlotted())
        return;
    const double x = hoverPoint_.x(), y = hoverPoint_.y();
    switch (page_) {
    case PageIr:
        hideReadouts(misPlots_);
        break;
    case PageAeq:
    case PageListen: {
        const WizardPanelColumn* column = columns_[static_cast<std::size_t>(page_)];
        std::vector<WizardWheel::GridArea> areas;
        if (!wheelScrollHold_)
            for (const WheelGrid& g : WheelGrids(*this, page_)) {
                WizardWheel::GridArea a;
                const WizardPanel* panel = PanelOf(g.widget());
                a.CanScroll = g.widget() && panel && panel->isOpen() && g.widget()->isVisibleTo(panel) &&
                              g.holdsMoreRows();
                if (a.CanScroll)
                    a.Area = ScreenRect(g.rowWindow());
                areas.push_back(a);
            }
        const QRect c = column->wheelArea();
        const WizardWheel::Rect area{double(c.left()), double(c.top()), double(c.right()),
                                     double(c.bottom())};
        wheelTarget_ = WizardWheel::Track(wheelTarget_, wheelScrollHold_, x, y, area, areas);
        if (page_ == PageAeq)
            hideReadouts(calcPlots_);
        else
            hideReadouts(listenPanel_->verifyShown() ? verifyPlots_ : listenPlots_);
        break;
    }
    default:
        break;
    }
}

void FrmWizTonvera::hideReadouts(const std::array<CorrPlot::UCPlot*, 3>& plots)
{
    for (int i = 0; i <= state_.PlotViewCount && i < 3; ++i) {
        CorrPlot::UCPlot* plot = plots[static_cast<std::size_t>(i)];
        if (plot && !ScreenRect(plot).contains(hoverPoint_.x(), hoverPoint_.y()))
            plot->hideLabelShowAxis();
    }
}

bool FrmWizTonvera::wheelRouted() const
{
    if (page_ != PageAeq && page_ != PageListen)
        return false;
    return (wheelTarget_.OverPanel && columns_[static_cast<std::size_t>(page_)]->barShown()) ||
           wheelTarget_.Grid >= 0;
}

bool FrmWizTonvera::MouseWheel(int rotation)
{
    if (page_ != PageAeq && page_ != PageListen)
        return false;
    const bool up = rotation >= 0;
    WizardPanelColumn* column = columns_[static_cast<std::size_t>(page_)];
    if (wheelTarget_.OverPanel && column->barShown()) {
        // Grids the strip moves under the pointer take the wheel only a second after the last step.
        wheelScrollHold_ = true;
        timerCheckScroll_->start(ScrollHoldMs);
        column->scrollTo(WizardWheel::StripStep(column->value(), column->maxValue(), up));
        return true;
    }
    if (wheelTarget_.Grid >= 0) {
        const std::vector<WheelGrid> grids = WheelGrids(*this, page_);
        if (wheelTarget_.Grid < static_cast<int>(grids.size())) {
            grids[static_cast<std::size_t>(wheelTarget_.Grid)].scroll(up ? -1 : 1);
            return true;
        }
    }
    return false;
}

void FrmWizTonvera::HookWheel()
{
    if (!wheelHooked_)
        qApp->installEventFilter(this);
    wheelHooked_ = true;
}

void FrmWizTonvera::UnhookWheel()
{
    if (wheelHooked_)
        qApp->removeEventFilter(this);
    wheelHooked_ = false;
}

void FrmWizTonvera::changeEvent(QEvent* event)
{
    // Coming back from minimised is a resize of its own: what changed meanwhile is laid out now.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized))
        applyResize();
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            HookWheel();
        else
            UnhookWheel();
    }
    QDialog::changeEvent(event);
}

bool FrmWizTonvera::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (dy == 0 || !wheelRouted())
            return QDialog::eventFilter(watched, event);
        // A wheel notch is one step whatever its size; the finer steps of a touchpad add up to one.
        if (std::abs(dy) >= 120) {
            wheelRemainder_ = 0;
            MouseWheel(dy);
        } else if (std::abs(wheelRemainder_ += dy) >= 120) {
            MouseWheel(wheelRemainder_);
            wheelRemainder_ = 0;
        }
        // What the wizard scrolls itself does not scroll again underneath.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

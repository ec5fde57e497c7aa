// The wizard's pointer-driven behaviour: the hover tick, the wheel routing and the read-outs.
#include "correction/frame/WizardPointer.h"

#include "controls/ControlStyle.h"
#include "correction/design/PanelCorrection.h"
#include "correction/design/PanelFirIir.h"
#include "correction/design/PanelPeqGrid.h"
#include "correction/design/PanelPoints.h"
#include "correction/design/PanelPostEq.h"
#include "correction/design/PanelSmoothing.h"
#include "correction/design/PanelTarget.h"
#include "correction/frame/WizardPages.h"
#include "correction/kit/WizardPanel.h"
#include "correction/kit/WizardPanelColumn.h"
#include "correction/listen/PanelListen.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/GridTabFile.h"
#include "correction/plots/UCPlot.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>

namespace {

// After a wheel step of the panel strip, the grids it moved under the pointer wait this long before
// they take the wheel.
constexpr int ScrollHoldMs = 1000;

// A grid the wheel can scroll, with what decides whether it may.
struct WheelGrid
{
    // One of the two pointers is set, never both; the tab takes precedence in every accessor.
    GridTab* tab = nullptr;
    GridTabFile* file = nullptr;

    QWidget* widget() const { return tab ? static_cast<QWidget*>(tab) : file; }
    QWidget* rowWindow() const { return tab ? tab->rowWindow() : file ? file->rowWindow() : nullptr; }
    // More rows than the five in view.
    bool holdsMoreRows() const { return tab ? tab->LastUsedIndex() > 4 : file && file->maxRow() > 4; }
    // A negative step scrolls up, a positive step scrolls down.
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
std::vector<WheelGrid> WheelGrids(const WizardPointer::Views& w, int page)
{
    // wheelTarget_.Grid is an index into this list, so TrackPointer and MouseWheel must build it
    // in the same order. The AEQ page always gives eight entries, the LISTEN page one, and any
    // other page none.
    std::vector<WheelGrid> out;
    if (page == WizardPages::PageAeq) {
        PanelCorrection* corr = w.aeqPanel;
        PanelPostEq* post = w.postEq;
        PanelTarget* target = w.target;
        PanelSmoothing* smoothing = w.smoothing;
        out.push_back({corr ? corr->points().grid(0) : nullptr, nullptr});
        out.push_back({corr ? corr->points().grid(1) : nullptr, nullptr});
        out.push_back({corr ? corr->firIir().iirGrid() : nullptr, nullptr});
        out.push_back({post ? post->peq().grid() : nullptr, nullptr});
        out.push_back({target ? target->peq().grid() : nullptr, nullptr});
        out.push_back({target ? target->segmentGrid() : nullptr, nullptr});
        out.push_back({smoothing ? smoothing->grid(0) : nullptr, nullptr});
        out.push_back({smoothing ? smoothing->grid(1) : nullptr, nullptr});
    } else if (page == WizardPages::PageListen) {
        out.push_back({nullptr, w.listen ? w.listen->GridTabSession : nullptr});
    }
    return out;
}

// Returns the nearest WizardPanel ancestor, starting from the parent; a null widget gives null.
WizardPanel* PanelOf(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* panel = qobject_cast<WizardPanel*>(p))
            return panel;
    return nullptr;
}

// The rectangle uses inclusive corners in global coordinates: a 100×20 widget at (10,5) gives
// (10,5)–(109,24).
WizardWheel::Rect ScreenRect(const QWidget* w)
{
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    return {double(tl.x()), double(tl.y()), double(tl.x() + w->width() - 1),
            double(tl.y() + w->height() - 1)};
}

} // namespace

WizardPointer::WizardPointer(const WizardState& state, Views views) : state_(state), views_(std::move(views))
{
    pointerSource_ = [] { return QCursor::pos(); };
    timerCheckScroll_ = KitTimers::make(this, true);
    // When the hold timer ticks, the hold ends and grids can take the wheel again.
    timerCheckScroll_->onTick = [this] { wheelScrollHold_ = false; };
    // The first tick waits for the window to settle; then every 150 ms.
    timerMouseDisplay_ = new QTimer(this);
    timerMouseDisplay_->setInterval(1500);
    // Each tick tracks the pointer, then runs the wizard's afterTick hook if one is set. The
    // interval drops to 150 ms after the first tick.
    connect(timerMouseDisplay_, &QTimer::timeout, this, [this] {
        TrackPointer();
        if (views_.afterTick)
            views_.afterTick();
        timerMouseDisplay_->setInterval(150);
    });
    timerMouseDisplay_->start();
}

WizardPointer::~WizardPointer()
{
    UnhookWheel();
}

// Until results are plotted, only the pointer position is updated. On the AEQ and LISTEN pages,
// the scrollable grid areas are collected unless a strip scroll is holding; during a hold the list
// is empty, so no grid can become the wheel target.
void WizardPointer::TrackPointer()
{
    if (pointerSource_)
        hoverPoint_ = pointerSource_();
    if (!views_.resultsPlotted())
        return;
    const double x = hoverPoint_.x(), y = hoverPoint_.y();
    const int page = *views_.page;
    switch (page) {
    case WizardPages::PageIr:
        hideReadouts(*views_.misPlots);
        break;
    case WizardPages::PageAeq:
    case WizardPages::PageListen: {
        const WizardPanelColumn* column = (*views_.columns)[static_cast<std::size_t>(page)];
        std::vector<WizardWheel::GridArea> areas;
        if (!wheelScrollHold_)
            for (const WheelGrid& g : WheelGrids(views_, page)) {
                WizardWheel::GridArea a;
                const WizardPanel* panel = PanelOf(g.widget());
                // A grid can scroll only if its panel is open, the grid is visible within that
                // panel, and it holds more than five rows.
                a.CanScroll = g.widget() && panel && panel->isOpen() && g.widget()->isVisibleTo(panel) &&
                              g.holdsMoreRows();
                if (a.CanScroll)
                    a.Area = ScreenRect(g.rowWindow());
                areas.push_back(a);
            }
        const QRect c = column->wheelArea();
        const WizardWheel::Rect area{double(c.left()), double(c.top()), double(c.right()),
                                     double(c.bottom())};
        // Track receives the previous target and the hold flag, and decides between the panel
        // strip, a grid (by its index in the list), or neither.
        wheelTarget_ = WizardWheel::Track(wheelTarget_, wheelScrollHold_, x, y, area, areas);
        if (page == WizardPages::PageAeq)
            hideReadouts(*views_.calcPlots);
        else
            hideReadouts(views_.listen->verifyShown() ? *views_.verifyPlots : *views_.listenPlots);
        break;
    }
    default:
        break;
    }
}

// Checks plots 0 to PlotViewCount, capped at index 2. A plot under the pointer keeps its read-out
// label; every other plot hides it.
void WizardPointer::hideReadouts(const PlotFamily& plots)
{
    for (int i = 0; i <= state_.PlotViewCount && i < 3; ++i) {
        CorrPlot::UCPlot* plot = plots[static_cast<std::size_t>(i)];
        if (plot && !ScreenRect(plot).contains(hoverPoint_.x(), hoverPoint_.y()))
            plot->hideLabelShowAxis();
    }
}

// Mirrors the two branches of MouseWheel, so the event filter swallows a wheel event only when
// MouseWheel would act on it.
bool WizardPointer::wheelRouted() const
{
    const int page = *views_.page;
    if (page != WizardPages::PageAeq && page != WizardPages::PageListen)
        return false;
    return (wheelTarget_.OverPanel && (*views_.columns)[static_cast<std::size_t>(page)]->barShown()) ||
           wheelTarget_.Grid >= 0;
}

// The strip takes precedence over the grids. A rotation of zero or more counts as up, which
// scrolls a grid by -1.
bool WizardPointer::MouseWheel(int rotation)
{
    const int page = *views_.page;
    if (page != WizardPages::PageAeq && page != WizardPages::PageListen)
        return false;
    const bool up = rotation >= 0;
    WizardPanelColumn* column = (*views_.columns)[static_cast<std::size_t>(page)];
    if (wheelTarget_.OverPanel && column->barShown()) {
        // Grids the strip moves under the pointer take the wheel only a second after the last step.
        wheelScrollHold_ = true;
        // Restarting the timer on every step keeps the hold going until a second after the last
        // step.
        timerCheckScroll_->start(ScrollHoldMs);
        column->scrollTo(WizardWheel::StripStep(column->value(), column->maxValue(), up));
        return true;
    }
    if (wheelTarget_.Grid >= 0) {
        const std::vector<WheelGrid> grids = WheelGrids(views_, page);
        // Re-checks the stored index against the list as it is built now.
        if (wheelTarget_.Grid < static_cast<int>(grids.size())) {
            grids[static_cast<std::size_t>(wheelTarget_.Grid)].scroll(up ? -1 : 1);
            return true;
        }
    }
    return false;
}

// Calling this more than once installs the filter only once; the destructor removes it.
void WizardPointer::HookWheel()
{
    if (!wheelHooked_)
        qApp->installEventFilter(this);
    wheelHooked_ = true;
}

void WizardPointer::UnhookWheel()
{
    if (wheelHooked_)
        qApp->removeEventFilter(this);
    wheelHooked_ = false;
}

// Because the filter is application-wide, it handles only wheel events sent to widgets in the
// wizard's window.
bool WizardPointer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == views_.window) {
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (dy == 0 || !wheelRouted())
            return QObject::eventFilter(watched, event);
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
    return QObject::eventFilter(watched, event);
}

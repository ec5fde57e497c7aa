// The wizard's pointer road: the hover tick that follows the pointer, the wheel routed to the panel
// strip or a grid under it, and the plots' read-outs hidden away from it.
#pragma once

#include "correction/frame/WizardPages.h"
#include "correction/kit/WizardWheel.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/KitTimer.h"

#include <QObject>
#include <QPoint>

#include <array>
#include <functional>
#include <memory>

class PanelCorrection;
class PanelListen;
class PanelPostEq;
class PanelSmoothing;
class PanelTarget;
class QTimer;
class QWidget;
class WizardPanelColumn;

namespace CorrPlot {
class UCPlot;
}

class WizardPointer : public QObject
{
    Q_OBJECT
  public:
    // The window's parts the pointer works over, all built before the first hover tick.
    struct Views
    {
        QWidget* window = nullptr;
        const int* page = nullptr; // the page shown, as the window's page numbers
        const std::array<WizardPanelColumn*, 4>* columns = nullptr;
        const PlotFamily* misPlots = nullptr;
        const PlotFamily* calcPlots = nullptr;
        const PlotFamily* listenPlots = nullptr;
        const PlotFamily* verifyPlots = nullptr;
        PanelCorrection* aeqPanel = nullptr;
        PanelPostEq* postEq = nullptr;
        PanelTarget* target = nullptr;
        PanelSmoothing* smoothing = nullptr;
        PanelListen* listen = nullptr;
        // True once the first results are drawn: until then the tick rests.
        std::function<bool()> resultsPlotted;
        // Called after every hover tick.
        std::function<void()> afterTick;
    };

    // Starts the hover tick.
    WizardPointer(const WizardState& state, Views views);
    ~WizardPointer() override;

    // The hover tick: brings the wheel target up to date and hides the read-outs of the plots the
    // pointer is not over. Inactive until the first results are drawn.
    void TrackPointer();
    // One wheel notch (up when rotation >= 0) to the target of the last hover tick; true when it
    // scrolled a panel strip or a grid.
    bool MouseWheel(int rotation);
    // Where the hover tick reads the pointer (screen pixels); the system pointer unless set.
    void setPointerSource(std::function<QPoint()> source) { pointerSource_ = std::move(source); }
    // The window's wheel events come here while it is active.
    void HookWheel();
    void UnhookWheel();

    const WizardWheel::Target& wheelTarget() const { return wheelTarget_; }
    bool wheelScrollHold() const { return wheelScrollHold_; }
    // Ends the hold a second after the strip's last wheel step.
    KitTimer* scrollHoldTimer() const { return timerCheckScroll_.get(); }
    bool wheelHooked() const { return wheelHooked_; }
    QTimer* hoverTimer() const { return timerMouseDisplay_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool wheelRouted() const;
    void hideReadouts(const PlotFamily& plots);

    const WizardState& state_;
    Views views_;
    QTimer* timerMouseDisplay_ = nullptr;
    std::unique_ptr<KitTimer> timerCheckScroll_; // the hold after a strip step
    std::function<QPoint()> pointerSource_;
    QPoint hoverPoint_;
    WizardWheel::Target wheelTarget_;
    bool wheelScrollHold_ = false;
    bool wheelHooked_ = false;
    int wheelRemainder_ = 0;
};

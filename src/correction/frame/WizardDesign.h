// The wizard's design road: every edit of the model's settings is sent to the engine as its request,
// the engine's answers go into the model (whose panels show them), and the plots of the IR and AEQ
// pages draw them in a plotting pass; the busy image turns while the engine designs.
#pragma once

#include "correction/frame/WizardPages.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/UCPlot.h"
#include "correction/state/AeqEngine.h"

#include <QObject>

#include <array>
#include <memory>
#include <string>

class PanelIrWindow;
class ProcessingImage;
class QTimer;
class QWidget;

class WizardDesign : public QObject
{
    Q_OBJECT
  public:
    // The plots a result is drawn into; set once the pages are built, before the first result
    // arrives.
    struct Views
    {
        QWidget* window = nullptr;
        CorrPlot::PlotFamilyContext* calc = nullptr;
        CorrPlot::PlotFamilyContext* mis = nullptr;
        const PlotFamily* calcPlots = nullptr;
        const PlotFamily* misPlots = nullptr;
        // Redraws a dragged window's own trace after the plots drew.
        PanelIrWindow* irWindow = nullptr;
    };

    WizardDesign(WizardModel& model, ProcessingImage& busyImage);
    ~WizardDesign() override;

    AeqEngine& engine() { return *engine_; }
    // Sends the model's request to the engine (every edit of the settings does so by itself).
    void request() { engine_->request(model_.request()); }
    void setViews(const Views& views) { views_ = views; }
    // A new response has its own time and level ranges: the next result sets the axes afresh.
    void newIr() { firstResult_ = true; }
    // The window closes: nothing more is drawn and the busy image rests.
    void stop();
    bool processing() const;
    QTimer* processingTimer() const { return timerProcessing_; }
    // Results delivered and drawn since the window opened.
    int resultsDrawn() const { return resultsDrawn_; }
    // A delivered result waits for the plotting pass.
    bool drawPending() const { return pendingData_; }

  private:
    // A new design in the model: its curves into the store and the plotting pass armed.
    void onDesign();
    // Shows a design the engine refused, once for each new reason.
    void showEngineError(const std::string& error);
    void plotPending();

    WizardModel& model_;
    ProcessingImage& busyImage_;
    Views views_;
    std::unique_ptr<AeqEngine> engine_;
    // Every edit of the settings asks the engine for their design; every design is drawn.
    WizardModel::Subscription modelView_;
    bool firstResult_ = true;
    std::string shownEngineError_; // the refusal on screen or last shown; empty after a design
    int resultsDrawn_ = 0;
    std::shared_ptr<const aeq::DesignResult> toDraw_; // the last result read into the curves
    bool pendingData_ = false;
    QTimer* timerPlot_ = nullptr;
    QTimer* timerProcessing_ = nullptr;
};

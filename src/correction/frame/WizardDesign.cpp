// The wizard's design road: the engine's results into the model, the curves and the panels.
#include "correction/frame/WizardDesign.h"

#include "correction/design/PanelIrWindow.h"
#include "correction/kit/ProcessingImage.h"
#include "correction/state/WizardCurves.h"
#include "correction/state/WizardRangeFit.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QTimer>

WizardDesign::WizardDesign(WizardModel& model, ProcessingImage& busyImage)
    : model_(model), busyImage_(busyImage), engine_(std::make_unique<AeqEngine>())
{
    modelView_ = model_.listen([this](const WizardModel::Change& c) {
        if (c.What == WizardModel::Part::Settings)
            request();
        else if (c.What == WizardModel::Part::Design)
            onDesign();
    });
    connect(engine_.get(), &AeqEngine::StartProcessing, this, [this] {
        if (!timerProcessing_->isActive())
            timerProcessing_->start();
    });
    connect(
        engine_.get(), &AeqEngine::DataAvailable, this,
        [this](std::shared_ptr<const aeq::DesignResult> result) { model_.takeDesign(std::move(result)); });
    // A design queued behind this one posts its own start when the worker takes it up.
    connect(engine_.get(), &AeqEngine::EndProcessing, this, [this] {
        timerProcessing_->stop();
        busyImage_.showPicture(0);
    });

    timerPlot_ = new QTimer(this);
    timerPlot_->setSingleShot(true);
    timerPlot_->setInterval(2);
    connect(timerPlot_, &QTimer::timeout, this, &WizardDesign::plotPending);
    timerProcessing_ = new QTimer(this);
    timerProcessing_->setInterval(150);
    connect(timerProcessing_, &QTimer::timeout, this,
            [this] { busyImage_.showPicture(NextProcessingFrame(busyImage_.picture())); });
}

WizardDesign::~WizardDesign()
{
    // The engine's worker ends before the plots it fed go; no edit reaches it meanwhile.
    modelView_.reset();
    engine_.reset();
}

void WizardDesign::stop()
{
    timerPlot_->stop();
    timerProcessing_->stop();
}

bool WizardDesign::processing() const
{
    return timerProcessing_->isActive();
}

void WizardDesign::onDesign()
{
    const std::shared_ptr<const aeq::DesignResult>& latest = model_.design().Latest;
    if (!latest->Error.empty()) {
        // Only the refusal of the latest input is news: an older one (the settings handed over
        // before the response at opening) is answered by the design still to come.
        if (!engine_->isBusy())
            showEngineError(latest->Error);
        return;
    }
    shownEngineError_.clear();
    // Every result is read into the curve store as it arrives: a result carries only the groups
    // that changed, so one drawn after a later result would otherwise lose them (a new response's
    // curves among them).
    if (!StoreDesignCurves(*latest, model_.settings().Mode, views_.calc->Curves))
        return;
    // The panels show the design at once; the curves follow in the plotting pass.
    toDraw_ = latest;
    pendingData_ = true;
    timerPlot_->start();
}

void WizardDesign::showEngineError(const std::string& error)
{
    // The same refusal again (each edit of a refused input redesigns) is not shown twice, and a
    // box already open is not stacked on.
    if (error == shownEngineError_)
        return;
    shownEngineError_ = error;
    Dialogs::message(QStringLiteral("The correction cannot be computed:\n\n") + QString::fromStdString(error),
                     QStringLiteral("ERROR"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void WizardDesign::plotPending()
{
    if (!pendingData_ || !toDraw_)
        return;
    // A message box of ours is open: draw once it has closed.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != views_.window) {
        timerPlot_->start(50);
        return;
    }
    pendingData_ = false;
    CorrPlot::PlotFamilyContext& calc = *views_.calc;
    CorrPlot::PlotFamilyContext& mis = *views_.mis;
    const aeq::DesignResult& r = *toDraw_;
    if (firstResult_) {
        ResetRangesForNewIr(r, calc.Ranges);
        ResetRangesForNewIr(r, mis.Ranges);
        InitUnwrapRange(calc.Curves, &calc.Ranges, &mis.Ranges);
        InitGroupDelayRange(&calc.Ranges, &mis.Ranges);
        FitMagnitudeToNewResponse(calc.Curves, calc.Ranges);
        FitMagnitudeToNewResponse(calc.Curves, mis.Ranges);
        // The zoom histories start again from the new response's ranges.
        for (const PlotFamily* family : {views_.calcPlots, views_.misPlots})
            for (CorrPlot::UCPlot* plot : *family)
                plot->ReInitUndo();
        firstResult_ = false;
    }
    // The IR page draws the measured response alone, from the same arrays, when they are new.
    bool irArrived = false;
    for (int t = 0; t < CorrPlot::CurveTypeCount; ++t) {
        const CorrPlot::CurveArrays* a = calc.Curves.get(t, 0);
        const CorrPlot::CurveArrays* shown = mis.Curves.get(t, 0);
        if (a && (!shown || shown->YLin != a->YLin || shown->YLog != a->YLog || shown->XLin != a->XLin)) {
            mis.Curves.set(t, 0, *a);
            irArrived = true;
        }
    }
    if (irArrived)
        for (CorrPlot::UCPlot* plot : *views_.misPlots)
            DrawContextCurves(*plot);
    for (CorrPlot::UCPlot* plot : *views_.calcPlots)
        DrawContextCurves(*plot);
    views_.irWindow->AfterPlotting();
    ++resultsDrawn_;
}

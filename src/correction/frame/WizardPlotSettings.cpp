// The wizard's plot settings: the settings button, the trace colours in use and the plots' layouts.
#include "correction/frame/WizardPlotSettings.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/frame/FrmAEQSettings.h"
#include "correction/plots/UCPlot.h"
#include "correction/session/ModAEQProject.h"
#include "platform/Dialogs.h"

// The plot families are copied in by pointer and are read on every call, so they must outlive this
// object. The button sits at a fixed tool bar position given in twips.
WizardPlotSettings::WizardPlotSettings(QWidget* toolBar, QWidget* window, WizardModel& model,
                                       const Plots& plots)
    : window_(window), model_(model), plots_(plots)
{
    settingsButton_ = new UCButton(toolBar);
    settingsButton_->Initialize(QStringLiteral("SETTINGS"), 8, QStringLiteral("Settings"), 0, 1315860, 0,
                                true, 345, 1005);
    settingsButton_->move(ControlStyle::px(7140), ControlStyle::px(120));
    connect(settingsButton_, &UCButton::Click, this, &WizardPlotSettings::OpenPlotSettings);
}

// Covers all four families and skips empty plot slots.
void WizardPlotSettings::ApplyTraceColors()
{
    for (const PlotFamily* family :
         {plots_.calcPlots, plots_.misPlots, plots_.listenPlots, plots_.verifyPlots})
        for (CorrPlot::UCPlot* plot : *family)
            if (plot)
                plot->RefreshColorCurve();
}

// Works one family at a time, calculation plots before LISTEN plots. Within each family, every
// shown-traces file is written before any drawing-order file.
void WizardPlotSettings::SavePlotLayouts()
{
    for (const PlotFamily* family : {plots_.calcPlots, plots_.listenPlots}) {
        for (CorrPlot::UCPlot* plot : *family)
            plot->SavePlotTraces(plot->ucPlotIdx());
        for (CorrPlot::UCPlot* plot : *family)
            plot->SavePlotPosTraces(plot->ucPlotIdx());
    }
}

void WizardPlotSettings::LoadPlotLayouts()
{
    for (const PlotFamily* family : {plots_.calcPlots, plots_.listenPlots})
        for (CorrPlot::UCPlot* plot : *family)
            plot->LoaPlotTraces(plot->ucPlotIdx());
}

// Each plot's drawing order is reset from the first five entries of its family's HighestCurve. The
// layouts are then saved, so the files agree with the defaults.
void WizardPlotSettings::ResetPlotLayouts()
{
    for (const PlotFamily* family : {plots_.calcPlots, plots_.listenPlots})
        for (CorrPlot::UCPlot* plot : *family) {
            const auto& n = plot->family().HighestCurve;
            plot->ReInitPosTrace(n[0], n[1], n[2], n[3], n[4]);
        }
    SavePlotLayouts();
}

// The dialog gets callbacks rather than the model itself. exec() is modal and returns only when
// the dialog is closed.
void WizardPlotSettings::OpenPlotSettings()
{
    FrmAEQSettings::Target target;
    target.colours = [this] { return model_.traceColours(); };
    target.applyColours = [this](const CorrPlot::TraceColourList& colours) {
        // The model takes the new colours first, so a write that fails still leaves them in use
        // for this run; only the file keeps the old ones, and the warning names its path.
        model_.setTraceColours(colours);
        const std::filesystem::path path = AeqStateFiles::TraceColorPath(ModAEQProject::AeqFolderPath());
        if (!AeqStateFiles::WriteTraceColorFile(path, model_.traceColours()))
            Dialogs::message(QStringLiteral("The trace colours could not be saved to ") +
                                 QString::fromStdString(path.string()),
                             QStringLiteral("Traces Color"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    };
    target.resetPlotLayouts = [this] { ResetPlotLayouts(); };
    FrmAEQSettings dialog(std::move(target), window_);
    dialog.exec();
}

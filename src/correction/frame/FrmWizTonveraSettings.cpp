// The wizard's plot settings: the settings button, the trace colours in use and the plots' layouts.
#include "correction/frame/FrmWizTonvera.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/frame/FrmAEQSettings.h"
#include "correction/session/ModAEQProject.h"
#include "platform/Dialogs.h"

void FrmWizTonvera::buildSettingsButton()
{
    // The button is parented to the tool bar, not the window, so the coordinates in its move are
    // the tool bar's.
    settingsButton_ = new UCButton(toolBar_);
    settingsButton_->Initialize(QStringLiteral("SETTINGS"), 8, QStringLiteral("Settings"), 0, 1315860, 0,
                                true, 345, 1005);
    settingsButton_->move(ControlStyle::px(7140), ControlStyle::px(120));
    connect(settingsButton_, &UCButton::Click, this, &FrmWizTonvera::OpenPlotSettings);
}

void FrmWizTonvera::ApplyTraceColors()
{
    // All four plot families are covered here, and a null slot is skipped.
    for (const auto* family : {&calcPlots_, &misPlots_, &listenPlots_, &verifyPlots_})
        for (CorrPlot::UCPlot* plot : *family)
            if (plot)
                plot->RefreshColorCurve();
}

void FrmWizTonvera::SavePlotLayouts()
{
    // Only the calculation and listening families keep layouts, and every trace of a family is
    // saved before any of its positions.
    for (const auto* family : {&calcPlots_, &listenPlots_}) {
        for (CorrPlot::UCPlot* plot : *family)
            plot->SavePlotTraces(plot->ucPlotIdx());
        for (CorrPlot::UCPlot* plot : *family)
            plot->SavePlotPosTraces(plot->ucPlotIdx());
    }
}

void FrmWizTonvera::LoadPlotLayouts()
{
    for (const auto* family : {&calcPlots_, &listenPlots_})
        for (CorrPlot::UCPlot* plot : *family)
            plot->LoaPlotTraces(plot->ucPlotIdx());
}

void FrmWizTonvera::ResetPlotLayouts()
{
    for (const auto* family : {&calcPlots_, &listenPlots_})
        for (CorrPlot::UCPlot* plot : *family) {
            // HighestCurve supplies, from the plot's family, the five values ReInitPosTrace takes.
            const auto& n = plot->family().HighestCurve;
            plot->ReInitPosTrace(n[0], n[1], n[2], n[3], n[4]);
        }
    // Saving right after the reset makes the reset layout the one LoadPlotLayouts brings back.
    SavePlotLayouts();
}

void FrmWizTonvera::OpenPlotSettings()
{
    FrmAEQSettings::Target target;
    // The colours are read from state_ when the dialog calls this, not copied in at this point.
    target.colours = [this] { return state_.TraceColors; };
    target.applyColours = [this](const CorrPlot::TraceColourList& colours) {
        model_.setTraceColours(colours);
        // The file is written from state_.TraceColors as read after setTraceColours ran, and a
        // failed write only warns while the colours stay applied.
        const std::filesystem::path path = AeqStateFiles::TraceColorPath(ModAEQProject::AeqFolderPath());
        if (!AeqStateFiles::WriteTraceColorFile(path, state_.TraceColors))
            Dialogs::message(QStringLiteral("The trace colours could not be saved to ") +
                                 QString::fromStdString(path.string()),
                             QStringLiteral("Traces Color"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    };
    target.resetPlotLayouts = [this] { ResetPlotLayouts(); };
    // The target is moved into the dialog, and exec runs it modally until it closes.
    FrmAEQSettings dialog(std::move(target), this);
    dialog.exec();
}

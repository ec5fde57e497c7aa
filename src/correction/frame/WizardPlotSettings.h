// The wizard's plot settings: the SETTINGS button and its dialog, the trace colours in use and the
// trace layouts the calculation and LISTEN plots keep in their files.
#pragma once

#include "correction/frame/WizardPages.h"
#include "correction/model/WizardModel.h"

#include <QObject>

class QWidget;
class UCButton;

class WizardPlotSettings : public QObject
{
    Q_OBJECT
  public:
    // The plot families the settings reach; the plots are built after the button.
    struct Plots
    {
        const PlotFamily* calcPlots = nullptr;
        const PlotFamily* misPlots = nullptr;
        const PlotFamily* listenPlots = nullptr;
        const PlotFamily* verifyPlots = nullptr;
    };

    // Puts the SETTINGS button on the tool bar; the dialog opens over window.
    // The trace colours are the model's: the dialog edits them there.
    WizardPlotSettings(QWidget* toolBar, QWidget* window, WizardModel& model, const Plots& plots);

    // Opens the modal plot settings dialog.
    void OpenPlotSettings();
    // Redraws every plot of every family in the model's trace colours.
    void ApplyTraceColors();
    // Default drawing order and shown traces on the calculation and LISTEN plots, then saved.
    void ResetPlotLayouts();
    // Writes the trace layout files of the calculation and LISTEN plots: every shown-traces file,
    // then every drawing-order file.
    void SavePlotLayouts();
    // Reads the shown traces of the calculation and LISTEN plots back from their files (the
    // defaults where a file is missing).
    void LoadPlotLayouts();
    UCButton* settingsButton() const { return settingsButton_; }

  private:
    QWidget* window_;
    WizardModel& model_;
    Plots plots_;
    UCButton* settingsButton_ = nullptr;
};

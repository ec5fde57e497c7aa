// The IR WINDOW panel: the cut window's start, stop and taper typed, stepped, dragged on a TIME plot
// or left to the engine, for the room and the speaker pair of limits the AEQ mode selects.
#pragma once

#include "correction/engine/Design.h"
#include "correction/model/WizardModel.h"

#include <QObject>

#include <array>

class CalcEditFrame;
class NumberBox;
class QLabel;
class QWidget;
class UCButton;
class UCTextUpDown;
namespace CorrPlot {
class PlotCurveStore;
class UCPlot;
} // namespace CorrPlot

class PanelIrWindow : public QObject
{
    Q_OBJECT
  public:
    PanelIrWindow(QWidget* body, WizardModel& model, CorrPlot::PlotCurveStore& curves,
                  const std::array<CorrPlot::UCPlot*, 3>& plots, const std::array<CalcEditFrame*, 3>& frames);

    // Connects the plots' window lines; call once the handle frames exist.
    void ConnectPlots();
    // Rebuilds the "IR-C Win" trace and shows start, stop and length; changes no setting.
    void DrawIrWindowTrace(float start, float stop);
    // A manual window with these limits for the current mode, handed to the model.
    void ApplyIrWindow(float start, float stop);
    void ApplyIrTaper(int taper);
    void ClickAuto();
    // The automatic state and the window of the current mode; changes no setting.
    void RefreshIrWindowState();
    // A window line was moved on a plot.
    void UpdateIrCutWindow(float start, float stop);
    // After the plots drew a result: a dragged window keeps its own trace.
    void AfterPlotting();

    NumberBox* cutBox(int i) const { return cut_[static_cast<std::size_t>(i)]; }
    UCTextUpDown* taper() const { return taper_; }
    UCButton* autoButton() const { return auto_; }
    QLabel* lengthLabel() const { return length_; }
    int engineCalls() const { return engineCalls_; }

  private:
    void cutEntered(int index, const QString& text);
    void taperEntered(const QString& text);
    void restoreCut(int index);
    void showTaper(int taper);
    // The window to the model, which asks the engine for its design.
    void send(const aeq::IrWindowParams& w);
    void redrawTrace();
    // The manual window's start or stop of the current mode, in w.
    double& pairStart(aeq::IrWindowParams& w) const;
    double& pairStop(aeq::IrWindowParams& w) const;
    double pairStart() const;
    double pairStop() const;

    // The fields and the trace follow the settings (a typed window, a load, the mode) when what
    // they show changes.
    void follow();

    WizardModel& model_;
    // The settings, and a new design's automatic windows, show at once.
    WizardModel::Subscription modelView_;
    CorrPlot::PlotCurveStore& curves_;
    const std::array<CorrPlot::UCPlot*, 3>& plots_;
    const std::array<CalcEditFrame*, 3>& frames_;
    std::array<NumberBox*, 2> cut_{};
    QLabel* length_ = nullptr;
    UCTextUpDown* taper_ = nullptr;
    UCButton* auto_ = nullptr;
    bool filling_ = false;
    bool dragged_ = false;
    float drawnStart_ = 0, drawnStop_ = 0;
    // What RefreshIrWindowState last showed: the mode, Automatic, the taper and the window.
    struct Shown
    {
        int Mode = -1;
        bool Automatic = false;
        int Taper = 0;
        double Start = 0, Stop = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown_;
    Shown shownOf(const aeq::IrWindowParams& window) const;
    int engineCalls_ = 0;
};

// A cut time in ms as the fields show it (32-bit value, locale separator).
QString CutTimeText(float seconds);

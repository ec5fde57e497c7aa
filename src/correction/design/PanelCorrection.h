// The AEQ panel of the wizard's AEQ page: the correction type, the MAGN and PHASE options with
// their SHOW buttons, and the magnitude, phase, FIR and IIR blocks stacked by LayoutAeqPanel.
#pragma once

#include "correction/design/PanelFirIir.h"
#include "correction/design/PanelPoints.h"
#include "correction/design/PanelRanges.h"
#include "correction/model/WizardModel.h"
#include "correction/store/AeqChannel.h"

#include <QObject>

#include <array>
#include <memory>

class CalcEditFrame;
class OptionCheck;
class QWidget;
class UCButton;
class WizardPanel;
struct HandleContext;
class WizardModel;
namespace CorrPlot {
class UCPlot;
}

class PanelCorrection : public QObject
{
    Q_OBJECT
  public:
    enum Block : int { Magn = 0, Phase = 1 };

    PanelCorrection(WizardPanel& panel, WizardModel& model, int device, int channel,
                    const AeqChannel::Resources& resources, HandleContext& handles,
                    const std::array<CorrPlot::UCPlot*, 3>& plots,
                    const std::array<CalcEditFrame*, 3>& frames);

    // A type the channel holds (the caller has refused the others): the blocks, options and engine
    // follow it. Does nothing when it is already the type.
    void SelectType(int type);
    // Toggles MAGN (0) or PHASE (1) in the model, which asks the engine for a design.
    void ApplyCorrectionOption(int index);
    // The SHOW button of the magnitude (0) or phase (1) handles.
    void ShowClick(int index);
    // Which blocks show, where they go, and the panel's open height.
    void LayoutAeqPanel();
    // Draws the type, the options and the FIR block from the state, then lays the panel (they
    // follow the settings afterwards).
    void Refresh();

    PanelFirIir& firIir() { return *firIir_; }
    PanelRanges& ranges() { return *ranges_; }
    PanelPoints& points() { return *points_; }
    // Connects the plots' range lines and correction cursors; call once the handle frames exist.
    void ConnectPlots();
    UCButton* typeButton(int i) const { return typeButtons_[static_cast<std::size_t>(i)]; }
    OptionCheck* option(int i) const { return options_[static_cast<std::size_t>(i)]; }
    UCButton* showButton(int i) const { return showButtons_[static_cast<std::size_t>(i)]; }
    QWidget* block(int i) const { return blocks_[static_cast<std::size_t>(i)]; }
    int layoutRuns() const { return layoutRuns_; }

  signals:
    void typeClicked(int type);

  private:
    void drawTypeButtons();
    void drawPhaseOption(quint32 offColour);
    void showHandles(int index);
    void replotAll();
    bool shown(int index) const;
    // The SHOW buttons and the plots follow the model's SHOW flags.
    void drawShow();
    // The options, the type buttons and the blocks follow the settings that choose them.
    void follow();
    struct Shown
    {
        bool Magn = false, Phase = false;
        int Type = -1;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shownOf() const;
    Shown shown_;

    WizardPanel& panel_;
    WizardModel& model_;
    const WizardState& state_;
    WizardModel::Subscription showView_;
    HandleContext& handles_;
    const std::array<CorrPlot::UCPlot*, 3>& plots_; // filled once the plots exist
    const std::array<CalcEditFrame*, 3>& frames_;
    std::array<UCButton*, 3> typeButtons_{};
    std::array<OptionCheck*, 2> options_{};
    std::array<UCButton*, 2> showButtons_{};
    std::array<QWidget*, 2> blocks_{};
    std::unique_ptr<PanelFirIir> firIir_;
    std::unique_ptr<PanelRanges> ranges_;
    std::unique_ptr<PanelPoints> points_;
    int layoutRuns_ = 0;
};

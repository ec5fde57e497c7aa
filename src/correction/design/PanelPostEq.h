// The POST EQ panel of the AEQ page: its preset list, the ten post-EQ bands (grid and handles) and
// the save button; every change hands the post EQ to the engine.
#pragma once

#include "correction/design/PanelPeqGrid.h"
#include "correction/design/PanelPresets.h"

#include <QObject>

#include <array>
#include <filesystem>
#include <string>
#include <tuple>

class WizardModel;
class CalcEditFrame;
class QLabel;
class WizardPanel;
struct HandleContext;
namespace CorrPlot {
class UCPlot;
}

class PanelPostEq : public QObject
{
    Q_OBJECT
  public:
    PanelPostEq(WizardPanel& panel, WizardModel& model, HandleContext& handles,
                const std::array<CorrPlot::UCPlot*, 3>& plots, const std::array<CalcEditFrame*, 3>& frames,
                const std::filesystem::path& aeqFolder);

    // 0 FLAT (the ten octave bands at 0 dB), then the preset files. A refused file changes nothing.
    void SetFileTargetPost(int index);
    void LayoutPostEqPanel();
    void ConnectPlots();

    PanelPeqGrid& peq() const { return *peq_; }
    PresetList& presets() const { return *presets_; }

  private:
    void showHandles();
    // The preset's caption follows the model's state (a load); a whole state loaded shows the
    // band handles.
    void follow(const WizardModel::Change& change);
    std::tuple<int, std::string, bool> presetOf() const;

    WizardPanel& panel_;
    WizardModel& model_;
    const std::array<CorrPlot::UCPlot*, 3>& plots_;
    PresetList* presets_ = nullptr;
    PanelPeqGrid* peq_ = nullptr;
    QLabel* peqLabel_ = nullptr;
    WizardModel::Subscription modelView_;
    std::tuple<int, std::string, bool> shownPreset_;
};

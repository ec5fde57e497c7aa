// The TARGET panel of the AEQ page: the preset list, the level, the slope segments (grid and the
// segment handle on the calculation plots) and the ten target bands, each change handed to the
// engine as the whole target at once.
#pragma once

#include "correction/design/PanelPeqGrid.h"
#include "correction/design/PanelPresets.h"

#include <QObject>

#include <array>
#include <filesystem>
#include <string>

class WizardModel;
class CalcEditFrame;
class GridTab;
class QLabel;
class UCTextUpDown;
class WizardPanel;
struct HandleContext;
namespace CorrPlot {
class UCPlot;
}

class PanelTarget : public QObject
{
    Q_OBJECT
  public:
    // The state's rows must already be restored against the preset lists (TargetRows::RestorePresets);
    // kind is the kind a file preset hands over.
    PanelTarget(WizardPanel& panel, WizardModel& model, HandleContext& handles,
                const std::array<CorrPlot::UCPlot*, 3>& plots, const std::array<CalcEditFrame*, 3>& frames,
                const std::filesystem::path& aeqFolder, int kind);

    // Segments.
    void SendTargetPoint();
    void SegmentCommitted(int item, const GridRow& row);
    void SegmentDragged(int row, double start, double stop, double slope);
    void SegmentSelected(int item);
    void SegmentGridLostFocus();
    void AddSegment();
    void RemoveSegment();
    void ShowSegmentCursor(int row);
    void HideSegmentCursor();
    int FindSelectedSegmentRow() const;

    // Level.
    void LoadTargetLevel();
    void LevelEntered(const QString& text);

    // Presets: 0 FLAT, 1 AUTO, then the preset files. A file the reader refuses changes nothing.
    void SetFileTarget(int index);
    int TargetKind() const { return kind_; }

    void LayoutTargetPanel();
    void ConnectPlots();

    GridTab* segmentGrid() const { return segGrid_; }
    PanelPeqGrid& peq() const { return *peq_; }
    PresetList& presets() const { return *presets_; }
    UCTextUpDown* levelBox() const { return level_; }

  private:
    const GridRowTable& segRows() const;
    void editSegRows(const WizardModel::RowEdit& edit);
    // A typed or dragged segment into its row; false when the row refuses it.
    bool commitSegment(int item, const GridRow& row);
    void showSegmentRows();
    void showLevel();
    void clearSegments();
    void showHandles();
    template <typename F> void keepingDragState(F&& f);
    // The segments from their rows: the target to the model.
    void sendTarget();
    // The level, the preset's caption and kind follow the model's settings and state (an edit, a
    // load); a whole state loaded also hides the segment handle and shows the band handles.
    void follow(const WizardModel::Change& change);
    struct Preset
    {
        int Index = 0;
        std::string Name;
        bool Edited = false;
        int Kind = 0;
        friend bool operator==(const Preset&, const Preset&) = default;
    };
    Preset presetOf() const;

    WizardPanel& panel_;
    WizardModel& model_;
    HandleContext& handles_;
    const std::array<CorrPlot::UCPlot*, 3>& plots_;
    const std::array<CalcEditFrame*, 3>& frames_;
    int kind_ = 0;
    bool filling_ = false;
    WizardModel::Subscription modelView_;
    // What the level box and the preset list show.
    double shownLevel_ = 0;
    Preset shownPreset_;
    PresetList* presets_ = nullptr;
    PanelPeqGrid* peq_ = nullptr;
    GridTab* segGrid_ = nullptr;
    QLabel* levelLabel_ = nullptr;
    UCTextUpDown* level_ = nullptr;
    QLabel* segLabel_ = nullptr;
    QLabel* peqLabel_ = nullptr;
};

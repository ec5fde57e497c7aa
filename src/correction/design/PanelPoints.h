// The correction point grids of the AEQ panel: up to ten points (centre frequency, bandwidth in
// octaves, amount in percent) per correction, the user's own rows or the engine's automatic ones.
// The grids show the model's tables and edits go to the model; the grids and the plots' cursors
// follow the rows.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/RequestRows.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/GridTabRules.h"

#include <QObject>

#include <array>
#include <optional>
#include <string>
#include <vector>

class CalcEditFrame;
class GridTab;
class QWidget;
struct HandleContext;

// The manual rows' texts from the points; each row keeps its flags.
void RowsFromPoints(const aeq::CorrectionParams& params, GridRowTable& rows);

class PanelPoints : public QObject
{
    Q_OBJECT
  public:
    enum Kind : int { Magn = 0, Phase = 1 };

    // The grids go into the magnitude and phase blocks at gridTop (layout units).
    PanelPoints(QWidget* magnBlock, QWidget* phaseBlock, double gridTop, WizardModel& model,
                HandleContext& handles, const std::array<CalcEditFrame*, 3>& frames);

    // Grid events.
    void AddRow(int kind);
    void RemoveRow(int kind);
    void CurveChanged(int kind, int item, const GridRow& values);
    // AUTO: switches between the manual and the automatic points (also the loader's way back to a
    // stored mode: set the opposite flag, then call this).
    void AutoClicked(int kind);
    void ItemSelected(int kind, int item);
    void GridLostFocus(int kind);
    // Plot events.
    void CursorSelected(int kind, int n);
    void CursorDragged(int kind, int n, double freq, double percent);

    // The manual rows' texts again from the points they give.
    void ShowCorrRows(int kind);
    // Connects the plots' cursors; call once the handle frames exist.
    void ConnectPlots();

    GridTab* grid(int kind) const { return grids_[static_cast<std::size_t>(kind)]; }

  signals:
    // The grid's height may have changed: the panel lays itself out again.
    void layoutWanted();

  private:
    const aeq::CorrectionParams& params(int kind) const;
    const GridRowTable& manual(int kind) const;
    const GridRowTable& automatic(int kind) const;
    const GridRowTable& inUse(int kind) const;
    static WizardModel::RowTable manualTable(int kind);
    static WizardModel::RowTable automaticTable(int kind);
    WizardModel::RowTable inUseTable(int kind) const;
    void leaveAutomatic(int kind);
    // After ADD or REMOVE: the manual rows go to the engine, and no row stays selected.
    void rowsAddedOrRemoved(int kind);
    // Neither table keeps a selected row.
    void unselect(int kind);
    // The grid shows the table in use (manual or automatic) and AUTO lit as the flag says.
    void showRows(int kind);
    void clearSelections(int kind);
    void focusCursor(int kind, int row, CalcEditFrame* skip = nullptr);
    void showCursors(int kind, CalcEditFrame* skip = nullptr);
    void unfocusCursors(int kind);

    WizardModel& model_;
    // The grid follows the settings' choice of the table in use.
    WizardModel::Subscription settingsView_;
    HandleContext& handles_;
    const std::array<CalcEditFrame*, 3>& frames_;
    std::array<GridTab*, 2> grids_{};
    // The table each grid shows: the automatic one (true) or the manual one.
    std::array<bool, 2> shownAuto_{};
};

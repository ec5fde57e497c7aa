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
// The automatic rows from the engine's points, at most ten: used and enabled rows for the points,
// the rest free with the default texts. No row is selected afterwards.
void RowsFromAutoPoints(const std::vector<aeq::CorrectionPointParams>& points, GridRowTable& rows);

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

    // Rebuild the grid from the points (manual) or from the last automatic points.
    void ShowCorrRows(int kind);
    void ShowAutoCorrRows(int kind);
    // The engine's automatic points of a result, taken while that correction's AutoPoints is set.
    void ShowResult(const std::vector<aeq::CorrectionPointParams>& magn,
                    const std::vector<aeq::CorrectionPointParams>& phase);
    // Grids and cursors again from the state (after a loaded correction).
    void Refresh();
    // Connects the plots' cursors; call once the handle frames exist.
    void ConnectPlots();

    GridTab* grid(int kind) const { return grids_[static_cast<std::size_t>(kind)]; }
    const std::vector<aeq::CorrectionPointParams>& autoPoints(int kind) const
    {
        return autoPoints_[static_cast<std::size_t>(kind)];
    }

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
    // A new design's automatic points show at once.
    WizardModel::Subscription designView_;
    HandleContext& handles_;
    const std::array<CalcEditFrame*, 3>& frames_;
    std::array<GridTab*, 2> grids_{};
    // The engine's last automatic points; one zero point before the first result.
    std::array<std::vector<aeq::CorrectionPointParams>, 2> autoPoints_{};
};

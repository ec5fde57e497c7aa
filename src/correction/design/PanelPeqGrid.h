// One PEQ grid of the AEQ page, the target's or the post EQ's ten bands: typed rows, handle drags
// on the calculation plots, selection, ADD and REMOVE, each handed to the model at once.
#pragma once

#include "correction/model/PeqBands.h"
#include "correction/model/WizardModel.h"
#include "correction/state/TargetRows.h"

#include <QObject>

#include <array>
#include <functional>

class CalcEditFrame;
class GridTab;
class QWidget;
struct HandleContext;
namespace CorrPlot {
class UCPlot;
}

// Runs handler when the keyboard focus leaves the grid for another control of its window.
void OnGridFocusLost(GridTab* grid, QObject* context, std::function<void()> handler);

class PanelPeqGrid : public QObject
{
    Q_OBJECT
  public:
    enum Set : int { Target = 0, Post = 1 };

    PanelPeqGrid(QWidget* parent, int set, WizardModel& model, HandleContext& handles,
                 const std::array<CorrPlot::UCPlot*, 3>& plots, const std::array<CalcEditFrame*, 3>& frames);

    GridTab* grid() const { return grid_; }
    int current() const { return current_; }
    void setCurrent(int item) { current_ = item; }

    void CurveChanged(int item, const GridRow& row);
    void ItemSelected(int item);
    void LostFocus();
    void AddRow();
    void RemoveRow();
    // A band handle of plot `plot` dragged to freq (Hz) and gain (dB), one decimal each.
    void PeqDragged(int plot, int item, double freq, double gain);
    void PeqPicked(int plot, int item);
    // The handles shown again on every plot (the bands changed as a whole).
    void LoadRemove() { showHandles(-1); }
    // No row selected (the grid follows the rows by itself).
    void ShowRows();
    // Empties the table: no rows, every band silent. The caller tells the model.
    void Clear();
    void ConnectPlots();

  signals:
    // A band was committed, dragged or removed: the preset is no longer as applied.
    void edited();

  private:
    const GridRowTable& rows() const;
    WizardModel::RowTable table() const;
    void editRows(const WizardModel::RowEdit& edit);
    // A band edited on plot `plot`: the request to the engine, and its handles shown elsewhere.
    void apply(int plot, int item);
    void showHandles(int exceptPlot);
    void letHandlesShow(int exceptPlot);
    void unfocusPlots();

    int set_;
    WizardModel& model_;
    HandleContext& handles_;
    const std::array<CorrPlot::UCPlot*, 3>& plots_;
    const std::array<CalcEditFrame*, 3>& frames_;
    GridTab* grid_ = nullptr;
    int current_ = 0;
};

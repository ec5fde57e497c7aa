// The SMOOTHING panel: the magnitude and phase tables of frequency ranges with their fractional-octave
// smoothing, edited in two grids and handed to the engine after every committed change.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/RequestRows.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/GridTabRules.h"

#include <QObject>

#include <array>

class CalcEditFrame;
namespace CorrPlot {
class UCPlot;
}
class GridTab;
class QWidget;
class WizardPanel;
struct GridRowTable;
struct HandleContext;

class PanelSmoothing : public QObject
{
    Q_OBJECT
  public:
    enum Side : int { Magn = 0, Phase = 1 };

    PanelSmoothing(WizardPanel& panel, WizardModel& model, HandleContext& handles,
                   const std::array<CorrPlot::UCPlot*, 3>& plots,
                   const std::array<CalcEditFrame*, 3>& frames);

    void ApplySmooth(int side);
    // The state's rows into both grids (after a stored design was loaded); hands nothing on.
    void CurveChanged(int side, int item, const GridRow& row);
    void ItemSelected(int side, int item);
    void AddRow(int side);
    void RemoveRow(int side);
    void LayoutSmoothingPanel();
    // A smoothing line of the selected row was dragged to whole-hertz start and stop.
    void SmoothDragged(int side, double start, double stop);
    // Connects the plots' smoothing lines; call once the handle frames exist.
    void ConnectPlots();
    GridTab* grid(int side) const { return grids_[static_cast<std::size_t>(side)]; }

  private:
    const GridRowTable& rows(int side) const;
    static WizardModel::RowTable table(int side);
    void editRows(int side, const WizardModel::RowEdit& edit);
    // A table with no row gets the whole band unsmoothed.
    void keepFullBandRow(int side);
    void focusPlots(int side, int item);
    void unfocusPlots(int side);
    static void setFullBandRow(GridRowTable& t);
    void resetToFullBand(int side);

    WizardPanel& panel_;
    WizardModel& model_;
    HandleContext& handles_;
    const std::array<CorrPlot::UCPlot*, 3>& plots_;
    const std::array<CalcEditFrame*, 3>& frames_;
    std::array<GridTab*, 2> grids_{};
    std::array<QWidget*, 2> labels_{};
};

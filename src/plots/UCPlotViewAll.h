// The all-channels plot: the shown channels' curves overlaid in their colours, with its own zoom, shift and
// plot type.
#pragma once

#include "plots/PlotFrame.h"
#include "plots/ViewCurves.h"

// Draws the curves of a ViewState (the View All window's) whose ViewShownFlags are set; it
// reads no device records and raises no events.
class UCPlotViewAll : public PlotFrame
{
    Q_OBJECT
  public:
    explicit UCPlotViewAll(QWidget* parent = nullptr);

    // The curves and flags the plot draws (owned by the window).
    void setViewState(const ViewCurves::ViewState* state) { state_ = state; }
    // Start state: MAGNITUDE, -30..+30 dB (the shift stays), ready.
    void Inizialize(int tidx);
    // Redraws whatever the view state holds now.
    void RefreshPlot(int tidx);

  protected:
    void drawCurves(QPainter& painter) override;
    void picturePressed(QPoint pos) override;
    void pictureMoved(QPoint pos) override;
    int menuOwner() const override { return 2; }

  private:
    void CursorReadout(QPoint pos);
    const ViewCurves::ViewState* state_ = nullptr;
};

// The FIR window's plot picture: grid and curve of the current view, and the cursor read-out.
#pragma once

#include "fir/FirPlotMath.h"

#include <QWidget>

#include <functional>

class QLabel;

class FirPlotWidget : public QWidget
{
    Q_OBJECT
  public:
    explicit FirPlotWidget(QWidget* parent = nullptr);

    // What to draw; the widget keeps no copy of the curves (the owner keeps them alive).
    void setContent(const FirPlot::ViewState* view, FirPlot::Scale* scale, const FirPlot::CurveSet* curves,
                    const double* threshold, bool showCurve);
    // The background of the last paint, for the window's axis labels.
    const FirPlot::Axes& axes() const { return axes_; }
    // Repaints the axes (updating the scale) and then the curve.
    void redraw();

    QLabel* readout() const { return readout_; }
    bool cursorDown() const { return cursorDown_; }

  signals:
    void axesPainted();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void showReadout(const QPointF& pos);

    const FirPlot::ViewState* view_ = nullptr;
    FirPlot::Scale* scale_ = nullptr;
    const FirPlot::CurveSet* curves_ = nullptr;
    const double* threshold_ = nullptr;
    bool showCurve_ = false;
    FirPlot::Axes axes_;
    std::vector<FirPlot::Segment> segments_;
    QLabel* readout_ = nullptr;
    bool cursorDown_ = false;
};

// The frame the response plots share: picture, axis labels, grid, Y zoom and shift with repeat, plot-type
// choice.
#pragma once

#include "plots/PlotMath.h"

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <span>
#include <vector>

class PlotFrame;

// The plot area: shows the last drawing (grid and curves) and, over it, the cursor line.
class PlotPicture : public QWidget
{
    Q_OBJECT
  public:
    explicit PlotPicture(PlotFrame* frame);
    QImage canvas;
    bool lineVisible = false;
    int lineX = 0;
    QColor lineColour = Qt::yellow;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    PlotFrame* frame_;
};

// One of the five axis images ("Y to original", zoom and shift); acts on press, repeats while
// held (the frame's timer), and shows a pressed and a disabled look.
class PlotImageButton : public QWidget
{
    Q_OBJECT
  public:
    PlotImageButton(const QString& glyph, const QString& toolTip, QWidget* parent);
    bool isPressed() const { return pressed_; }

  signals:
    void pressed();
    void released();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString glyph_;
    bool pressed_ = false;
};

// A label that reports clicks (the plot-type box, the EXT IR and CURSOR switches).
class PlotClickLabel : public QLabel
{
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class PlotFrame : public QWidget
{
    Q_OBJECT
  public:
    // Picture offsets inside the control, pixels: the value labels sit left and right of the
    // picture, the buttons above it and the frequency labels below it.
    // All in pixels at the screen scale of the control kit.
    static int Px(double pixelsAtScale1);
    static int PicLeft() { return Px(48); }
    static int PicTop() { return Px(32); }

    explicit PlotFrame(QWidget* parent = nullptr);

    // 0 MAGNITUDE, 1 PHASE (the main window's plot menu); the same type does nothing.
    void PlotMenuItemSelected(int Index);
    // Scales and, when due, the axis labels; no grid and no curves.
    void InizializeGrigliaPlot();

    int plotType() const { return axis_.PlotType; }
    const PlotMath::YAxis& axis() const { return axis_; }
    const PlotMath::Scale& scale() const { return scale_; }
    const PlotMath::ZoomShift& zoomShift() const { return zoomShift_; }
    bool plotReady() const { return plotReady_; }
    // The last drawing of the picture (grid and curves, without the cursor line).
    const QImage& canvas() const { return pic_->canvas; }
    PlotPicture* picture() const { return pic_; }
    QLabel* readoutLabel() const { return labelShowAxis_; }
    QLabel* unitLabel() const { return labelUnit_; }
    QWidget* plotTypeSelector() const { return framePlotType_; }
    QLabel* plotTypeLabel() const { return labelPlotTypeFix_; }
    QLabel* valueLabel(int i) const { return labelY_[static_cast<std::size_t>(i)]; }
    QLabel* freqLabel(int i) const { return labelX_[static_cast<std::size_t>(i)]; }
    // 0 "Y to original", 1 "Y Zoom -", 2 "Y Zoom +", 3 "Y Shift down", 4 "Y Shift Up".
    PlotImageButton* axisButton(int i) const { return axisButtons_[static_cast<std::size_t>(i)]; }
    QTimer* repeatTimer() { return &timerIncrDecr_; }
    // One tick of the auto-repeat timer (its handler).
    void repeatTick();

    // Recomputes the scales, draws grid and curves into the canvas and shows it.
    void RedrawPlot();

  protected:
    friend class PlotPicture;

    // Draws the control's curves onto the canvas (after the grid).
    virtual void drawCurves(QPainter& painter) = 0;
    // After a zoom, shift, "to original" or plot-type change (the PEQ points follow).
    virtual void afterAxisChange() {}
    // Mouse on the picture, in picture pixels.
    virtual void picturePressed(QPoint pos) = 0;
    virtual void pictureMoved(QPoint pos) = 0;
    virtual void pictureReleased();
    // Lays out the control-specific children of the top row (called by the layout).
    virtual void layoutTopRow() {}
    // The menu-owner value the control gives the shared plot menu.
    virtual int menuOwner() const = 0;

    void resizeEvent(QResizeEvent* event) override;

    void LayoutPlot();
    void UpdateAxes();
    void ShowAxisButtons();
    void AlignReadout();
    void DrawCurve(QPainter& painter, std::span<const float> values, int mode, float shift, QColor colour);
    void resetAxisStart(); // limits back to -30..+30, MAGNITUDE, ready

    PlotMath::YAxis axis_;
    PlotMath::Scale scale_;
    PlotMath::ZoomShift zoomShift_;
    bool plotReady_ = false;
    bool gridDirty_ = true;
    bool dragging_ = false;

    PlotPicture* pic_ = nullptr;
    QLabel* labelShowAxis_ = nullptr;
    QWidget* framePlotType_ = nullptr;
    PlotClickLabel* labelPlotType_ = nullptr;
    QLabel* labelPlotTypeFix_ = nullptr;
    QLabel* labelUnit_ = nullptr;
    std::array<QLabel*, 26> labelY_{};
    std::array<QLabel*, 21> labelX_{};
    std::array<PlotImageButton*, 5> axisButtons_{};
    QTimer timerIncrDecr_;

  private:
    void pressAxisButton(int i);
    void releaseAxisButton();
    void openPlotMenu();

    std::vector<PlotMath::CurvePoint> points_;
    std::vector<PlotMath::CurvePoint> thinned_;
};

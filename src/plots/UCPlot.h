// The edit window's response plot: one channel's curve, its draggable PEQ points, the CURSOR and EXT IR
// switches, VIEW.
#pragma once

#include "plots/PeqPoints.h"
#include "plots/PlotFrame.h"

#include <array>
#include <functional>

class UCButton;

// A PEQ point: a small numbered label on the picture that the user drags.
class PlotPointLabel : public QLabel
{
    Q_OBJECT
  public:
    PlotPointLabel(int index, QWidget* parent);
    int index() const { return index_; }

  signals:
    void pointPressed(int index, QPoint posInLabel);
    void pointMoved(int index, QPoint posInLabel);
    void pointReleased(int index);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int index_;
};

// How the edit window uses the plot:
//
//   auto* plot = new UCPlot(this);
//   plot->Inizialize(device);                // once, when the window is bound to a device
//   plot->currentChannelOf = [](int d) { return CurrentChannel[d]; };   // see below
//   plot->currentPageTabOf = [](int d) { return CurrentPageTab[d]; };
//   plot->connectCurveHooks();              // ModGraph::UpdateChannelPlot redraws this plot
//   connect(plot, &UCPlot::ReceivePEQFromPlot, ...);  // a dragged band: write, send, redraw
//   connect(plot, &UCPlot::ClickView, ...);           // show FrmViewGraph modally
//   plot->SetLabelCursor(flag); plot->SetAllPosCursor(device, channel);  // on a channel page
//   plot->SetPosCursor(device, band);       // after a band changed from anywhere
//
// The plot draws ChannelResponseCurves of the bound device's current channel and reads the
// device records in place; it sends nothing. It redraws and places points only for the device
// it is bound to: a refresh for another device is ignored.
class UCPlot : public PlotFrame
{
    Q_OBJECT
  public:
    explicit UCPlot(QWidget* parent = nullptr);
    ~UCPlot() override;

    // --- binding -----------------------------------------------------------------------
    // Binds the plot to the device and prepares it: MAGNITUDE, -30..+30 dB (the shift stays),
    // VIEW button, points created, point 0 at +10 dB and 1000 Hz.
    void Inizialize(int tidx);
    int plotDevice() const { return plotDevice_; }
    // The edit window's CurrentChannel (the channel drawn, 0..15) and CurrentPageTab (0..15 a
    // channel page, 16/17 level and routing) of a device. Without them the plot takes the
    // device table's SelectedTab, and its last channel page while another page is shown.
    std::function<int(int device)> currentChannelOf;
    std::function<int(int device)> currentPageTabOf;
    int currentChannel() const;
    // Installs the curve procedures' plot hooks so that ModGraph::UpdateChannelPlot redraws this
    // plot for its bound device and channel; cleared again by disconnectCurveHooks or on
    // destruction.
    void connectCurveHooks();
    void disconnectCurveHooks();

    // --- drawing -------------------------------------------------------------------------
    // Redraws the current channel of tidx; ignored unless tidx is the bound device (the
    // channel argument is not used: the plot always shows the current channel).
    void RefreshPlot(int tidx, int ch);
    // EXT IR switch and name tool tip of the current channel of device idx.
    void PrintExtIR(int idx, int pages);
    void PrintViewOutput(int, int) {}

    // --- PEQ points ----------------------------------------------------------------------
    // CURSOR switch look (0 off, 1 on); the caller follows it with SetAllPosCursor.
    void SetLabelCursor(int Value);
    // Places point Index (0..11 input bands, 12..19 output bands) of the shown channel page.
    void SetPosCursor(int idx, int Index);
    // Places, enables and shows or hides every point of channel ch.
    void SetAllPosCursor(int idx, int ch);
    PlotPointLabel* point(int i) const { return points_[static_cast<std::size_t>(i)]; }
    int cursorOn() const { return cursorOn_; }
    bool dragHold() const { return dragHold_; }
    // The point's centre in picture pixels.
    QPointF pointCentre(int i) const;

    // --- children tests and the edit window reach ------------------------------------------
    UCButton* viewButton() const { return btnView_; }
    QLabel* cursorSwitch() const { return labelCursor_; }
    QLabel* extIrSwitch() const { return labelExtIr_[0]; }
    QLabel* extIrName() const { return labelExtIr_[1]; }
    QColor cursorLampFill() const { return cursorFill_; }
    QColor extIrLampFill() const { return extIrFill_; }
    // The EXT IR name label opens the import window for (device, channel); by default a modal
    // FrmImportFdt.
    std::function<void(int device, int channel)> openImportWindow;

  signals:
    // A PEQ point was dragged: on every movement and once more on release. index 0..19 is the
    // band column (12..19 output bands 0..7) of `channel` on `device`; fr whole Hz; gn the gain
    // code dB x 2 + 30 (0..60). Locked points never raise it.
    void ReceivePEQFromPlot(int device, int channel, int index, int fr, int gn);
    // The VIEW button was clicked; the button stays lit until the handler returns.
    void ClickView();

  protected:
    void drawCurves(QPainter& painter) override;
    void afterAxisChange() override { RepositionPoints(); }
    void picturePressed(QPoint pos) override;
    void pictureMoved(QPoint pos) override;
    void layoutTopRow() override;
    int menuOwner() const override { return 0; }

  private:
    int pageTab(int device) const;
    int channelOf(int device) const;
    void PlacePoint(int i, double gainDb, double freqHz);
    void RepositionPoints();
    void CursorReadout(QPoint pos);
    void toggleCursor();
    void toggleExtIr();
    void clickExtIrName();
    void clickView();
    void onPointPressed(int i, QPoint pos);
    void onPointMoved(int i, QPoint pos);
    void onPointReleased(int i);
    void setLamp(QLabel* lamp, bool on, QColor& fill);
    void initViewButton();

    int plotDevice_ = 0;
    int cursorOn_ = 0;
    bool dragHold_ = false;
    bool dragMoved_ = false;
    int dragPoint_ = -1;
    QPoint dragStart_;
    PlotMath::PeqDrag drag_;
    mutable std::array<int, 33> lastChannel_{};
    std::array<PlotPointLabel*, PeqPoints::PointCount> points_{};
    UCButton* btnView_ = nullptr;
    QLabel* labelCursorFix_ = nullptr;
    PlotClickLabel* labelCursor_ = nullptr;
    QLabel* shapeCursor_ = nullptr;
    QWidget* frameExtIr_ = nullptr;
    std::array<PlotClickLabel*, 2> labelExtIr_{};
    QLabel* shapeExtIr_ = nullptr;
    QColor cursorFill_;
    QColor extIrFill_;
    bool hooksInstalled_ = false;
};

// The "Vu-Meter/Mute" window: a frame of meters and mutes per used device on a 10 x 10 slot grid.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class MonitorDeviceFrame;

class FrmMonitorMeter : public QWidget
{
    Q_OBJECT
  public:
    explicit FrmMonitorMeter(QWidget* parent = nullptr);
    ~FrmMonitorMeter() override;

    // Shows, places and fills the frame of every used device; hides the others.
    void RebuildMonitorFrames();
    // Lights the 13 level segments of a column and its two LEDs from the poll's meter table.
    void PrintMeter(int device, int channel);
    void RefreshChannelMute(int device, int channel);
    void RefreshDeviceMutes(int device);
    void ShowFrameOnline(int device);
    void SetLabelScales(int device);

    MonitorDeviceFrame* frame(int device) const;
    // Layout units of the frame's place inside the window.
    QPoint framePosition(int device) const;

    // The meter-point popup: returns the chosen point or none. Tests replace it.
    std::function<std::optional<int>(const QStringList& items, int checked, const QPoint& at)> choosePoint;

    // The frame drag as the user makes it: press on the handle, move by (dx, dy) layout units,
    // release.
    void dragFrame(int device, double dxUnits, double dyUnits);

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;

  private:
    friend class MonitorDeviceFrame;
    void placeFrame(int device);
    void menuClicked(int device, bool output);
    void frameDropped(int device);
    // The frame's border and the device's tile mark the frame being dragged.
    void frameDragged(int device, bool dragged);
    void installHooks();
    void clearHooks();

    std::array<MonitorDeviceFrame*, 33> frames_{};
    enum class Drag { None, Move, Grip } drag_ = Drag::None;
    QPoint grab_;
};

// One device frame of the monitor window: sixteen LED columns with mutes, scales and captions.
#pragma once

#include <QWidget>

#include <array>
#include <string>

class FrmMonitorMeter;

class MonitorDeviceFrame : public QWidget
{
    Q_OBJECT
  public:
    MonitorDeviceFrame(int device, FrmMonitorMeter* owner);

    static constexpr int LedsPerColumn = 15; // 0..12 level from the bottom, 13 over, 14 limit

    // Each setter writes only what differs and repaints only that part.
    void setLed(int channel, int led, quint32 bgr);
    quint32 led(int channel, int led) const;
    void setMute(int channel, bool muted);
    bool muted(int channel) const { return mutes_[static_cast<std::size_t>(channel)]; }
    void setColumnVisible(int channel, bool visible);
    bool columnVisible(int channel) const { return columns_[static_cast<std::size_t>(channel)]; }
    void setCaptions(const QString& interfaceName, const QString& address, const QString& name);
    void setCaptionColour(quint32 bgr);
    void setMenuCaptions(const QString& in, const QString& out);
    void setScaleCaptions(const std::array<std::string, 13>& in, const std::array<std::string, 13>& out);
    void setDragged(bool dragged);

    QString name() const { return name_; }
    QString menuCaption(bool output) const { return output ? menuOut_ : menuIn_; }
    // Centre of a column's mute button and of a selector, in frame pixels (for tests and drags).
    QPoint muteCentre(int channel) const;
    QPoint menuCentre(bool output) const;
    QPoint handleCentre() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    static int columnLeft(int channel);
    QRect ledRect(int channel, int led) const;
    QRect muteRect(int channel) const;

    int device_;
    FrmMonitorMeter* owner_;
    std::array<std::array<quint32, LedsPerColumn>, 16> leds_{};
    std::array<bool, 16> mutes_{};
    std::array<bool, 16> columns_{};
    QString interface_, address_, name_, menuIn_, menuOut_;
    std::array<QString, 13> scaleIn_, scaleOut_;
    quint32 captionColour_ = 0x808080;
    bool dragged_ = false;
    bool dragging_ = false;
    QPoint grab_;
};

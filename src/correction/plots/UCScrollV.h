// The correction kit's vertical scroll bar: two arrow buttons with auto-repeat and a draggable thumb
// over an integer position 0..ucmMax.
#pragma once

#include "correction/plots/KitTimer.h"

#include <QWidget>

#include <memory>

class UCvScroll : public QWidget
{
    Q_OBJECT
  public:
    explicit UCvScroll(QWidget* parent = nullptr);
    ~UCvScroll() override;

    // Setting a value moves the thumb and raises nothing.
    int ucmMax() const { return max_; }
    void setUcmMax(int v);
    int ucmMin() const { return min_; }
    void setUcmMin(int v);
    int ucmValue() const { return value_; }
    void setUcmValue(int v);
    bool ucmEnabled() const { return enabled_; }
    void setUcmEnabled(bool v) { enabled_ = v; }

    // Sets the four properties and the repeat interval (ms) after the first 400 ms repeat.
    void InitUCvScroll(int tMax, int tMin, int tValue, bool tEnabled, int tTimerStep);

    // Layout state in layout units (1/1440 inch), for the owner and for checks.
    float trackTop() const { return trackTop_; }
    float trackBottom() const { return trackBottom_; }
    float thumbTop() const { return thumbTop_; }
    float thumbHeight() const { return thumbHeight_; }
    quint32 thumbColour() const { return thumbColour_; }
    bool arrowShownPressed(int button) const { return pressed_[button & 1]; }
    int repeatInterval() const { return repeatInterval_; }
    KitTimer& repeatTimer() { return *timer_; }

    // The user's actions, also reached through the mouse: button 0 is the bottom (down) arrow,
    // 1 the top (up) arrow.
    void arrowPress(int button);
    void arrowRelease(int button);

  signals:
    void ValueChanged(int value);
    void ValueScrollChanged();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void PlaceThumb();
    void StepChanged();
    void tick();
    void layoutFromSize();

    int max_ = 100, min_ = 0, value_ = 0;
    bool enabled_ = true;
    bool layoutReady_ = true;
    int repeatInterval_ = 0;
    bool repeatIncrement_ = false;
    bool thumbDragging_ = false;
    float dragStartY_ = 0;
    float trackTop_ = 255, trackBottom_ = 8130;
    float thumbTop_ = 300, thumbHeight_ = 3735;
    quint32 thumbColour_ = 0x606060;
    bool pressed_[2] = {false, false};
    int heldButton_ = -1;
    std::unique_ptr<KitTimer> timer_;
};

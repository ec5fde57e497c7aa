// The knob face of an external volume pot on the edit window's routing page.
#pragma once

#include <QWidget>

// A dial with a needle at the pot's position (0 at 225 degrees, each step 270/31 degrees
// clockwise), on a grey face while the pot is off.
class PotDial : public QWidget
{
  public:
    using QWidget::QWidget;
    // Repaints only when something changed.
    void show(bool enabled, int position);
    int position() const { return position_; }
    bool enabled() const { return enabled_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool enabled_ = false;
    int position_ = 0;
};

// The knob every numeric editor is dragged by: a cap that stands in steps along its travel.
#pragma once

#include "controls/KnobTravel.h"

#include <QSlider>

// The knob holds the step value (minimum..maximum, the first value at the top, or at the right
// of a horizontal knob) and its keyboard stepping (1 a key, 5 a page); its cap is placed at the
// value's step of the travel. Pressing the cap takes the focus (the cap then shows it) and
// starts a drag: the cap follows the mouse, and the value follows the cap.
class UCKnob : public QSlider
{
    Q_OBJECT
  public:
    UCKnob(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The travel in layout units of the parent, and the knob placed over it: `across` is the left
    // of a vertical knob or the top of a horizontal one, `thickness` its width across. A
    // horizontal knob counts its travel from the right end, where its first value stands.
    void setTravel(const KnobTravel::Travel& travel, int across, int thickness);
    const KnobTravel::Travel& travel() const { return travel_; }
    // Where the cap stands, in layout units of the parent (its top, or for a horizontal knob its
    // distance from the right end of the travel).
    int capTop() const;
    bool dragging() const { return dragging_; }

    // Length of the cap along the travel, in layout units.
    static constexpr int CapLength = 300;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // The cap in pixels of the widget.
    QRect capRect() const;
    double alongOf(const QPointF& p) const;

    KnobTravel::Travel travel_;
    bool dragging_ = false;
    double grab_ = 0; // where in the cap it was pressed, in layout units
};

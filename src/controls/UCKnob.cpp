// The knob control.
#include "controls/UCKnob.h"

#include "controls/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// The cap's place depends on minimum and maximum as well as on the value, so any change of range
// repaints it.
UCKnob::UCKnob(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    connect(this, &QAbstractSlider::rangeChanged, this, [this] { update(); });
}

void UCKnob::setTravel(const KnobTravel::Travel& travel, int across, int thickness)
{
    travel_ = travel;
    // The widget spans the whole travel plus one cap length, so the cap still fits when it stands
    // at topMax; for example, topMin 600 and topMax 2400 give a length of 2100 layout units.
    const int length = travel.topMax - travel.topMin + CapLength;
    if (orientation() == Qt::Vertical)
        setGeometry(ControlStyle::rect(across, travel.topMin, thickness, length));
    else
        setGeometry(ControlStyle::rect(travel.topMin, across, length, thickness));
    update();
}

int UCKnob::capTop() const
{
    return KnobTravel::TopOf(travel_, value(), minimum(), maximum());
}

QRect UCKnob::capRect() const
{
    // This is the cap's distance from the start of the travel, converted to pixels.
    const int offset = ControlStyle::px(capTop() - travel_.topMin);
    const int cap = ControlStyle::px(CapLength);
    if (orientation() == Qt::Vertical)
        return QRect(0, offset, width(), cap);
    // The first value stands at the right end.
    return QRect(width() - cap - offset, 0, cap, height());
}

// Layout units from the start of the travel (the top, or the right end) to a point.
double UCKnob::alongOf(const QPointF& p) const
{
    // A horizontal knob measures from its right edge, mirroring x, so that both orientations count
    // from where the first value stands. The result is scaled back to layout units by 15 /
    // screenScale.
    const double pixels = orientation() == Qt::Vertical ? p.y() : width() - p.x();
    return pixels * 15.0 / ControlStyle::screenScale();
}

void UCKnob::mousePressEvent(QMouseEvent* event)
{
    // A disabled knob ignores presses entirely and does not take the focus.
    if (!isEnabled())
        return;
    // Any press takes the focus, even one off the cap, before the cap is hit-tested.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || !capRect().contains(event->position().toPoint()))
        return;
    dragging_ = true;
    // grab_ keeps the pressed point's offset inside the cap, so the cap does not jump to the
    // pointer. Pressed 100 units below the cap's start, the cap then stays 100 units behind the
    // pointer for the whole drag.
    grab_ = alongOf(event->position()) - (capTop() - travel_.topMin);
    event->accept();
}

void UCKnob::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // The cap's wanted start is converted back to a step value; QAbstractSlider::setValue keeps
    // the result inside minimum..maximum.
    const double top = travel_.topMin + alongOf(event->position()) - grab_;
    setValue(KnobTravel::ValueAt(travel_, top, minimum(), maximum()));
    event->accept();
}

void UCKnob::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button release ends a drag.
    dragging_ = false;
    event->accept();
}

void UCKnob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool vertical = orientation() == Qt::Vertical;
    // The slot the cap runs in.
    const int slot = std::max(2, ControlStyle::px(45));
    // The groove is inset by half a cap at each end, so it runs between the cap's centres at its
    // two extremes.
    const QRect groove = vertical ? QRect((width() - slot) / 2, ControlStyle::px(CapLength) / 2, slot,
                                          height() - ControlStyle::px(CapLength))
                                  : QRect(ControlStyle::px(CapLength) / 2, (height() - slot) / 2,
                                          width() - ControlStyle::px(CapLength), slot);
    p.setPen(ControlStyle::bgrColour(0x5A5A5A));
    p.setBrush(Qt::black);
    // The half-pixel inset puts the 1-pixel antialiased outline on whole pixels.
    p.drawRoundedRect(QRectF(groove).adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);

    // The cap: idle, focused (an orange rim) or disabled.
    const QRect cap = capRect().adjusted(1, 1, -1, -1);
    const quint32 fill = !isEnabled() ? 0x505050 : 0xB4B4B4;
    const quint32 rim = !isEnabled() ? 0x404040 : (hasFocus() ? ControlStyle::LitFill : 0x3C3C3C);
    ControlStyle::drawRoundBody(p, cap, fill, rim);
    // A second orange rim, just inside the first, makes the focus ring two pixels thick.
    if (hasFocus() && isEnabled())
        ControlStyle::drawRoundBody(p, cap.adjusted(1, 1, -1, -1), fill, ControlStyle::LitFill);
    p.setPen(QPen(ControlStyle::bgrColour(isEnabled() ? 0x202020 : 0x303030), 1.0));
    if (vertical)
        p.drawLine(QPointF(cap.left() + 2, cap.center().y() + 0.5),
                   QPointF(cap.right() - 2, cap.center().y() + 0.5));
    else
        p.drawLine(QPointF(cap.center().x() + 0.5, cap.top() + 2),
                   QPointF(cap.center().x() + 0.5, cap.bottom() - 2));
}

// The knob face of an external volume pot.
#include "device/PotDial.h"

#include "controls/ControlStyle.h"

#include <QPainter>

#include <cmath>

void PotDial::show(bool enabled, int position)
{
    // Skips update() when neither value changed, so repeated calls with the same state cause no
    // repaint.
    if (enabled == enabled_ && position == position_)
        return;
    enabled_ = enabled;
    position_ = position;
    update();
}

void PotDial::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF face = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(ControlStyle::bgrColour(0x808080), 1.0));
    p.setBrush(ControlStyle::bgrColour(enabled_ ? 0x000000 : 0x808080));
    p.drawEllipse(face);
    // Angle in radians: position 0 gives 225 degrees, 31 gives -45 and 16 about 85.6. The sine is
    // negated below because screen y grows downward.
    const double a = (225.0 - 270.0 * position_ / 31.0) * 3.14159265358979 / 180.0;
    const QPointF c = face.center();
    const double r = face.width() / 2 * 0.6;
    p.setPen(QPen(ControlStyle::bgrColour(enabled_ ? 0xFFFFFF : 0xC0C0C0), 2.0));
    p.drawLine(c, c + QPointF(r * std::cos(a), -r * std::sin(a)));
}

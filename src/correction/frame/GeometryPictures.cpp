// Loudspeaker set-up and clearance pictures of the correction wizard's INFO page.
#include "correction/frame/GeometryPictures.h"

#include "controls/ControlStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Outline colour of the floor, the walls, the cabinets and the microphones.
const QColor Line(0xA0, 0xA0, 0xA0);
// The lit buttons' colour marks the distances to keep.
const QColor Lit = ControlStyle::bgrColour(ControlStyle::LitFill);
// Background that Blank fills every picture with.
const QColor Back(0x20, 0x20, 0x20);

QPixmap Blank(int width, int height)
{
    // Each side is at least 1 pixel, so a zero or negative size still yields a pixmap the painter
    // can draw on.
    QPixmap pm(std::max(width, 1), std::max(height, 1));
    pm.fill(Back);
    return pm;
}

void Begin(QPainter& p, int height)
{
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = ControlStyle::font(7, false);
    // The font height follows the picture: 280 pixels high gives 20-pixel text, while 70 gives 5,
    // which is raised to the floor of 8.
    f.setPixelSize(std::max(8, height / 14));
    p.setFont(f);
}

// A measuring distance between two points, its value written beside the arrow's middle.
void Dimension(QPainter& p, QPointF a, QPointF b, const QString& text)
{
    // The dashed pen is for the distance line, and the solid pen set after it is for the text.
    p.setPen(QPen(Lit, 1, Qt::DashLine));
    p.drawLine(a, b);
    p.setPen(QPen(Lit, 1));
    const QPointF m = (a + b) / 2;
    const int h = p.fontMetrics().height();
    // Above a level line, beside an upright one.
    if (std::abs(b.x() - a.x()) < std::abs(b.y() - a.y()))
        p.drawText(QRectF(m.x() + 4, m.y() - h / 2.0, 120, h), Qt::AlignLeft | Qt::AlignVCenter, text);
    else
        p.drawText(QRectF(m.x() - 60, m.y() - h - 2, 120, h), Qt::AlignCenter, text);
}

// Draws a filled disc of radius size/4 at the given point with a stem of length size to its right,
// then resets the brush so later shapes are drawn unfilled.
void Microphone(QPainter& p, QPointF at, double size)
{
    p.setPen(QPen(Line, 1.5));
    p.setBrush(Line);
    p.drawEllipse(at, size * 0.25, size * 0.25);
    p.drawLine(at, at + QPointF(size, 0));
    p.setBrush(Qt::NoBrush);
}

void Cabinet(QPainter& p, const QRectF& box, double tiltDeg = 0)
{
    // save and restore keep this translation and rotation from reaching later drawing.
    p.save();
    p.translate(box.center());
    p.rotate(tiltDeg);
    const QRectF r(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    p.setPen(QPen(Line, 1.5));
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
    // The driver sits at 70% of the cabinet's width and inside the rotated frame, so a tilt turns
    // it with the box.
    p.drawEllipse(QPointF(r.right() - r.width() * 0.3, 0), r.width() * 0.18, r.height() * 0.22);
    p.restore();
}

} // namespace

QPixmap SpeakerPicture(int geometry, int width, int height)
{
    QPixmap pm = Blank(width, height);
    QPainter p(&pm);
    Begin(p, height);
    const double w = pm.width(), h = pm.height();
    const double floor = h * 0.85;
    p.setPen(QPen(Line, 2));
    p.drawLine(QPointF(w * 0.05, floor), QPointF(w * 0.95, floor));
    // The cabinet's height is 22% of the picture: at 200 pixels high it is 44 tall and 35.2 wide
    // when standing.
    const double cab = h * 0.22;
    // Out-of-range geometries draw the nearest picture, so -1 draws the suspended set-up and 7 the
    // ground monitor.
    switch (std::clamp(geometry, 0, GeometryCount - 1)) {
    case 0: { // hanging from a rigging point, the microphone on axis
        const QRectF box(w * 0.12, h * 0.2, cab * 0.8, cab);
        p.setPen(QPen(Line, 1));
        p.drawLine(QPointF(box.center().x(), 0), QPointF(box.center().x(), box.top()));
        Cabinet(p, box);
        const QPointF mic(w * 0.72, box.center().y());
        Microphone(p, mic, h * 0.06);
        Dimension(p, QPointF(box.right(), box.center().y()), mic, QStringLiteral("2 m"));
        // This vertical distance stands at centre + cab, 0.6 cab right of the cabinet's edge, so
        // it clears the box.
        Dimension(p, QPointF(box.center().x() + cab, box.bottom()), QPointF(box.center().x() + cab, floor),
                  QStringLiteral(">= 2 m"));
        break;
    }
    case 1: { // standing on the floor, the microphone on axis
        const QRectF box(w * 0.12, floor - cab, cab * 0.8, cab);
        Cabinet(p, box);
        const QPointF mic(w * 0.72, box.center().y());
        Microphone(p, mic, h * 0.06);
        Dimension(p, QPointF(box.right(), box.center().y()), mic, QStringLiteral("2 m"));
        break;
    }
    default: { // a wedge on the floor aimed up at the listener's ear
        const QRectF box(w * 0.12, floor - cab * 0.7, cab * 1.1, cab * 0.6);
        // A negative angle in Qt's downward-y coordinates turns the box anticlockwise, which
        // raises its driver side toward the microphone above.
        Cabinet(p, box, -30);
        const QPointF mic(w * 0.6, h * 0.25);
        Microphone(p, mic, h * 0.06);
        Dimension(p, box.center(), mic, QStringLiteral("1 m"));
        break;
    }
    }
    return pm;
}

QPixmap ClearancePicture(int index, int width, int height)
{
    QPixmap pm = Blank(width, height);
    QPainter p(&pm);
    Begin(p, height);
    const double w = pm.width(), h = pm.height();
    // Seen from above: the loudspeaker in the middle, the nearest walls at least this far away.
    const double cab = h * 0.16;
    // The square cabinet is centred in the picture, with each side 16% of the height.
    const QRectF box(w / 2 - cab / 2, h / 2 - cab / 2, cab, cab);
    p.setPen(QPen(Line, 2));
    p.drawRect(QRectF(w * 0.05, h * 0.08, w * 0.9, h * 0.84));
    Cabinet(p, box);
    // Only index 1 gets 1.5 m; any other index, out-of-range ones included, gets 3 m.
    const QString side = index == 1 ? QStringLiteral(">= 1.5 m") : QStringLiteral(">= 3 m");
    Dimension(p, QPointF(box.left(), box.center().y()), QPointF(w * 0.05, box.center().y()), side);
    Dimension(p, QPointF(box.right(), box.center().y()), QPointF(w * 0.95, box.center().y()), side);
    Dimension(p, QPointF(box.center().x(), box.top()), QPointF(box.center().x(), h * 0.08), side);
    Dimension(p, QPointF(box.center().x(), box.bottom()), QPointF(box.center().x(), h * 0.92), side);
    return pm;
}

// The pictures of the plot tool bars, drawn in code: one per button kind and state.
#include "correction/plots/PlotImages.h"

#include "controls/ControlStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace PlotImages {

namespace {

// Colour constants are written as BGR values and converted through ControlStyle.
QColor bgr(quint32 c)
{
    return ControlStyle::bgrColour(c);
}

// Fills a triangle with its point at tip, its base `size` back along dir, and its half-width
// 0.6·size across; dir is used as given, without normalising.
void arrowHead(QPainter& p, QPointF tip, QPointF dir, double size)
{
    const QPointF n(-dir.y(), dir.x());
    QPolygonF tri;
    tri << tip << tip - dir * size + n * size * 0.6 << tip - dir * size - n * size * 0.6;
    p.drawPolygon(tri);
}

} // namespace

// Draws in design units scaled by `scale`: a 22×22 button at scale 1.5 becomes a 33×33 pixmap.
QPixmap Picture(Kind kind, int state, double scale)
{
    const bool frame = kind == Kind::LimitFrame;
    const bool plotType = kind == Kind::PlotType;
    const QSizeF design = frame ? QSizeF(51, 22) : plotType ? QSizeF(174, 22) : QSizeF(22, 22);
    QPixmap pm(QSize(int(std::lround(design.width() * scale)), int(std::lround(design.height() * scale))));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(scale, scale);

    // The limit frame is disabled in states 3 and 4 and has no lit state; the other kinds are
    // disabled only in state 2.
    const bool disabled = frame ? (state == 3 || state == 4) : state == 2;
    const bool lit = !frame && state == 1;
    const QColor border = disabled ? bgr(0x606060) : lit ? bgr(0x1CA0FA) : bgr(0x848182);
    const QColor face = bgr(0x303030);
    const QColor ink = disabled ? bgr(0x707070) : lit ? bgr(0x1CA0FA) : bgr(0xE0E0E0);

    // The half-pixel inset puts the 1-unit border on pixel centres so it stays inside the picture.
    const QRectF body(0.5, 0.5, design.width() - 1, design.height() - 1);
    p.setPen(QPen(border, lit ? 1.6 : 1.0));
    // The limit frame gets its own blue face instead of the grey button face.
    p.setBrush(frame ? QColor(46, 69, 101) : face);
    p.drawRoundedRect(body, 3, 3);

    QFont f = ControlStyle::font(6.5, true);
    f.setPointSizeF(6.5);
    p.setFont(f);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Log:
        p.drawText(body, Qt::AlignCenter, "LOG");
        break;
    case Kind::Lin:
        p.drawText(body, Qt::AlignCenter, "LIN");
        break;
    case Kind::ToOriginal:
        p.drawRect(QRectF(6, 6, 10, 10));
        p.drawLine(QPointF(4, 11), QPointF(18, 11));
        break;
    case Kind::Zoom:
    case Kind::ZoomIn:
    case Kind::ZoomOut:
        p.drawEllipse(QPointF(9.5, 9.5), 5, 5);
        p.drawLine(QPointF(13, 13), QPointF(18, 18));
        if (kind != Kind::Zoom)
            p.drawLine(QPointF(7, 9.5), QPointF(12, 9.5));
        if (kind == Kind::ZoomIn)
            p.drawLine(QPointF(9.5, 7), QPointF(9.5, 12));
        break;
    case Kind::Undo:
    case Kind::Redo: {
        const bool undo = kind == Kind::Undo;
        QPainterPath path;
        path.moveTo(undo ? 16 : 6, 16);
        path.cubicTo(undo ? 18 : 4, 8, undo ? 10 : 12, 5, undo ? 6 : 16, 8);
        p.drawPath(path);
        p.setBrush(ink);
        arrowHead(p, QPointF(undo ? 5 : 17, 8.5), QPointF(undo ? -0.8 : 0.8, 0.6), 3.5);
        break;
    }
    case Kind::Adapt:
        p.drawLine(QPointF(5, 8), QPointF(5, 5));
        p.drawLine(QPointF(5, 5), QPointF(8, 5));
        p.drawLine(QPointF(17, 14), QPointF(17, 17));
        p.drawLine(QPointF(17, 17), QPointF(14, 17));
        p.drawLine(QPointF(14, 5), QPointF(17, 5));
        p.drawLine(QPointF(17, 5), QPointF(17, 8));
        p.drawLine(QPointF(5, 14), QPointF(5, 17));
        p.drawLine(QPointF(5, 17), QPointF(8, 17));
        break;
    case Kind::ShiftY:
    case Kind::ShiftX: {
        const bool x = kind == Kind::ShiftX;
        const QPointF a = x ? QPointF(4, 11) : QPointF(11, 4);
        const QPointF b = x ? QPointF(18, 11) : QPointF(11, 18);
        p.drawLine(a, b);
        p.setBrush(ink);
        arrowHead(p, a, x ? QPointF(-1, 0) : QPointF(0, -1), 3.5);
        arrowHead(p, b, x ? QPointF(1, 0) : QPointF(0, 1), 3.5);
        break;
    }
    // An enabled frame is blank; the disabled ones print their fixed bound.
    case Kind::LimitFrame:
        if (disabled) {
            p.setPen(bgr(0x909090));
            p.drawText(body, Qt::AlignCenter, state == 3 ? "-180" : "180");
        }
        break;
    // Only the drop-down triangle near the right end is drawn; the menu text is not part of the
    // picture.
    case Kind::PlotType: {
        p.setBrush(bgr(0xA0A0A0));
        p.setPen(Qt::NoPen);
        QPolygonF tri;
        tri << QPointF(160, 8) << QPointF(168, 8) << QPointF(164, 14);
        p.drawPolygon(tri);
        break;
    }
    }
    return pm;
}

void PaintCheck(QPainter& p, const QRectF& box, bool checked)
{
    // Drawn on the 13-pixel grid of the picture and stretched with it, with crisp edges as a
    // picture has.
    const double u = box.width() / 13.0;
    // save/restore hands the painter back with its antialiasing and pen unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(box.toAlignedRect(), ControlStyle::bgrColour(checked ? 0x0080FF : 0x808080));
    if (checked) {
        // For a 26-pixel box, u = 2 and the pen is round(3.2) = 3 pixels; it is never thinner than
        // 1.
        p.setPen(
            QPen(Qt::black, std::max(1.0, std::round(1.6 * u)), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const QPointF tick[3] = {box.topLeft() + QPointF(3 * u, 6.5 * u),
                                 box.topLeft() + QPointF(5.5 * u, 9 * u),
                                 box.topLeft() + QPointF(10 * u, 3.5 * u)};
        p.drawPolyline(tick, 3);
    }
    p.restore();
}

} // namespace PlotImages

// Colours, layout units, fonts, pointers and caption text shared by the program's own controls.
#include "controls/ControlStyle.h"

#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ControlStyle {

namespace {
// Stays 1.0 until `setScreenScale` stores a usable factor.
double g_screenScale = 1.0;
}

QColor bgrColour(quint32 bgr)
{
    // Red is taken from the low byte. For example, 0x836352 gives QColor(0x52, 0x63, 0x83).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 toBgr(const QColor& c)
{
    // This is the inverse of `bgrColour`; alpha is dropped.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

double screenScale()
{
    return g_screenScale;
}

void setScreenScale(double scale)
{
    // A factor from a broken screen query must not collapse every control to nothing.
    g_screenScale = (std::isfinite(scale) && scale > 0.1) ? scale : 1.0;
}

// 15 units make a pixel at scale 1, so 1440 units are 96 px. For example, 285 units are
// lround(19.0) = 19 px, and at scale 1.5 they are 28.5, which `lround` rounds up to 29.
int px(double units)
{
    return int(std::lround(units * g_screenScale / 15.0));
}

double units(int pixels)
{
    // No rounding is done, so `px(units(n))` gives back n.
    return pixels * 15.0 / g_screenScale;
}

QRect rect(double left, double top, double width, double height)
{
    // Each value is rounded on its own, so a rect's right edge can differ by a pixel from px(left
    // + width).
    return QRect(px(left), px(top), px(width), px(height));
}

QFont font(const QString& family, double pointSize, bool bold)
{
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    // The size grows with the screen scale but never falls below 1 point.
    f.setPointSizeF(std::max(1.0, pointSize * g_screenScale));
    f.setBold(bold);
    return f;
}

QFont font(double pointSize, bool bold)
{
    return font(QString::fromLatin1(FontFamily), pointSize, bold);
}

// Any code other than 11, 13 and 99 gives the arrow.
QCursor pointer(int code)
{
    switch (code) {
    case 11:
        return QCursor(Qt::WaitCursor);
    case 13:
        return QCursor(Qt::BusyCursor);
    case 99:
        return QCursor(Qt::PointingHandCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// A single "&" is dropped, a trailing "&" included, and "&&" becomes one "&". For example, "Save
// && &Exit" shows as "Save & Exit".
QString shownText(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

void drawRoundBody(QPainter& p, const QRect& r, quint32 fill, quint32 border)
{
    // Rects of a pixel or less in either direction draw nothing.
    if (r.width() <= 1 || r.height() <= 1)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the one-pixel pen on pixel centres. The radius is a quarter of the
    // shorter side; for example, 100×20 gives a 99×19 body and a radius of 4.75.
    const QRectF body = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(body.width(), body.height()) / 4.0;
    p.setPen(QPen(bgrColour(border), 1.0));
    p.setBrush(bgrColour(fill));
    p.drawRoundedRect(body, radius, radius);
    p.restore();
}

} // namespace ControlStyle

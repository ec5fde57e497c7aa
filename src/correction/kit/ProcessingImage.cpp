// The wizard's busy image: a ring of segments with one lit segment that moves round it.
#include "correction/kit/ProcessingImage.h"

#include "controls/ControlStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

ProcessingImage::ProcessingImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProcessingImage::showPicture(int index)
{
    picture_ = index >= 0 && index <= FrameCount ? index : 0;
    // The engine's thread may keep the event loop busy; the frame is shown now.
    repaint();
}

void ProcessingImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawProcessingPicture(p, std::min(width(), height()), picture_);
}

void DrawProcessingPicture(QPainter& painter, int side, int index)
{
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double c = side / 2.0;
    const double outer = side * 0.46, inner = side * 0.25;
    const double step = 360.0 / ProcessingImage::FrameCount;
    const double gap = 9.0; // degrees left free between two segments
    const QColor lit = ControlStyle::bgrColour(ControlStyle::LitFill);
    const QColor dim = ControlStyle::bgrColour(ControlStyle::UnlitFill);
    const QRectF outerBox(c - outer, c - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(c - inner, c - inner, 2 * inner, 2 * inner);
    for (int s = 0; s < ProcessingImage::FrameCount; ++s) {
        // Segment 0 stands at twelve o'clock; the lit one moves clockwise.
        const double start = 90.0 - s * step - step / 2 + gap / 2;
        const double sweep = step - gap;
        QPainterPath path;
        path.arcMoveTo(outerBox, start);
        path.arcTo(outerBox, start, sweep);
        path.arcTo(innerBox, start + sweep, -sweep);
        path.closeSubpath();
        // How many frames ago the lit segment passed here: 0 lit, 1 and 2 fading, else dim.
        const int age = index > 0
                            ? (index - 1 - s + ProcessingImage::FrameCount) % ProcessingImage::FrameCount
                            : ProcessingImage::FrameCount;
        QColor colour = dim;
        if (age < 3) {
            const double mix = 1.0 - age / 3.0;
            colour = QColor::fromRgbF(float(dim.redF() + (lit.redF() - dim.redF()) * mix),
                                      float(dim.greenF() + (lit.greenF() - dim.greenF()) * mix),
                                      float(dim.blueF() + (lit.blueF() - dim.blueF()) * mix));
        }
        painter.fillPath(path, colour);
    }
    painter.restore();
}

// The calculation plot's drag handles.
#include "correction/plots/DragMarkers.h"

#include "controls/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace DragMarkers {

// Buttons are ORed into bits, e.g. left and middle held gives 5.
int ButtonCode(Qt::MouseButtons b)
{
    int code = 0;
    if (b & Qt::LeftButton)
        code |= 1;
    if (b & Qt::RightButton)
        code |= 2;
    if (b & Qt::MiddleButton)
        code |= 4;
    return code;
}

int ShiftCode(Qt::KeyboardModifiers m)
{
    int code = 0;
    if (m & Qt::ShiftModifier)
        code |= 1;
    if (m & Qt::ControlModifier)
        code |= 2;
    if (m & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace DragMarkers

namespace {
// On a release, buttons() no longer holds the button let go, so its button() is added to keep it
// in the reported code.
int Buttons(const QMouseEvent* e)
{
    return DragMarkers::ButtonCode(e->buttons() | e->button());
}
} // namespace

UCverticalLine::UCverticalLine(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(px(240), px(4800));
}

int UCverticalLine::gripTop() const
{
    // The default grip top is a tenth of the height, e.g. 40 on a 400 pixel line.
    const int top = int(height() * 0.1);
    if (!over_ || !over_->isVisible())
        return top;
    // The covering widget's rectangle in this line's coordinates, found through global positions
    // since it need not share a parent.
    const QRect over(mapFromGlobal(over_->mapToGlobal(QPoint(0, 0))), over_->size());
    // A cover that misses the grip's band, from top to top plus px(120), horizontally or
    // vertically, leaves the grip at its default place.
    if (over.right() < 0 || over.left() >= width() || over.bottom() < top || over.top() > top + px(120))
        return top;
    // On a plot too low for it below the cover, the grip keeps to the line's lower end.
    return std::max(top, std::min(over.bottom() + 1 + px(60), height() - std::max(1, px(120))));
}

QRect UCverticalLine::gripRect() const
{
    // The grip spans the full width; its height is at least one pixel even when px(120) rounds to
    // zero.
    return QRect(0, gripTop(), width(), std::max(1, px(120)));
}

void UCverticalLine::setLineColour(quint32 bgr)
{
    // Repaints only when the colour really changes.
    if (lineColour_ != bgr) {
        lineColour_ = bgr;
        update();
    }
}

void UCverticalLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int cx = width() / 2;
    p.setPen(bgrColour(lineColour_));
    p.drawLine(cx, 0, cx, height());
    // The grip: a yellow double-headed arrow with an amber outline.
    const QRect g = gripRect();
    // hh is half the grip height, at least 2: each arrow head is hh wide and the shaft between
    // them is hh tall.
    const int my = g.center().y(), hh = std::max(2, g.height() / 2);
    QPolygon arrow;
    arrow << QPoint(g.left(), my) << QPoint(g.left() + hh, g.top()) << QPoint(g.left() + hh, my - hh / 2)
          << QPoint(g.right() - hh, my - hh / 2) << QPoint(g.right() - hh, g.top()) << QPoint(g.right(), my)
          << QPoint(g.right() - hh, g.bottom()) << QPoint(g.right() - hh, my + hh / 2)
          << QPoint(g.left() + hh, my + hh / 2) << QPoint(g.left() + hh, g.bottom());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(bgrColour(0x0099C6));
    p.setBrush(bgrColour(0x00F2FF));
    p.drawPolygon(arrow);
}

void UCverticalLine::mousePressEvent(QMouseEvent* e)
{
    // A press outside the grip is ignored, so Qt passes it on to the widget underneath.
    if (!gripRect().contains(e->position().toPoint())) {
        e->ignore();
        return;
    }
    // Only a press on the grip sets held_, so moves and a release without one report nothing.
    held_ = true;
    emit mMouseDown(Buttons(e), DragMarkers::ShiftCode(e->modifiers()), float(e->position().x()),
                    float(e->position().y()));
}

void UCverticalLine::mouseMoveEvent(QMouseEvent* e)
{
    if (held_)
        emit mMouseMove(Buttons(e), DragMarkers::ShiftCode(e->modifiers()), float(e->position().x()),
                        float(e->position().y()));
}

void UCverticalLine::mouseReleaseEvent(QMouseEvent* e)
{
    if (!held_)
        return;
    held_ = false;
    emit mMouseUp(Buttons(e), DragMarkers::ShiftCode(e->modifiers()), float(e->position().x()),
                  float(e->position().y()));
}

UCCursor::UCCursor(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Click focus lets a press take the keyboard focus, which is what makes LostFocus fire later.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(ControlStyle::pointer(99));
    resize(px(135), px(135));
}

void UCCursor::FillColor(int indexColor)
{
    // Every index other than 1 is taken as the normal look.
    const int look = indexColor == 1 ? 1 : 0;
    if (look_ != look) {
        look_ = look;
        update();
    }
    // The side is px(135) in both directions; it is reset only when the size differs.
    const int side = px(135);
    if (width() != side || height() != side)
        resize(side, side);
}

void UCCursor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A half pixel inset keeps the antialiased outline inside the widget's rectangle.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPolygonF diamond;
    diamond << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.center().y())
            << QPointF(r.center().x(), r.bottom()) << QPointF(r.left(), r.center().y());
    p.setPen(bgrColour(0x1CA0FA));
    // Highlighted fills with the outline colour, normal with black.
    p.setBrush(look_ == 1 ? QBrush(bgrColour(0x1CA0FA)) : QBrush(Qt::black));
    p.drawPolygon(diamond);
}

void UCCursor::mousePressEvent(QMouseEvent* e)
{
    held_ = true;
    setFocus(Qt::MouseFocusReason);
    // A press highlights the cursor; it stays highlighted until FillColor sets it back.
    if (look_ != 1) {
        look_ = 1;
        update();
    }
    emit mMouseDown(Buttons(e), DragMarkers::ShiftCode(e->modifiers()), float(e->position().x()),
                    float(e->position().y()));
}

void UCCursor::mouseMoveEvent(QMouseEvent* e)
{
    if (held_)
        emit mMouseMove(Buttons(e), DragMarkers::ShiftCode(e->modifiers()), float(e->position().x()),
                        float(e->position().y()));
}

void UCCursor::mouseReleaseEvent(QMouseEvent* e)
{
    if (!held_)
        return;
    held_ = false;
    emit mMouseUp(Buttons(e), DragMarkers::ShiftCode(e->modifiers()), float(e->position().x()),
                  float(e->position().y()));
}

void UCCursor::focusOutEvent(QFocusEvent* e)
{
    // The base handler runs first, then the signal tells the plot.
    QWidget::focusOutEvent(e);
    emit LostFocus();
}

// A control face with one click part: a left click inside it, or Space/Enter while it has focus.
#include "controls/ClickFace.h"

#include "controls/ControlStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ClickFace::ClickFace(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

bool ClickFace::clicksOnKey(const QKeyEvent& event) const
{
    return event.key() == Qt::Key_Space || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

void ClickFace::paintFocus(QPainter& p, const QRect& body) const
{
    if (!focusFrameShown())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ControlStyle::bgrColour(0xFFFFFF), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(body.adjusted(2, 2, -3, -3));
    p.restore();
}

void ClickFace::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton && clickArea().contains(event->position().toPoint());
    event->accept();
}

void ClickFace::mouseReleaseEvent(QMouseEvent* event)
{
    // Like any button: the click counts only when released where it was pressed.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && event->button() == Qt::LeftButton && clickArea().contains(event->position().toPoint()))
        userClick();
    event->accept();
}

void ClickFace::keyPressEvent(QKeyEvent* event)
{
    if (clicksOnKey(*event)) {
        if (!event->isAutoRepeat())
            userClick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClickFace::focusInEvent(QFocusEvent* event)
{
    // A window coming back to the front gives the focus back as it was, frame or none.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void ClickFace::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

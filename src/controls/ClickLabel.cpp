// A label that reports clicks, presses, releases and double clicks.
#include "controls/ClickLabel.h"

#include <QMouseEvent>

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    // `pressed` fires first, whether the label keeps the event or passes it on to its parent.
    emit pressed();
    if (keepsMouse_)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    emit released();
    if (keepsMouse_)
        event->accept();
    else
        QLabel::mouseReleaseEvent(event);
    // `released` always fires, but `clicked` only when the release lands inside the label's own
    // rect, even if the event went on to the parent.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (keepsMouse_)
        event->accept();
    else
        QLabel::mouseDoubleClickEvent(event);
    // `doubleClicked` fires in both modes, after the event is accepted or passed on.
    emit doubleClicked();
}

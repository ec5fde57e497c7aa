// The character code a typed key carries for the numeric boxes' key filters.
#include "controls/KeyAscii.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace KeyAscii {

int of(const QKeyEvent& event)
{
    // The platform's standard Copy, Paste, Cut and Undo shortcuts are tested before the raw key,
    // so they give the editing codes in whatever key combination the platform uses.
    if (event.matches(QKeySequence::Copy))
        return Copy;
    if (event.matches(QKeySequence::Paste))
        return Paste;
    if (event.matches(QKeySequence::Cut))
        return Cut;
    if (event.matches(QKeySequence::Undo))
        return Undo;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Enter;
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Escape:
        return Escape;
    default:
        break;
    }
    // Only one typed character without Ctrl or Meta gives a code. A non-ASCII letter such as é
    // returns its UTF-16 value 233. Control characters below 32 and 127 give -1.
    const QString text = event.text();
    if (text.size() != 1 || event.modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier))
        return -1;
    const char16_t c = text.at(0).unicode();
    if (c < 32 || c == 127)
        return -1;
    return int(c);
}

} // namespace KeyAscii

// The borderless black text box inside the numeric controls' rounded frame, and fitting a text
// box's font to the values it holds.
#pragma once

#include <QRect>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace FieldEdit {

// A centred, frameless text box with the design text "<-70" at `geometry`.
QLineEdit* make(QWidget* parent, const QRect& geometry);
// Text colour &HBBGGRR, in every state of the box, on its black background.
void setTextColour(QLineEdit& edit, quint32 colour);
quint32 textColour(const QLineEdit& edit);

// The pixels a text box gives its line of text: its contents as its style (or style sheet) lays
// them out, less its text margins and the box's own inner margin on each side.
int textRoom(const QLineEdit& edit);
// True when the box draws `text` whole in its present font, without scrolling it.
bool showsWhole(const QLineEdit& edit, const QString& text);
// Gives a centred box's text the whole width of its contents: the box's own inner margin (room
// for the cursor beside a text aligned to one side) is taken back by negative text margins.
void useWholeWidth(QLineEdit& edit);
// A box's layout width is set in layout units for the design's narrow face; the face found here
// may be wider. Lowers the box's font in quarter points, down to two thirds of its size at most,
// until every text of `widest` shows whole with a pixel to spare on each side. Returns whether
// they all do.
bool fitFont(QLineEdit& edit, const QStringList& widest);

} // namespace FieldEdit

// The borderless black text box inside the numeric controls' rounded frame.
#pragma once

#include <QRect>

class QLineEdit;
class QWidget;

namespace FieldEdit {

// A centred, frameless text box with the design text "<-70" at `geometry`.
QLineEdit* make(QWidget* parent, const QRect& geometry);
// Text colour &HBBGGRR, in every state of the box, on its black background.
void setTextColour(QLineEdit& edit, quint32 colour);
quint32 textColour(const QLineEdit& edit);

} // namespace FieldEdit

// Shared look of the settings, backup, restore and password windows: dark panels, captions,
// value fields and the lit/unlit toggle buttons.
#pragma once

#include <QString>

class QLabel;
class QWidget;
class UCButton;

namespace AdminLook {

// A dark panel background for a window or frame.
void DarkPanel(QWidget* w);
// A caption (grey, bold) or a value field (white on black) at a place in layout units.
QLabel* Caption(QWidget* parent, const QString& text, double left, double top, double width,
                double height = 285);
QLabel* Value(QWidget* parent, const QString& text, double left, double top, double width,
              double height = 285);
// A flat button of the control kit at a place in layout units.
UCButton* Button(QWidget* parent, const QString& caption, double left, double top, double width,
                 double height = 345, const QString& toolTip = QString());
// Lit (1) or unlit (0), keeping the caption.
void Light(UCButton* button, bool lit);

} // namespace AdminLook

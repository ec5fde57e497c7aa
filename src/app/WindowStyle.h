// Small builders that give the main window and its dialogs the control kit's colours, font and layout units.
#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace WindowStyle {

// The design font of the windows, in points before the screen scale.
inline constexpr const char* FontFamily = "MS Sans Serif";

// Dark panel background and light text for a window or dialog.
void StylePanel(QWidget& w);
// A label at a place in layout units (1/1440 inch).
QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width, double height,
              double pointSize = 8.25, bool bold = false);
QPushButton* Button(QWidget* parent, const QString& text, double left, double top, double width,
                    double height);
QRadioButton* Option(QWidget* parent, const QString& text, double left, double top, double width,
                     double height);
// "#rrggbb" of a colour kept as &HBBGGRR.
QString Css(quint32 bgr);

} // namespace WindowStyle

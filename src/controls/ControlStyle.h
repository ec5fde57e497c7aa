// Colours, layout units, fonts, pointers and caption text shared by the program's own controls.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace ControlStyle {

// Colours are kept as the program stores them, &HBBGGRR (red in the low byte).
inline constexpr quint32 LitFill = 0x1CA0FA;     // lit button fill and border
inline constexpr quint32 UnlitFill = 0x646464;   // unlit button fill
inline constexpr quint32 UnlitBorder = 0x836352; // unlit button border
inline constexpr quint32 PanelBack = 0x141414;   // background of the windows' panels
inline constexpr quint32 FieldBorder = 0x848182; // border of the black input fields
inline constexpr quint32 DisabledText = 0x808080;
inline constexpr quint32 LightGrey = 0xC0C0C0;

QColor bgrColour(quint32 bgr);
quint32 toBgr(const QColor& c);

// The screen scale factor the start-up computes; every layout unit is multiplied by it.
double screenScale();
void setScreenScale(double scale);

// Layout units (1/1440 inch, 15 to a pixel at 96 dpi, times the screen scale) to pixels and back.
int px(double units);
double units(int pixels);
QRect rect(double left, double top, double width, double height);

// The face of every control and dialog text: narrow, with Arial-like metrics, so that captions
// fit the layouts (a plain sans face stands in where it is not installed).
inline constexpr const char* FontFamily = "Liberation Sans";

// A font of the program's design (the named family where installed, else a plain sans face),
// its size scaled with the screen.
QFont font(const QString& family, double pointSize, bool bold);
// The same in FontFamily.
QFont font(double pointSize, bool bold);

// Pointer codes of the program: 0 arrow, 11 busy, 13 arrow with busy mark, 99 pointing hand.
QCursor pointer(int code);

// A caption as a label shows it: "&&" is one ampersand, a single "&" marks an access key and is
// not drawn.
QString shownText(const QString& caption);

// The rounded body every control draws: a solid fill with a one-pixel border.
void drawRoundBody(QPainter& p, const QRect& r, quint32 fill, quint32 border);

} // namespace ControlStyle

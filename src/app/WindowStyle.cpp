// Builders for labels, buttons and options in the control kit's look.
#include "app/WindowStyle.h"

#include "controls/ControlStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace WindowStyle {

// Returns the colour as `QColor::name()` gives it. For example, `LitFill` 0x1CA0FA goes through
// `bgrColour` as red 0xFA, green 0xA0 and blue 0x1C, and comes back as "#faa01c".
QString Css(quint32 bgr)
{
    return ControlStyle::bgrColour(bgr).name();
}

void StylePanel(QWidget& w)
{
    // Without auto-fill the palette's Window colour would not be painted, and the panel would show
    // whatever is behind it.
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    pal.setColor(QPalette::WindowText, ControlStyle::bgrColour(ControlStyle::LightGrey));
    w.setPalette(pal);
    // The font is 8.25 points in `FontFamily`, and `ControlStyle::font` multiplies that size by
    // the screen scale.
    w.setFont(ControlStyle::font(QString::fromLatin1(FontFamily), 8.25, false));
}

QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width, double height,
              double pointSize, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(ControlStyle::rect(left, top, width, height));
    label->setFont(ControlStyle::font(QString::fromLatin1(FontFamily), pointSize, bold));
    // The text colour is set through a style sheet, not the palette, so it holds even where a
    // parent's style sheet would override a palette colour.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Css(ControlStyle::LightGrey)));
    return label;
}

QPushButton* Button(QWidget* parent, const QString& text, double left, double top, double width,
                    double height)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(ControlStyle::rect(left, top, width, height));
    button->setFont(ControlStyle::font(QString::fromLatin1(FontFamily), 8.25, true));
    // Pointer code 99 is the pointing hand in `ControlStyle::pointer`.
    button->setCursor(ControlStyle::pointer(99));
    // The lit fill is the resting face. Pressing swaps in the unlit fill for as long as the button
    // is held down.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; border: 1px solid %2;"
                       " border-radius: 4px; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(Css(ControlStyle::LitFill), Css(ControlStyle::UnlitBorder), Css(ControlStyle::UnlitFill)));
    return button;
}

QRadioButton* Option(QWidget* parent, const QString& text, double left, double top, double width,
                     double height)
{
    auto* option = new QRadioButton(text, parent);
    option->setGeometry(ControlStyle::rect(left, top, width, height));
    option->setFont(ControlStyle::font(QString::fromLatin1(FontFamily), 8.25, true));
    // The indicator's side follows the screen scale but never drops below 8 px. At scale 1,
    // px(165) is lround(11.0), so 11 px; the radius d/2+1 is then 6, which turns the square into a
    // circle.
    const int d = std::max(8, ControlStyle::px(165));
    option->setStyleSheet(
        QStringLiteral("QRadioButton { color: %1; }"
                       "QRadioButton::indicator { width: %2px; height: %2px; border-radius: %3px;"
                       " border: 1px solid %1; background: black; }"
                       "QRadioButton::indicator:checked { background: %4; }")
            .arg(Css(ControlStyle::LightGrey))
            .arg(d)
            .arg(d / 2 + 1)
            .arg(Css(ControlStyle::LitFill)));
    return option;
}

} // namespace WindowStyle

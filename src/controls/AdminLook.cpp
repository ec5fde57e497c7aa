// Shared look of the admin windows.
#include "controls/AdminLook.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"

#include <QLabel>

namespace AdminLook {

// Window is set to `PanelBack` and text to `LightGrey`. Auto-fill makes the Window colour actually
// get painted behind the children.
void DarkPanel(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    pal.setColor(QPalette::WindowText, ControlStyle::bgrColour(ControlStyle::LightGrey));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The caption sets only the text colour and does no fill, so the panel behind it shows through.
QLabel* Caption(QWidget* parent, const QString& text, double left, double top, double width, double height)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(ControlStyle::rect(left, top, width, height));
    label->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, true));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ControlStyle::bgrColour(ControlStyle::LightGrey));
    label->setPalette(pal);
    return label;
}

// Unlike `Caption`, the value field paints its own black background. Its indent of px(60), 4 px at
// scale 1, keeps the text off the left edge.
QLabel* Value(QWidget* parent, const QString& text, double left, double top, double width, double height)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(ControlStyle::rect(left, top, width, height));
    label->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, false));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255));
    pal.setColor(QPalette::Window, QColor(0, 0, 0));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    label->setIndent(ControlStyle::px(60));
    return label;
}

// The geometry is set in pixels, while `Initialize` receives the same height and width in layout
// units as floats.
UCButton* Button(QWidget* parent, const QString& caption, double left, double top, double width,
                 double height, const QString& toolTip)
{
    auto* button = new UCButton(parent);
    button->setGeometry(ControlStyle::rect(left, top, width, height));
    button->Initialize(caption, 8, toolTip, 0, ControlStyle::PanelBack, 0x000000, true,
                       static_cast<float>(height), static_cast<float>(width));
    return button;
}

// `eStatus` is called only when the state actually changes, and it is passed the button's own
// caption so the text stays. Repeating the same state does nothing.
void Light(UCButton* button, bool lit)
{
    if (button->status() != (lit ? 1 : 0))
        button->eStatus(lit ? 1 : 0, button->caption());
}

} // namespace AdminLook

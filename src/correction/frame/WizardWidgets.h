// The wizard's plain labels and buttons, placed in twips: one home for the pages and panels the
// frame builds.
#pragma once

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"

#include <QLabel>

namespace WizardWidgets {

// The label gets an 8-point font and its text colour through the palette's WindowText role,
// converted from the BGR value by ControlStyle::bgrColour. Position and size are in layout units
// and turned into pixels by ControlStyle::rect.
inline QLabel* MakeLabel(QWidget* parent, const QString& text, double left, double top, double width,
                         double height = 255, quint32 colour = 0xC0C0C0, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setFont(ControlStyle::font(8, bold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ControlStyle::bgrColour(colour));
    l->setPalette(p);
    l->setGeometry(ControlStyle::rect(left, top, width, height));
    return l;
}

// The back colour passed to UCButton::Initialize in MakeButton; PanelWidgets::Button writes the
// same number inline, so the two builders only match while both stay equal.
constexpr quint32 ButtonBack = 1315860;

// The button is not placed here: callers move it, for example with Place.
inline UCButton* MakeButton(QWidget* parent, const QString& caption, const QString& tip, float width,
                            float height = 345)
{
    auto* b = new UCButton(parent);
    b->Initialize(caption, 8, tip, 0, ButtonBack, 0, true, height, width);
    return b;
}

// Only the position changes; the size is left as it was.
inline void Place(QWidget* w, double left, double top)
{
    w->move(ControlStyle::px(left), ControlStyle::px(top));
}

} // namespace WizardWidgets

// The wizard's plain text label, placed in twips: one home for the pages and panels the frame builds.
#pragma once

#include "controls/ControlStyle.h"

#include <QLabel>

namespace WizardWidgets {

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

} // namespace WizardWidgets

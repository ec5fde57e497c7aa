// The borderless black text box inside the numeric controls' rounded frame.
#include "controls/FieldEdit.h"

#include "controls/ControlStyle.h"

#include <QLineEdit>

namespace FieldEdit {

QLineEdit* make(QWidget* parent, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(ControlStyle::font(8.25, false));
    edit->setText(QStringLiteral("<-70"));
    edit->setGeometry(geometry);
    return edit;
}

void setTextColour(QLineEdit& edit, quint32 colour)
{
    QPalette pal = edit.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, ControlStyle::bgrColour(colour));
        pal.setColor(group, QPalette::Base, Qt::black);
        pal.setColor(group, QPalette::Window, Qt::black);
    }
    edit.setPalette(pal);
}

quint32 textColour(const QLineEdit& edit)
{
    return ControlStyle::toBgr(edit.palette().color(QPalette::Active, QPalette::Text));
}

} // namespace FieldEdit

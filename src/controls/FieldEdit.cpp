// The borderless black text box inside the numeric controls' rounded frame, and fitting a text
// box's font to the values it holds.
#include "controls/FieldEdit.h"

#include "controls/ControlStyle.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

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

namespace {

// QLineEdit keeps this many pixels clear on each side of its line of text, inside its contents
// and text margins (a constant of the widget, not a style metric).
constexpr int InnerMargin = 2;

} // namespace

int textRoom(const QLineEdit& edit)
{
    // The option QLineEdit lays its contents out with.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    return contents.width() - 2 * InnerMargin;
}

bool showsWhole(const QLineEdit& edit, const QString& text)
{
    // The box scrolls its text unless the text's rounded advance and one pixel for the cursor fit
    // its room.
    return qRound(QFontMetricsF(edit.font()).horizontalAdvance(text)) + 1 <= textRoom(edit);
}

void useWholeWidth(QLineEdit& edit)
{
    const QMargins m = edit.textMargins();
    edit.setTextMargins(-InnerMargin, m.top(), -InnerMargin, m.bottom());
}

bool fitFont(QLineEdit& edit, const QStringList& widest)
{
    edit.ensurePolished();
    // A fitted text keeps a pixel clear of the box's edge on each side.
    const auto allWhole = [&] {
        const QFontMetricsF fm(edit.font());
        const int room = textRoom(edit) - 2;
        return std::all_of(widest.begin(), widest.end(),
                           [&](const QString& t) { return qRound(fm.horizontalAdvance(t)) + 1 <= room; });
    };
    QFont font = edit.font();
    const double design = font.pointSizeF(); // not positive for a font sized in pixels: kept as it is
    for (double size = design - 0.25; design > 0 && size >= design * 2.0 / 3.0 && !allWhole(); size -= 0.25) {
        font.setPointSizeF(size);
        edit.setFont(font);
    }
    return allWhole();
}

} // namespace FieldEdit

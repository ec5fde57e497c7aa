// Option checks, typed number boxes and the helpers the wizard's parameter panels share.
#include "correction/kit/PanelWidgets.h"

#include "controls/ClickLabel.h"
#include "controls/ControlStyle.h"
#include "controls/FieldEdit.h"
#include "controls/KeyAscii.h"
#include "controls/UCButton.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "correction/plots/PlotImages.h"
#include "platform/Dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace PanelWidgets {

// The height is fixed at 255 units. The colour goes through SetColour, so it is a BGR value like
// every other colour here.
QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width, quint32 colour,
              bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setFont(ControlStyle::font(8, bold));
    SetColour(*l, colour);
    l->setGeometry(ControlStyle::rect(left, top, width, 255));
    return l;
}

// This is the same Initialize call as WizardWidgets::MakeButton, with the height fixed at 345
// units, and the button is then moved into place.
UCButton* Button(QWidget* parent, const QString& caption, const QString& tip, double left, double top,
                 double width)
{
    auto* b = new UCButton(parent);
    b->Initialize(caption, 8, tip, 0, 1315860, 0, true, 345, static_cast<float>(width));
    b->move(ControlStyle::px(left), ControlStyle::px(top));
    return b;
}

void SetColour(QLabel& label, quint32 bgr)
{
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, ControlStyle::bgrColour(bgr));
    label.setPalette(p);
}

// The palette colour is packed with red in the low byte, green in bits 8–15 and blue in bits
// 16–23. For example, red 1, green 2 and blue 3 give 0x030201.
quint32 Colour(const QLabel& label)
{
    const QColor c = label.palette().color(QPalette::WindowText);
    return static_cast<quint32>(c.red()) | static_cast<quint32>(c.green()) << 8 |
           static_cast<quint32>(c.blue()) << 16;
}

QString Number(double value)
{
    return QString::fromStdString(NumberText::FormatNumber(value));
}

std::optional<double> Read(const QString& text)
{
    return NumberText::ParseNumber(text.toStdString());
}

// std::nearbyint follows the current rounding mode, which by default rounds halves to even.
// Example: Round(0.125, 2) scales to 12.5, which rounds to 12 and gives 0.12. A negative decimals
// value rounds to tens, hundreds and so on.
double Round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

// When all is true the question asks about every item; otherwise it asks only about the selected
// one.
bool ConfirmRemove(bool all)
{
    const QString text = all ? QStringLiteral("Remove all items?") : QStringLiteral("Remove selected item?");
    return Dialogs::message(text, QStringLiteral("REMOVE"), Dialogs::Buttons::YesNo,
                            Dialogs::Icon::Question) == Dialogs::Answer::Yes;
}

// The text is always "Wrong Value" and the caller's title becomes the box title. An icon shows
// only when warning is set.
void WrongValue(const QString& title, bool warning)
{
    Dialogs::message(QStringLiteral("Wrong Value"), title, Dialogs::Buttons::Ok,
                     warning ? Dialogs::Icon::Warning : Dialogs::Icon::None);
}

// The pixmap is 195 units square and filled transparent first, so only the painted check shows
// over the panel.
QPixmap CheckPicture(bool checked)
{
    const int side = ControlStyle::px(195);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    PlotImages::PaintCheck(p, QRectF(0, 0, side, side), checked);
    return pm;
}

} // namespace PanelWidgets

// The picture sits 30 units lower so it lines up with the caption, which starts 270 units to the
// right and is 270 units narrower than width. Clicks on either part emit clicked only while
// available_ is set. draw(false) sets the first picture and colour.
OptionCheck::OptionCheck(QWidget* parent, const QString& caption, double left, double top, double width)
    : QObject(parent)
{
    picture_ = new ClickLabel(parent);
    picture_->setKeepsMouse(true);
    picture_->setGeometry(ControlStyle::rect(left, top + 30, 195, 195));
    caption_ = new ClickLabel(caption, parent);
    caption_->setKeepsMouse(true);
    caption_->setFont(ControlStyle::font(8, false));
    caption_->setGeometry(ControlStyle::rect(left + 270, top, width - 270, 255));
    connect(picture_, &ClickLabel::clicked, this, [this] {
        if (available_)
            emit clicked();
    });
    connect(caption_, &ClickLabel::clicked, this, [this] {
        if (available_)
            emit clicked();
    });
    draw(false);
}

// An unavailable check is stored as unchecked, so checked() is false even when the caller passed
// true. Because 0 means "derive from state", a caption colour of 0 can never be forced.
void OptionCheck::draw(bool checked, bool available, quint32 captionColour)
{
    checked_ = checked && available;
    available_ = available;
    picture_->setPixmap(PanelWidgets::CheckPicture(checked_));
    picture_->setEnabled(available);
    caption_->setEnabled(available);
    if (captionColour == 0)
        captionColour = !available ? PanelLook::Unavailable : (checked_ ? PanelLook::On : PanelLook::Off);
    PanelWidgets::SetColour(*caption_, captionColour);
}

void OptionCheck::setVisible(bool visible)
{
    picture_->setVisible(visible);
    caption_->setVisible(visible);
}

QLabel* OptionCheck::caption() const
{
    return caption_;
}

// The caption label takes the width minus 730 units and is not kept. The 700-unit edit box sits at
// the right end, leaving a 30-unit gap.
NumberBox::NumberBox(QWidget* parent, const QString& caption, double left, double top, double width,
                     bool decimals, bool signs)
    : QObject(parent), decimals_(decimals), signs_(signs)
{
    PanelWidgets::Label(parent, caption, left, top + 30, width - 730);
    edit_ = FieldEdit::make(parent, ControlStyle::rect(left + width - 700, top, 700, 285));
    FieldEdit::setTextColour(*edit_, 0xFFFFFF);
    edit_->setStyleSheet(QStringLiteral("background:#000000;"));
    edit_->setText(QString());
    edit_->installEventFilter(this);
}

QString NumberBox::text() const
{
    return edit_->text().trimmed();
}

void NumberBox::setText(const QString& text)
{
    edit_->setText(text);
}

// Returning false lets the line edit handle the key; returning true swallows it. Only key presses
// on this box's own edit are filtered.
bool NumberBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = KeyAscii::of(*static_cast<QKeyEvent*>(event));
    // Negative codes from KeyAscii::of pass through unchanged, as do Backspace, digits and, when
    // signs are allowed, "-".
    if (key < 0 || key == KeyAscii::Backspace || (key >= '0' && key <= '9') || (signs_ && key == '-'))
        return false;
    // Enter hands on the trimmed text and is consumed, so the edit never sees it.
    if (key == KeyAscii::Enter) {
        emit entered(text());
        return true;
    }
    // Either "." or "," inserts the separator that ModCommon::DecimalComma selects, whichever of
    // the two was typed.
    if (decimals_ && (key == '.' || key == ',')) {
        edit_->insert(ModCommon::DecimalComma ? QStringLiteral(",") : QStringLiteral("."));
        return true;
    }
    emit refused();
    return true;
}

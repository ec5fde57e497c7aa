// The bordered numeric text box: typed keys filtered, Enter hands the number text to the owner.
#include "controls/UCShapeText.h"

#include "controls/ControlStyle.h"
#include "controls/FieldEdit.h"
#include "controls/KeyAscii.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {
constexpr quint32 FieldFill = 0x000000;

} // namespace

UCShapeText::UCShapeText(QWidget* parent) : QWidget(parent)
{
    // The line edit sits inside the rounded frame. The filter lets handleKey see its keys first,
    // and the focus proxy sends the widget's focus to it.
    text_ = FieldEdit::make(this, ControlStyle::rect(30, 30, 795, 225));
    text_->installEventFilter(this);
    setFocusProxy(text_);
    shapeRect_ = ControlStyle::rect(0, 0, 885, 285);
    resize(px(1080), px(390));
    applyTextColour();
}

void UCShapeText::Initialize(const QString& tCaption, quint32 tBackColor, quint32 tForeColor, int tfDecimal,
                             int tfHex, bool tEnable, float tHeight, float tWidth)
{
    tfDecimal_ = tfDecimal;
    tfHex_ = tfHex;
    shapeRect_ = QRect(0, 0, px(tWidth), px(tHeight));
    const int textHeight = text_->height();
    // The edit is centred vertically, 30 units in from the left and 60 narrower than the frame; a
    // 40-pixel frame and a 20-pixel edit put its top at 10.
    text_->setGeometry(px(30), shapeRect_.top() + shapeRect_.height() / 2 - textHeight / 2,
                       shapeRect_.width() - px(60), textHeight);
    enabledColour_ = tForeColor;
    // eEnable is set before applyTextColour, so the colour matches the new state.
    eEnable = tEnable;
    applyTextColour();
    text_->raise();
    cCaption(tCaption);
    setEnabled(tEnable);
    backColour_ = tBackColor;
    // The frame already has this size, so the resizeEvent that follows returns early.
    resize(px(tWidth), px(tHeight));
    update();
}

void UCShapeText::cCaption(const QString& tCaption)
{
    text_->setText(tCaption);
    MyText = tCaption;
}

void UCShapeText::eEnabled(bool tEnable)
{
    eEnable = tEnable;
    setEnabled(tEnable);
    applyTextColour();
}

QString UCShapeText::text() const
{
    return text_->text();
}

quint32 UCShapeText::textColour() const
{
    return FieldEdit::textColour(*text_);
}

QSize UCShapeText::sizeHint() const
{
    return size();
}

void UCShapeText::applyTextColour()
{
    FieldEdit::setTextColour(*text_, eEnable ? enabledColour_ : ControlStyle::DisabledText);
}

void UCShapeText::resizeEvent(QResizeEvent*)
{
    // This skip applies after Initialize; otherwise the frame fills the widget and the edit is
    // recentred, keeping its x.
    if (size() == shapeRect_.size())
        return;
    shapeRect_ = QRect(QPoint(0, 0), size());
    text_->setGeometry(text_->x(), shapeRect_.height() / 2 + shapeRect_.top() - text_->height() / 2,
                       shapeRect_.width() - px(60), text_->height());
}

void UCShapeText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bgrColour(backColour_));
    ControlStyle::drawRoundBody(p, shapeRect_, FieldFill, ControlStyle::FieldBorder);
}

bool UCShapeText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_ && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent&>(*event));
    return QWidget::eventFilter(watched, event);
}

bool UCShapeText::handleKey(QKeyEvent& event)
{
    int key = KeyAscii::of(event);
    // A negative key means no character.
    if (key < 0)
        return false; // caret movement, Delete, Tab: the box's own business
    // With a selection, the filter sees its start as the caret.
    const int caret = text_->hasSelectedText() ? text_->selectionStart() : text_->cursorPosition();
    const int typed = key;
    // The filter may rewrite key: 0 drops it, and another value replaces the typed character. A
    // return of 1 means Enter.
    const bool enter =
        ModCommon::FilterNumericKey(text_->text().toStdString(), caret, key, tfDecimal_ != 0, true) == 1;
    if (enter) {
        const QString all = text_->text();
        // Enter is consumed either way; an unparsable text reports the Enter character instead of
        // the text.
        if (NumberText::ParseNumber(all.toStdString()))
            emit KeyPress(all.trimmed());
        else
            emit KeyPressError(QString(QChar(KeyAscii::Enter)));
        return true;
    }
    if (key == 0)
        return true; // dropped
    if (key != typed) {
        // The substitute is inserted here and the original keystroke is swallowed.
        text_->insert(QString(QChar(key)));
        return true;
    }
    // An unchanged key falls through to the line edit's own handling.
    return false;
}

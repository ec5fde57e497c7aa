// The numeric text box with a spinner: typed text on Enter, spinner steps as values.
#include "controls/UCTextUpDown.h"

#include "controls/ControlStyle.h"
#include "controls/FieldEdit.h"
#include "controls/KeyAscii.h"
#include "core/ModCommon.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {
constexpr quint32 FieldFill = 0x000000;
// The first repeat of a held arrow comes RepeatDelayMs after the press; the timer lambda then
// shortens the interval, so steps come at 0, 400, 480, 560 ms and so on.
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 80;

} // namespace

UCTextUpDown::UCTextUpDown(QWidget* parent) : QWidget(parent)
{
    text_ = FieldEdit::make(this, ControlStyle::rect(30, 30, 585, 225));
    // Key presses and wheel turns inside the line edit reach eventFilter first, so the box can
    // step, refuse or insert a key before the edit types it.
    text_->installEventFilter(this);
    setFocusProxy(text_);
    shapeRect_ = ControlStyle::rect(0, 0, 885, 285);
    spinRect_ = ControlStyle::rect(600, 30, 255, 225);
    resize(px(975), px(360));
    applyTextColour();
    // Each timeout steps in the direction of the held arrow; mouseReleaseEvent and eEnabled(false)
    // stop the timer.
    connect(&repeat_, &QTimer::timeout, this, [this] {
        repeat_.setInterval(RepeatIntervalMs);
        step(repeatDirection_);
    });
}

void UCTextUpDown::Initialize(const QString& tCaption, quint32 tBackColor, quint32 tForeColor, int tfDecimal,
                              bool tEnable, int tUpDownMin, int tUpDownMax, int tUpDownVal, float tHeight,
                              float tWidth)
{
    tfDecimal_ = tfDecimal;
    setting_ = false;
    shapeRect_ = QRect(0, 0, px(tWidth), px(tHeight));
    // The range is set before SetValues, so the starting value is clamped to it; a reversed range
    // collapses to one value, e.g. min 10 and max 5 give 10..10.
    min_ = tUpDownMin;
    max_ = std::max(tUpDownMin, tUpDownMax);
    spinRect_ = QRect(shapeRect_.width() - px(255) - px(30), px(30), px(255), shapeRect_.height() - px(60));
    const int oldTextHeight = text_->height();
    text_->setGeometry(px(30), shapeRect_.height() / 2 - oldTextHeight / 2, text_->width(),
                       shapeRect_.height() - px(60));
    enabledColour_ = tForeColor;
    eEnable = tEnable;
    applyTextColour();
    text_->raise();
    SetValues(tCaption, tUpDownVal);
    setEnabled(tEnable);
    backColour_ = tBackColor;
    resize(px(tWidth), px(tHeight));
    layoutParts();
    update();
}

void UCTextUpDown::SetValues(const QString& tCaption, int Val)
{
    int v = Val;
    if (v < min_)
        v = min_;
    if (v > max_)
        v = max_;
    // setting_ keeps setSpinner from emitting KeyUpDown, so MyVal is copied here instead; this
    // also refreshes it when the clamped value equals the current one and setSpinner returns
    // early.
    setting_ = true;
    setSpinner(v);
    setting_ = false;
    MyVal = value_;
    text_->setText(tCaption);
    MyText = tCaption;
}

void UCTextUpDown::eEnabled(bool tEnable)
{
    eEnable = tEnable;
    setEnabled(tEnable);
    applyTextColour();
    if (!tEnable)
        repeat_.stop();
}

QString UCTextUpDown::text() const
{
    return text_->text();
}

quint32 UCTextUpDown::textColour() const
{
    return FieldEdit::textColour(*text_);
}

QRect UCTextUpDown::upArrowRect() const
{
    // With an odd height the lower cell takes the extra row, e.g. 225 gives cells of 112 and 113,
    // so the two cover the spinner with no gap.
    return QRect(spinRect_.left(), spinRect_.top(), spinRect_.width(), spinRect_.height() / 2);
}

QRect UCTextUpDown::downArrowRect() const
{
    const int half = spinRect_.height() / 2;
    return QRect(spinRect_.left(), spinRect_.top() + half, spinRect_.width(), spinRect_.height() - half);
}

QSize UCTextUpDown::sizeHint() const
{
    return size();
}

void UCTextUpDown::applyTextColour()
{
    FieldEdit::setTextColour(*text_, eEnable ? enabledColour_ : ControlStyle::DisabledText);
}

void UCTextUpDown::setSpinner(int v)
{
    // An unchanged value neither repaints nor emits, so a step against an end of the range,
    // clamped back to the same value, reports nothing.
    if (v == value_)
        return;
    value_ = v;
    update(spinRect_);
    // A change the program makes itself is not the user's: only a user's step is reported.
    if (!setting_) {
        emit KeyUpDown(value_);
        MyVal = value_;
    }
}

void UCTextUpDown::step(int direction)
{
    if (!isEnabled())
        return;
    setSpinner(std::clamp(value_ + direction, min_, max_));
}

void UCTextUpDown::layoutParts()
{
    // Runs on every resize and last in Initialize: the spinner keeps its width at the right, and
    // the text box stretches from its own left edge to the spinner's, never below zero width.
    shapeRect_ = QRect(QPoint(0, 0), size());
    spinRect_ = QRect(shapeRect_.width() - px(255) - px(30), px(30), px(255),
                      std::max(0, shapeRect_.height() - px(60)));
    text_->setGeometry(text_->x(), shapeRect_.height() / 2 - text_->height() / 2,
                       std::max(0, spinRect_.left() - text_->x()), text_->height());
}

void UCTextUpDown::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

void UCTextUpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bgrColour(backColour_));
    ControlStyle::drawRoundBody(p, shapeRect_, FieldFill, ControlStyle::FieldBorder);

    // The spinner: two arrow cells, an arrow greyed at its end of the range.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor cell = bgrColour(0x303030);
    const QColor live = bgrColour(isEnabled() ? 0xC0C0C0 : ControlStyle::DisabledText);
    const QColor dead = bgrColour(0x505050);
    const auto arrow = [&](const QRect& r, bool up, bool atEnd) {
        p.setPen(bgrColour(0x606060));
        p.setBrush(cell);
        p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        // The triangle takes 55% of the cell's width, capped at 1.1 times its height, and is half
        // as tall as wide; a 100 by 50 cell gives 55 by 27.5.
        const double w = std::min(r.width() * 0.55, r.height() * 1.1);
        const double h = w / 2.0;
        const QPointF c = QRectF(r).center();
        // The base sits at c.y() - dy and the tip at c.y() + dy, so the negative dy of the up
        // arrow puts its tip above the centre.
        const double dy = up ? -h / 2 : h / 2;
        const QPolygonF tri({QPointF(c.x() - w / 2, c.y() - dy), QPointF(c.x() + w / 2, c.y() - dy),
                             QPointF(c.x(), c.y() + dy)});
        p.setPen(Qt::NoPen);
        p.setBrush(atEnd ? dead : live);
        p.drawPolygon(tri);
    };
    arrow(upArrowRect(), true, value_ >= max_);
    arrow(downArrowRect(), false, value_ <= min_);
}

void UCTextUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pt = event->position().toPoint();
    // A press outside both cells gives direction 0, which neither steps nor starts the timer.
    repeatDirection_ = upArrowRect().contains(pt) ? 1 : downArrowRect().contains(pt) ? -1 : 0;
    if (repeatDirection_ != 0) {
        step(repeatDirection_);
        repeat_.start(RepeatDelayMs);
    }
    event->accept();
}

void UCTextUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    repeat_.stop();
    repeatDirection_ = 0;
    event->accept();
}

void UCTextUpDown::wheelEvent(QWheelEvent* event)
{
    // angleDelta counts 120 per standard wheel notch; finer deltas are summed until they make a
    // notch, e.g. two deltas of 60 give one step and leave 0.
    wheelRest_ += event->angleDelta().y();
    while (wheelRest_ >= 120) {
        step(1);
        wheelRest_ -= 120;
    }
    while (wheelRest_ <= -120) {
        step(-1);
        wheelRest_ += 120;
    }
    event->accept();
}

bool UCTextUpDown::eventFilter(QObject* watched, QEvent* event)
{
    // handleKey's result decides whether the line edit still gets the key: true consumes it.
    if (watched == text_ && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent&>(*event));
    if (watched == text_ && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool UCTextUpDown::handleKey(QKeyEvent& event)
{
    if (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down) {
        step(event.key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    const int key = KeyAscii::of(event);
    // A key with no code from KeyAscii::of passes on to the line edit untouched.
    if (key < 0)
        return false;
    switch (key) {
    case KeyAscii::Copy:
    case KeyAscii::Backspace:
    case KeyAscii::Paste:
    case KeyAscii::Cut:
    case KeyAscii::Undo:
    case '+':
    case '-':
        return false;
    case KeyAscii::Enter:
        // Enter is consumed; the owner gets the text, and the spinner value stays as it is.
        emit KeyPress(text_->text().trimmed());
        return true;
    case KeyAscii::Escape: {
        // Refused like any other key; the box itself has nothing to type for it.
        emit KeyPressError(QString(QChar(char16_t(key))));
        return false;
    }
    default:
        break;
    }
    if (key >= '0' && key <= '9')
        return false;
    if ((key == ',' || key == '.') && tfDecimal_ != 0) {
        // The separator typed is replaced by the one ModCommon::DecimalComma selects, so '.' and
        // ',' give the same character; with tfDecimal_ 0 they fall through and are refused.
        text_->insert(ModCommon::DecimalComma ? QStringLiteral(",") : QStringLiteral("."));
        return true;
    }
    // Refused keys are reported but still typed: the owner decides what the text means.
    const QString typed = QString(QChar(char16_t(key)));
    emit KeyPressError(typed);
    // Inserted here and consumed rather than passed on, so the character is typed once.
    text_->insert(typed);
    return true;
}

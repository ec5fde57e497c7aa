// Clickable labels, the drag strip and the row meter of the group windows.
#include "groups/GroupLook.h"

#include "controls/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace GroupLook {

QLabel* Text(QWidget* parent, const QString& text, double left, double top, double width, double height,
             quint32 colour, bool bold, double pointSize)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(ControlStyle::rect(left, top, width, height));
    label->setFont(ControlStyle::font(QStringLiteral("Arial"), pointSize, bold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ControlStyle::bgrColour(colour));
    label->setPalette(pal);
    return label;
}

// Puts fill, border and text colours on the label as a style sheet keyed by object name. A label
// with no name is named "filled" first, so the selector matches it and not its child labels. The
// sheet is replaced only when its text differs, so repeated calls with the same colours cause no
// restyle.
void Fill(QLabel* label, quint32 fill, quint32 border, quint32 text)
{
    // The selector keeps the look off the label's own child labels.
    if (label->objectName().isEmpty())
        label->setObjectName(QStringLiteral("filled"));
    const QString css = QStringLiteral("#%4 { background:%1; border:1px solid %2; color:%3; }")
                            .arg(ControlStyle::bgrColour(fill).name(), ControlStyle::bgrColour(border).name(),
                                 ControlStyle::bgrColour(text).name(), label->objectName());
    if (label->styleSheet() != css)
        label->setStyleSheet(css);
}

// Lit uses LitFill for both fill and border with black text; unlit uses UnlitFill with UnlitBorder
// and white text.
void Switch(QLabel* label, bool lit)
{
    Fill(label, lit ? ControlStyle::LitFill : ControlStyle::UnlitFill,
         lit ? ControlStyle::LitFill : ControlStyle::UnlitBorder, lit ? 0x000000 : 0xFFFFFF);
}

} // namespace GroupLook

namespace GroupLook {

ClickLabel* NewClickLabel(const QString& text, QWidget* parent)
{
    auto* label = new ClickLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setKeepsMouse(true);
    return label;
}

ClickLabel* Button(QWidget* parent, const QString& text, double left, double top, double width, double height,
                   double pointSize)
{
    auto* b = NewClickLabel(text, parent);
    b->setGeometry(ControlStyle::rect(left, top, width, height));
    b->setFont(ControlStyle::font(QStringLiteral("Arial"), pointSize, true));
    b->setCursor(Qt::PointingHandCursor);
    // Every button starts unlit; callers light it later with Switch.
    Switch(b, false);
    return b;
}

} // namespace GroupLook

DragStrip::DragStrip(QWidget* target, QWidget* parent) : ClickLabel(QString(), parent), target_(target)
{
    setAlignment(Qt::AlignCenter);
    setKeepsMouse(true);
}

// A press records the global pointer position as the drag origin and still passes the event to
// ClickLabel, so its own click handling goes on.
void DragStrip::mousePressEvent(QMouseEvent* e)
{
    dragging_ = true;
    start_ = e->globalPosition().toPoint();
    ClickLabel::mousePressEvent(e);
}

// Each move shifts the target by the pointer's displacement since the last event and then resets
// the origin. For example, origin (100,50) and pointer (110,47) move the target by (10,-3). Moves
// with no press before them are ignored.
void DragStrip::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_)
        return;
    const QPoint now = e->globalPosition().toPoint();
    target_->move(target_->pos() + (now - start_));
    start_ = now;
    // The new top-left is reported after every step, so listeners see each position of the drag.
    emit moved(target_->pos());
}

void DragStrip::mouseReleaseEvent(QMouseEvent* e)
{
    dragging_ = false;
    ClickLabel::mouseReleaseEvent(e);
}

GroupMeterBar::GroupMeterBar(QWidget* parent) : QWidget(parent) {}

// Counts, from the bottom up, the thresholds the level reaches. The table rises, so the count is
// the number of lit segments. For example, 0 dB passes -36 through 0, which is nine entries and
// nine segments; -40 dB lights none and 15 dB lights all 13.
void GroupMeterBar::setLevel(int levelDb, bool clip, bool limit)
{
    int lit = 0;
    while (lit < static_cast<int>(Thresholds.size()) && levelDb >= Thresholds[static_cast<std::size_t>(lit)])
        ++lit;
    // Nothing is repainted when neither the segment count nor a lamp changed, so repeated
    // identical readings cost no paint.
    if (lit == lit_ && clip == clip_ && limit == limit_)
        return;
    lit_ = lit;
    clip_ = clip;
    limit_ = limit;
    update();
}

void GroupMeterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double w = width();
    const double h = height();
    // 13 segments over the first 70 % of the cell, then the two lamps.
    const double seg = w * 0.70 / 13.0;
    const QColor grey(192, 192, 192);
    for (int k = 0; k < 13; ++k) {
        QColor c = grey;
        // Lit segments are green, except the last one (the 12 dB step), which is orange.
        if (k < lit_)
            c = k == 12 ? QColor(255, 128, 0) : QColor(0, 255, 0);
        p.fillRect(QRectF(k * seg + 1, h * 0.2, seg - 1.5, h * 0.6), c);
    }
    // The clip lamp (red) and the limit lamp (yellow) each take a tenth of the width, at 76 % and
    // 88 %, and are grey when off.
    p.fillRect(QRectF(w * 0.76, h * 0.2, w * 0.1, h * 0.6), clip_ ? QColor(255, 0, 0) : grey);
    p.fillRect(QRectF(w * 0.88, h * 0.2, w * 0.1, h * 0.6), limit_ ? QColor(255, 255, 0) : grey);
}

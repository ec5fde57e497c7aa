// A row of up to eight latency cells: the latency on a rounded cell, the channel name below.
#include "controls/UCLatencyShow.h"

#include "controls/ControlHooks.h"
#include "controls/ControlStyle.h"
#include "core/CaptionTables.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {
// Cell i starts at FirstLeft + CellPitch * i, and the pitch leaves a 45-unit gap between 645-wide
// cells; cell 7, for example, starts at 4890.
constexpr quint32 RowBack = 0x141414;
constexpr quint32 NameColour = 0x808080;
constexpr int CellWidth = 645;
constexpr int CellPitch = 690;
constexpr int FirstLeft = 60;
} // namespace

UCLatencyShow::UCLatencyShow(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("ms"));
    for (int i = 0; i < CellCount; ++i) {
        cells_[i].left = CellPitch * i + FirstLeft;
        cells_[i].name = QString::number(i + 1);
    }
    resize(px(6045), px(450));
}

void UCLatencyShow::Inizialize(int nLatency)
{
    // The owners pass the model's channel count; a count outside 1..8 shows what fits.
    const int n = std::clamp(nLatency, 0, CellCount);
    // Only the shown cells get their left recomputed; the formula matches the constructor's.
    for (int i = 0; i < n; ++i)
        cells_[i].left = CellPitch * i + FirstLeft;
    for (int i = 0; i < CellCount; ++i)
        cells_[i].visible = i < n;
    // A nonzero side reads entries 8..15 of the channel letters instead of 0..7. All eight names
    // are written, hidden cells included.
    const int side = ControlHooks::latencySide();
    for (int i = 0; i < CellCount; ++i) {
        const int entry = side != 0 ? 8 + i : i;
        cells_[i].name = QString::fromUtf8(CaptionTables::CaptionAt(CaptionTables::ChannelLetters, entry));
    }
    shown_ = n;
    // The keyboard focus is pulled back inside the shown cells; with no cells it becomes 0.
    focusCell_ = std::min(focusCell_, std::max(0, n - 1));
    // The width is the last shown cell's right edge plus 30; for n = 4 that is 2130 + 645 + 30 =
    // 2805 layout units.
    const int width = n > 0 ? cells_[n - 1].left + CellWidth + 30 : FirstLeft + 30;
    resize(px(width), height());
    update();
}

void UCLatencyShow::SetLatency(int ix, const QString& strValue, int fLinkValue)
{
    // An index outside 0..7 is ignored.
    if (ix < 0 || ix >= CellCount)
        return;
    cells_[ix].value = strValue;
    // Only the value 1 marks the cell; any other value leaves it grey.
    cells_[ix].marked = fLinkValue == 1;
    // Only this cell's area is repainted.
    update(cellRect(ix).united(valueRect(ix)));
}

bool UCLatencyShow::cellVisible(int ix) const
{
    return ix >= 0 && ix < CellCount && cells_[ix].visible;
}

QString UCLatencyShow::value(int ix) const
{
    return ix >= 0 && ix < CellCount ? cells_[ix].value : QString();
}

QString UCLatencyShow::channelName(int ix) const
{
    return ix >= 0 && ix < CellCount ? cells_[ix].name : QString();
}

bool UCLatencyShow::marked(int ix) const
{
    return ix >= 0 && ix < CellCount && cells_[ix].marked;
}

quint32 UCLatencyShow::cellFill(int ix) const
{
    return marked(ix) ? ControlStyle::LitFill : ControlStyle::UnlitFill;
}

QRect UCLatencyShow::cellRect(int ix) const
{
    if (ix < 0 || ix >= CellCount)
        return {};
    return ControlStyle::rect(cells_[ix].left, 0, CellWidth, 255);
}

QRect UCLatencyShow::valueRect(int ix) const
{
    if (ix < 0 || ix >= CellCount)
        return {};
    return ControlStyle::rect(cells_[ix].left, 15, CellWidth, 240);
}

QRect UCLatencyShow::nameRect(int ix) const
{
    if (ix < 0 || ix >= CellCount)
        return {};
    // Names sit 270 units down, below the 255-tall cell. The first cell's name box is 165 tall and
    // the others 255.
    return ControlStyle::rect(cells_[ix].left, 270, CellWidth, ix == 0 ? 165 : 255);
}

int UCLatencyShow::valueCellAt(QPoint pt) const
{
    // Hits are tested on the value rect, so the top 15 units of a cell do not count; hidden cells
    // never match.
    for (int i = 0; i < CellCount; ++i)
        if (cells_[i].visible && valueRect(i).contains(pt))
            return i;
    return -1;
}

void UCLatencyShow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bgrColour(RowBack));
    const QFont valueFont = ControlStyle::font(9.75, true);
    const QFont nameFont = ControlStyle::font(QStringLiteral("MS Serif"), 6.75, false);
    for (int i = 0; i < CellCount; ++i) {
        const Cell& c = cells_[i];
        if (!c.visible)
            continue;
        ControlStyle::drawRoundBody(p, cellRect(i), cellFill(i),
                                    c.marked ? ControlStyle::LitFill : ControlStyle::UnlitBorder);
        p.setFont(valueFont);
        p.setPen(Qt::black);
        p.drawText(valueRect(i), Qt::AlignHCenter | Qt::AlignTop, c.value);
        p.setFont(nameFont);
        p.setPen(bgrColour(NameColour));
        p.drawText(nameRect(i), Qt::AlignHCenter | Qt::AlignTop, c.name);
        // Focus is drawn as a dotted white box inset inside the focused cell, and only while the
        // widget has focus.
        if (hasFocus() && i == focusCell_) {
            p.setPen(QPen(bgrColour(0xFFFFFF), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cellRect(i).adjusted(2, 2, -3, -3));
        }
    }
}

void UCLatencyShow::mousePressEvent(QMouseEvent* event)
{
    // Only a left press over a visible value remembers a cell; anything else records -1.
    pressedCell_ = event->button() == Qt::LeftButton ? valueCellAt(event->position().toPoint()) : -1;
    event->accept();
}

void UCLatencyShow::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only if the release lands on the same cell as the press, so dragging off
    // cancels it. The clicked cell also takes the keyboard focus.
    const int pressed = pressedCell_;
    pressedCell_ = -1;
    if (pressed >= 0 && event->button() == Qt::LeftButton &&
        valueCellAt(event->position().toPoint()) == pressed) {
        focusCell_ = pressed;
        emit LatencyClick(pressed);
    }
    event->accept();
}

void UCLatencyShow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // Arrows stop at the ends and do not wrap; with no cells shown, the focus stays where it
        // is.
        if (shown_ > 0)
            focusCell_ = std::clamp(focusCell_ + step, 0, shown_ - 1);
        update();
        event->accept();
        return;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is ignored, so holding the key emits only once; a hidden focused cell emits
        // nothing.
        if (!event->isAutoRepeat() && cellVisible(focusCell_))
            emit LatencyClick(focusCell_);
        event->accept();
        return;
    default:
        // All other keys, Tab among them, go to the default handling.
        QWidget::keyPressEvent(event);
    }
}

void UCLatencyShow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // A repaint is needed because the focus box depends on hasFocus().
    update();
}

void UCLatencyShow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

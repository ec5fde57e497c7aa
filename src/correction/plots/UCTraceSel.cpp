// The legend panel of a correction plot.
#include "correction/plots/UCTraceSel.h"

#include "correction/plots/PlotImages.h"

#include "controls/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {
// Row geometry in layout units. Rows are 255 tall but only 220 apart, so neighbouring rows
// overlap.
constexpr int RowLeft = 60, RowWidth = 1920, RowHeight = 255;
constexpr int MarkLeft = 1665, MarkSize = 195;
constexpr int ButtonLeft = 1740, ButtonSize = 180;
constexpr quint32 Back = 0x404040, RowBack = 0x202020, TextColour = 0xA0A0A0;

// Reads the colour text as a decimal integer and keeps its low 24 bits. Text that std::stol
// rejects or cannot hold gives 0.
quint32 ColourOf(const std::string& text)
{
    try {
        return quint32(std::stol(text)) & 0xFFFFFF;
    } catch (...) {
        return 0;
    }
}
} // namespace

UCSelTrace::UCSelTrace(TraceSel::Family family, TraceHandOver* handOver, QWidget* parent)
    : QWidget(parent), family_(family), handOver_(handOver)
{
    setMouseTracking(true);
    // Before any load, the size comes from the 540-unit default height.
    resize(px(RowWidth + 120), px(heightUnits_));
}

bool UCSelTrace::rowShown(int i) const
{
    return i >= 0 && i < TraceSel::MaxRows && rowShown_[std::size_t(i)];
}

// i is an entry index, and order_ gives its display position. Example: position 3 → 3 × 220 + 225
// = 885. Out-of-range indices give 0.
int UCSelTrace::rowTop(int i) const
{
    if (i < 0 || i >= int(order_.size()))
        return 0;
    return TraceSel::RowTop(order_[std::size_t(i)]);
}

QString UCSelTrace::rowToolTip(int i) const
{
    if (i < 0 || i >= int(entries_.size()))
        return {};
    return QString::fromStdString(TraceSel::ToolTip(family_, entries_[std::size_t(i)].Name));
}

void UCSelTrace::InizializeTraceSelector(int idPlot, int plotType)
{
    plotIndex_ = idPlot;
    // Without a hand-over only the plot index is kept, and the rows stay as they were.
    if (!handOver_)
        return;
    // The list is capped at 12 rows. The order is cut or padded with zeros to the same length, so
    // each entry has a position.
    entries_ = handOver_->List;
    if (int(entries_.size()) > TraceSel::MaxRows)
        entries_.resize(TraceSel::MaxRows);
    order_ = handOver_->Order;
    order_.resize(entries_.size(), 0);
    selected_ = handOver_->SelectedTrace;
    lastIndex_ = int(entries_.size()) - 1;
    // Row 2 is hidden only when there are at least three entries.
    const bool hide2 = TraceSel::HidesRow2(family_, plotType == 0) && lastIndex_ >= 2;
    for (int i = 0; i < TraceSel::MaxRows; ++i)
        rowShown_[std::size_t(i)] = i <= lastIndex_ && !(hide2 && i == 2);
    // Example: lastIndex 4 gives 4 × 220 + 540 = 1420, or 1200 with row 2 hidden.
    fullHeight_ = TraceSel::FullHeight(lastIndex_, hide2);
    expanded_ = true;
    applyHeight();
    // An out-of-range selection falls back to entry 0 before it is brought to position 0.
    if (selected_ < 0 || selected_ > lastIndex_)
        selected_ = 0;
    TraceSel::SelectTrace(order_, selected_);
    refreshRows();
}

void UCSelTrace::applyHeight()
{
    heightUnits_ = expanded_ ? fullHeight_ : TraceSel::CollapsedHeight;
    resize(px(RowWidth + 120), px(heightUnits_));
    update();
}

void UCSelTrace::refreshRows()
{
    update();
}

// Copies the list, and optionally the order, back into the shared hand-over. Nothing is written
// without one.
void UCSelTrace::writeBack(bool withOrder)
{
    if (!handOver_)
        return;
    handOver_->List = entries_;
    if (withOrder)
        handOver_->Order = order_;
}

void UCSelTrace::clickRow(int i)
{
    // Only entries 0..lastIndex_ respond.
    if (i < 0 || i > lastIndex_)
        return;
    TraceSel::SelectTrace(order_, i);
    selected_ = i;
    refreshRows();
    writeBack(true);
    emit UpdateTraceList(plotIndex_, selected_);
}

void UCSelTrace::clickCheck(int i)
{
    if (i < 0 || i > lastIndex_)
        return;
    entries_[std::size_t(i)].Shown = !entries_[std::size_t(i)].Shown;
    // Reapplies the current selection. This leaves the order unchanged when that entry already
    // sits at position 0.
    TraceSel::SelectTrace(order_, selected_);
    refreshRows();
    writeBack(true);
    emit UpdateTraceList(plotIndex_, selected_);
}

// Values beyond the entry count are ignored. A shorter vector leaves the remaining flags as they
// were. No signal is emitted.
void UCSelTrace::setCheckbox(const std::vector<bool>& valCheckbox)
{
    for (std::size_t i = 0; i < valCheckbox.size() && i < entries_.size(); ++i)
        entries_[i].Shown = valCheckbox[i];
    refreshRows();
    writeBack(false);
}

void UCSelTrace::ToggleExpanded()
{
    expanded_ = !expanded_;
    applyHeight();
}

QPoint UCSelTrace::rowPoint(int i, bool onMark) const
{
    const int top = rowTop(i) + RowHeight / 2;
    // The y is the middle of the row. The x is the mark's centre (60 + 1665 + 97 = 1822 units) or
    // 660 units, inside the name area.
    return QPoint(px(RowLeft + (onMark ? MarkLeft + MarkSize / 2 : 600)), px(top));
}

// Scans shown rows in entry order and returns the first hit. In the 35-unit overlaps, the entry
// with the lower index therefore wins. A hit at x ≥ 1725 counts as the mark.
int UCSelTrace::rowAt(QPoint p, bool* onMark) const
{
    const double x = ControlStyle::units(p.x()), y = ControlStyle::units(p.y());
    for (int i = 0; i <= lastIndex_; ++i) {
        if (!rowShown(i))
            continue;
        const int top = rowTop(i);
        if (y >= top && y < top + RowHeight && x >= RowLeft && x < RowLeft + RowWidth) {
            *onMark = x >= RowLeft + MarkLeft;
            return i;
        }
    }
    return -1;
}

void UCSelTrace::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const double x = ControlStyle::units(p.x()), y = ControlStyle::units(p.y());
    // The button corner toggles even when collapsed. Rows react only while the panel is expanded.
    if (y < ButtonSize && x >= ButtonLeft) {
        ToggleExpanded();
        return;
    }
    if (!expanded_)
        return;
    bool onMark = false;
    const int i = rowAt(p, &onMark);
    if (i < 0)
        return;
    if (onMark)
        clickCheck(i);
    else
        clickRow(i);
}

void UCSelTrace::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click in the title strip, left of the button, also toggles.
    if (ControlStyle::units(e->position().toPoint().y()) < 195 &&
        ControlStyle::units(e->position().toPoint().x()) < ButtonLeft)
        ToggleExpanded();
}

bool UCSelTrace::event(QEvent* e)
{
    // Tool tips show only over the name part of a visible row. Elsewhere any shown tip is hidden,
    // and the event is consumed in both cases.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        bool onMark = false;
        const int i = expanded_ ? rowAt(help->pos(), &onMark) : -1;
        const QString tip = i >= 0 && !onMark ? rowToolTip(i) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(e);
}

void UCSelTrace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bgrColour(Back));
    p.setFont(ControlStyle::font(6.75, false));
    p.setPen(bgrColour(TextColour));
    p.drawText(QRect(px(105), px(15), px(990), px(165)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TRACES"));
    // Collapse button: a bar when expanded, a plus when collapsed.
    const QRect b(px(ButtonLeft), 0, px(ButtonSize), px(ButtonSize));
    p.setPen(bgrColour(TextColour));
    p.drawRect(b.adjusted(1, 1, -2, -2));
    // The horizontal bar is always drawn. The vertical stroke is added only when collapsed, which
    // turns the bar into a plus.
    p.drawLine(b.left() + 3, b.center().y(), b.right() - 3, b.center().y());
    if (!expanded_)
        p.drawLine(b.center().x(), b.top() + 3, b.center().x(), b.bottom() - 3);
    if (!expanded_)
        return;
    p.setFont(ControlStyle::font(QStringLiteral("Liberation Sans Narrow"), 8.25, false));
    // The rows are taller than their pitch: every background goes first, so that no row's
    // background covers a neighbour's mark.
    for (int i = 0; i <= lastIndex_; ++i)
        if (rowShown(i))
            p.fillRect(ControlStyle::rect(RowLeft, rowTop(i), RowWidth, RowHeight), bgrColour(RowBack));
    for (int i = 0; i <= lastIndex_; ++i) {
        if (!rowShown(i))
            continue;
        const TraceEntry& e = entries_[std::size_t(i)];
        const int top = rowTop(i);
        // The entry's colour text is parsed on every paint. Unparsable text paints a black swatch.
        const QColor c = bgrColour(ColourOf(e.Colour));
        // The 135-unit swatch is centred vertically in the 255-unit row, at an offset of 60.
        const QRect sw = ControlStyle::rect(RowLeft + 60, top + (RowHeight - 135) / 2, 135, 135);
        p.fillRect(sw, c);
        p.setPen(bgrColour(TextColour));
        p.drawText(ControlStyle::rect(RowLeft + 300, top + (RowHeight - 225) / 2, 1350, 225),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(e.Name));
        // The mark is drawn from the entry's Shown flag, 30 units below the row top.
        const QRect mark = ControlStyle::rect(RowLeft + MarkLeft, top + 30, MarkSize, MarkSize);
        PlotImages::PaintCheck(p, mark, e.Shown);
    }
}

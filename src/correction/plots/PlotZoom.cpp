// Zoom history, step zoom, typed limits, auto-fit, read-outs and rubber bands of the plots, without widgets.
#include "correction/plots/PlotZoom.h"

#include <cmath>

namespace CorrPlot {

void ZoomUndoStack::reset(AxisPair range)
{
    // The stack restarts with this single entry, stored as 32-bit floats, so undo brings back the
    // float-rounded range.
    entries_.assign(1, Entry{static_cast<float>(range.Lo), static_cast<float>(range.Hi)});
    cursor_ = 0;
}

void ZoomUndoStack::beforeChange(AxisPair current)
{
    // The stack is seeded only when empty, so the range before the first zoom can be returned to.
    if (!initialised())
        reset(current);
}

void ZoomUndoStack::push(AxisPair range)
{
    if (!initialised()) {
        reset(range);
        return;
    }
    // At Cap the oldest entry is dropped and the cursor shifts down with the rest.
    if (static_cast<int>(entries_.size()) >= Cap) {
        entries_.erase(entries_.begin());
        if (cursor_ > 0)
            --cursor_;
    }
    entries_.push_back(Entry{static_cast<float>(range.Lo), static_cast<float>(range.Hi)});
    ++cursor_;
}

std::optional<AxisPair> ZoomUndoStack::undo()
{
    // On the first entry there is nothing to undo, and none is returned.
    if (cursor_ < 1 || !initialised())
        return std::nullopt;
    --cursor_;
    return entry(cursor_);
}

std::optional<AxisPair> ZoomUndoStack::redo()
{
    // Redo never passes the newest entry.
    if (cursor_ >= lastIndex())
        return std::nullopt;
    ++cursor_;
    return entry(cursor_);
}

AxisPair ZoomUndoStack::entry(int i) const
{
    const Entry& e = entries_.at(static_cast<std::size_t>(i));
    return {static_cast<double>(e.Lo), static_cast<double>(e.Hi)};
}

bool IsZoomable(int type)
{
    // PHASE has fixed ±180 limits and no zoom.
    return type == Time || type == Magnitude || type == PhaseUnwrap || type == GroupDelay;
}

std::optional<AxisPair> ZoomStep(int type, AxisPair r, bool zoomIn, double timeMaxSpan)
{
    // Zooming in halves both ends and zooming out doubles them. Magnitude -40..10 zooms in to
    // -20..5.
    const double f = zoomIn ? 0.5 : 2.0;
    const AxisPair n{r.Lo * f, r.Hi * f};
    double lo = 0, hi = 0, span = std::fabs(n.Hi - n.Lo);
    switch (type) {
    case Time:
        // TIME uses the signed span, so a reversed range fails the test below.
        span = n.Hi - n.Lo;
        lo = 0.0001;
        hi = timeMaxSpan;
        break;
    case Magnitude:
        lo = 0.1;
        hi = 1000;
        break;
    case PhaseUnwrap:
        lo = 180;
        hi = 20000;
        break;
    case GroupDelay:
        lo = 1;
        hi = 5000;
        break;
    default:
        return std::nullopt;
    }
    // A result outside the type's span limits gives none, and the range stays. Magnitude -0.1..0
    // zoomed in has span 0.05 < 0.1, so it is refused.
    if (!(span >= lo && span <= hi))
        return std::nullopt;
    return n;
}

std::optional<LimitRule> LimitRuleOf(int type)
{
    // Only the four zoomable types have typed-limit rules; every other type gets none.
    switch (type) {
    case Time:
        return LimitRule{2, -2000, 1998, -1998, 2000, 2, 2};
    case Magnitude:
        return LimitRule{1, -500, 499, -499, 500, 2, 2};
    case PhaseUnwrap:
        return LimitRule{30, -10000, 10000, -10000, 10000, 2, 1};
    case GroupDelay:
        return LimitRule{12, -5000, 5000, -5000, 5000, 1, 1};
    default:
        return std::nullopt;
    }
}

std::optional<double> ApplyTypedLimit(int type, int box, double v, double other)
{
    const auto rule = LimitRuleOf(type);
    // Non-finite input or a type without rules is refused outright.
    if (!rule || !std::isfinite(v))
        return std::nullopt;
    // The lower box must stay under the other limit; otherwise it is pulled one gap below it. The
    // upper box is handled the same way in reverse.
    if (box == 0 && !(other > v))
        v = other - rule->Gap;
    if (box == 1 && !(v > other))
        v = other + rule->Gap;
    const double lo = box == 0 ? rule->LowerMin : rule->UpperMin;
    const double hi = box == 0 ? rule->LowerMax : rule->UpperMax;
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    v = Round(v, rule->EntryDecimals);
    // Clamping and rounding can still break the order, for example when the other limit lies
    // outside the box's range. Then none is returned.
    const bool ordered = box == 0 ? v < other : v > other;
    if (!ordered)
        return std::nullopt;
    return v;
}

std::optional<std::pair<std::string, std::string>> LimitTexts(int type, AxisPair r, double shift)
{
    // PHASE always shows its fixed limits, whatever the range.
    if (type == Phase)
        return std::make_pair(std::string("-180"), std::string("180"));
    const auto rule = LimitRuleOf(type);
    if (!rule)
        return std::nullopt;
    // TIME ranges are kept in seconds but shown in ms.
    const double k = type == Time ? 1000.0 : 1.0;
    const int d = rule->ShownDecimals;
    // Scaled values are rounded, the shift is subtracted, and the result is rounded again so the
    // subtraction adds no stray digits.
    auto text = [&](double v) { return NumText(Round(Round(v * k, d) - shift, d)); };
    return std::make_pair(text(r.Lo), text(r.Hi));
}

AxisPair FitMagnitude(double highest, double lowest)
{
    // The fit is one unit of margin each side. Highest 3.4 and lowest -20.6 give -22..4.
    return {Round(lowest - 1, 0), Round(highest + 1, 0)};
}

AxisPair FitUnwrap(double highest, double lowest)
{
    // Steps of 180 above the highest value. Highest 200 gives 360; highest exactly 180 also gives
    // 360.
    const double hi = 180 * (std::floor(highest / 180) + 1);
    // A lowest value of 0 or above still keeps -180 as the lower limit.
    const double lo = lowest < 0 ? -180 * (std::floor(std::fabs(lowest) / 180) + 1) : -180;
    return {lo, hi};
}

AxisPair FitGroupDelay(double highest, double lowest)
{
    // Steps of 10. Highest 23 gives 30; lowest 4 gives -10, and lowest -3 also gives -10.
    const double hi = 10 * (std::floor(highest / 10) + 1);
    double lo =
        lowest < 0 ? -10 * (std::floor(std::fabs(lowest) / 10) + 1) : 10 * (std::floor(lowest / 10) - 1);
    // Extremes that never met a value (highest still below lowest) must not give a reversed range.
    if (!(lo < hi))
        lo = hi - 20;
    return {lo, hi};
}

void Extremes::take(const std::vector<double>& values)
{
    // Each value can only widen the extremes. An empty list leaves Highest and Lowest as they
    // were.
    for (double v : values) {
        if (v > Highest)
            Highest = v;
        if (v < Lowest)
            Lowest = v;
    }
}

} // namespace CorrPlot

// Zoom history, step zoom, typed limits, auto-fit, read-outs and rubber bands of the plots, without widgets.
#pragma once

#include "correction/plots/PlotNumbers.h"
#include "correction/plots/PlotTypes.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CorrPlot {

// A low/high pair of one zoomable axis (TIME: X in seconds; the others: Y).
struct AxisPair
{
    double Lo = 0;
    double Hi = 0;
};

// The zoom history of one axis. Entries are 32-bit floats, so a range comes back rounded to
// single precision. A stack never reset is reset by its first push with the range that was in
// force before the change (see beforeChange), so an undo never restores an empty range; it holds
// at most Cap entries, dropping the oldest.
class ZoomUndoStack
{
  public:
    static constexpr int Cap = 32768;

    // One entry, the given range; nothing to step.
    void reset(AxisPair range);
    // Called with the range in force just before the caller changes it: resets a stack that was
    // never reset with that range.
    void beforeChange(AxisPair current);
    // Appends the range now in force after the last entry; the cursor advances by one.
    void push(AxisPair range);
    // The range to restore, or none at the oldest / newest entry.
    std::optional<AxisPair> undo();
    std::optional<AxisPair> redo();

    bool initialised() const { return !entries_.empty(); }
    int lastIndex() const { return entries_.empty() ? 0 : static_cast<int>(entries_.size()) - 1; }
    int cursor() const { return cursor_; }
    AxisPair entry(int i) const;

  private:
    struct Entry
    {
        float Lo, Hi;
    };
    std::vector<Entry> entries_;
    int cursor_ = 0;
};

// The axis a plot type zooms: TIME X (s), MAGNITUDE, PHASE UNWRAP and GROUP DELAY Y. PHASE and
// TRACK have none.
bool IsZoomable(int type);

// Zoom by factor 0.5 (in) or 2 (out) about the value 0; none when the new span leaves the type's
// limits (TIME 0.0001..timeMaxSpan s signed, MAGNITUDE 0.1..1000 dB, PHASE UNWRAP 180..20000
// degrees, GROUP DELAY 1..5000 ms).
std::optional<AxisPair> ZoomStep(int type, AxisPair range, bool zoomIn, double timeMaxSpan);

// The typed-limit rules of one plot type, in the units of its limit boxes (TIME in ms).
struct LimitRule
{
    double Gap;
    double LowerMin, LowerMax; // bounds of the lower box
    double UpperMin, UpperMax; // bounds of the upper box
    int EntryDecimals;         // the typed value is kept to this many decimals
    int ShownDecimals;         // the boxes show this many
};
std::optional<LimitRule> LimitRuleOf(int type);

// A typed limit: box 0 lower, 1 upper; `other` is the other stored limit in box units without
// any shift (the shift is cleared by the entry). Returns the value to store in box units: put in
// order against `other` by the gap, clamped to the box's bounds, rounded; none when even then the
// pair would be empty or reversed.
std::optional<double> ApplyTypedLimit(int type, int box, double typed, double other);

// The two limit-box texts: the stored limits (TIME in ms) rounded to the shown decimals, less the
// shift, rounded again. PHASE: "-180" and "180". None for TRACK.
std::optional<std::pair<std::string, std::string>> LimitTexts(int type, AxisPair range, double shift);

// Auto-fit of a Y type from the extremes of its curves.
AxisPair FitMagnitude(double highest, double lowest);  // whole dB, 1 dB margin, halves to even
AxisPair FitUnwrap(double highest, double lowest);     // multiples of 180 degrees
AxisPair FitGroupDelay(double highest, double lowest); // multiples of 10 ms

// The curve extremes an auto-fit scans: every point of every array, from starting values.
struct Extremes
{
    double Highest;
    double Lowest;
    void take(const std::vector<double>& values);
};

} // namespace CorrPlot

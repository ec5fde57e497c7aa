// The grid of each plot type as lines and labels, and the axis mapping it leaves for curves and mouse.
#include "correction/plots/PlotGrid.h"

#include <cmath>

namespace CorrPlot {

namespace {

// Six of these make slightly less than 1, so the bottom label row lands a hair above the picture
// height.
constexpr double Sixth = 0.166666666666666; // the label spacing the plots have always used

// One frequency grid line; Log holds log10(Hz), for the Log axis.
struct FreqTick
{
    double Hz;
    double Log;
    int Label; // X label index, -1 for an unlabelled line
    const char* Text;
};

// Twenty-eight lines, 20 Hz to 20 kHz: 20–90 Hz, then every multiple of each decade. Only 20, 100,
// 1K, 10K and 20K carry labels, in X slots 0 to 4.
constexpr std::array<FreqTick, 28> FreqTicks{{
    {20, 1.30102999566398, 0, "20"},     {30, 1.47712125471966, -1, ""},   {40, 1.60205999132796, -1, ""},
    {50, 1.69897000433602, -1, ""},      {60, 1.77815125038364, -1, ""},   {70, 1.84509804001426, -1, ""},
    {80, 1.90308998699194, -1, ""},      {90, 1.95424250943932, -1, ""},   {100, 2, 1, "100"},
    {200, 2.30102999566398, -1, ""},     {300, 2.47712125471966, -1, ""},  {400, 2.60205999132796, -1, ""},
    {500, 2.69897000433602, -1, ""},     {600, 2.77815125038364, -1, ""},  {700, 2.84509804001426, -1, ""},
    {800, 2.90308998699194, -1, ""},     {900, 2.95424250943932, -1, ""},  {1000, 3, 2, "1K"},
    {2000, 3.30102999566398, -1, ""},    {3000, 3.47712125471966, -1, ""}, {4000, 3.60205999132796, -1, ""},
    {5000, 3.69897000433602, -1, ""},    {6000, 3.77815125038364, -1, ""}, {7000, 3.84509804001426, -1, ""},
    {8000, 3.90308998699194, -1, ""},    {9000, 3.95424250943932, -1, ""}, {10000, 4, 3, "10K"},
    {20000, 4.30102999566398, 4, "20K"},
}};

constexpr std::array<const char*, 7> PhaseLabels{"-180", "-120", "-60", "0", "+60", "+120", "+180"};

// Appends lines to one GridResult and fills its label slots; it keeps references, so it must not
// outlive the input or the result.
class Pass
{
  public:
    Pass(const GridInput& in, GridResult& out) : in_(in), out_(out) {}

    // Runs the full width, from x = Width back to 0.
    void hLine(double y)
    {
        const float fy = static_cast<float>(y);
        out_.Lines.push_back({static_cast<float>(in_.Width), fy, 0.0f, fy});
    }
    // Runs from the bottom row (Height - 1) to the top.
    void vLine(double x)
    {
        const float fx = static_cast<float>(x);
        out_.Lines.push_back({fx, static_cast<float>(in_.Height - 1), fx, 0.0f});
    }
    void yLabel(int i, const std::string& text, double row)
    {
        GridLabel& l = out_.Y[static_cast<std::size_t>(i)];
        l.Visible = true;
        l.HasText = true;
        l.Text = text;
        l.HasPos = true;
        l.Pos = row;
    }
    void xLabel(int i, const std::string& text, double col)
    {
        GridLabel& l = out_.X[static_cast<std::size_t>(i)];
        l.Visible = true;
        l.HasText = true;
        l.Text = text;
        l.HasPos = true;
        l.Pos = col;
    }
    // Clears only visibility; per GridLabel, the text and position stay as they were.
    void hideX(int i) { out_.X[static_cast<std::size_t>(i)].Visible = false; }
    void hideY(int i) { out_.Y[static_cast<std::size_t>(i)].Visible = false; }

    // 13 lines and 7 labels; text(i) is the value i sixths above the bottom.
    template <class Text> void twelfths(Text text)
    {
        // The lines fall at r/12 of (h - 1), computed in float; the labels use h and land on every
        // second line, with slot 0 at the top (the largest value).
        const double h = in_.Height;
        for (int r = 0; r <= 12; ++r)
            hLine(static_cast<float>(static_cast<float>(r / 12.0) * static_cast<float>(h - 1)));
        for (int i = 0; i <= 6; ++i)
            yLabel(6 - i, text(i), (6 - i) * Sixth * h);
    }

    // Ticks or levels at multiples of `step` over a pool of labels: from 0 upward, then the
    // negative ones into the rest of the pool, when 0 lies in lo..hi; otherwise upward from the
    // first multiple inside the range.
    template <class Draw, class Hide>
    void multiples(double lo, double hi, double step, int pool, Draw draw, Hide hide)
    {
        // Example: step 5, range -12..20, pool 16. The first loop draws 0, 5, 10, 15 and 20 in
        // slots 0–4 and stops at 25. The second loop draws -5 and -10 in slots 5 and 6, and hides
        // slots 7–15 because -15 already lies below -12. If the upward run fills the pool, no
        // negative values are placed.
        if (lo <= 0.0 && 0.0 <= hi) {
            int s = 0;
            for (; s < pool; ++s) {
                const double v = s * step;
                if (v > hi)
                    break;
                draw(s, v);
            }
            for (int k = s; s < pool && k < pool; ++k) {
                const double v = -((k - s + 1) * step);
                if (v >= lo)
                    draw(k, v);
                else
                    hide(k);
            }
            return;
        }
        // A hair of tolerance: 0.1 / 0.001 must count as 100 whole steps, not a little over.
        const double first = std::ceil(lo / step - 1e-9);
        // Only `pool` multiples can show. For 0.1..0.11 s with a 1 ms step, slots 0–10 are drawn
        // and 11–20 hidden; a range wider than the pool leaves its top undrawn.
        for (int s = 0; s < pool; ++s) {
            const double v = (first + s) * step;
            if (v <= hi + step * 1e-9)
                draw(s, v);
            else
                hide(s);
        }
    }

  private:
    const GridInput& in_;
    GridResult& out_;
};

// Sets the X scale from the last stored frequency range and draws each tick at its rounded,
// clamped offset from the axis origin, in Hz on Lin or in decades on Log.
void frequencyAxis(const GridInput& in, PlotMapping& m, Pass& pass)
{
    const bool lin = in.XMode == Lin;
    const AxisMap::FreqAxis axis = m.freqAxis(in.XMode, m.PlotWidthPx);
    m.XPixelsPerValue = axis.PixelsPerUnit;
    for (std::size_t r = 0; r < FreqTicks.size(); ++r) {
        const FreqTick& t = FreqTicks[r];
        // On Lin, rows 1–7 (30–90 Hz) are skipped.
        if (lin && r >= 1 && r <= 7)
            continue;
        // The ticks keep their logarithms as the table has them.
        const double d = (lin ? t.Hz : t.Log) - axis.Origin;
        double x = ClampPixel(Round(d * axis.PixelsPerUnit, 0));
        // Row 27 is 20 kHz, drawn one pixel further left than its computed column.
        if (r == 27)
            x -= 1;
        pass.vLine(x);
        if (t.Label >= 0)
            pass.xLabel(t.Label, t.Text, x);
    }
    // On Lin the "100" label is hidden, though its line is still drawn.
    if (lin)
        pass.hideX(1);
}

} // namespace

// Takes the span in ms and returns the step in seconds, with inclusive bounds. A 150 ms span gives
// 0.01 s, so ticks fall every 10 ms.
double TimeGridStep(double spanMs)
{
    if (spanMs <= 20)
        return 0.001;
    if (spanMs <= 100)
        return 0.005;
    if (spanMs <= 200)
        return 0.01;
    if (spanMs <= 500)
        return 0.025;
    if (spanMs <= 1000)
        return 0.05;
    if (spanMs <= 2000)
        return 0.1;
    if (spanMs <= 4000)
        return 0.2;
    return 0.4;
}

// Bounds are inclusive; a 1000° span gives 180° lines.
double UnwrapGridStep(double spanDeg)
{
    if (spanDeg <= 360)
        return 45;
    if (spanDeg <= 720)
        return 60;
    if (spanDeg <= 2700)
        return 180;
    if (spanDeg <= 5400)
        return 360;
    if (spanDeg <= 10800)
        return 720;
    return 1440;
}

// A 37 ms span gives 3 ms; a 5 ms span floors 0.5 to 0 and is raised to 1.
double GroupDelayGridStep(double spanMs)
{
    const double step = std::floor(0.1 * spanMs);
    return step < 1 ? 1 : step;
}

// Starts with Y slots 0–6 and X slots 0–4 visible (the twelfths labels and the five frequency
// labels) and all others hidden; each type's pass then shows or hides further slots.
GridResult ComputeGrid(const GridInput& in, PlotMapping& m)
{
    GridResult out;
    for (int i = 0; i < YLabelCount; ++i)
        out.Y[static_cast<std::size_t>(i)].Visible = i <= 6;
    for (int i = 0; i < XLabelCount; ++i)
        out.X[static_cast<std::size_t>(i)].Visible = i <= 4;
    // The picture size is stored first, because frequencyAxis reads PlotWidthPx.
    m.PlotHeightPx = static_cast<float>(in.Height);
    m.PlotWidthPx = static_cast<float>(in.Width);
    const double h = m.PlotHeightPx;
    const double w = m.PlotWidthPx;
    Pass pass(in, out);
    const AxisRangeRecord& r = in.Range;

    switch (in.Type) {
    case Time: {
        const bool db200 = in.TimeDb == TimeDbScale::Db200;
        // On Lin the zero row is 100 × 0.005 h, half the height, and the labels run -1..+1. On Log
        // the zero is the top row and the labels run down to -200 or -120 (i = 0 gives -200, or
        // 0/5·100 - 120 = -120).
        if (in.XMode == Lin) {
            m.YPixelsPerValue = h * 0.005;
            m.YZeroRowPx = m.YPixelsPerValue * 100;
        } else {
            m.YPixelsPerValue = h * (db200 ? 0.005 : 0.0083);
            m.YZeroRowPx = 0;
        }
        m.YShiftInUse = 0;
        pass.twelfths([&](int i) {
            if (in.XMode == Lin)
                return NumText(Round(i / 3.0 - 1, 2));
            return db200 ? NumText(Round(i / 3.0 * 100 - 200, 0)) : NumText(Round(i / 5.0 * 100 - 120, 0));
        });
        // The ticks stand on the unshifted axis; their labels say the shifted time.
        const AxisMap::TimeAxis axis = AxisMap::TimeAxisOver(r.XMin, r.XMax, w);
        // An unmappable time range marks the pass incomplete after the Y grid is already drawn, so
        // no X ticks appear.
        if (!axis.valid()) {
            out.Complete = false;
            return out;
        }
        m.XPixelsPerValue = axis.PixelsPerSecond / 1000;
        // The range is in seconds, while TimeGridStep takes milliseconds.
        const double step = TimeGridStep((r.XMax - r.XMin) * 1000);
        pass.multiples(
            r.XMin, r.XMax, step, XLabelCount,
            [&](int n, double t) {
                const double x = static_cast<float>(axis.toPixel(t));
                pass.vLine(x);
                // t is in seconds and TimeShift in ms; a tick at 0.01 s with a 2 ms shift reads
                // "8".
                pass.xLabel(n, NumText(Round((t - in.TimeShift / 1000) * 1000, 3)), x);
            },
            [&](int n) { pass.hideX(n); });
        return out;
    }
    case Magnitude: {
        // A range either frequency axis cannot map stops the pass, as an empty level range does.
        if (!AxisMap::FreqAxisOver(r.XMin, r.XMax, 1, true).valid() ||
            !AxisMap::FreqAxisOver(r.XMin, r.XMax, 1, false).valid()) {
            out.Complete = false;
            return out;
        }
        // The frequency range is stored only after both axes validate, so a refused pass leaves
        // the previous range in place.
        m.FreqMin = r.XMin;
        m.FreqMax = r.XMax;
        m.GainScale = h / 600;
        m.GainCentreY = h / 2;
        const AxisMap::LevelAxis level{r.YMin, r.YMax, h};
        if (!level.valid()) {
            out.Complete = false;
            return out;
        }
        const double span = r.YMax - r.YMin;
        m.YPixelsPerValue = level.pixelsPerUnit();
        m.YZeroRowPx = level.zeroRow();
        m.YShiftInUse = in.MagnShift;
        // Example: -15..15 dB, no shift. At i = 3, -15 + 30·(3·Sixth) is a hair under 0, rounds to
        // 0, and prints with one decimal because the span is not under 20.
        pass.twelfths([&](int i) {
            const double v = Round(r.YMin + span * (i * Sixth), 2);
            return NumText(Round(v - m.YShiftInUse, span < 20 ? 2 : 1));
        });
        frequencyAxis(in, m, pass);
        return out;
    }
    case Phase:
        // PHASE ignores the range record: a fixed axis with fixed labels from -180 to +180.
        m.YPixelsPerValue = AxisMap::PhaseAxis(h).pixelsPerUnit();
        m.YZeroRowPx = AxisMap::PhaseAxis(h).zeroRow();
        m.YShiftInUse = 0;
        pass.twelfths([&](int i) { return std::string(PhaseLabels[static_cast<std::size_t>(i)]); });
        frequencyAxis(in, m, pass);
        return out;
    case PhaseUnwrap: {
        const AxisMap::LevelAxis level{r.YMin, r.YMax, h};
        if (!level.valid()) {
            out.Complete = false;
            return out;
        }
        const double span = r.YMax - r.YMin;
        m.YPixelsPerValue = level.pixelsPerUnit();
        m.YShiftInUse = Round(in.UnwrapShift, 1);
        m.YZeroRowPx = level.zeroRow();
        const double step = UnwrapGridStep(span);
        // Levels step down from YMax, one per slot. With -400..200 the span 600 gives a 60° step,
        // so slots 0–10 show 200 down to -400 and slots 11–15 are hidden.
        for (int i = 0; i < YLabelCount; ++i) {
            const double v = r.YMax - i * step;
            if (v < r.YMin) {
                pass.hideY(i);
                continue;
            }
            const double y = static_cast<float>(m.YZeroRowPx - v * m.YPixelsPerValue);
            pass.hLine(y);
            pass.yLabel(i, NumText(Round(v - m.YShiftInUse, 1)), y);
        }
        frequencyAxis(in, m, pass);
        return out;
    }
    case GroupDelay: {
        const AxisMap::LevelAxis level{r.YMin, r.YMax, h};
        if (!level.valid()) {
            out.Complete = false;
            return out;
        }
        const double span = r.YMax - r.YMin;
        m.YPixelsPerValue = level.pixelsPerUnit();
        m.YShiftInUse = Round(in.GroupDelayShift, 1);
        m.YZeroRowPx = level.zeroRow();
        // The levels are multiples of the step, placed through the same zero-or-first-multiple
        // rule as the TIME ticks.
        pass.multiples(
            r.YMin, r.YMax, GroupDelayGridStep(span), YLabelCount,
            [&](int n, double v) {
                const double y = static_cast<float>(m.YZeroRowPx - v * m.YPixelsPerValue);
                pass.hLine(y);
                pass.yLabel(n, NumText(Round(v - m.YShiftInUse, 1)), y);
            },
            [&](int n) { pass.hideY(n); });
        frequencyAxis(in, m, pass);
        return out;
    }
    // Any other type returns with only the initial label visibility, no lines, and Complete still
    // true.
    default:
        return out;
    }
}

} // namespace CorrPlot

// The response plots' arithmetic: axis mappings, axis labels, grid bitmap, curve points and their thinning,
// read-outs.
#include "plots/PlotMath.h"

#include "core/NumberText.h"
#include "core/Rounding.h"

#include <algorithm>
#include <cmath>

namespace PlotMath {

const std::array<double, 8> MajorFreqs{20, 50, 100, 500, 1000, 5000, 10000, 20000};
const std::array<const char*, 8> MajorFreqLabels{"20Hz", "50Hz", "100Hz", "500Hz",
                                                 "1kHz", "5kHz", "10kHz", "20kHz"};
const std::array<double, 28> GridFreqs{20,   30,   40,   50,   60,   70,   80,    90,   100,  200,
                                       300,  400,  500,  600,  700,  800,  900,   1000, 2000, 3000,
                                       4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
const std::array<std::uint32_t, 16> CurveColors{0xFF0000, 0x0000FF, 0xFF00FF, 0xFFFF00, 0xFF8000, 0x00FFFF,
                                                0x00FF00, 0xC0C000, 0x00C0C0, 0x00FF00, 0x0000FF, 0xFF8000,
                                                0xFF8080, 0xFFC080, 0x008000, 0xC000C0};

namespace {

// Rounds to one decimal with halves going to the even digit; every 0.1 dB and 0.1 Hz value below
// goes through it.
double Round1(double v)
{
    return RoundHalfEven(v, 1);
}

// Rounds with std::nearbyint, which follows the current rounding mode (halves to even by default),
// then clamps to plus or minus 2e9 so the cast cannot overflow. A NaN fails the first test and
// becomes -2000000000.
std::int32_t RoundToInt32(double v)
{
    const double r = std::nearbyint(v);
    if (!(r > -2.0e9))
        return -2000000000;
    if (r > 2.0e9)
        return 2000000000;
    return static_cast<std::int32_t>(r);
}

} // namespace

AxisMap::LevelAxis LevelAxisOf(const YAxis& y, const Scale& s)
{
    // MAGNITUDE spans AxisYMin to AxisYMin + YRange over H rows. Any other type uses the fixed
    // -30..+30 scale, which is where PEQ points stand.
    if (y.PlotType == PlotMagnitude)
        return {y.AxisYMin, double(y.AxisYMin) + double(s.YRange), double(s.H)};
    return {-30.0, 30.0, double(s.H)};
}

double ValueToPixelY(const YAxis& y, const Scale& s, double value)
{
    return LevelAxisOf(y, s).toRow(value);
}

float PixelYToValue(const YAxis& y, const Scale& s, float row)
{
    // The top row reads AxisYMin - YShift + YRange, and each row lowers that by row / H of the
    // range. Example: -30..30, no shift, H 254, row 127 gives 30 - Round1(30) = 0.
    if (y.PlotType == PlotMagnitude)
        return static_cast<float>((y.AxisYMin - y.YShift + s.YRange) - Round1(double(row) / s.H * s.YRange));
    // In PHASE, row 0 is +30 and row H is -30.
    return static_cast<float>(30.0 - Round1(double(row) / s.H * 60.0));
}

double FreqToPixelX(const Scale& s, double freq)
{
    return s.X.toPixel(freq);
}

double PixelXToFreq(const Scale& s, double column)
{
    return s.X.toFreq(column);
}

void UpdateScale(const YAxis& y, Scale& s, int W, int H)
{
    s.W = W;
    s.H = H;
    // Each branch sets YRange and H before calling ValueToPixelY, because LevelAxisOf reads both
    // from s; reversing the order would map with the previous redraw's range.
    if (y.PlotType == PlotMagnitude) {
        s.YRange = y.AxisYMax - y.AxisYMin;
        s.PixelsPerUnitY = static_cast<float>(H) / s.YRange;
        s.ZeroRowY = static_cast<float>(ValueToPixelY(y, s, 0.0));
        s.ShiftRowY = static_cast<float>(ValueToPixelY(y, s, y.YShift));
    } else if (y.PlotType == PlotPhase) {
        // PHASE always spans 360 degrees with its zero on the middle row and no shift row.
        s.YRange = 360.0f;
        s.PixelsPerUnitY = static_cast<float>(H) / 360.0f;
        s.ZeroRowY = static_cast<float>(H) * 0.5f;
        s.ShiftRowY = 0.0f;
    }
    s.X = AxisMap::FreqAxisOver(AxisFreqMin, AxisFreqMax, W, true);
    // Passes the pixels per decade through float, so it carries the 32-bit precision described in
    // the Scale's comment.
    s.X.PixelsPerUnit = static_cast<float>(s.X.PixelsPerUnit);
}

PicSize LayoutPicSize(double controlWidth, double controlHeight, double picLeft, double picTop)
{
    const double w = std::max(controlWidth, 400.0);
    const double h = std::max(controlHeight, 200.0);
    PicSize p;
    const int hInt = static_cast<int>(std::floor(h - 2.0 * picTop));
    // Rounds the height down to an even number; the + 2 keeps a negative remainder correct.
    // Example: 137 gives 136, and -3 gives -4.
    p.H = hInt - (hInt % 2 + 2) % 2;
    const int wInt = static_cast<int>(std::floor(w - 2.0 * picLeft));
    // Example: 1026 gives 4 * 256 - 1 = 1023, so a grid row of W + 1 = 1024 bytes is a multiple of
    // 4.
    p.W = 4 * (wInt / 4) - 1;
    return p;
}

std::array<ValueLabel, 13> ValueLabels(const YAxis& y, bool decimalComma)
{
    std::array<ValueLabel, 13> out;
    const double step = (y.AxisYMax - y.AxisYMin) / 12.0;
    for (int i = 0; i <= 12; ++i) {
        ValueLabel& l = out[static_cast<std::size_t>(i)];
        // Only the even labels are shown: 7 of the 13.
        l.Visible = i % 2 == 0;
        if (y.PlotType == PlotMagnitude) {
            // The shift is subtracted so the labels give the curve's own gain. Example: -30..30
            // with YShift 5 and a step of 5 gives label 0 = -35 and label 6 = -5.
            const double v = Round1(double(y.AxisYMin) + i * step - y.YShift);
            l.Text = NumberText::FormatNumber(v, decimalComma);
            if (v == std::floor(v))
                l.Text += ".0";
        } else {
            // PHASE labels run from -180 to +180 in 30-degree steps, with label 6 at 0.
            l.Text = NumberText::FormatNumber(Round1(-180.0 + 30.0 * i), decimalComma);
        }
    }
    return out;
}

double ValueLabelRow(int i, int H)
{
    // Label 0 sits at row H (bottom) and label 12 at row 0; example: i 6, H 254 gives 127.
    return H * (12.0 - i) / 12.0;
}

std::vector<std::uint8_t> PaintGrid(const Scale& s, bool ready)
{
    const int W = s.W;
    const int H = s.H;
    // Zero-filled, so every pixel starts as palette index 0 (black). When not ready, the buffer is
    // returned blank but keeps its full size.
    std::vector<std::uint8_t> px(static_cast<std::size_t>((W + 1) * H + 1), 0);
    if (!ready)
        return px;
    auto set = [&](int x, int y) {
        // x may reach W because a row holds W + 1 bytes, but y stops at H - 1, since there are
        // only H rows; points outside are skipped quietly.
        if (x >= 0 && x <= W && y >= 0 && y <= H - 1)
            px[static_cast<std::size_t>((W + 1) * y + x)] = 1;
    };
    for (int i = 0; i <= 12; ++i) {
        // Thirteen horizontal lines spread evenly from row 0 to row H - 1, one per value label.
        const int row = static_cast<int>(std::nearbyint(i / 12.0 * (H - 1)));
        for (int x = 0; x <= W; ++x)
            set(x, row);
    }
    for (int i = 0; i < 28; ++i) {
        int col = static_cast<int>(std::nearbyint(s.X.toPixel(GridFreqs[static_cast<std::size_t>(i)])));
        // The last grid frequency, 20 kHz, is pinned to column W - 1 instead of its computed
        // column.
        if (i == 27)
            col = W - 1;
        for (int y = 0; y <= H; ++y)
            set(col, y);
    }
    return px;
}

std::array<std::uint32_t, 256> GridPalette()
{
    std::array<std::uint32_t, 256> p{};
    p[1] = 0x404040;
    p[2] = 0xC0C0C0;
    // Curve colour c sits at palette index 10 + c, so channel 0 uses index 10 and channel 15 uses
    // index 25.
    for (int c = 0; c < 16; ++c)
        p[static_cast<std::size_t>(10 + c)] = CurveColors[static_cast<std::size_t>(c)];
    return p;
}

void CurvePointsInto(std::span<const float> logPos, std::span<const float> values, const Scale& s, int mode,
                     float shift, std::vector<CurvePoint>& out)
{
    // Only the shorter span is used; extra frequencies or values are ignored.
    const std::size_t n = std::min(logPos.size(), values.size());
    out.resize(n);
    const double ppd = s.X.PixelsPerUnit;
    const double ppu = s.PixelsPerUnitY;
    // Rows grow downward, so a larger value gives a smaller row. In mode 0 the zero row is lifted
    // by shift * ppu. Example: ZeroRowY 127, ppu 254/60, shift 0, value 6 gives 127 - 25.4, which
    // rounds to 101.
    const double base = mode == 0 ? s.ZeroRowY - double(shift) * ppu : s.ZeroRowY;
    for (std::size_t i = 0; i < n; ++i) {
        out[i].x = RoundToInt32(ppd * logPos[i]);
        out[i].y = RoundToInt32(base - double(values[i]) * ppu);
    }
}

std::vector<CurvePoint> CurvePoints(std::span<const float> logPos, std::span<const float> values,
                                    const Scale& s, int mode, float shift)
{
    std::vector<CurvePoint> out;
    CurvePointsInto(logPos, values, s, mode, shift, out);
    return out;
}

void ThinCurvePointsInto(std::span<const CurvePoint> p, std::vector<CurvePoint>& q)
{
    q.clear();
    if (p.empty())
        return;
    // The first input point is kept even when its x is left of -20.
    q.push_back(p[0]);
    const std::size_t n = p.size();
    std::size_t i = 1;
    while (i < n) {
        if (p[i].x < -20) {
            ++i;
            continue;
        }
        const CurvePoint first = p[i];
        const std::size_t kept = q.size();
        q.push_back(first);
        // Index 0 can serve as the "none" marker because j starts at i + 1, which is at least 2.
        std::size_t top = 0, bottom = 0; // 0: none found (index 0 never lies in a run)
        std::size_t j = i + 1;
        for (; j < n && p[j].x == first.x; ++j) {
            // top tracks the smallest y (highest on screen) below first.y; bottom tracks the
            // largest y above it. Equal y values are never chosen.
            if (p[j].y < first.y && (top == 0 || p[j].y < p[top].y))
                top = j;
            if (p[j].y > first.y && (bottom == 0 || p[j].y > p[bottom].y))
                bottom = j;
        }
        // When both extremes exist, the run's first point is replaced by the top one. Example:
        // column 5 with y 10, 4, 12, 7 keeps (5,4) and (5,12).
        if (top != 0 && bottom != 0) {
            q[kept] = p[top];
            q.push_back(p[bottom]);
        } else if (bottom != 0) {
            q.push_back(p[bottom]);
        } else if (top != 0) {
            q.push_back(p[top]);
        }
        // Continues at the first point of the next column.
        i = j;
    }
}

std::vector<CurvePoint> ThinCurvePoints(std::span<const CurvePoint> in)
{
    std::vector<CurvePoint> out;
    ThinCurvePointsInto(in, out);
    return out;
}

int NearestGridIndex(double f, std::span<const float> grid)
{
    if (grid.empty())
        return 0;
    // Assumes the grid ascends: the scan stops at the first point above f. A value below the first
    // point gives 0; a value above the last gives the last index.
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const double g = grid[k];
        if (g == f)
            return static_cast<int>(k);
        if (g > f) {
            if (k == 0)
                return 0;
            const double below = f - grid[k - 1];
            const double above = g - f;
            // Strict comparison, so an exact tie goes to the lower point. Example: grid 100, 200
            // and f 150 gives index 0.
            return static_cast<int>(above < below ? k : k - 1);
        }
    }
    return static_cast<int>(grid.size() - 1);
}

std::string ReadoutText(double valueDb, double freqHz, bool decimalComma)
{
    return NumberText::FormatNumber(valueDb, decimalComma) + "dB; " +
           NumberText::FormatNumber(freqHz, decimalComma) + "Hz";
}

std::string DragText(double freqHz, double gainDb, bool decimalComma)
{
    return "Freq=" + NumberText::FormatNumber(freqHz, decimalComma) +
           "Hz; Gain=" + NumberText::FormatNumber(gainDb, decimalComma) + "dB";
}

GridReadout CursorGridPoint(const Scale& s, double x, std::span<const float> grid)
{
    GridReadout r;
    x = std::clamp(x, 0.0, double(s.W));
    // A pointer clamped onto either edge column, or an empty grid, returns Shown false.
    if (x == 0.0 || x == double(s.W) || grid.empty())
        return r;
    // The one-argument RoundHalfEven rounds to whole Hz before the grid search, as PeqDrag::Read
    // does.
    const double f = RoundHalfEven(PixelXToFreq(s, x));
    r.Index = NearestGridIndex(f, grid);
    r.FreqHz = Round1(grid[static_cast<std::size_t>(r.Index)]);
    r.Shown = true;
    return r;
}

std::string ScaleReadout(const YAxis& y, const Scale& s, double x, double row, bool decimalComma)
{
    row = std::clamp(row, 0.0, double(s.H));
    x = std::clamp(x, 0.0, double(s.W));
    if (x == 0.0 || x == double(s.W) || row <= 0.0 || row >= double(s.H))
        return {};
    // The frequency is cut to float precision before it is rounded to whole Hz.
    const double f = RoundHalfEven(static_cast<float>(PixelXToFreq(s, x)));
    // The bottom row reads AxisYMin - YShift, and rising by the fraction of H adds that share of
    // YRange. Example: -30..30, no shift, row H/2 gives 0.
    const double level = Round1((1.0 - row / s.H) * s.YRange + y.AxisYMin - y.YShift);
    return ReadoutText(level, f, decimalComma);
}

bool ZoomShift::ZoomY(YAxis& y, bool zoomIn)
{
    // Both limits scale about zero and YShift is left alone. Starting at -30..30, zooming in gives
    // spans of 30, then 15, and the next one (7.5) is refused. Zooming out gives 120, then 240,
    // and the next one (480) is refused.
    const float factor = zoomIn ? 0.5f : 2.0f;
    const float lo = y.AxisYMin * factor;
    const float hi = y.AxisYMax * factor;
    const float span = std::fabs(lo - hi);
    if (span < 15.0f || span > 240.0f)
        return false;
    y.AxisYMin = lo;
    y.AxisYMax = hi;
    return true;
}

bool ZoomShift::ShiftY(YAxis& y, bool up)
{
    const float step = 2.5f * static_cast<float>(ShiftSteps);
    // The test covers the limits together with the current shift, so the visible range never
    // passes plus or minus 240 dB.
    const bool refused = up ? y.AxisYMax + y.YShift + step > 240.0f : y.AxisYMin + y.YShift - step < -240.0f;
    if (refused) {
        RepeatTicks = 0;
        ShiftSteps = 1;
        return false;
    }
    y.YShift += up ? step : -step;
    return true;
}

bool ZoomShift::PressZoom(YAxis& y, int i)
{
    const bool changed = ZoomY(y, i == 1);
    RepeatIndex = i;
    ZoomHeld = true;
    return changed;
}

bool ZoomShift::PressShift(YAxis& y, int i)
{
    // Resetting the steps before the first ShiftY makes each press move exactly 2.5 dB, whatever a
    // previous hold left behind.
    ShiftSteps = 1;
    const bool changed = ShiftY(y, i == 1);
    RepeatTicks = 0;
    ShiftSteps = 1;
    RepeatIndex = i;
    ShiftHeld = true;
    return changed;
}

bool ZoomShift::Tick(YAxis& y)
{
    // Shift is checked first, so if both held flags are set only the shift repeats.
    if (ShiftHeld) {
        // RepeatTicks counts up to 6 and then stays. The steps grow on ticks 3, 4 and 5, so a hold
        // moves 2.5, 2.5, 5, 7.5 and then 10 dB per tick from tick 5 on.
        if (RepeatTicks >= 0 && RepeatTicks <= 5) {
            ++RepeatTicks;
            if (RepeatTicks >= 3 && RepeatTicks <= 5)
                ++ShiftSteps;
        }
        return ShiftY(y, RepeatIndex == 1);
    }
    if (ZoomHeld)
        return ZoomY(y, RepeatIndex == 1);
    return false;
}

void ZoomShift::Release()
{
    ZoomHeld = false;
    ShiftHeld = false;
}

void ZoomShift::ToOriginal(YAxis& y)
{
    y.AxisYMin = DefaultAxisYMin;
    y.AxisYMax = DefaultAxisYMax;
    y.YShift = 0.0f;
}

double PointRow(const YAxis& y, const Scale& s, double gainDb)
{
    // In MAGNITUDE a point moves with the shifted curve; in PHASE it ignores the shift.
    if (y.PlotType == PlotMagnitude)
        return ValueToPixelY(y, s, gainDb + y.YShift);
    return ValueToPixelY(y, s, gainDb);
}

void PeqDrag::Begin(const YAxis& y, const Scale& s, float left, float top, float pointHalf)
{
    PointHalf = pointHalf;
    // Rows of +15 and -15 dB; the top limit is the smaller row number.
    DragTopLimit = static_cast<float>(PointRow(y, s, 15.0));
    DragBottomLimit = static_cast<float>(PointRow(y, s, -15.0));
    DragLeft = left;
    DragTop = top;
    Read(y, s);
}

void PeqDrag::Move(const YAxis& y, const Scale& s, float dx, float dy)
{
    DragLeft += dx;
    DragTop += dy;
    // The first two clamps keep the point's centre inside the picture rows. The next two keep it
    // between the +15 and -15 dB rows.
    DragTop = std::max(DragTop, -PointHalf);
    DragTop = std::min(DragTop, static_cast<float>(s.H) - PointHalf);
    DragTop = std::max(DragTop, DragTopLimit - PointHalf);
    DragTop = std::min(DragTop, DragBottomLimit - PointHalf);
    DragLeft = std::max(DragLeft, -PointHalf);
    DragLeft = std::min(DragLeft, static_cast<float>(s.W) - PointHalf);
    Read(y, s);
    // Clamped after Read, because rounding a centre sitting on a limit row can land just outside
    // plus or minus 15.
    DragGain = std::clamp(DragGain, -15.0f, 15.0f);
}

void PeqDrag::Read(const YAxis& y, const Scale& s)
{
    DragFreq = static_cast<float>(RoundHalfEven(PixelXToFreq(s, DragLeft + PointHalf)));
    // The row's value carries one decimal; the small margin keeps 6.0 from reading as 5.9999.
    const double gain = PixelYToValue(y, s, DragTop + PointHalf);
    // Floors to a 0.5 dB step. Example: 3.7 gives floor(7.4001) / 2 = 3.5, and -0.2 gives
    // floor(-0.3999) / 2 = -0.5.
    DragGain = static_cast<float>(std::floor(gain * 2.0 + 1e-4) / 2.0);
}

int PeqDrag::GainCode() const
{
    // Example: -15 dB gives 0, 0 dB gives 30 and +15 dB gives 60.
    return static_cast<int>(std::lround(DragGain * 2.0f + 30.0f));
}

int PeqDrag::FreqHz() const
{
    // Truncates, but Read has already rounded DragFreq to whole Hz.
    return static_cast<int>(DragFreq);
}

} // namespace PlotMath

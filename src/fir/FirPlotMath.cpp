// The FIR plot in numbers: scales and grid per view, point mapping, gating, threshold and cursor.
#include "fir/FirPlotMath.h"

#include "dsp/FrequencyGrid.h"
#include "dsp/Phase.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace FirPlot {

namespace {

// Each list gives one vertical grid line per entry; the last line sits just inside the 20 kHz
// right edge of the axis.
constexpr std::array<double, 28> LogGridFrequencies{
    20,  30,  40,  50,   60,   70,   80,   90,   100,  200,  300,  400,  500,   600,
    700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 19900};
constexpr std::array<double, 30> LinearGridFrequencies{
    20,   100,  200,  300,  400,   500,   600,   700,   800,   900,   1000,  2000,  3000,  4000,  5000,
    6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000, 19000, 19980};

double whole(double v)
{
    return std::nearbyint(v);
} // halves to even under the default rounding

std::string shortest(float v, bool decimalComma)
{
    char buf[32];
    // This gives the shortest text that reads back as the same float; a failed conversion yields
    // an empty string.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? end : buf);
    if (decimalComma)
        for (char& c : s)
            if (c == '.')
                c = ',';
    return s;
}

float oneDecimal(double v)
{
    // Tenths are rounded under the current mode, with halves to even: -3.25 gives -3.2, which
    // shortest prints as "-3.2".
    return static_cast<float>(std::nearbyint(v * 10.0) / 10.0);
}

} // namespace

View ViewOf(const ViewState& s)
{
    if (s.viewMode == 0)
        return View::Magnitude;
    if (s.viewMode == 2)
        return View::GroupDelay;
    return s.phaseMode == 0 ? View::WrappedPhase : View::UnwrappedPhase;
}

bool LogarithmicAxis(const ViewState& s)
{
    // Only the phase view with scaleX 0 is linear; magnitude and group delay are always
    // logarithmic.
    return s.viewMode != 1 || s.scaleX != 0;
}

Axes PaintPlotAxes(const ViewState& s, double w, double h, Scale& scale)
{
    Axes axes;
    const ZoomRow& zoom = FirZoomTable[static_cast<std::size_t>(std::clamp(s.zoomY, 0, 2))];
    // p is units per grid value and r is the grid value at the top edge, so the bottom edge is -r.
    // bottom is the value of the lowest grid line.
    double p = 0.0, r = 0.0, bottom = 0.0;
    switch (ViewOf(s)) {
    case View::Magnitude:
        // At design height 5760 this gives 48 units per dB and originY 2880, so the bottom line
        // lies at 2880 + 59.8 x 48 = 5750.4.
        p = scale.pixelsPerDb = static_cast<float>(h / 120.0);
        r = 60.0;
        bottom = -59.8;
        axes.captions = {"+20", "  0", "-20", "-40", "-60", "-80", "-100"};
        break;
    case View::WrappedPhase:
        p = scale.pixelsPerDegree = static_cast<float>(h / 360.0);
        r = 180.0;
        bottom = -179.0;
        axes.captions = {"+180", "+120", "+60", " 0", "-60", "-120", "-180"};
        break;
    case View::UnwrappedPhase: {
        p = scale.pixelsPerDegree = h / zoom.span;
        r = zoom.halfSpan;
        constexpr std::array<double, 3> bottomRise{1.0, 10.0, 100.0};
        bottom = bottomRise[static_cast<std::size_t>(std::clamp(s.zoomY, 0, 2))] - zoom.halfSpan;
        scale.phaseOffset = zoom.offset;
        for (std::size_t i = 0; i < 7; ++i)
            axes.captions[i] = zoom.labels[i];
        break;
    }
    case View::GroupDelay:
        p = scale.gdPixelsPerMs = static_cast<float>(h / 12.0);
        r = 6.0;
        bottom = -5.98;
        axes.captions = {"+10", "+8", "+6", "+4", "+2", " 0", "-2"};
        break;
    }
    scale.originY = r * p;

    const bool log = LogarithmicAxis(s);
    scale.x = AxisMap::FreqAxisOver(20.0, 20000.0, w, log);

    axes.horizontalY.push_back(scale.originY - bottom * p);
    // Twelve lines rise one twelfth of the range each, ending at the top edge: for magnitude, the
    // values -50 to 60 in 10 dB steps.
    for (int k = 1; k <= 12; ++k)
        axes.horizontalY.push_back(scale.originY - (2.0 * r * k / 12.0 - r) * p);
    const std::span<const double> gridFrequencies =
        log ? std::span<const double>(LogGridFrequencies) : std::span<const double>(LinearGridFrequencies);
    for (double f : gridFrequencies)
        axes.verticalX.push_back(scale.x.toPixel(f));

    const double labelScale = w / DesignWidth;
    const std::array<double, 5> left = log ? std::array<double, 5>{240, 3160, 7300, 11500, 12700}
                                           : std::array<double, 5>{240, 20000, 800, 6400, 12700};
    axes.frequencyLabelLeft[0] = 240;
    for (std::size_t i = 1; i < 5; ++i)
        axes.frequencyLabelLeft[i] = left[i] * labelScale;
    for (std::size_t i = 0; i < 7; ++i)
        axes.valueLabelTop[i] = (160.0 + 950.0 * static_cast<double>(i)) * labelScale;
    return axes;
}

double PointX(double hz, const Scale& scale)
{
    return whole(scale.x.toPixel(hz));
}

double MagnitudeY(double db, const Scale& scale)
{
    // The value is shifted by 40 dB: at design size, 0 dB lands at 2880 - 40 x 48 = 960 and -100
    // dB at the bottom edge, 5760.
    return scale.originY - scale.pixelsPerDb * db - scale.pixelsPerDb * 40.0;
}

double PhaseY(double degrees, int offset, const Scale& scale)
{
    // Unwrapped row 0 at design height gives 9.6 units per degree, so 0 degrees lands at 2880 -
    // 200 x 9.6 = 960 and the edges read +100 and -500.
    return scale.originY - scale.pixelsPerDegree * degrees - offset * scale.pixelsPerDegree;
}

double GroupDelayY(double ms, const Scale& scale)
{
    // The value is shifted by 4 ms: at design size, 480 units per ms put 0 ms at 4800 and the
    // edges at +10 and -2 ms.
    return scale.originY + 4.0 * scale.gdPixelsPerMs - scale.gdPixelsPerMs * ms;
}

std::vector<Segment> CurveSegments(const ViewState& s, const Scale& scale, const CurveSet& curves,
                                   double threshold)
{
    std::vector<Segment> out;
    const auto& f = frequencyGrid().FrequencyGrid;
    // n is capped by the magnitude length, which every view reads, either for its curve or for its
    // threshold test.
    const std::size_t n = std::min<std::size_t>(FrequencyGridPoints, curves.magnitude.size());
    const View view = ViewOf(s);
    auto x = [&](std::size_t i) { return static_cast<float>(PointX(f[i], scale)); };
    auto passes = [&](std::size_t i) { return curves.magnitude[i] >= threshold; };
    auto add = [&](float x1, float y1, float x2, float y2) { out.push_back({x1, y1, x2, y2}); };

    if (view == View::Magnitude || view == View::GroupDelay) {
        const bool mag = view == View::Magnitude;
        std::span<const double> values = mag ? curves.magnitude : curves.groupDelay;
        if (values.size() < n)
            return out;
        auto y = [&](std::size_t i) {
            return static_cast<float>(mag ? MagnitudeY(values[i], scale) : GroupDelayY(values[i], scale));
        };
        for (std::size_t i = 1; i < n; ++i) {
            // Grid points below 20 Hz draw only a dot at their own place; for group delay this
            // ignores the threshold.
            if (f[i] < 20.0f) {
                add(x(i), y(i), x(i), y(i));
            } else if (mag || (passes(i) && passes(i - 1))) {
                add(x(i), y(i), x(i - 1), y(i - 1));
            } else if (passes(i)) {
                add(x(i), y(i), x(i - 1), y(i));
            }
        }
        return out;
    }

    const bool wrapped = view == View::WrappedPhase;
    // Indices 0 and 1 are wrapped and 2 and 3 are unwrapped, with latencyMode 1 adding one:
    // wrapped with latencyMode 1 reads index 1.
    const int which = (wrapped ? 0 : 2) + (s.latencyMode == 1 ? 1 : 0);
    std::span<const double> curve = curves.phaseViews[static_cast<std::size_t>(which)];
    if (curve.size() < n)
        return out;
    const int offset = wrapped ? 0 : scale.phaseOffset;
    std::vector<double> w(n, 0.0);
    auto step = [&](std::size_t i) {
        w[i] = wrapped ? ModGraph::WrapPhaseStepDeg(curve[i], static_cast<int>(i)) : curve[i];
        return w[i];
    };
    auto y = [&](std::size_t i) { return static_cast<float>(PhaseY(w[i], offset, scale)); };
    for (std::size_t i = 0; i < n; ++i) {
        // Points below 20 Hz are stepped but not drawn; points failing the threshold are neither
        // stepped nor drawn.
        if (f[i] < 20.0f) {
            step(i);
            continue;
        }
        if (!passes(i))
            continue;
        // When both ends pass, both are stepped afresh before they are joined. Otherwise a level
        // line at the current y reaches back to the previous x.
        if (i > 0 && passes(i - 1)) {
            step(i - 1);
            step(i);
            add(x(i), y(i), x(i - 1), y(i - 1));
        } else {
            step(i);
            add(x(i), y(i), x(i - 1), y(i));
        }
    }
    return out;
}

int ThresholdFromSlider(double x)
{
    // The loop scans steps k from 0 (-80 dB) upward for the first at or above x, then picks
    // between it and the step below by distance. So -60.3 gives 20, -60.7 gives 19, the tie -60.5
    // gives 19, and anything below -80 gives 0.
    for (int k = 0; k <= SliderMax; ++k) {
        const double d = k - 80;
        if (d < x)
            continue;
        if (d == x)
            return k;
        int j = 0;
        for (int m = 0; m < k; ++m)
            if (m - 80 < x)
                j = m;
        return x - d <= (j - 80) - x ? j : k;
    }
    return SliderMax;
}

std::string FirCursorText(double& x, double& y, double w, double h, const ViewState& s, const Scale& scale,
                          bool decimalComma)
{
    x = std::clamp(x, 0.0, w);
    y = std::clamp(y, 0.0, h);
    double v = 0.0;
    const char* unit = "";
    switch (s.viewMode) {
    case 0: {
        const float u = static_cast<float>(h / 120.0);
        // This simplifies to 20 - y / u: y = 0 reads +20 dB and y = h reads -100 dB, matching the
        // 40 dB shift of MagnitudeY.
        v = ((30.0 * u - y) - 10.0 * u) / u;
        unit = "dB; ";
        break;
    }
    case 1:
        if (s.phaseMode == 0) {
            v = (180.0 * scale.pixelsPerDegree - y) / scale.pixelsPerDegree;
        } else {
            const int half = FirZoomTable[static_cast<std::size_t>(std::clamp(s.zoomY, 0, 2))].halfSpan;
            v = (half * scale.pixelsPerDegree - y - scale.phaseOffset * scale.pixelsPerDegree) /
                scale.pixelsPerDegree;
        }
        unit = "Deg; ";
        break;
    case 2: {
        const float u = static_cast<float>(h / 12.0);
        // This simplifies to 10 - y / u, the inverse of GroupDelayY: y = h reads -2 ms.
        v = ((6.0 * u - y) + 4.0 * u) / u;
        unit = "ms; ";
        break;
    }
    default:
        return {};
    }
    float frequency = 0.0f;
    if (s.viewMode == 1 && s.scaleX == 0) {
        frequency = static_cast<float>(scale.x.toFreq(x));
    } else {
        // The phase views read their own axis; the others are logarithmic over the picture.
        const AxisMap::FreqAxis axis =
            s.viewMode == 1 ? scale.x : AxisMap::FreqAxisOver(20.0, 20000.0, w, true);
        frequency = oneDecimal(axis.toFreq(x));
    }
    return shortest(oneDecimal(v), decimalComma) + unit + shortest(frequency, decimalComma) + "Hz";
}

} // namespace FirPlot

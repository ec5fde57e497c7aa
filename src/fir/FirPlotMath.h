// The FIR plot in numbers: per-view scales, grid, label places, curve points, threshold and cursor text.
#pragma once

#include "core/AxisMap.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace FirPlot {

// The plot picture at its design size, in layout units (1/1440 inch).
inline constexpr double DesignWidth = 12600.0;
inline constexpr double DesignHeight = 5760.0;

// One row of the unwrapped phase view's Y ranges.
struct ZoomRow
{
    int span;
    int halfSpan;
    int offset;
    std::array<const char*, 7> labels;
};
inline constexpr std::array<ZoomRow, 3> FirZoomTable{{
    {600, 300, 200, {"+100", "0", "-100", "-200", "-300", "-400", "-500"}},
    {6000, 3000, 2000, {"+1K", "0", "-1K", "-2K", "-3K", "-4K", "-5K"}},
    {60000, 30000, 20000, {"+10K", "0", "-10K", "-20K", "-30K", "-40K", "-50K"}},
}};

// The view choices of a window.
struct ViewState
{
    int viewMode = 0;    // 0 magnitude, 1 phase, 2 group delay
    int phaseMode = 0;   // 0 wrapped, 1 unwrapped
    int scaleX = 1;      // phase views: 0 linear, 1 logarithmic
    int zoomY = 2;       // row of FirZoomTable
    int latencyMode = 0; // 1: phase with the FIR latency removed
};

enum class View { Magnitude, WrappedPhase, UnwrappedPhase, GroupDelay };
View ViewOf(const ViewState& s);
bool LogarithmicAxis(const ViewState& s);

// The scales the painter leaves for the curve drawers and the cursor read-out. Each paint
// writes only the fields of its own view (and originY, x always).
struct Scale
{
    double pixelsPerDb = 0.0;
    double pixelsPerDegree = 0.0;
    double originY = 0.0;
    AxisMap::FreqAxis x{true, 0.0, 0.0}; // 20 Hz..20 kHz over the picture, log or linear
    double gdPixelsPerMs = 0.0;
    int phaseOffset = 0;
};

// The background of one view: grid lines and label captions and places (frame coordinates).
struct Axes
{
    std::vector<double> horizontalY; // bottom line first, then the twelve lines upwards
    std::vector<double> verticalX;   // one per grid frequency, in list order
    std::array<std::string, 7> captions;
    std::array<double, 5> frequencyLabelLeft{};
    std::array<double, 7> valueLabelTop{};
};

// Paints the axes of the view on a picture of w x h units, updating the scale.
Axes PaintPlotAxes(const ViewState& s, double w, double h, Scale& scale);

// x of a frequency and y of a value of the current view.
double PointX(double hz, const Scale& scale); // on the axis of the last paint
double MagnitudeY(double db, const Scale& scale);
double PhaseY(double degrees, int offset, const Scale& scale);
double GroupDelayY(double ms, const Scale& scale);

// A line from point i to point i - 1 (equal ends draw one dot).
struct Segment
{
    float x1, y1, x2, y2;
    bool operator==(const Segment&) const = default;
};

// The curve of the current view over the frequency grid. The phase and group-delay views draw
// only where the magnitude reaches the threshold; the wrapped phase runs through the program's
// running wrap.
struct CurveSet
{
    std::span<const double> magnitude;
    std::array<std::span<const double>, 4> phaseViews;
    std::span<const double> groupDelay;
};
std::vector<Segment> CurveSegments(const ViewState& s, const Scale& scale, const CurveSet& curves,
                                   double threshold);

// Phase threshold steps: slider position p stands for -p - 40 dB.
inline constexpr int SliderMax = 40;
inline int ThresholdOfPosition(int p)
{
    return -p - 40;
}
// The step k (threshold k - 80 dB) nearest to x, ties to the lower step; 40 above -40 dB.
int ThresholdFromSlider(double x);

// The read-out for a mouse position (clamped into the picture, written back).
std::string FirCursorText(double& x, double& y, double w, double h, const ViewState& s, const Scale& scale,
                          bool decimalComma);

} // namespace FirPlot

// Turns a curve and the axis mapping into pixel points of the plot picture, thinned to its width.
//
// Placement (what grid, curves and read-outs agree on):
//   row of y            = yZero - (y' + yShift) * yScale, y' = y except on TIME Lin, where the
//                         samples are linear amplitude with full scale 1 and y' = 100 * y (the
//                         grid puts +-100 units at the edges and labels them +-1);
//   column of TIME t    = (t - xOrigin + xShift) * xScale     (seconds, pixels per second);
//   column of frequency = (x - freqOrigin) * xScale, x being log10 f on a Log axis (with
//                         freqOrigin = log10 of the lowest frequency) or f in Hz on a Lin axis.
// Every coordinate is clamped before it becomes an int. Only min(len x, len y) points are used.
// With more points than four per pixel column, each column keeps its first, lowest, highest and
// last point, in their order, so the line looks the same with far fewer points.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace CorrPlot {

struct MapPoint
{
    int x;
    int y;
};

struct MapArgs
{
    int Kind = 0;  // plot type of the curve: 0 TIME, 1..4 frequency types
    int XMode = 0; // 0 Log, 1 Lin
    std::span<const double> X;
    double XScale = 0;
    double XOrigin = 0;
    double XShift = 0;
    int Width = 0;
    std::span<const double> Y;
    double YScale = 0;
    double YZero = 0;
    double YShift = 0;
    double FreqOrigin = 0;
};

// The curve's points in array order; empty when there is nothing to draw.
std::vector<MapPoint> MapCurve(const MapArgs& a);
// The same into a buffer the caller keeps between curves.
void MapCurve(const MapArgs& a, std::vector<MapPoint>& out);

} // namespace CorrPlot

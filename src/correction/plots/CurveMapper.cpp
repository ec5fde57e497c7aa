// Turns a curve and the axis mapping into pixel points of the plot picture, thinned to its width.
#include "correction/plots/CurveMapper.h"

#include "correction/plots/PlotNumbers.h"

#include <algorithm>
#include <cmath>

namespace CorrPlot {

namespace {

// One pixel column's points while a curve is thinned: its column x, its first and last point, the
// point with the largest row (low, drawn lowest on screen) and with the smallest row (high), and
// the sample indices where those two were found.
struct Column
{
    int x = 0;
    MapPoint first{}, low{}, high{}, last{};
    std::size_t lowAt = 0, highAt = 0;
    bool open = false;
};

void flush(Column& c, std::vector<MapPoint>& out)
{
    if (!c.open)
        return;
    out.push_back(c.first);
    // Lowest and highest in the order they came, then the last one; repeats collapse.
    const bool lowFirst = c.lowAt <= c.highAt;
    const MapPoint a = lowFirst ? c.low : c.high;
    const MapPoint b = lowFirst ? c.high : c.low;
    auto add = [&](MapPoint p) {
        // Only a point equal to the one just written is dropped, so a column whose first, extreme
        // and last points coincide costs one point.
        if (out.back().x != p.x || out.back().y != p.y)
            out.push_back(p);
    };
    add(a);
    add(b);
    add(c.last);
    c.open = false;
}

} // namespace

void MapCurve(const MapArgs& a, std::vector<MapPoint>& out)
{
    out.clear();
    const std::size_t n = std::min(a.X.size(), a.Y.size());
    if (n == 0)
        return;
    const bool time = a.Kind == 0;
    // On a TIME plot with a Lin y axis the amplitude is scaled by 100, so a sample of 0.5 lands
    // where the grid's 50 line is.
    const double yFactor = (time && a.XMode == 1) ? 100.0 : 1.0;
    const double xOffset = time ? (a.XShift - a.XOrigin) : -a.FreqOrigin;
    // Thinning starts above four points per column: with Width 500, 2001 points are thinned and
    // 2000 are mapped one for one, so the reserve never exceeds about four per column.
    const bool thin = a.Width > 0 && n > static_cast<std::size_t>(a.Width) * 4;
    out.reserve(thin ? static_cast<std::size_t>(a.Width) * 4 + 8 : n);

    Column col;
    for (std::size_t i = 0; i < n; ++i) {
        const MapPoint p{ClampPixel((a.X[i] + xOffset) * a.XScale),
                         ClampPixel(a.YZero - (a.Y[i] * yFactor + a.YShift) * a.YScale)};
        if (!thin) {
            out.push_back(p);
            continue;
        }
        // A new column opens whenever the pixel x changes, so a curve that comes back to an
        // earlier column starts a fresh one there.
        if (!col.open || col.x != p.x) {
            flush(col, out);
            col.open = true;
            col.x = p.x;
            col.first = col.low = col.high = col.last = p;
            col.lowAt = col.highAt = i;
            continue;
        }
        col.last = p;
        // Rows grow downward, so a larger y is the lower point on screen.
        if (p.y > col.low.y) {
            col.low = p;
            col.lowAt = i;
        }
        if (p.y < col.high.y) {
            col.high = p;
            col.highAt = i;
        }
    }
    // The last column is still open after the loop and is written here.
    flush(col, out);
}

std::vector<MapPoint> MapCurve(const MapArgs& a)
{
    std::vector<MapPoint> out;
    MapCurve(a, out);
    return out;
}

} // namespace CorrPlot

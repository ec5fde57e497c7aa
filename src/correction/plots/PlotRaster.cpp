// Draws a curve's points into the plot picture as one aliased polyline, clipped to the picture.
#include "correction/plots/PlotRaster.h"

#include "correction/plots/PlotNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace CorrPlot {

namespace {

struct Surface
{
    // A view straight onto a 32-bit image's pixels. The stride is bytesPerLine / 4, which can
    // exceed the width when rows are padded.
    QRgb* bits;
    std::ptrdiff_t stride; // in pixels
    int w, h;

    void put(int x, int y, QRgb c) const
    {
        // Pixels outside the picture are dropped, so the extra pixel of a wide line at an edge is
        // skipped rather than written out of bounds.
        if (x >= 0 && y >= 0 && x < w && y < h)
            bits[y * stride + x] = c;
    }
};

// Liang-Barsky: the part of the segment inside the picture, or false when none is.
bool clip(double& x0, double& y0, double& x1, double& y1, double w, double h)
{
    // t0 and t1 bound the visible part of the segment as fractions of its length. Each of the four
    // edges can only narrow them.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, w - x0, y0, h - y0};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to an edge is either wholly inside that edge (q >= 0) or wholly
        // outside it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    // The new start is held in temporaries because the end point is computed from the original x0
    // and y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

void segment(const Surface& s, MapPoint a, MapPoint b, QRgb c, bool wide)
{
    double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    // Clipping to w - 1 and h - 1 keeps the rounded end points on the last real column and row.
    if (!clip(x0, y0, x1, y1, s.w - 1, s.h - 1))
        return;
    int ix0 = ClampPixel(x0), iy0 = ClampPixel(y0);
    const int ix1 = ClampPixel(x1), iy1 = ClampPixel(y1);
    const int dx = std::abs(ix1 - ix0), dy = -std::abs(iy1 - iy0);
    const int sx = ix0 < ix1 ? 1 : -1, sy = iy0 < iy1 ? 1 : -1;
    // The second pixel of a wide line goes below a mostly horizontal line and to the right of a
    // mostly vertical one.
    const bool flat = dx >= -dy;
    int err = dx + dy;
    for (;;) {
        s.put(ix0, iy0, c);
        if (wide)
            s.put(ix0 + (flat ? 0 : 1), iy0 + (flat ? 1 : 0), c);
        if (ix0 == ix1 && iy0 == iy1)
            break;
        const int e2 = 2 * err;
        // Integer Bresenham steps, with dy negative. From (0,0) to (4,2): dx = 4, dy = -2, err =
        // 2, so x steps every time and y steps on every other pixel.
        if (e2 >= dy) {
            err += dy;
            ix0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            iy0 += sy;
        }
    }
}

} // namespace

void DrawPolyline(QImage& image, const MapPoint* points, std::size_t count, QRgb colour, int width)
{
    // Only 32-bit images are written in place; any other depth draws nothing.
    if (count == 0 || image.isNull() || image.depth() != 32)
        return;
    const Surface s{reinterpret_cast<QRgb*>(image.bits()), image.bytesPerLine() / 4, image.width(),
                    image.height()};
    // The alpha byte is forced to opaque.
    const QRgb c = colour | 0xFF000000u;
    if (count == 1) {
        // A single point is drawn as a zero-length segment: one pixel, or two when wide.
        segment(s, points[0], points[0], c, width > 1);
        return;
    }
    for (std::size_t i = 1; i < count; ++i)
        segment(s, points[i - 1], points[i], c, width > 1);
}

} // namespace CorrPlot

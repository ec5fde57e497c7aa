// The arithmetic of the calculation plot's editing handles.
#include "correction/plots/HandleMath.h"

#include "correction/plots/PlotNumbers.h"

#include <cmath>

namespace HandleMath {

using CorrPlot::Log2Floor;
using CorrPlot::Round;

namespace {

// Whole hertz; 0.1 for 0 and where the axis has no scale, so an octave count never divides by zero.
double FreqOf(const SegmentScale& s, double x)
{
    const double f = s.axis.valid() ? Round(s.axis.toFreq(x), 0) : 0;
    return f == 0 ? 0.1 : f;
}

} // namespace

SegmentMeasure Measure(const SegmentScale& s, double x1, double y1, double x2, double y2)
{
    SegmentMeasure m;
    const double k = s.k == 0 ? 1 : s.k;
    m.g1 = float(Round((s.y0 - y1 - s.shift * k) / k, 2));
    m.g2 = float(Round((s.y0 - y2 - s.shift * k) / k, 2));
    m.f1 = FreqOf(s, x1);
    m.f2 = FreqOf(s, x2);
    m.octaves = Log2Floor(m.f2 / m.f1);
    m.slope = m.octaves != 0 ? Round((m.g2 - m.g1) / m.octaves, 1) : 0;
    return m;
}

double LimitedStart(double f2, double g1, double g2, double slope)
{
    return std::floor(f2 / std::pow(2.0, (g2 - g1) / slope));
}

double LimitedStop(double f1, double g1, double g2, double slope)
{
    return std::floor(std::pow(2.0, (g2 - g1) / slope) * f1);
}

} // namespace HandleMath

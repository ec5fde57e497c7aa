// The arithmetic of the calculation plot's editing handles.
#include "correction/plots/HandleMath.h"

#include "correction/plots/PlotNumbers.h"

#include <cmath>

namespace HandleMath {

using CorrPlot::Log10Floor;
using CorrPlot::Log2Floor;
using CorrPlot::Round;

float FreqToPixelX(const FreqAxis& a, double freq, double* scaleOut)
{
    double scale = 0, d = 0;
    if (a.xMode == 0) {
        const double span = std::log10(a.fmax) - std::log10(a.fmin);
        scale = span != 0 && std::isfinite(span) ? a.width / span : 0;
        d = float(Log10Floor(freq) - std::log10(a.fmin));
    } else if (a.xMode == 1) {
        const double span = a.fmax - a.fmin;
        scale = span != 0 ? a.width / span : 0;
        d = float(freq - a.fmin);
    } else {
        return 0;
    }
    if (scaleOut)
        *scaleOut = scale;
    return float(Round(d * scale, 0));
}

std::optional<double> PixelToFreq(const FreqAxis& a, double p)
{
    if (a.width == 0)
        return std::nullopt;
    if (a.xMode == 0) {
        const double lmin = std::log10(a.fmin), lmax = std::log10(a.fmax);
        return std::pow(10.0, lmin + p * (lmax - lmin) / a.width);
    }
    if (a.xMode == 1)
        return a.fmin + p * (a.fmax - a.fmin) / a.width;
    return std::nullopt;
}

double PeqGainToPixelY(double H, double gain)
{
    return H / 2 - gain * (H / 600) * 10;
}

double PeqPixelToGain(double H, double y)
{
    return H == 0 ? 0 : (H / 2 - y) / (H / 600) * 0.1;
}

double CorrValueToPixelY(double H, double value)
{
    const float step = float(H / 200);
    return 3 * H / 4 - value * double(step);
}

double CorrPixelToValue(double H, double y)
{
    const float step = float(H / 200);
    return step == 0 ? 0 : (3 * H / 4 - y) / double(step);
}

namespace {

double FreqOf(const SegmentScale& s, double x)
{
    double f = 0;
    if (s.axis.xMode == 0 && s.presentWidth != 0) {
        const double lmin = std::log10(s.axis.fmin), lmax = std::log10(s.axis.fmax);
        f = std::pow(10.0, lmin + x * (lmax - lmin) / s.presentWidth);
    } else if (s.axis.xMode == 1 && s.keptScale != 0) {
        f = x / s.keptScale + s.axis.fmin;
    }
    f = Round(f, 0);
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

double TimeAt(const TimeAxis& t, double p)
{
    return t.scale == 0 ? t.x0 : t.x0 - t.shiftMs / 1000 + p / t.scale;
}

double PixelAtTime(const TimeAxis& t, double time)
{
    return (time - t.x0 + t.shiftMs / 1000) * t.scale;
}

} // namespace HandleMath

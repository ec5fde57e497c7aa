// Value <-> pixel mappings of the plots' axes, one per axis kind.
#include "core/AxisMap.h"

#include <cmath>

namespace AxisMap {

namespace {

// 1 / ln 10 to the last bit. Every plot's grid, curves and handles take their columns from it, so
// a line and a handle at the same frequency share their column.
constexpr double Log10OfE = 0.4342944819032518;

bool usableScale(double pixelsPerUnit)
{
    return pixelsPerUnit != 0.0 && std::isfinite(pixelsPerUnit);
}

// Pixels per unit of a span over a picture size; no scale for an empty or non-finite span. The
// frequency axes take the size times 1 / span, the time axes the size over the span: the forms
// their grids have always been drawn with, so no line moves.
double scaleOver(double span, double size, bool byReciprocal)
{
    if (span == 0.0 || !std::isfinite(span))
        return 0.0;
    const double s = byReciprocal ? size * (1.0 / span) : size / span;
    return std::isfinite(s) ? s : 0.0;
}

} // namespace

double Log10Hz(double hz)
{
    if (!(hz > 0.0))
        return -10.0;
    return std::log(hz) * Log10OfE;
}

bool FreqAxis::valid() const
{
    return usableScale(PixelsPerUnit) && std::isfinite(Origin);
}

double FreqAxis::toFreq(double column) const
{
    const double pos = valid() ? column / PixelsPerUnit + Origin : Origin;
    return Log ? std::pow(10.0, pos) : pos;
}

FreqAxis FreqAxisOver(double fmin, double fmax, double width, bool log)
{
    FreqAxis a;
    a.Log = log;
    a.Origin = a.position(fmin);
    // A NaN end has no place on the axis even though its logarithm has one.
    if (std::isfinite(fmin) && std::isfinite(fmax))
        a.PixelsPerUnit = scaleOver(a.position(fmax) - a.Origin, width, true);
    return a;
}

bool LevelAxis::valid() const
{
    const double span = High - Low;
    return span != 0.0 && std::isfinite(span) && std::isfinite(Height);
}

double LevelAxis::toRow(double value) const
{
    if (!valid())
        return Height;
    return Height * (1.0 - (value - Low) / (High - Low));
}

double LevelAxis::toValue(double row) const
{
    if (!valid() || Height == 0.0)
        return Low;
    return Low + (1.0 - row / Height) * (High - Low);
}

double LevelAxis::pixelsPerUnit() const
{
    return valid() ? Height / (High - Low) : 0.0;
}

bool TimeAxis::valid() const
{
    return usableScale(PixelsPerSecond) && std::isfinite(Start) && std::isfinite(ShiftS);
}

double TimeAxis::toTime(double column) const
{
    if (!valid())
        return Start;
    return Start - ShiftS + column / PixelsPerSecond;
}

TimeAxis TimeAxisOver(double start, double stop, double width, double shiftS)
{
    return TimeAxis{start, shiftS, scaleOver(stop - start, width, false)};
}

} // namespace AxisMap

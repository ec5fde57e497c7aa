// Rounding to whole numbers and to decimals with halves going to the even neighbour.
#pragma once

#include <climits>
#include <cmath>

namespace Rounding {

// Whole number nearest to x; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). Independent of the current floating-point rounding mode.
inline double RoundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// x rounded to `decimals` places (0..15), halves to even. The decision is taken on the binary
// value of x * 10^decimals, so 0.125 -> 0.12 while 1.005 (stored just below) -> 1.
inline double RoundHalfEven(double x, int decimals)
{
    if (decimals <= 0)
        return RoundHalfEven(x);
    if (decimals > 15)
        decimals = 15;
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    if (!std::isfinite(scaled))
        return x;
    return RoundHalfEven(scaled) / scale;
}

// Whole-number rounding to an int for device bytes and codes, halves to even.
// Values outside the int range (or NaN) are clamped, never undefined.
inline int RoundHalfEvenToInt(double x)
{
    const double r = RoundHalfEven(x);
    if (std::isnan(r))
        return 0;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(r);
}

} // namespace Rounding

using Rounding::RoundHalfEven;
using Rounding::RoundHalfEvenToInt;

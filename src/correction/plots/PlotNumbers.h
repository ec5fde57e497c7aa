// Plot numerics without widgets: rounding, number text, floored logarithms, scale mapping, colours.
#pragma once

#include "correction/plots/PlotTypes.h"

#include <optional>
#include <string>

namespace CorrPlot {

// x rounded to n decimals, halves to the even neighbour (Round(-11.5, 0) = -12).
double Round(double x, int decimals);
// x rounded to the nearest 32-bit float, widened back.
double F32(double x);

// Plain decimal text: at most `digits` significant digits (15 for doubles, 7 for 32-bit
// values), no trailing zeros, no grouping, no exponent, "0" for a negative zero, the locale's
// separator (a comma when decimalComma).
std::string NumText(double value, bool decimalComma, int digits = 15);
// As above with the program-wide separator flag.
std::string NumText(double value, int digits = 15);
// A typed number (blanks around it allowed, either separator); none for anything else.
std::optional<double> ParseNumText(const std::string& text);

// Logarithms that never fail. The constants are the 15-digit ones the program has always used,
// so results differ from an exact logarithm in the last digit (Log10Floor(10) = 1.0000000000000004).
inline constexpr double Log10Const = 0.434294481903252;
inline constexpr double Log2Const = 1.44269504088896;
// 0 or NaN gives -10; a negative value gives log10(1e-10) with the constant (-10.000000000000004).
double Log10Floor(double x);
// 0 or NaN gives -33; a negative value gives log2(1e-10) with the constant (-33.219280948873546).
double Log2Floor(double x);

// Each byte of the colour times 0.8, rounded; the top byte is dropped (0x1CA0FA -> 0x1680C8).
Bgr DimColour(Bgr colour);

// A double pixel coordinate as an int (halves away from zero), clamped to +-2^20 so that no range
// or span turns it undefined; NaN gives 0. Inline: it runs for every point of every curve.
inline int ClampPixel(double v)
{
    constexpr double Limit = 1 << 20;
    if (!(v >= -Limit))
        return v != v ? 0 : -(1 << 20);
    if (v > Limit)
        return 1 << 20;
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

} // namespace CorrPlot

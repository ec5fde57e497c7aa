// Plot numerics without widgets: rounding, number text, floored logarithms, scale mapping, colours.
#include "correction/plots/PlotNumbers.h"

#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "core/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace CorrPlot {

double Round(double x, int decimals)
{
    return Rounding::RoundHalfEven(x, decimals);
}

double F32(double x)
{
    // Narrowing to float and widening back gives the value as a 32-bit float holds it, so 0.1
    // becomes 0.10000000149011612.
    return static_cast<double>(static_cast<float>(x));
}

std::string NumText(double value, bool decimalComma, int digits)
{
    // NaN and both infinities give "0", the same text as a zero value.
    if (!std::isfinite(value))
        return "0";
    if (value == 0.0)
        return "0";
    char buf[64];
    // General format at `digits` precision already drops trailing zeros, but it switches to an
    // exponent for very small or very large values, such as "1.5e-07".
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    std::string text(buf, r.ptr);
    if (text.find('e') != std::string::npos) {
        // Very small or very large: write it out in full, trimmed to the same significance.
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        // Worked case: 1.5e-7 with 15 digits has exponent -7, so there are 15 - 1 + 7 = 21
        // decimals, and the text is trimmed to "0.00000015". Large values clamp to 0 decimals.
        const int decimals = std::clamp(digits - 1 - exponent, 0, 40);
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        text.assign(buf, r.ptr);
        // Zeros are trimmed only after a point, so the integer digits of a large value keep their
        // zeros.
        if (text.find('.') != std::string::npos) {
            while (!text.empty() && text.back() == '0')
                text.pop_back();
            if (!text.empty() && text.back() == '.')
                text.pop_back();
        }
        // A tiny negative value can round to "-0" at the chosen decimals, and that is shown as
        // "0".
        if (text == "-0" || text.empty())
            text = "0";
    }
    // to_chars always writes a point, so the comma is swapped in afterwards.
    if (decimalComma)
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string NumText(double value, int digits)
{
    return NumText(value, ModCommon::DecimalComma, digits);
}

std::optional<double> ParseNumText(const std::string& text)
{
    return NumberText::ParseNumber(text);
}

double Log10Floor(double x)
{
    if (x == 0.0 || std::isnan(x))
        return -10.0;
    // A negative value does not give NaN. It lands on the floor of 1e-10, which lies just below
    // -10.
    if (x < 0.0)
        return std::log(1e-10) * Log10Const;
    return std::log(x) * Log10Const;
}

double Log2Floor(double x)
{
    if (x == 0.0 || std::isnan(x))
        return -33.0;
    if (x < 0.0)
        return std::log(1e-10) * Log2Const;
    return std::log(x) * Log2Const;
}

Bgr DimColour(Bgr colour)
{
    // Each channel is scaled separately, and lround sends halves away from zero. For example 0xFA
    // = 250 becomes 200 = 0xC8.
    auto dim = [](Bgr byte) { return static_cast<Bgr>(std::lround(static_cast<double>(byte) * 0.8)); };
    const Bgr r = dim(colour & 0xFF);
    const Bgr g = dim((colour >> 8) & 0xFF);
    const Bgr b = dim((colour >> 16) & 0xFF);
    // Only the three low bytes are put back together, so any top byte is lost.
    return (b << 16) | (g << 8) | r;
}

} // namespace CorrPlot

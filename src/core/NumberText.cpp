// The program's text form of numbers, with the locale's decimal separator, and its parser.
#include "core/NumberText.h"

#include "core/ModCommon.h"
#include "core/Rounding.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace NumberText {

namespace {

// "1e-05" -> "1E-05", "1.5e+20" -> "1.5E+20": the exponent form the program shows.
void UpperExponent(std::string& text)
{
    for (char& c : text)
        if (c == 'e')
            c = 'E';
}

} // namespace

std::string FormatNumber(double value, bool decimalComma)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Inf" : "-Inf";
    if (value == 0.0)
        return "0";
    // to_chars, not printf: the C locale of a Qt program may already use a comma. 13 digits keep
    // the noise of step formulas out of sight ((132 - 81) / 5 - 10 shows as 0.2).
    char buf[40];
    const auto result =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, SignificantDigits);
    std::string text(buf, result.ptr);
    UpperExponent(text);
    if (decimalComma)
        for (char& c : text)
            if (c == '.')
                c = ',';
    return text;
}

std::string FormatNumber(double value)
{
    return FormatNumber(value, ModCommon::DecimalComma);
}

std::optional<double> ParseNumber(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n && isBlank(text[i]))
        ++i;
    std::size_t end = n;
    while (end > i && isBlank(text[end - 1]))
        --end;

    // Build a plain form of the number and let from_chars do the arithmetic (locale-free).
    std::string plain;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    int digits = 0;
    bool separator = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            plain += c;
            ++digits;
        } else if (c == '.' || c == ',') {
            if (separator)
                return std::nullopt;
            separator = true;
            plain += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int expDigits = 0;
        for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++expDigits)
            plain += text[i];
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    if (plain.front() == '+')
        plain.erase(0, 1);
    double value = 0.0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> ParseWholeNumber(std::string_view text)
{
    const std::optional<double> value = ParseNumber(text);
    if (!value)
        return std::nullopt;
    return Rounding::RoundHalfEvenToInt(*value);
}

std::optional<double> ParseLeadingNumber(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);
    return ParseNumber(text.substr(0, text.find_first_of(" \t")));
}

bool IsNumber(std::string_view text)
{
    return ParseNumber(text).has_value();
}

} // namespace NumberText

// The program's text form of numbers, with the locale's decimal separator, and its parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace NumberText {

inline constexpr int SignificantDigits = 13;

// Standard text form: up to SignificantDigits significant digits, no trailing zeros, "-" for
// negatives, exponent form ("1E-05", "1E+13") only for very small or very large magnitudes. The separator
// is "," when decimalComma is true, "." otherwise. -0 and 0 give "0".
std::string FormatNumber(double value, bool decimalComma);
// As above with the program-wide ModCommon::DecimalComma flag.
std::string FormatNumber(double value);

// Parses a typed number: optional blanks around it, an optional sign, digits with at most one
// decimal separator ("." or "," are both taken, so a value pasted from another locale is read
// the same way) and an optional exponent. Anything else (empty text, a lone sign, two
// separators, thousands grouping, trailing letters) gives no value.
std::optional<double> ParseNumber(std::string_view text);

// True when ParseNumber would give a value.
bool IsNumber(std::string_view text);

} // namespace NumberText

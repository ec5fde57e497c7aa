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

// Parses a typed number (or one token of a number file): optional blanks (spaces, tabs, line
// ends) around it, an optional sign, digits with at most one decimal separator ("." or "," are
// both taken, so a value pasted from another locale is read the same way) and an optional
// exponent. Anything else (empty text, a lone sign, two separators, thousands grouping,
// trailing letters) gives no value. Every program text that holds a number is read here.
std::optional<double> ParseNumber(std::string_view text);

// A typed number taken as a whole number: the nearest one, halves to the even neighbour, limited
// to the int range so that any range rule can follow. What the address boxes take.
std::optional<int> ParseWholeNumber(std::string_view text);

// The number before the first blank of the text without its outer blanks, so that a unit typed
// after it ("12.5 ms") is left out. No value when that part is not a number.
std::optional<double> ParseLeadingNumber(std::string_view text);

// True when ParseNumber would give a value.
bool IsNumber(std::string_view text);

} // namespace NumberText

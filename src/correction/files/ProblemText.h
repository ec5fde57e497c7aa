// How the file readers quote a value in a refusal, and hand the refusal to a caller that asked.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

namespace ProblemText {

// A value as a refusal quotes it: up to ten significant digits, a point for the decimal mark.
inline std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Why a file of no bytes at all is refused, whatever its kind: the user sees it is empty rather
// than too short for what its kind announces.
inline constexpr const char* EmptyFile = "the file is empty";

// Puts why a read was refused where the caller asked for it (nowhere when why is null).
inline void Set(std::string* why, std::string text)
{
    if (why)
        *why = std::move(text);
}

} // namespace ProblemText

// The steps of a replayed run: what a host writes into the head of the run's shared memory, one
// line each, for the stand-in host and the fuzz target of the run's head.
//
//   PLAY RECORD FRAMES [nan|inf]
//
// P and R stand for the counts the program set, optionally followed by +N or -N; a plain number is
// itself. Up to FRAMES (within what the program set) the recording gets half the play signal, or the
// value named; then the head gets PLAY and RECORD, and FRAMES last. Empty lines and lines starting
// with # are no steps.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace runsteps {

enum class Value { Played, NaN, Inf };

struct Step
{
    std::uint64_t play, record, frames;
    Value value;
};

inline std::uint64_t Count(const std::string& token, std::uint64_t play, std::uint64_t record)
{
    std::uint64_t base = 0;
    std::size_t at = 0;
    if (!token.empty() && (token[0] == 'P' || token[0] == 'R')) {
        base = token[0] == 'P' ? play : record;
        at = 1;
    }
    if (at >= token.size())
        return base;
    const char sign = token[at];
    const std::uint64_t n =
        std::strtoull(token.c_str() + at + (sign == '+' || sign == '-' ? 1 : 0), nullptr, 10);
    return sign == '-' ? base - n : base + n;
}

// The step of one line, for a run the program set up with `play` and `record` frames.
inline std::optional<Step> Parse(const std::string& line, std::uint64_t play, std::uint64_t record)
{
    if (line.empty() || line[0] == '#')
        return std::nullopt;
    std::istringstream words(line);
    std::string p, r, f, value;
    if (!(words >> p >> r >> f))
        return std::nullopt;
    words >> value;
    return Step{Count(p, play, record), Count(r, play, record), Count(f, play, record),
                value == "nan"   ? Value::NaN
                : value == "inf" ? Value::Inf
                                 : Value::Played};
}

} // namespace runsteps

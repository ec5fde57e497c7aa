// The 13,312-byte correction image a correction file carries: model, date, FIR tap words and IIR
// band codes, multi-byte numbers high byte first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace AeqImage {

inline constexpr std::size_t Size = 13312;
inline constexpr int Tag = 33;
inline constexpr int MaxTaps = 4096;
inline constexpr int MaxBands = 50;

struct Date
{
    int day = 1, month = 1, year = 2000, hour = 0, minute = 0;
    bool operator==(const Date&) const = default;
};

// Parallel arrays: frequency in Hz, gain code (dB = code / 2 - 15), Q code.
struct Bands
{
    std::vector<int> Frequency, Gain, Q;
    bool operator==(const Bands&) const = default;
};

// Why a correction of this type cannot carry these taps: a FIR type (0 or 2) needs at least one
// tap, and every tap must be finite. Empty when they are fine.
std::string TapsProblem(int correctionType, std::span<const double> taps);

// The image of a correction of type 0 FIR, 1 IIR or 2 FIR+IIR. Taps beyond 4096 and bands beyond
// 50 are cut; a set of taps whose peak exceeds 4.0 is scaled down as a whole and every word
// saturates, so the largest positive tap stays positive. Taps with a TapsProblem give no image
// (an empty vector) and the problem in error: a NaN would become the most negative word, and a
// lone zero tap would mute the channel.
std::vector<std::uint8_t> Build(int correctionType, std::span<const double> taps, const Bands& bands,
                                int modelType, const Date& date, std::string* error = nullptr);

struct Contents
{
    int modelType = 0;
    Date date;
    std::vector<std::int32_t> tapWords; // unsigned 24-bit words, tap count of them
    Bands bands;
};

// Nothing for an image shorter than its layout, with another tag, or with a tap or band count
// past its table.
std::optional<Contents> Parse(std::span<const std::uint8_t> image);

} // namespace AeqImage

// FIR coefficient word of the amplifier: 24-bit two's complement Q3.21, stored high byte first.
#pragma once

#include <cmath>
#include <cstdint>

struct FirTapWord
{
    static constexpr std::uint32_t Mask = 0xFFFFFF;
    static constexpr std::uint32_t One = 0x200000; // 1.0
    static constexpr double Scale = 2097152.0;     // 2^21

    // The unsigned 24-bit pattern, as the host FIR tables hold it (no sign extension).
    std::uint32_t word = 0;

    constexpr FirTapWord() = default;
    // Keeps the low 24 bits, which is what reaches the amplifier of any table entry.
    constexpr explicit FirTapWord(std::int64_t pattern) : word(static_cast<std::uint32_t>(pattern) & Mask) {}

    constexpr double value() const
    {
        return word <= 0x7FFFFF ? word / Scale : -static_cast<double>(0x1000000 - word) / Scale;
    }

    static constexpr FirTapWord fromBytes(std::uint8_t high, std::uint8_t middle, std::uint8_t low)
    {
        return FirTapWord(static_cast<std::int64_t>(high) << 16 | middle << 8 | low);
    }

    constexpr std::uint8_t high() const { return static_cast<std::uint8_t>(word >> 16); }
    constexpr std::uint8_t middle() const { return static_cast<std::uint8_t>(word >> 8); }
    constexpr std::uint8_t low() const { return static_cast<std::uint8_t>(word); }

    // Nearest word to a coefficient (halves to even), saturated to -4 .. 4 - 2^-21.
    static FirTapWord fromValue(double v)
    {
        double scaled = std::nearbyint(v * Scale);
        if (!(scaled >= -8388608.0)) // also catches NaN
            scaled = -8388608.0;
        if (scaled > 8388607.0)
            scaled = 8388607.0;
        return FirTapWord(static_cast<std::int64_t>(scaled));
    }

    friend constexpr bool operator==(FirTapWord, FirTapWord) = default;
};

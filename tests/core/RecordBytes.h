// Device-order byte blocks for the record tests: every byte its own index, or seeded noise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

// Byte i holds i & 0xFF, so a byte that lands in the wrong place shows where it came from.
template <std::size_t N> std::array<std::uint8_t, N> IndexBytes()
{
    std::array<std::uint8_t, N> b{};
    for (std::size_t i = 0; i < N; ++i)
        b[i] = static_cast<std::uint8_t>(i & 0xFF);
    return b;
}

template <std::size_t N> std::array<std::uint8_t, N> RandomBytes(unsigned seed)
{
    std::mt19937 rng(seed);
    std::array<std::uint8_t, N> b{};
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng() & 0xFF);
    return b;
}

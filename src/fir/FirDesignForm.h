// Fixed lists and rules of the output FIR design fields: tap list, edges, window attenuations, names.
#pragma once

#include <optional>

namespace FirDesignForm {

// Limits of the output window's design fields.
inline constexpr int MinEdge = 250;
inline constexpr int MaxEdge = 20000;
inline constexpr int TapListCount = 9;           // 256, 288, ..., 512
inline constexpr int AttListCount = 100;         // 21..120 dB
inline constexpr int KaiserDefaultAttIndex = 59; // 80 dB

inline int TapsOfIndex(int index)
{
    return index * 32 + 256;
}

// The attenuation index a fixed window imposes (its list then disabled); nothing for Kaiser,
// Sinc and Sine, whose attenuation is free.
std::optional<int> FixedWindowAttIndex(int window);

// An edge as typed, clamped to 250..20000 Hz.
int ClampEdge(double hz);

// The design frequencies of a type: LP (high, 20000), HP (low, 20000), BP (low, high), else (0, 0).
struct Frequencies
{
    double f1 = 0.0;
    double f2 = 0.0;
};
Frequencies DesignFrequencies(int type, int lowEdge, int highEdge);

// The FIR name of a designed type ("Low Pass", ...); nothing for Bypass and External.
std::optional<const char*> DesignName(int type);

} // namespace FirDesignForm

// FIR of an output rebuilt from its stored design, and the crossover FIR of an output in MIR mode.
#pragma once

#include <optional>

namespace ModFirMir {

inline constexpr const char* WrongXoverParameters = "Wrong XOver paramaters";

// Rebuilds the FIR of output channel 8..15 of device 1..32 from the design stored in its image
// (or, for an External FIR, from its stored taps), stores taps, name, latency and flag on the
// host and sends name, tap-count block, type, latency block and taps. A stored design that is
// not valid (type, window or attenuation out of range, or refused by the designer) shows
// "Wrong XOver paramaters" and changes and sends nothing. False then, or for bad arguments.
bool BuildSendOutputFir(int device, int channel);

// Designs the 256-tap crossover FIR of output channel 8..15 of device 1..32 from its MIR high
// and low pass, keeps taps, latency, flag and the crossover curves on the host, then writes
// the 19-byte latency and flag block and, only when that was taken, taps 0..255. False when a
// write failed (or for bad arguments); the host results are made either way.
bool DesignSendXoverFir(int device, int channel);

} // namespace ModFirMir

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

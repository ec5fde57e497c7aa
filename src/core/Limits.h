// Limits of the amplifier's parameters that more than one part of the program checks.
#pragma once

namespace Limits {

// An input's own delay and its group delay together, in samples at 96 kHz.
inline constexpr int InputDelaySamples = 28895;
// Highest release step of the peak limiter (bits 0..6 of its byte).
inline constexpr int LimiterReleaseStep = 20;
// Taps of a channel's FIR.
inline constexpr int FirTaps = 512;

} // namespace Limits

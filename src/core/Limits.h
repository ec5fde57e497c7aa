// Limits of the amplifier's parameters that more than one part of the program checks.
#pragma once

namespace Limits {

// An input's own delay and its group delay together, in samples at 96 kHz.
inline constexpr int InputDelaySamples = 28895;
// Highest release step of the peak limiter (bits 0..6 of its byte).
inline constexpr int LimiterReleaseStep = 20;
// Taps of a channel's FIR.
inline constexpr int FirTaps = 512;
// Points of every response curve: the analyser's bins 0..6826 (up to 20 kHz at 48000 / 16384 Hz).
inline constexpr int ResponseCurvePoints = 6827;

} // namespace Limits

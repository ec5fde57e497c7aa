// Analysis of a new or stored FIR: tap bytes, magnitude, the four phase views, group delay, latency.
#pragma once

#include "core/Limits.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace FirAnalysis {

// Group delay in ms per frequency-grid point from a wrapped phase in radians: the phase is
// unwrapped in single precision and differenced; the last point stays 0.
std::vector<float> GroupDelayFromPhase(std::span<const double> phase);

inline constexpr int ChannelFirTapCount = Limits::FirTaps;

// Phase views in degrees, in the order of the view choices.
enum PhaseView { Wrapped = 0, WrappedNoLatency = 1, Unwrapped = 2, UnwrappedNoLatency = 3 };
using PhaseViews = std::array<std::vector<double>, 4>;

// The four views of a wrapped phase (radians per grid point) with a latency of L taps removed
// or kept. Point 0 of the wrapped views is 0.
PhaseViews BuildPhaseViews(std::span<const double> phase, double latency);

// The curves a FIR window shows.
struct Curves
{
    std::vector<double> magnitude; // dB per grid point, band-limit curve added when flagged
    PhaseViews phaseViews;
    std::vector<double> groupDelay; // ms per grid point
    long peakLatency = 0;           // FirPeakLatency of the taps
};

// Everything the store needs of a new FIR besides the curves.
struct Result
{
    Curves curves;
    std::vector<std::uint8_t> tapBytes; // 3 bytes a tap, high first, zero-filled to 512 taps
    std::vector<double> taps;           // the unrounded coefficients
    int flag = 0;                       // 1 - band-limit verdict: the channel's FIR flag bit
};

// Quantises and analyses 1..512 finite coefficients; nothing for any other list.
std::optional<Result> Analyse(std::span<const double> coefficients);

// The curves of a channel's stored taps (512 words of the FIR table); the band-limit curve is
// added when the channel's flag bit is clear.
Curves StoredFirCurves(std::span<const std::int32_t> words, bool flagSet);

} // namespace FirAnalysis

// High/low pass, band pass, notch and all-pass section designs, and the all-pass pairs of the
// NXF crossover slopes.
#pragma once

#include "dsp/Sections.h"

namespace ModFilter {

inline constexpr int KindHighPass = 0;
inline constexpr int KindLowPass = 1;

// Order 0 pass-through, 1 first order (q unused), 2 second order; kind 1 low pass, any other
// value high pass. Designed at CurrentSectionRate(). Any other order gives pass-through.
SectionCoefficients DesignHpLp(int order, int kind, double frequency, double q);
// Type 13 band pass (peak of `gain` dB at the frequency), 14 notch (gain unused); always at
// 96 kHz. Any other type, or a Q that is not positive, gives pass-through.
SectionCoefficients DesignBandPassNotch(int type, double frequency, double q, double gain);
// All pass of order 1 (q unused) or 2, at CurrentSectionRate(). Any other order: pass-through.
SectionCoefficients DesignAllPass(int order, double frequency, double q);

// NXF pair: branch A is a first-order all pass (only its b0 is used), branch B a second-order
// section. Mode 1 takes the squared sum (low pass), any other value the negated squared
// difference (high pass). Magnitude in dB, less 12; phase in (-pi, pi] of whichever of the
// two combinations is larger at this frequency. Both rounded to single precision.
float XoverPairMagnitudeDb(int mode, const SectionCoefficients& a, const SectionCoefficients& b,
                           double frequency);
float XoverPairPhase(int mode, const SectionCoefficients& a, const SectionCoefficients& b, double frequency);
// The pair at every point of an axis (the same values as the single-point forms; the caller
// handles the points with f <= 0). Both outputs must hold t.freq.size() values.
void EvaluateXoverPair(int mode, const SectionCoefficients& a, const SectionCoefficients& b,
                       const GridTrig& t, std::span<double> magDb, std::span<double> phaseRad);

} // namespace ModFilter

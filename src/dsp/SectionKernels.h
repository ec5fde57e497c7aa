// Section cascades and NXF pairs over a whole frequency axis, block by block in loops the compiler
// vectorises. EvaluateCascade and ModFilter::EvaluateXoverPair are their reference forms.
#pragma once

#include "dsp/Sections.h"

#include <span>

// The single-precision EvaluateCascade: the same sums and products, with a logarithm and an
// arctangent that run several points at once (within about 2e-9 of the library's, so the
// stored singles differ by at most a unit in the last place). Points with f <= 0 get 0 and 0.
// magDb or phase may be empty to skip that half; both must otherwise hold t.freq.size() values.
void EvaluateCascadeFast(std::span<const SectionCoefficients> sections, const GridTrig& t,
                         std::span<float> magDb, std::span<float> phase, double phaseScale);

namespace ModFilter {

// ModFilter::EvaluateXoverPair in the same way, into singles (as the pair's values are rounded
// anyway). The caller handles the points with f <= 0. Both outputs hold t.freq.size() values.
void EvaluateXoverPairFast(int mode, const SectionCoefficients& a, const SectionCoefficients& b,
                           const GridTrig& t, std::span<float> magDb, std::span<float> phaseRad);

} // namespace ModFilter

// The correction's impulse response and the equalised response in time, both linear convolutions
// of explicit length (nothing wraps around).
#pragma once

#include "correction/engine/IirFit.h"

#include <cstddef>
#include <vector>

namespace aeq {

// Samples at 96 kHz after which the sections' impulse response (the impulse itself is 1) stays
// below floorLin, from their poles; at most cap.
std::size_t RingLength(const std::vector<SectionCoefficients>& sections, double floorLin, std::size_t cap);

// The 48 kHz impulse response of the bells followed by the FIR taps (empty: none), from t = 0:
// its first `length` samples, or fewer once it has rung out below -140 dB. The bells are designed
// at 96 kHz and read up to 24 kHz; the faint ringing that leaves before t = 0 is not kept.
std::vector<double> CorrectionImpulse(const std::vector<double>& firTaps, const std::vector<IirBand>& bands,
                                      std::size_t length);

// The first `length` samples of the linear convolution of a and b (zero past its end).
std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b, std::size_t length);

} // namespace aeq

// The correction's impulse response and the equalised response in time, both linear convolutions
// of explicit length (nothing wraps around).
#pragma once

#include "correction/engine/Fft.h"
#include "correction/engine/IirFit.h"
#include "correction/engine/Memo.h"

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

// The bells' part of CorrectionImpulse (their spectrum up to 24 kHz and its length), kept with what
// it is made from (compared whole): the bands, the length asked for and the taps' count.
struct BellsRingingKey
{
    std::vector<IirBand> bands;
    std::size_t length = 0, firLen = 0;
    bool operator==(const BellsRingingKey&) const = default;
};
struct BellsRinging
{
    std::size_t kept = 0, n = 0;
    std::vector<cplx> spectrum;
};
using HeldBells = Memo<BellsRingingKey, BellsRinging>;

// The sections' delays at the points of the design axis, made once: the design reads every new
// set of bands there, and so does the correction's impulse where its bins fall on it.
const BellAxis& DesignBellAxis();

// The same impulse, with the bells' part taken from `held` when it fits (else made and kept there,
// reading the bands' complex response on the design axis, when given, where the transform's bins
// fall on it).
std::vector<double> CorrectionImpulse(const std::vector<double>& firTaps, const std::vector<IirBand>& bands,
                                      std::size_t length, HeldBells& held,
                                      const std::vector<cplx>& bandsOnDesignAxis);

// The first `length` samples of the linear convolution of a and b (zero past its end).
std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b, std::size_t length);

// a's transform, kept while a stays the same (a caller that convolves one response with many
// corrections transforms it once per transform size).
struct HeldSpectrum
{
    int n = 0;
    std::vector<cplx> bins;
};

// The same convolution, with a's transform taken from `held` when it is of the size needed (else
// made and kept there). `held` must be empty or made from this same a.
std::vector<double> Convolve(const std::vector<double>& a, HeldSpectrum& held, const std::vector<double>& b,
                             std::size_t length);

} // namespace aeq

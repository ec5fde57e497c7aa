// Real FFTs over std::vector through FFTW, with plans cached per size and a planner that is safe
// to call from the engine's worker thread while other threads plan too.
#pragma once

#include <complex>
#include <vector>

namespace aeq {

using cplx = std::complex<double>;

// Makes FFTW's planner thread-safe for the whole process; cheap after the first call.
void PrepareFft();

// Plans the given sizes and sets up the calling thread's buffers for them, so that the first
// design on that thread does not pay for it (about 20 ms for the engine's sizes).
void PlanFftSizes(const std::vector<int>& sizes);

// Forward transform of n real samples (zero-padded or truncated to n): n/2 + 1 bins, unscaled.
std::vector<cplx> RealFft(const std::vector<double>& x, int n);

// Inverse of RealFft: n real samples from n/2 + 1 bins, scaled by 1/n so that
// InverseRealFft(RealFft(x, n), n) == x.
std::vector<double> InverseRealFft(const std::vector<cplx>& bins, int n);

} // namespace aeq

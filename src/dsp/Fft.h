// Real FFTs over FFTW: one plan pair per size, shared by every caller and every thread.
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace Fft {

using cplx = std::complex<double>;

// Makes FFTW's planner safe to call from several threads (the correction engine and the
// measurement plan on worker threads); cheap after the first call, and done by every plan this
// file makes before it plans.
void PrepareFft();

// Plans the given sizes and sets up the calling thread's buffers for them, so that the first
// transform of each size on that thread does not pay for planning.
void PlanFftSizes(const std::vector<int>& sizes);

// Forward transform of n real samples (zero-padded or truncated to n): n/2 + 1 bins, unscaled.
// Empty for n below 2.
std::vector<cplx> RealFft(const std::vector<double>& x, int n);

// Inverse of RealFft: n real samples from n/2 + 1 bins (missing bins read as zero), scaled by 1/n
// so that InverseRealFft(RealFft(x, n), n) == x. Empty for n below 2.
std::vector<double> InverseRealFft(const std::vector<cplx>& bins, int n);

// A transform of one size with its own work buffers, for callers that run many frames of that size
// and keep their output vectors. The inverse is scaled by 1/n, so Inverse(Forward(x)) == x.
class RealTransform
{
  public:
    explicit RealTransform(std::size_t n);
    ~RealTransform();
    RealTransform(const RealTransform&) = delete;
    RealTransform& operator=(const RealTransform&) = delete;

    std::size_t size() const { return n_; }
    std::size_t bins() const { return n_ / 2 + 1; }

    // time holds count values, of which the first n are used; the rest of the frame is zero.
    void Forward(const double* time, std::size_t count, std::vector<cplx>& spectrum);
    // spectrum holds bins() values (missing ones read as zero); time receives n values.
    void Inverse(const std::vector<cplx>& spectrum, std::vector<double>& time);
    // The same, with only the first count (at most n) values handed out.
    void Inverse(const std::vector<cplx>& spectrum, std::vector<double>& time, std::size_t count);

    // The transform's own bins() values, for a caller that reads a forward transform's bins or
    // writes an inverse's in place instead of copying them through a vector.
    cplx* Bins();
    // Forward, leaving the spectrum in Bins().
    void ForwardToBins(const double* time, std::size_t count);
    // Inverse of what Bins() holds (which it overwrites), first count (at most n) values.
    void InverseOfBins(std::vector<double>& time, std::size_t count);

  private:
    struct Buffers;
    std::size_t n_;
    std::size_t used_ = 0; // leading time samples that may be non-zero
    std::unique_ptr<Buffers> buffers_;
};

// The calling thread's transform of size n (at least 2), the one RealFft and InverseRealFft use:
// for a caller that works on its bins in place.
RealTransform& ThreadTransform(int n);

// The smallest power of two not below n.
std::size_t NextPow2(std::size_t n);

} // namespace Fft

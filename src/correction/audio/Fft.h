// Real FFTs of one size over FFTW, safe to plan from any thread.
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace audio {

// A forward (real to half-complex) and inverse transform pair of size n. The inverse is
// scaled by 1/n, so Inverse(Forward(x)) == x.
class RealFft
{
  public:
    explicit RealFft(std::size_t n);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    std::size_t size() const { return n_; }
    std::size_t bins() const { return n_ / 2 + 1; }

    // time holds at most n values; the rest of the frame is zero.
    void Forward(const double* time, std::size_t count, std::vector<std::complex<double>>& spectrum);
    // spectrum holds bins() values; time receives n values.
    void Inverse(const std::vector<std::complex<double>>& spectrum, std::vector<double>& time);

  private:
    struct Impl;
    std::size_t n_;
    std::unique_ptr<Impl> impl_;
};

// The smallest power of two not below n.
std::size_t NextPow2(std::size_t n);

} // namespace audio

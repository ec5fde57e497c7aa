// Real FFTs of one size over FFTW, safe to plan from any thread.
#include "correction/audio/Fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace audio {

namespace {

// The deconvolution plans on its worker thread while other code may plan elsewhere; FFTW's
// planner is only safe across threads once this has run.
void MakePlannerThreadSafe()
{
    static std::once_flag once;
    std::call_once(once, [] { fftw_make_planner_thread_safe(); });
}

} // namespace

struct RealFft::Impl
{
    double* time = nullptr;
    fftw_complex* freq = nullptr;
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

RealFft::RealFft(std::size_t n) : n_(n), impl_(std::make_unique<Impl>())
{
    MakePlannerThreadSafe();
    impl_->time = fftw_alloc_real(n);
    impl_->freq = fftw_alloc_complex(n / 2 + 1);
    const int size = static_cast<int>(n);
    impl_->forward = fftw_plan_dft_r2c_1d(size, impl_->time, impl_->freq, FFTW_ESTIMATE);
    impl_->inverse = fftw_plan_dft_c2r_1d(size, impl_->freq, impl_->time, FFTW_ESTIMATE);
}

RealFft::~RealFft()
{
    fftw_destroy_plan(impl_->forward);
    fftw_destroy_plan(impl_->inverse);
    fftw_free(impl_->time);
    fftw_free(impl_->freq);
}

void RealFft::Forward(const double* time, std::size_t count, std::vector<std::complex<double>>& spectrum)
{
    count = std::min(count, n_);
    std::memcpy(impl_->time, time, count * sizeof(double));
    std::fill(impl_->time + count, impl_->time + n_, 0.0);
    fftw_execute(impl_->forward);
    spectrum.resize(bins());
    std::memcpy(static_cast<void*>(spectrum.data()), impl_->freq, bins() * sizeof(fftw_complex));
}

void RealFft::Inverse(const std::vector<std::complex<double>>& spectrum, std::vector<double>& time)
{
    std::memcpy(impl_->freq, spectrum.data(), bins() * sizeof(fftw_complex));
    fftw_execute(impl_->inverse);
    time.resize(n_);
    const double scale = 1.0 / static_cast<double>(n_);
    for (std::size_t i = 0; i < n_; ++i)
        time[i] = impl_->time[i] * scale;
}

std::size_t NextPow2(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace audio

// Real FFTs over FFTW, with plans cached per size and a thread-safe planner.
#include "dsp/Fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace Fft {

namespace {

struct PlanPair
{
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

// Plans are created once per size and kept to the end of the program: the callers use a handful
// of sizes, and the new-array execute functions make one plan serve every buffer of the same size
// and alignment (fftw_alloc_* gives all of them the same).
struct PlanCache
{
    std::mutex mutex;
    std::map<std::size_t, PlanPair> plans;
    ~PlanCache()
    {
        for (auto& [n, p] : plans) {
            fftw_destroy_plan(p.forward);
            fftw_destroy_plan(p.inverse);
        }
    }
};

const PlanPair& PlansFor(std::size_t n)
{
    PrepareFft();
    static PlanCache cache;
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.plans.find(n);
    if (it != cache.plans.end())
        return it->second;
    double* real = fftw_alloc_real(n);
    fftw_complex* spec = fftw_alloc_complex(n / 2 + 1);
    const int size = static_cast<int>(n);
    PlanPair p;
    // ESTIMATE plans without timing runs, so plans stay quick to make and results deterministic.
    p.forward = fftw_plan_dft_r2c_1d(size, real, spec, FFTW_ESTIMATE);
    p.inverse = fftw_plan_dft_c2r_1d(size, spec, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    fftw_free(real);
    fftw_free(spec);
    return cache.plans.emplace(n, p).first->second;
}

// Work buffers per size, kept by each thread for its next transform of that size.
RealTransform& ScratchFor(int n)
{
    thread_local std::map<int, std::unique_ptr<RealTransform>> scratch;
    std::unique_ptr<RealTransform>& t = scratch[n];
    if (!t)
        t = std::make_unique<RealTransform>(static_cast<std::size_t>(n));
    return *t;
}

} // namespace

void PrepareFft()
{
    static std::once_flag once;
    std::call_once(once, [] { fftw_make_planner_thread_safe(); });
}

// The inverse writes into its own buffer, so the forward's input keeps its zeros past the last
// frame: a short frame after an inverse need not clear the whole length again.
struct RealTransform::Buffers
{
    double* time;
    double* inverse;
    fftw_complex* freq;
    const PlanPair& plans;
    explicit Buffers(std::size_t n)
        : time(fftw_alloc_real(n)), inverse(fftw_alloc_real(n)), freq(fftw_alloc_complex(n / 2 + 1)),
          plans(PlansFor(n))
    {
        std::fill(time, time + n, 0.0);
    }
    ~Buffers()
    {
        fftw_free(time);
        fftw_free(inverse);
        fftw_free(freq);
    }
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;
};

RealTransform::RealTransform(std::size_t n) : n_(n), buffers_(std::make_unique<Buffers>(n)) {}

RealTransform::~RealTransform() = default;

void RealTransform::Forward(const double* time, std::size_t count, std::vector<cplx>& spectrum)
{
    ForwardToBins(time, count);
    spectrum.resize(bins());
    std::memcpy(static_cast<void*>(spectrum.data()), buffers_->freq, bins() * sizeof(fftw_complex));
}

cplx* RealTransform::Bins()
{
    // fftw_complex is two doubles, laid out as std::complex<double>.
    return reinterpret_cast<cplx*>(buffers_->freq);
}

void RealTransform::ForwardToBins(const double* time, std::size_t count)
{
    count = std::min(count, n_);
    // Only what an earlier frame wrote can be non-zero.
    std::copy(time, time + count, buffers_->time);
    std::fill(buffers_->time + count, buffers_->time + std::max(count, used_), 0.0);
    used_ = count;
    fftw_execute_dft_r2c(buffers_->plans.forward, buffers_->time, buffers_->freq);
}

void RealTransform::Inverse(const std::vector<cplx>& spectrum, std::vector<double>& time)
{
    Inverse(spectrum, time, n_);
}

void RealTransform::Inverse(const std::vector<cplx>& spectrum, std::vector<double>& time, std::size_t count)
{
    const std::size_t copy = std::min(spectrum.size(), bins());
    std::memcpy(static_cast<void*>(buffers_->freq), spectrum.data(), copy * sizeof(fftw_complex));
    for (std::size_t k = copy; k < bins(); ++k)
        buffers_->freq[k][0] = buffers_->freq[k][1] = 0.0;
    InverseOfBins(time, count);
}

void RealTransform::InverseOfBins(std::vector<double>& time, std::size_t count)
{
    fftw_execute_dft_c2r(buffers_->plans.inverse, buffers_->freq, buffers_->inverse);
    count = std::min(count, n_);
    time.resize(count);
    const double scale = 1.0 / static_cast<double>(n_);
    for (std::size_t i = 0; i < count; ++i)
        time[i] = buffers_->inverse[i] * scale;
}

void PlanFftSizes(const std::vector<int>& sizes)
{
    for (int n : sizes)
        if (n >= 2)
            ScratchFor(n);
}

RealTransform& ThreadTransform(int n)
{
    return ScratchFor(n);
}

std::vector<cplx> RealFft(const std::vector<double>& x, int n)
{
    if (n < 2)
        return {};
    std::vector<cplx> out;
    ScratchFor(n).Forward(x.data(), x.size(), out);
    return out;
}

std::vector<double> InverseRealFft(const std::vector<cplx>& bins, int n)
{
    if (n < 2)
        return {};
    std::vector<double> out;
    ScratchFor(n).Inverse(bins, out);
    return out;
}

std::size_t NextPow2(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace Fft

// Real FFTs through FFTW with per-size plan caching.
#include "correction/engine/Fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace aeq {

namespace {

struct PlanPair
{
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

std::mutex& CacheMutex()
{
    static std::mutex m;
    return m;
}

// Plans are created once per size and kept to the end of the program: the engine uses a handful of
// sizes, and the new-array execute functions make one plan serve every buffer of the same size and
// alignment.
struct PlanCache
{
    std::map<int, PlanPair> plans;
    ~PlanCache()
    {
        for (auto& [n, p] : plans) {
            fftw_destroy_plan(p.forward);
            fftw_destroy_plan(p.inverse);
        }
    }
};

const PlanPair& PlansFor(int n)
{
    PrepareFft();
    static PlanCache store;
    std::map<int, PlanPair>& cache = store.plans;
    std::lock_guard<std::mutex> lock(CacheMutex());
    auto it = cache.find(n);
    if (it != cache.end())
        return it->second;
    double* real = fftw_alloc_real(n);
    fftw_complex* spec = fftw_alloc_complex(n / 2 + 1);
    PlanPair p;
    p.forward = fftw_plan_dft_r2c_1d(n, real, spec, FFTW_ESTIMATE);
    p.inverse = fftw_plan_dft_c2r_1d(n, spec, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    fftw_free(real);
    fftw_free(spec);
    return cache.emplace(n, p).first->second;
}

struct Buffers
{
    double* real;
    fftw_complex* spec;
    explicit Buffers(int n) : real(fftw_alloc_real(n)), spec(fftw_alloc_complex(n / 2 + 1)) {}
    ~Buffers()
    {
        fftw_free(real);
        fftw_free(spec);
    }
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;
};

// Work buffers per size, kept by each thread for its next transform of that size.
Buffers& ScratchFor(int n)
{
    thread_local std::map<int, std::unique_ptr<Buffers>> scratch;
    std::unique_ptr<Buffers>& b = scratch[n];
    if (!b)
        b = std::make_unique<Buffers>(n);
    return *b;
}

} // namespace

void PrepareFft()
{
    static std::once_flag once;
    std::call_once(once, [] { fftw_make_planner_thread_safe(); });
}

void PlanFftSizes(const std::vector<int>& sizes)
{
    for (int n : sizes)
        if (n >= 2) {
            PlansFor(n);
            ScratchFor(n);
        }
}

std::vector<cplx> RealFft(const std::vector<double>& x, int n)
{
    if (n < 2)
        return {};
    const PlanPair& plans = PlansFor(n);
    Buffers& b = ScratchFor(n);
    const size_t copy = std::min(x.size(), static_cast<size_t>(n));
    std::copy(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(copy), b.real);
    std::fill(b.real + copy, b.real + n, 0.0);
    fftw_execute_dft_r2c(plans.forward, b.real, b.spec);
    std::vector<cplx> out(static_cast<size_t>(n / 2 + 1));
    std::memcpy(static_cast<void*>(out.data()), b.spec, out.size() * sizeof(fftw_complex));
    return out;
}

std::vector<double> InverseRealFft(const std::vector<cplx>& bins, int n)
{
    if (n < 2)
        return {};
    const PlanPair& plans = PlansFor(n);
    Buffers& b = ScratchFor(n);
    const size_t count = static_cast<size_t>(n / 2 + 1);
    const size_t copy = std::min(bins.size(), count);
    std::memcpy(static_cast<void*>(b.spec), bins.data(), copy * sizeof(fftw_complex));
    for (size_t k = copy; k < count; ++k)
        b.spec[k][0] = b.spec[k][1] = 0.0;
    fftw_execute_dft_c2r(plans.inverse, b.spec, b.real);
    std::vector<double> out(b.real, b.real + n);
    const double scale = 1.0 / n;
    for (double& v : out)
        v *= scale;
    return out;
}

} // namespace aeq

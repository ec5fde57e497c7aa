// Phase floor, wrap and unwrap over curves of singles or doubles, and the running wrap in degrees.
#include "dsp/Phase.h"

#include "dsp/Sections.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ModImportFdt {

double Floor(double x)
{
    // Truncating through a 32-bit integer overflows below -2^31; the floor is the same value
    // for every x that truncation could handle and defined for all others.
    return std::floor(x);
}

namespace {

template <typename T> void WrapImpl(std::span<T> x)
{
    const double r = 1.0 / FilterTwoPi;
    for (T& v : x) {
        const double d = v;
        const double turns = (d + FilterPi) * r;
        // Within the first turn the floor is 0 and the value stays as it is.
        if (turns >= 0.0 && turns < 1.0)
            continue;
        v = static_cast<T>(d - FilterTwoPi * Floor(turns));
    }
}

// End of the stretch from `from` (below `to`) in which every step is clearly below half a turn
// (|step| < 3.1, so rounding cannot matter); the step into `from` is taken from previousRaw,
// the others from the values themselves, which the caller has not corrected yet.
template <typename T>
std::size_t QuietStretchEnd(const T* x, double previousRaw, std::size_t from, std::size_t to)
{
    if (from >= to || !(std::fabs(x[from] - previousRaw) < 3.1))
        return from;
    constexpr std::size_t Lanes = 16 / sizeof(T);
    typedef T Vec __attribute__((vector_size(16)));
    std::size_t j = from + 1;
    for (; j + Lanes <= to; j += Lanes) {
        Vec a;
        Vec b;
        std::memcpy(&a, x + j, sizeof a);
        std::memcpy(&b, x + j - 1, sizeof b);
        const Vec d = a - b;
        const auto loud = ~((d < T(3.1)) & (d > T(-3.1)));
        std::uint64_t words[2];
        std::memcpy(words, &loud, sizeof words);
        if ((words[0] | words[1]) != 0)
            break;
    }
    return j;
}

template <typename T> void UnwrapImpl(std::span<T> x)
{
    const std::size_t n = x.size();
    if (n < 3)
        return;
    const std::size_t last = n - 1;
    double previousRaw = x[0];
    double sum = 0.0;
    std::size_t i = 1;
    while (i < last) {
        // Along a stretch without a jump every point only takes the correction so far (none at
        // all before the first jump).
        const std::size_t quietEnd = QuietStretchEnd(x.data(), previousRaw, i, last);
        if (quietEnd > i) {
            previousRaw = x[quietEnd - 1];
            if (sum != 0.0) {
                for (std::size_t j = i; j < quietEnd; ++j)
                    x[j] = static_cast<T>(x[j] + sum);
            }
            i = quietEnd;
            if (i >= last)
                break;
        }
        const double raw = x[i];
        const double d = raw - previousRaw;
        // Steps below half a turn need no correction; only the others are folded.
        if (!(std::fabs(d) < FilterPi)) {
            double e = d - FilterTwoPi * Floor((d + FilterPi) / FilterTwoPi);
            if (e == -FilterPi && d > 0.0)
                e = FilterPi;
            sum += e - d;
        }
        x[i] = static_cast<T>(raw + sum);
        previousRaw = raw;
        ++i;
    }
    x[last] = x[last - 1];
}

} // namespace

void WrapPhase(std::span<float> phases)
{
    WrapImpl(phases);
}
void WrapPhase(std::span<double> phases)
{
    WrapImpl(phases);
}
void UnwrapPhase(std::span<float> phases)
{
    UnwrapImpl(phases);
}
void UnwrapPhase(std::span<double> phases)
{
    UnwrapImpl(phases);
}

} // namespace ModImportFdt

namespace ModGraph {

PhaseWrapStateType PhaseWrapState;

double WrapPhaseStepDeg(double x, int pointNumber)
{
    if (pointNumber == 0) {
        PhaseWrapState.previousInput = x;
        PhaseWrapState.previousOutput = x;
        return x;
    }
    double v = x - PhaseWrapState.previousInput + PhaseWrapState.previousOutput;
    // As many whole turns as needed: summed all-pass bands can step by more than one turn
    // between two points, and a single fold would leave the trace outside the plot.
    if (v > 180.0)
        v -= 360.0 * std::ceil((v - 180.0) / 360.0);
    else if (v < -180.0)
        v += 360.0 * std::ceil((-180.0 - v) / 360.0);
    PhaseWrapState.previousInput = x;
    PhaseWrapState.previousOutput = v;
    return v;
}

} // namespace ModGraph

// Phase floor, wrap and unwrap over curves of singles or doubles, and the running wrap in degrees.
#include "dsp/Phase.h"

#include "dsp/Sections.h"

#include <cmath>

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

template <typename T> void UnwrapImpl(std::span<T> x)
{
    const std::size_t n = x.size();
    if (n < 3)
        return;
    const std::size_t last = n - 1;
    double previousRaw = x[0];
    double sum = 0.0;
    for (std::size_t i = 1; i < last; ++i) {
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

// The limits of the AEQ panel's FIR, IIR and boost editors.
#include "correction/state/EditorLimits.h"

#include <algorithm>
#include <cmath>

namespace {

double Round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

} // namespace

double FirLatencyLimit(int taps)
{
    // The factor sits just below 1/48 so that quotients ending in 5 at the second decimal go down.
    return Round((taps - 48) * 0.0208333333333333, 1);
}

void HoldToEditors(aeq::AeqSettings& settings, int maxTaps, int maxIirFilters)
{
    const aeq::AeqSettings defaults;
    // As the boxes apply a typed number: the channel's maximum first, then the floor.
    const auto hold = [](double v, double max, double floor) { return std::max(std::min(v, max), floor); };
    aeq::FirParams& f = settings.Fir;
    f.Taps = static_cast<int>(hold(f.Taps, maxTaps, 256));
    if (!std::isfinite(f.Latency))
        f.Latency = defaults.Fir.Latency;
    f.Latency = Round(hold(f.Latency, FirLatencyLimit(f.Taps), 1), 2);
    aeq::IirParams& iir = settings.Iir;
    iir.FilterCount = static_cast<int>(hold(iir.FilterCount, std::min(maxIirFilters, 50), 1));
    if (!std::isfinite(settings.MaxBoost))
        settings.MaxBoost = defaults.MaxBoost;
    settings.MaxBoost = std::nearbyint(std::clamp(settings.MaxBoost, 0.0, 30.0));
}

// Fixed lists and rules of the output FIR design fields.
#include "fir/FirDesignForm.h"

#include "dsp/FirDesigner.h"

#include <cmath>

namespace FirDesignForm {

std::optional<int> FixedWindowAttIndex(int window)
{
    // The values are indices into the attenuation list, not decibels. A window outside these eight
    // cases gets nothing, which leaves its list free.
    switch (window) {
    case FirDesign::Rect:
        return 0;
    case FirDesign::Hanning:
        return 22;
    case FirDesign::Hamming:
        return 32;
    case FirDesign::Blackman:
        return 54;
    case FirDesign::BlackmanHarris:
        return 87;
    case FirDesign::BlackmanNuttall:
        return 51;
    case FirDesign::Nuttall:
        return 91;
    case FirDesign::KaiserBessel:
        return 43;
    default:
        return std::nullopt;
    }
}

int ClampEdge(double hz)
{
    // The test is negated so that a NaN also lands on MaxEdge. With this and the next check, 100
    // becomes 250 and 25000 becomes 20000.
    if (!(hz <= MaxEdge))
        hz = MaxEdge;
    if (hz < MinEdge)
        hz = MinEdge;
    // This rounds under the current rounding mode, which by default is to nearest with halves to
    // even: 1234.5 gives 1234 and 1235.5 gives 1236.
    return static_cast<int>(std::nearbyint(hz));
}

Frequencies DesignFrequencies(int type, int lowEdge, int highEdge)
{
    // Low pass and high pass both use 20000 as the second frequency; only band pass uses both
    // edges.
    switch (type) {
    case FirDesign::LowPass:
        return {static_cast<double>(highEdge), 20000.0};
    case FirDesign::HighPass:
        return {static_cast<double>(lowEdge), 20000.0};
    case FirDesign::BandPass:
        return {static_cast<double>(lowEdge), static_cast<double>(highEdge)};
    default:
        return {};
    }
}

std::optional<const char*> DesignName(int type)
{
    switch (type) {
    case FirDesign::LowPass:
        return "Low Pass";
    case FirDesign::HighPass:
        return "High Pass";
    case FirDesign::BandPass:
        return "Band Pass";
    default:
        return std::nullopt;
    }
}

} // namespace FirDesignForm

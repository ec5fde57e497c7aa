// Analysis of a new or stored FIR over the 48 kHz, 16384-point analyser.
#include "fir/FirAnalysis.h"

#include "core/FirTapWord.h"
#include "dsp/DspObjects.h"
#include "dsp/FrequencyGrid.h"
#include "dsp/Phase.h"

#include <algorithm>
#include <cmath>

namespace FirAnalysis {

// Returns all zeros when the phase is shorter than the grid. A fall of 0.0184 rad between
// neighbouring points reads as 1 ms, and a rising phase gives a negative delay.
std::vector<float> GroupDelayFromPhase(std::span<const double> phase)
{
    std::vector<float> tau(FrequencyGridPoints, 0.0f);
    if (phase.size() < static_cast<std::size_t>(FrequencyGridPoints))
        return tau;
    std::vector<float> a(phase.begin(), phase.begin() + FrequencyGridPoints);
    ModImportFdt::UnwrapPhase(a);
    // The angular step between two grid points, 2 pi x 48000 / 16384, in rad/s.
    constexpr double MsPerRadian = 1000.0 / 18.407769454627676;
    for (int i = 0; i < FrequencyGridLast; ++i)
        tau[static_cast<std::size_t>(i)] = static_cast<float>(
            (static_cast<double>(a[static_cast<std::size_t>(i)]) - a[static_cast<std::size_t>(i + 1)]) *
            MsPerRadian);
    return tau;
}

namespace {

constexpr double Pi = 3.14159265358979;
constexpr double TwoPi = 6.28318530717958;
constexpr double DegreesPerRadian = 57.2957795130823;

} // namespace

// Every view stays all zeros when the phase is shorter than the grid.
PhaseViews BuildPhaseViews(std::span<const double> p, double latency)
{
    PhaseViews views;
    for (auto& v : views)
        v.assign(FrequencyGridPoints, 0.0);
    if (p.size() < static_cast<std::size_t>(FrequencyGridPoints))
        return views;
    const auto& grid = frequencyGrid().FrequencyGrid;

    for (int i = 1; i < FrequencyGridPoints; ++i)
        views[Wrapped][static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i)] * DegreesPerRadian;

    // Latency removal with a running fold of one turn at most per step, in single precision.
    std::vector<float> r(FrequencyGridPoints, 0.0f);
    // r[0] keeps p[0] unfolded. It feeds only the unwrapped no-latency view, since the wrapped
    // views leave point 0 at 0.
    r[0] = static_cast<float>(p[0]);
    double previous = p[0];
    for (std::size_t i = 1; i < r.size(); ++i) {
        // Adds back the phase of a delay of `latency` samples at 48 kHz, pi f L / 24000. At 1000
        // Hz and 128 samples that is about 16.76 rad.
        const double h = p[i] + static_cast<double>(grid[i]) * latency * Pi / 24000.0;
        double x = r[i - 1] + (h - previous);
        if (x > Pi)
            x -= TwoPi;
        else if (x < -Pi)
            x += TwoPi;
        r[i] = static_cast<float>(x);
        previous = h;
    }
    for (std::size_t i = 1; i < r.size(); ++i)
        views[WrappedNoLatency][i] = r[i] * DegreesPerRadian;

    std::vector<float> unwrapped(p.begin(), p.begin() + FrequencyGridPoints);
    ModImportFdt::UnwrapPhase(unwrapped);
    for (std::size_t i = 0; i < unwrapped.size(); ++i)
        views[Unwrapped][i] = unwrapped[i] * DegreesPerRadian;

    // r is unwrapped only after its wrapped copy has been stored above, so this order must stay.
    ModImportFdt::UnwrapPhase(r);
    for (std::size_t i = 0; i < r.size(); ++i)
        views[UnwrappedNoLatency][i] = r[i] * DegreesPerRadian;
    return views;
}

namespace {

// Adds the band-limit curve point by point when asked. The float group delay is widened to double.
Curves curvesOf(const std::vector<double>& magnitude, const std::vector<double>& phase, long latency,
                bool addBandLimit)
{
    Curves c;
    c.magnitude.assign(magnitude.begin(), magnitude.begin() + FrequencyGridPoints);
    if (addBandLimit) {
        const auto& limit = frequencyGrid().LowPassPairCurve;
        for (std::size_t k = 0; k < c.magnitude.size(); ++k)
            c.magnitude[k] += limit[k];
    }
    c.peakLatency = latency;
    c.phaseViews = BuildPhaseViews(phase, static_cast<double>(latency));
    const auto tau = FirAnalysis::GroupDelayFromPhase(phase);
    c.groupDelay.assign(tau.begin(), tau.end());
    return c;
}

} // namespace

// Returns nothing for an empty list, for more taps than a channel holds, for any non-finite value,
// and when the analyser fails or gives too few points.
std::optional<Result> Analyse(std::span<const double> coefficients)
{
    if (coefficients.empty() || coefficients.size() > static_cast<std::size_t>(ChannelFirTapCount))
        return std::nullopt;
    if (!std::all_of(coefficients.begin(), coefficients.end(), [](double c) { return std::isfinite(c); }))
        return std::nullopt;

    Result r;
    // Each tap becomes three bytes, high first. Slots past the last coefficient stay zero, so a
    // 100-tap FIR still fills all 3 x ChannelFirTapCount bytes.
    r.tapBytes.assign(3 * ChannelFirTapCount, 0);
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        const FirTapWord w = FirTapWord::fromValue(coefficients[i]);
        r.tapBytes[3 * i] = w.high();
        r.tapBytes[3 * i + 1] = w.middle();
        r.tapBytes[3 * i + 2] = w.low();
    }
    r.taps.assign(coefficients.begin(), coefficients.end());

    FirAnalyzer& analyzer = dspObjects().analyzer;
    // The unrounded taps are analysed, not the quantised bytes. The shared analyser's results are
    // read by reference straight after this call.
    if (analyzer.analyse(r.taps, AnalysisPointCount, AnalysisSampleRate) != FirAnalyzer::Ok)
        return std::nullopt;
    const auto& magnitude = analyzer.magnitudeDb();
    const auto& phase = analyzer.phase();
    if (magnitude.size() < static_cast<std::size_t>(FrequencyGridPoints) ||
        phase.size() < static_cast<std::size_t>(FrequencyGridPoints))
        return std::nullopt;
    // The band-limit curve is added only when flag is 0, that is, when the verdict is 1.
    r.flag = 1 - FirAnalyzer::bandLimitVerdict(analyzer.frequency(), magnitude);
    r.curves = curvesOf(magnitude, phase, FirPeakLatency(r.taps), r.flag == 0);
    return r;
}

// Each stored word is decoded through FirTapWord to a tap value. A clear flag bit adds the
// band-limit curve, as flag 0 does in Analyse.
Curves StoredFirCurves(std::span<const std::int32_t> words, bool flagSet)
{
    std::vector<double> taps(words.size());
    std::transform(words.begin(), words.end(), taps.begin(),
                   [](std::int32_t w) { return FirTapWord(w).value(); });
    FirAnalyzer& analyzer = dspObjects().analyzer;
    analyzer.analyse(taps, AnalysisPointCount, AnalysisSampleRate);
    return curvesOf(analyzer.magnitudeDb(), analyzer.phase(), FirPeakLatency(taps), !flagSet);
}

} // namespace FirAnalysis

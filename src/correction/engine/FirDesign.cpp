// FIR design: minimum phase, linear phase, fixed and automatic latency.
#include "correction/engine/FirDesign.h"

#include "correction/engine/Curves.h"
#include "correction/engine/Fft.h"
#include "correction/engine/FirRefine.h"
#include "dsp/FirAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

namespace aeq {

namespace {

constexpr int kN = kDesignFftSize;
constexpr std::size_t kJudgeStep = 2; // the automatic latency's candidates read every other bin

// The rising half-cosine of t points, 0.5 - 0.5 cos(pi (i + 0.5) / t). The automatic latency tries
// some fifty delays per design, each with its own two tapers: they are made once per length.
const std::vector<double>& HalfCosineRamp(int t)
{
    thread_local std::map<int, std::vector<double>> ramps;
    std::vector<double>& r = ramps[t];
    if (r.empty()) {
        r.resize(static_cast<std::size_t>(t));
        for (int i = 0; i < t; ++i)
            r[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 0.5) / t);
    }
    return r;
}

// Taper of each side of a delayed design: flat over the inner half, a half-cosine over the outer
// half, so the centre of the response keeps full weight.
std::vector<double> SideWindow(int taps, int latency)
{
    std::vector<double> w(static_cast<std::size_t>(taps), 1.0);
    const auto taper = [&](int len, auto index) {
        const int t = std::max(1, len / 2);
        const std::vector<double>& ramp = HalfCosineRamp(t);
        for (int i = 0; i < t && i < len; ++i) // i = distance from the outer end
            w[static_cast<std::size_t>(index(i))] = ramp[static_cast<std::size_t>(i)];
    };
    if (latency > 0)
        taper(latency, [](int i) { return i; });
    const int right = taps - 1 - latency;
    if (right > 0)
        taper(right, [&](int i) { return taps - 1 - i; });
    return w;
}

// The error is measured on bins spaced about 1/96 octave apart (each weighted by the share of
// log frequency it stands for): equal weight per octave, and far fewer logarithms than every bin.
struct ErrorBand
{
    std::vector<std::size_t> bins;
    std::vector<double> weight;
};

ErrorBand MakeBand(const Range& r, double designValue, std::size_t step = 1)
{
    const double df = kNyquist / (kDesignPoints - 1);
    const double lo = std::clamp(r.Low, 20.0, 20000.0);
    const double hi = std::clamp(std::min(r.High, designValue), lo, 20000.0);
    const std::size_t first = static_cast<std::size_t>(std::ceil(lo / df));
    const std::size_t last = std::max(first, static_cast<std::size_t>(std::floor(hi / df)));
    ErrorBand b;
    for (double x = static_cast<double>(first); x <= static_cast<double>(last) + 0.5;
         x *= std::exp2(1.0 / 96)) {
        std::size_t k = std::min(static_cast<std::size_t>(std::lround(x)), last);
        k = std::max(k / step * step, step);
        if (b.bins.empty() || k > b.bins.back())
            b.bins.push_back(k);
    }
    for (std::size_t i = 0; i < b.bins.size(); ++i) {
        const double below = static_cast<double>(b.bins[i > 0 ? i - 1 : i]);
        const double above = static_cast<double>(b.bins[i + 1 < b.bins.size() ? i + 1 : i]);
        b.weight.push_back(std::max(std::log2(above / below), 1.0 / 96));
    }
    return b;
}

// Weighted RMS of the dB error (magnitude only) or of the complex error expressed in dB, from the
// taps' spectrum.
// 10 log10 |h|^2, held above -200 dB.
double LevelDb(const cplx& h)
{
    return 10.0 * std::log10(std::max(std::norm(h), 1e-20));
}

// The level's error reads levelDb (LevelDb of every bin) when a caller has it already.
double SpectrumError(const cplx* h, int latency, const std::vector<cplx>& wanted,
                     const std::vector<double>& wantedDb, const ErrorBand& band, bool complexError,
                     std::size_t step = 1, const double* levelDb = nullptr)
{
    double sum = 0.0, wsum = 0.0;
    for (std::size_t i = 0; i < band.bins.size(); ++i) {
        const std::size_t k = band.bins[i];
        const double w = band.weight[i];
        double e;
        if (complexError) {
            const cplx undelay =
                std::polar(1.0, 2.0 * std::numbers::pi * static_cast<double>(k) * latency / kN);
            const cplx ratio = h[k / step] * undelay / wanted[k];
            e = 20.0 * std::log10(1.0 + std::abs(ratio - 1.0));
        } else {
            e = (levelDb ? levelDb[k / step] : LevelDb(h[k / step])) - wantedDb[k];
        }
        sum += w * e * e;
        wsum += w;
    }
    return wsum > 0.0 ? std::sqrt(sum / wsum) : 0.0;
}

double DesignError(const std::vector<double>& taps, int latency, const std::vector<cplx>& wanted,
                   const std::vector<double>& wantedDb, const ErrorBand& band, bool complexError)
{
    return SpectrumError(RealFft(taps, kN).data(), latency, wanted, wantedDb, band, complexError);
}

// The same for a minimum-phase result, from the transform its refinement kept when it did.
double MinimumPhaseError(const FirDesignResult& r, const std::vector<double>& wantedDb, const ErrorBand& band)
{
    if (r.Spectrum.size() == kDesignPoints)
        return SpectrumError(r.Spectrum.data(), 0, {}, wantedDb, band, false);
    return DesignError(r.Taps, 0, {}, wantedDb, band, false);
}

std::vector<double> DelayedDesign(const std::vector<double>& centred, int taps, int latency)
{
    const std::vector<double> w = SideWindow(taps, latency);
    std::vector<double> out(static_cast<std::size_t>(taps));
    for (int n = 0; n < taps; ++n) {
        const int at = n < latency ? n - latency + kN : n - latency; // 0 <= latency < taps <= kN
        out[static_cast<std::size_t>(n)] =
            centred[static_cast<std::size_t>(at)] * w[static_cast<std::size_t>(n)];
    }
    return out;
}

// The minimum-phase spectrum of MinimumPhaseSpectrum, left in the transform's own bins.
void MinimumPhaseInBins(const std::vector<double>& magnDb, RealTransform& t)
{
    const std::size_t n = t.size(), m = t.bins();
    cplx* bins = t.Bins();
    for (std::size_t k = 0; k < m; ++k)
        bins[k] = (k < magnDb.size() ? magnDb[k] : magnDb.back()) * (std::numbers::ln10 / 20.0);
    thread_local std::vector<double> cep;
    t.InverseOfBins(cep, n);
    for (std::size_t i = 1; i < n / 2; ++i) {
        cep[i] *= 2.0;
        cep[n - i] = 0.0;
    }
    t.ForwardToBins(cep.data(), n);
    for (std::size_t k = 0; k < m; ++k)
        bins[k] = std::polar(std::exp(bins[k].real()), bins[k].imag()); // std::exp's values, unchecked
}

std::vector<double> TruncatedMinimumPhase(const std::vector<double>& magnDb, int taps)
{
    // Only the taps' span of the inverse is read.
    RealTransform& t = ThreadTransform(kN);
    MinimumPhaseInBins(magnDb, t);
    std::vector<double> h;
    t.InverseOfBins(h, static_cast<std::size_t>(taps));
    const std::vector<double> w = MinimumPhaseTail(taps);
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] *= w[i];
    return h;
}

// Truncation smooths the response; feeding the error back into the wanted magnitude a few times
// (at most 6 dB either way) brings the truncated design closer where the taps can follow. The
// error of the design returned goes to *error when asked.
std::vector<double> MinimumPhaseDesign(const std::vector<double>& magnDb, int taps, const ErrorBand& band,
                                       double* error = nullptr)
{
    std::vector<double> goal = magnDb;
    std::vector<double> best = TruncatedMinimumPhase(goal, taps);
    const std::vector<cplx> unused;
    std::vector<cplx> response = RealFft(best, kN);
    // Each try's levels serve both its error and the next try's goal.
    std::vector<double> got(response.size());
    const auto levels = [&] {
        for (std::size_t k = 0; k < response.size(); ++k)
            got[k] = LevelDb(response[k]);
    };
    levels();
    double bestError = SpectrumError(response.data(), 0, unused, magnDb, band, false, 1, got.data());
    for (int iteration = 0; iteration < 4; ++iteration) {
        for (std::size_t k = 0; k < goal.size(); ++k)
            goal[k] = std::clamp(goal[k] - (got[k] - magnDb[k]), magnDb[k] - 6.0, magnDb[k] + 6.0);
        std::vector<double> h = TruncatedMinimumPhase(goal, taps);
        response = RealFft(h, kN);
        levels();
        const double e = SpectrumError(response.data(), 0, unused, magnDb, band, false, 1, got.data());
        if (e >= bestError)
            break;
        bestError = e;
        best = std::move(h);
    }
    if (error)
        *error = bestError;
    return best;
}

// A minimum-phase design moved so that the smoothed corrected response follows the wanted curve
// (the smoothing of a response and of its correction do not commute: a curve that is right before
// smoothing leaves a ripple after). Kept only while it rings no earlier than the design it started
// from. The taps' transform and level on the design axis, where the limit check made them for the
// taps returned, go to *spectrum and *level (else they are left empty).
std::vector<double> Refined(std::vector<double> taps, const std::vector<double>& magn,
                            const FirDesignRequest& rq, std::vector<cplx>* spectrum = nullptr,
                            std::vector<double>* level = nullptr)
{
    if (rq.ResponseDb.empty())
        return taps;
    FirRefineRequest r;
    r.ResponseDb = rq.ResponseDb;
    r.WidthsOct = rq.ResponseWidthsOct;
    r.WantedDb = magn;
    r.BoostLimitDb = rq.BoostLimitDb;
    r.CutLimitDb = rq.CutLimitDb;
    // Below two periods of the filter's length the taps follow only the broad trend.
    r.FullWeightHz = 2.0 * kSampleRate / static_cast<double>(taps.size());
    r.Iterations = rq.RefineSteps;
    r.TapWindow = MinimumPhaseTail(static_cast<int>(taps.size()));
    FirRefineResult got = RefineFirTaps(taps, r);
    const double before = PreRingingDb(taps);
    std::vector<double> out =
        PreRingingDb(got.Taps) > std::max(before, -40.0) ? std::move(taps) : std::move(got.Taps);
    // What the steps could not bring under the limit is taken off the level.
    if (!rq.BoostLimitDb.empty()) {
        std::vector<cplx> h = RealFft(out, kN);
        std::vector<double> db(h.size());
        const double df = kNyquist / (kDesignPoints - 1);
        double over = 0.0;
        for (std::size_t k = 0; k < h.size(); ++k) {
            db[k] = BinLevelDb(h[k]);
            over = std::max(over, db[k] - AtFrequency(rq.BoostLimitDb, static_cast<double>(k) * df));
        }
        if (over > 0.0) {
            for (double& t : out)
                t *= std::pow(10.0, -(over + 1e-3) / 20.0);
        } else if (spectrum && level) {
            *spectrum = std::move(h);
            *level = std::move(db);
        }
    }
    return out;
}

// The magnitude the taps are designed to: shaped, and held under the boost limit. The level held
// below 10 Hz is what the taps want at 10 Hz; where the bells ahead of them cut there and are back
// at 0 dB by 0 Hz, it was a boost over the limit.
std::vector<double> WantedMagnitude(const FirDesignRequest& request)
{
    std::vector<double> magn = ShapeFirMagnitude(request.MagnDb, request.Params.DesignValue);
    if (!request.BoostLimitDb.empty())
        for (std::size_t k = 0; k < magn.size(); ++k)
            magn[k] = std::min(magn[k], AtFrequency(request.BoostLimitDb,
                                                    kNyquist * static_cast<double>(k) / (kDesignPoints - 1)));
    return magn;
}

// A phase correction the taps cannot hold spoils the magnitude; then the magnitude correction
// alone (minimum phase) is kept.
FirDesignResult KeepMagnitude(FirDesignResult phased, const std::vector<double>& magn, int taps,
                              const ErrorBand& band, const FirDesignRequest& rq)
{
    const std::vector<cplx> unused;
    double minimumError = 0.0;
    const std::vector<double> minimum = MinimumPhaseDesign(magn, taps, band, &minimumError);
    if (DesignError(phased.Taps, 0, unused, magn, band, false) <= minimumError + 1.0)
        return phased;
    FirDesignResult r;
    r.Taps = Refined(minimum, magn, rq, &r.Spectrum, &r.LevelDb);
    r.MinimumPhase = true;
    r.LatencySamples = static_cast<int>(FirPeakLatency(r.Taps));
    r.ErrorDb = MinimumPhaseError(r, magn, band);
    return r;
}

} // namespace

std::vector<double> MinimumPhaseTail(int taps)
{
    std::vector<double> w(static_cast<std::size_t>(std::max(taps, 0)), 1.0);
    const int zero = taps / 16, fade = std::max(1, taps / 8);
    const std::vector<double>& ramp = HalfCosineRamp(fade);
    for (int i = 0; i < taps; ++i) { // i = distance from the last tap
        const int j = i - zero;
        double v = 1.0;
        if (j < 0)
            v = 0.0;
        else if (j < fade)
            v = ramp[static_cast<std::size_t>(j)];
        w[static_cast<std::size_t>(taps - 1 - i)] = v;
    }
    return w;
}

std::vector<double> ShapeFirMagnitude(const std::vector<double>& magnDb, double designValueHz)
{
    const std::size_t n = magnDb.size();
    std::vector<double> out(magnDb);
    if (n < 2)
        return out;
    const std::vector<double> f = FreqAxis(n);
    const double dv = std::clamp(std::isfinite(designValueHz) ? designValueHz : 18000.0, 1000.0, 23000.0);
    const double hold = AtFrequency(magnDb, 10.0);
    for (std::size_t k = 0; k < n; ++k) {
        if (f[k] < 10.0)
            out[k] = hold;
        else if (f[k] > dv)
            out[k] *= 0.5 + 0.5 * std::cos(std::numbers::pi * (f[k] - dv) / (kNyquist - dv));
    }
    return out;
}

std::vector<cplx> MinimumPhaseSpectrum(const std::vector<double>& magnDb, int n)
{
    if (n < 2)
        return {};
    RealTransform& t = ThreadTransform(n);
    MinimumPhaseInBins(magnDb, t);
    return std::vector<cplx>(t.Bins(), t.Bins() + t.bins());
}

double PreRingingDb(const std::vector<double>& taps)
{
    if (taps.empty())
        return kDbFloor;
    const long peak = FirPeakLatency(taps);
    const double top = std::abs(taps[static_cast<std::size_t>(peak)]);
    double pre = 0.0;
    for (long i = 0; i < peak - kSampleRate / 1000; ++i)
        pre = std::max(pre, std::abs(taps[static_cast<std::size_t>(i)]));
    return pre > 0.0 && top > 0.0 ? 20.0 * std::log10(pre / top) : kDbFloor;
}

FirDesignResult DesignFir(const FirDesignRequest& request)
{
    FirDesignResult r;
    if (request.MagnDb.size() != kDesignPoints ||
        (!request.PhaseRad.empty() && request.PhaseRad.size() != kDesignPoints)) {
        r.Error = "The FIR design curve has the wrong length.";
        return r;
    }
    if (!AllFinite(request.MagnDb) || !AllFinite(request.PhaseRad)) {
        r.Error = "The FIR design curve holds invalid values.";
        return r;
    }
    const FirParams& p = request.Params;
    const int taps = std::clamp(p.Taps, 64, kN / 4);
    const bool phase = !request.PhaseRad.empty();
    const std::vector<double> magn = WantedMagnitude(request);
    // With a phase to correct, the magnitude part is minimum phase (causal, so a short latency
    // serves it) and the wanted phase is added on top; without, it is zero phase around the latency.
    std::vector<cplx> wanted(kDesignPoints);
    if (phase) {
        const std::vector<cplx> minimum = MinimumPhaseSpectrum(magn, kN);
        for (std::size_t k = 0; k < kDesignPoints; ++k)
            wanted[k] = minimum[k] * std::polar(1.0, request.PhaseRad[k]);
    } else {
        for (std::size_t k = 0; k < kDesignPoints; ++k)
            wanted[k] = std::exp(magn[k] * (std::numbers::ln10 / 20.0)); // exp costs half of pow
    }
    wanted.front() = wanted.front().real();
    wanted.back() = wanted.back().real();
    const ErrorBand band = MakeBand(request.ErrorRange, p.DesignValue);
    const int maxLatency = std::max(0, taps - 48);

    if (!phase && p.MinimumPhase) {
        r.Taps = Refined(MinimumPhaseDesign(magn, taps, band), magn, request, &r.Spectrum, &r.LevelDb);
        r.MinimumPhase = true;
        r.LatencySamples = static_cast<int>(FirPeakLatency(r.Taps));
        r.ErrorDb = MinimumPhaseError(r, magn, band);
        return r;
    }
    const std::vector<double> centred = InverseRealFft(wanted, kN);
    if (!phase && p.LinearPhase) {
        r.LatencySamples = taps / 2;
        r.Taps = DelayedDesign(centred, taps, r.LatencySamples);
        r.ErrorDb = DesignError(r.Taps, r.LatencySamples, wanted, magn, band, false);
        return r;
    }
    if (!p.AutoLatency) {
        const double wantedL = std::isfinite(p.Latency) ? p.Latency * kSampleRate / 1000.0 : 48.0;
        r.LatencySamples =
            static_cast<int>(std::clamp(std::round(wantedL), 0.0, static_cast<double>(maxLatency)));
        r.Taps = DelayedDesign(centred, taps, r.LatencySamples);
        r.ErrorDb = DesignError(r.Taps, r.LatencySamples, wanted, magn, band, phase);
        return phase ? KeepMagnitude(std::move(r), magn, taps, band, request) : r;
    }

    // Automatic latency: every candidate's error; the goals pick among them (see the engine notes).
    struct Candidate
    {
        std::vector<double> taps;
        int latency;
        double error;
        bool minimumPhase = false;
    };
    // The candidates are judged on every other bin of the design's transform: a transform of half
    // the length still resolves the taps' response 16 times finer than their own length, and the
    // judging bins stay about 1/96 octave apart.
    const ErrorBand judge = MakeBand(request.ErrorRange, p.DesignValue, kJudgeStep);
    RealTransform& judging = ThreadTransform(kN / kJudgeStep);
    const auto judged = [&](const std::vector<double>& t, int latency) {
        judging.ForwardToBins(t.data(), t.size()); // read in place
        return SpectrumError(judging.Bins(), latency, wanted, magn, judge, phase, kJudgeStep);
    };
    std::vector<Candidate> candidates;
    if (!phase) {
        Candidate c{{}, 0, 0.0, true};
        c.taps = MinimumPhaseDesign(magn, taps, band);
        c.latency = static_cast<int>(FirPeakLatency(c.taps));
        c.error = judged(c.taps, 0);
        candidates.push_back(std::move(c));
    }
    for (int l = std::min(48, maxLatency); l <= maxLatency; l += 8) {
        Candidate c{DelayedDesign(centred, taps, l), l, 0.0};
        if (!phase && PreRingingDb(c.taps) > -40.0)
            continue; // a magnitude-only correction must not ring ahead of its peak
        c.error = judged(c.taps, l);
        candidates.push_back(std::move(c));
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.latency < b.latency; });
    double emin = std::numeric_limits<double>::max();
    for (const Candidate& c : candidates)
        emin = std::min(emin, c.error);
    double tolerance;
    if (p.MinimizeError && !p.MinimizeLatency)
        tolerance = 0.0;
    else if (p.MinimizeLatency && !p.MinimizeError)
        tolerance = 1.0;
    else
        tolerance = 0.25;
    for (Candidate& c : candidates)
        if (c.error <= emin + tolerance + 1e-12) {
            r.Taps = std::move(c.taps);
            r.LatencySamples = c.latency;
            r.ErrorDb = c.error;
            if (c.minimumPhase) {
                r.MinimumPhase = true;
                r.Taps = Refined(std::move(r.Taps), magn, request, &r.Spectrum, &r.LevelDb);
                r.LatencySamples = static_cast<int>(FirPeakLatency(r.Taps));
                r.ErrorDb = MinimumPhaseError(r, magn, band);
            }
            break;
        }
    if (r.Taps.empty()) {
        r.Error = "No FIR latency gave a usable design.";
        return r;
    }
    return phase ? KeepMagnitude(std::move(r), magn, taps, band, request) : r;
}

FirDesignResult DesignFirFrom(const FirDesignRequest& request, const FirDesignResult& start)
{
    if (!start.Error.empty() || !start.MinimumPhase || request.ResponseDb.empty() ||
        request.MagnDb.size() != kDesignPoints || !AllFinite(request.MagnDb) ||
        static_cast<int>(start.Taps.size()) != std::clamp(request.Params.Taps, 64, kN / 4))
        return DesignFir(request);
    const std::vector<double> magn = WantedMagnitude(request);
    FirDesignResult r;
    r.Taps = Refined(start.Taps, magn, request, &r.Spectrum, &r.LevelDb);
    r.MinimumPhase = true;
    r.LatencySamples = static_cast<int>(FirPeakLatency(r.Taps));
    r.ErrorDb = MinimumPhaseError(r, magn, MakeBand(request.ErrorRange, request.Params.DesignValue));
    return r;
}

} // namespace aeq

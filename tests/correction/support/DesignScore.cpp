// A correction applied by hand (FFT of the taps, the bells' own sections) and two plain designs.
#include "tests/correction/support/DesignScore.h"

#include "core/Conversions.h"
#include "core/StepTables.h"
#include "dsp/PeakShelf.h"
#include "tests/correction/support/SyntheticIr.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace synth {

namespace {

using cplx = std::complex<double>;

// Returns the n / 2 + 1 unscaled bins of a real transform of x's length.
std::vector<cplx> Forward(std::vector<double> x)
{
    const int n = static_cast<int>(x.size());
    std::vector<cplx> out(n / 2 + 1);
    fftw_plan p =
        fftw_plan_dft_r2c_1d(n, x.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    return out;
}

// The bins are taken by value because FFTW's out-of-place complex-to-real transform may overwrite
// its input; dividing by n makes Inverse(Forward(x), n) return x.
std::vector<double> Inverse(std::vector<cplx> bins, int n)
{
    std::vector<double> out(n);
    fftw_plan p =
        fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(bins.data()), out.data(), FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    for (double& v : out)
        v /= n;
    return out;
}

// Evaluates each section at z^-1 = e^(-jw) for a 96 kHz rate (the bells' own), multiplies their
// power gains and returns dB; at 24 kHz, w = pi / 2.
double BellsAt(const std::vector<SectionCoefficients>& sections, double hz)
{
    const double w = 2 * M_PI * hz / 96000.0;
    const cplx z1 = std::polar(1.0, -w), z2 = z1 * z1;
    double power = 1;
    for (const SectionCoefficients& s : sections)
        power *= std::norm(s.b0 + s.b1 * z1 + s.b2 * z2) / std::norm(1.0 - s.a1 * z1 - s.a2 * z2);
    return 10 * std::log10(power);
}

std::vector<SectionCoefficients> Sections(const std::vector<Bell>& bells)
{
    std::vector<SectionCoefficients> s;
    for (const Bell& b : bells)
        s.push_back(DesignPeakingBiquad(b.Hz, b.Q, b.GainDb));
    return s;
}

// 1 inside lo..hi, a raised cosine over the third of an octave outside, 0 beyond; half an
// octave-sixth below lo (d = 1/6) gives 0.5. f is lifted to 1 Hz so bin 0 has a logarithm.
double Fade(double f, double lo, double hi)
{
    const double d = f < lo ? std::log2(lo / std::max(f, 1.0)) : f > hi ? std::log2(f / hi) : 0.0;
    const double ramp = 1.0 / 3;
    return d >= ramp ? 0.0 : 0.5 + 0.5 * std::cos(M_PI * d / ramp);
}

// Minimum-phase taps of a magnitude (dB) on the 8193-point 0..24000 Hz axis, the last `fade` of
// them faded out by a half Hann window (0: a tenth of them).
std::vector<double> MinimumPhaseTaps(const std::vector<double>& db, int taps, int fade = 0)
{
    // An axis of 8193 points gives a transform of 16384.
    const int n = 2 * (static_cast<int>(db.size()) - 1);
    std::vector<cplx> logMag(db.size());
    for (std::size_t k = 0; k < db.size(); ++k)
        logMag[k] = db[k] * std::log(10.0) / 20;
    std::vector<double> cep = Inverse(logMag, n);
    // Folding the real cepstrum (doubling its causal half, zeroing the anticausal, keeping bins 0
    // and n / 2) makes the exponentiated spectrum minimum phase with the same magnitude.
    for (int i = 1; i < n / 2; ++i) {
        cep[i] *= 2;
        cep[n - i] = 0;
    }
    std::vector<cplx> spec = Forward(cep);
    for (cplx& v : spec)
        v = std::exp(v);
    std::vector<double> h = Inverse(spec, n);
    h.resize(taps);
    // The fade is at most all the taps and defaults to a tenth, at least one: 512 taps fade over
    // the last 51.
    const int tail = fade > 0 ? std::min(fade, taps) : std::max(1, taps / 10);
    for (int i = 0; i < tail; ++i)
        h[taps - 1 - i] *= 0.5 - 0.5 * std::cos(M_PI * (i + 0.5) / tail);
    return h;
}

// Greedy bells on the wanted curve over 30..400 Hz: each takes the residual's largest lobe.
std::vector<Bell> GreedyBells(const std::vector<double>& f, const std::vector<double>& wanted, int count)
{
    // Each pass scans same-sign runs of the residual within 30-400 Hz and picks the run with the
    // largest sum of magnitudes over its grid points, with k its largest point.
    std::vector<Bell> bells;
    std::vector<double> residual = wanted;
    for (int b = 0; b < count; ++b) {
        std::size_t bestA = 0, bestB = 0, bestK = 0;
        double bestArea = 0;
        for (std::size_t a = 0; a < f.size();) {
            // Points outside the band and zero residuals never start a run.
            if (f[a] < 30 || f[a] > 400 || std::fabs(residual[a]) < 1e-9) {
                ++a;
                continue;
            }
            std::size_t e = a, k = a;
            double area = 0;
            while (e < f.size() && f[e] <= 400 && (residual[e] > 0) == (residual[a] > 0)) {
                area += std::fabs(residual[e]);
                if (std::fabs(residual[e]) > std::fabs(residual[k]))
                    k = e;
                ++e;
            }
            if (area > bestArea) {
                bestArea = area;
                bestA = a;
                bestB = e - 1;
                bestK = k;
            }
            a = e;
        }
        // Stops early when no run is found or its largest point is under 1 dB, so fewer than count
        // bells may return.
        if (bestArea <= 0 || std::fabs(residual[bestK]) < 1.0)
            break;
        const double g = std::clamp(residual[bestK], -15.0, kReferenceCapDb);
        std::size_t lo = bestK, hi = bestK;
        // The half-gain span is widened only within the chosen run.
        while (lo > bestA && std::fabs(residual[lo - 1]) > std::fabs(g) / 2)
            --lo;
        while (hi < bestB && std::fabs(residual[hi + 1]) > std::fabs(g) / 2)
            ++hi;
        // The width is at least 5 % of the centre; a peak at 100 Hz spanning 80-120 Hz gets Q =
        // 100 / 40 = 2.5, clamped to 0.4..20.
        const double width = std::max(f[hi] - f[lo], f[bestK] * 0.05);
        const Bell bell{f[bestK], g, std::clamp(f[bestK] / width, 0.4, 20.0)};
        bells.push_back(bell);
        const std::vector<SectionCoefficients> s = Sections({bell});
        // The placed bell's response is taken off so the next pass fits what is left.
        for (std::size_t i = 0; i < f.size(); ++i)
            residual[i] -= BellsAt(s, f[i]);
    }
    return bells;
}

} // namespace

std::vector<Bell> BellsFromCodes(const std::vector<int>& hz, const std::vector<int>& gainCode,
                                 const std::vector<int>& qIndex)
{
    std::vector<Bell> out;
    // Stops at the shortest of the three code lists; Q indices are clamped to 0..100 before the
    // table lookup.
    for (std::size_t i = 0; i < hz.size() && i < gainCode.size() && i < qIndex.size(); ++i)
        out.push_back({static_cast<double>(hz[i]), ModCommon::PeqGainCodeDb(gainCode[i]),
                       StepTables::PeqBellQSteps[static_cast<std::size_t>(std::clamp(qIndex[i], 0, 100))]});
    return out;
}

std::vector<double> CorrectionDb(const std::vector<double>& taps, const std::vector<Bell>& bells,
                                 std::size_t bins)
{
    std::vector<double> db(bins, 0.0);
    if (!taps.empty()) {
        // Padding to 2 (bins - 1) makes the forward transform yield exactly `bins` bins; longer
        // taps are cut.
        std::vector<double> padded(2 * (bins - 1), 0.0);
        std::copy(taps.begin(), taps.begin() + static_cast<long>(std::min(taps.size(), padded.size())),
                  padded.begin());
        const std::vector<cplx> h = Forward(padded);
        for (std::size_t k = 0; k < bins; ++k)
            db[k] = 10 * std::log10(std::max(std::norm(h[k]), 1e-30));
    }
    if (!bells.empty()) {
        const std::vector<SectionCoefficients> s = Sections(bells);
        for (std::size_t k = 0; k < bins; ++k)
            db[k] += BellsAt(s, kRate / 2.0 * static_cast<double>(k) / static_cast<double>(bins - 1));
    }
    return db;
}

std::vector<double> CorrectedDb(const std::vector<double>& ir, const std::vector<double>& taps,
                                const std::vector<Bell>& bells, const std::vector<double>& freqs)
{
    std::vector<double> raw = SpectrumDb(ir);
    // The correction is sized to the measured spectrum's bins so the two add bin for bin.
    const std::vector<double> corr = CorrectionDb(taps, bells, raw.size());
    for (std::size_t k = 0; k < raw.size(); ++k)
        raw[k] += corr[k];
    return SmoothedDb(raw, freqs, 1.0 / 6);
}

double LargestBoostDb(const std::vector<double>& taps, const std::vector<Bell>& bells)
{
    constexpr std::size_t bins = 65537; // 0.37 Hz apart
    const std::vector<double> db = CorrectionDb(taps, bells, bins);
    // The maximum covers every bin, DC and Nyquist included.
    return *std::max_element(db.begin(), db.end());
}

ReferenceDesign PlainInverse(const std::vector<double>& ir, int taps, int bells)
{
    constexpr std::size_t points = 8193;
    std::vector<double> axis(points);
    for (std::size_t k = 0; k < points; ++k)
        axis[k] = std::max(kRate / 2.0 * static_cast<double>(k) / (points - 1), 1.0);
    const std::vector<double> s = SmoothedDb(SpectrumDb(ir), axis, 1.0 / 6);
    double level = 0, weight = 0;
    // Weighting each linear bin by 1/f gives every octave the same weight in the mean level.
    for (std::size_t k = 1; k < points; ++k)
        if (axis[k] >= 200 && axis[k] <= 2000) {
            level += s[k] / axis[k];
            weight += 1 / axis[k];
        }
    level /= weight;
    std::vector<double> wanted(points);
    for (std::size_t k = 0; k < points; ++k)
        wanted[k] = Fade(axis[k], kReferenceLowHz, 16000) * std::min(level - s[k], kReferenceCapDb);
    ReferenceDesign d;
    if (bells > 0) {
        const std::vector<double> grid = LogFrequencies(20, 20000, 24);
        std::vector<double> onGrid(grid.size());
        for (std::size_t i = 0; i < grid.size(); ++i) {
            // Linear interpolation of wanted onto the log grid: 100 Hz sits at bin 100 / 24000 *
            // 8192 ≈ 34.13 when kRate / 2 is 24000.
            const double pos = grid[i] / (kRate / 2.0) * (points - 1);
            const std::size_t k = std::min(points - 2, static_cast<std::size_t>(pos));
            onGrid[i] = wanted[k] + (pos - static_cast<double>(k)) * (wanted[k + 1] - wanted[k]);
        }
        // The bells' response is taken off the wanted curve so the taps correct only what the
        // bells leave.
        d.Bells = GreedyBells(grid, onGrid, bells);
        const std::vector<SectionCoefficients> sec = Sections(d.Bells);
        for (std::size_t k = 0; k < points; ++k)
            wanted[k] -= BellsAt(sec, axis[k]);
    }
    d.Taps = MinimumPhaseTaps(wanted, taps);
    return d;
}

ReferenceDesign WindowedInverse(const std::vector<double>& ir)
{
    // The response up to 200 ms after its peak, the last 5 ms faded out.
    std::size_t peak = 0;
    for (std::size_t i = 0; i < ir.size(); ++i)
        if (std::fabs(ir[i]) > std::fabs(ir[peak]))
            peak = i;
    // kRate / 5 samples is the 200 ms after the peak and kRate / 200 the 5 ms fade; the end is
    // bounded by the response's length.
    const std::size_t end = std::min(ir.size(), peak + kRate / 5), fade = kRate / 200;
    std::vector<double> windowed(ir.size(), 0.0);
    for (std::size_t i = 0; i < end; ++i) {
        const std::size_t left = end - i;
        // left counts down to 1 at the last kept sample, so the fade covers the last `fade`
        // samples; samples from end on stay 0.
        windowed[i] = ir[i] * (left >= fade ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * (left - 0.5) / fade));
    }
    constexpr std::size_t points = 8193;
    std::vector<double> axis(points);
    for (std::size_t k = 0; k < points; ++k)
        axis[k] = std::max(kRate / 2.0 * static_cast<double>(k) / (points - 1), 1.0);
    const std::vector<double> s = SmoothedDb(SpectrumDb(windowed), axis, 1.0 / 6);
    double level = 0, weight = 0;
    for (std::size_t k = 1; k < points; ++k)
        if (axis[k] >= 50 && axis[k] <= 16000) {
            level += s[k] / axis[k];
            weight += 1 / axis[k];
        }
    level /= weight;
    // Raised cosines in log frequency: 0 under 20 Hz to 1 from 30 Hz, 1 to 18 kHz and 0 from 21 kHz.
    const auto ramp = [](double x) { return x <= 0 ? 0.0 : x >= 1 ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * x); };
    std::vector<double> wanted(points);
    for (std::size_t k = 0; k < points; ++k) {
        const double f = axis[k];
        // At f = √(20 · 30) ≈ 24.5 Hz the low ramp's argument is 0.5, giving a weight of 0.5.
        const double w = ramp(std::log2(f / 20) / std::log2(30.0 / 20)) *
                         ramp(std::log2(21000 / f) / std::log2(21000.0 / 18000));
        wanted[k] = w * std::clamp(level - s[k], -20.0, 6.0);
    }
    return {MinimumPhaseTaps(wanted, 512, 128), {}};
}

IdealCorrection IdealInverse(const std::vector<double>& at, const std::vector<double>& beside, int passes,
                             const std::vector<double>& freqs)
{
    // The bin count comes from at's spectrum; beside's may differ in length.
    const std::vector<double> raw = SpectrumDb(at);
    const std::vector<double> rawBeside = SpectrumDb(beside);
    const std::size_t bins = raw.size();
    std::vector<double> axis(bins);
    for (std::size_t k = 0; k < bins; ++k)
        axis[k] = std::max(kRate / 2.0 * static_cast<double>(k) / static_cast<double>(bins - 1), 1.0);
    const auto inRange = [&](std::size_t k) { return axis[k] >= 20 && axis[k] <= 20000; };
    std::vector<double> corr(bins, 0.0), corrected = raw;
    // Runs passes + 1 times against a 0 dB target: pass 0 gives a bin whose smoothed level is 85
    // dB a correction of -85 dB, and each later pass takes off what its smoothing still shows.
    for (int pass = 0; pass <= passes; ++pass) {
        const std::vector<double> left = SmoothedDb(corrected, axis, 1.0 / 6);
        for (std::size_t k = 0; k < bins; ++k)
            if (inRange(k)) {
                corr[k] -= left[k];
                corrected[k] = raw[k] + corr[k];
            }
    }
    std::vector<double> correctedBeside = rawBeside;
    // Bins of beside past at's bin count stay uncorrected.
    for (std::size_t k = 0; k < bins && k < rawBeside.size(); ++k)
        correctedBeside[k] += corr[k];
    return {SmoothedDb(corrected, freqs, 1.0 / 6), SmoothedDb(correctedBeside, freqs, 1.0 / 6)};
}

} // namespace synth

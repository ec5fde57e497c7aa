// Raw-IR analysis and impulse-response reconstruction.
#include "correction/engine/ImpulseResponse.h"

#include "core/ModCommon.h"
#include "correction/engine/AeqParams.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aeq {

namespace {

// Sizes of the transforms used here: the analysis uses at least kMinFft points, and no transform
// grows past kMaxFft.
constexpr int kMinFft = 16384;
constexpr int kMaxFft = 262144;
constexpr int kMaxPre = kSampleRate / 5; // 0.2 s

// Returns the smallest power of two not below n, but stops at kMaxFft, so any n above 262144 gets
// 262144; n of 1 or less gives 1. Example: n = 20000 gives 32768.
int NextPow2(long n)
{
    int p = 1;
    while (p < n && p < kMaxFft)
        p <<= 1;
    return p;
}

// Bounds no measurement comes near: beyond them the transforms overflow, and what comes out is
// not a correction of anything.
constexpr double kMaxSample = 1e9;   // 180 dB over full scale
constexpr double kMaxMagnDb = 400.0; // either way
constexpr double kMaxPhaseDeg = 1e8; // about 280000 turns
// A NaN fails the comparison, so it counts as out of bounds; an empty vector passes.
bool AllWithin(const std::vector<double>& v, double bound)
{
    return std::all_of(v.begin(), v.end(), [bound](double x) { return std::abs(x) <= bound; });
}

// True when the axis is 0, d, 2d, ... 24000.
bool IsUniformFullAxis(const std::vector<double>& f)
{
    const std::size_t n = f.size();
    if (n < 3 || std::abs(f[0]) > 1e-9 || std::abs(f[n - 1] - kNyquist) > 1e-6)
        return false;
    // Example: 6001 points give a spacing d of 4 Hz; each point may be off by at most 1e-6 of d.
    const double d = kNyquist / static_cast<double>(n - 1);
    for (std::size_t k = 0; k < n; ++k)
        if (std::abs(f[k] - d * static_cast<double>(k)) > 1e-6 * d)
            return false;
    return true;
}

} // namespace

IrArrays DefaultIrArrays()
{
    IrArrays ir;
    ir.Freq = FreqAxis(6001);
    ir.MagnDb.assign(6001, 0.0);
    ir.PhaseDeg.assign(6001, 0.0);
    return ir;
}

RawIrAnalysis AnalyseRawIr(const std::vector<double>& raw, int sampleRate)
{
    RawIrAnalysis out;
    if (sampleRate != kSampleRate) {
        out.Error = "The impulse response must be sampled at 48000 Hz.";
        return out;
    }
    if (raw.empty() || !AllFinite(raw)) {
        out.Error = "The impulse response is empty or holds invalid samples.";
        return out;
    }
    if (!AllWithin(raw, kMaxSample)) {
        out.Error = "The impulse response holds implausibly large samples.";
        return out;
    }
    const long peak = ModCommon::FindMainPeakIndex(raw);
    // A main peak of exactly zero is read as a recording with no signal in it.
    if (raw[static_cast<std::size_t>(peak)] == 0.0) {
        out.Error = "The impulse response holds only zeros.";
        return out;
    }
    // Up to kMaxPre samples before the peak are kept. Example: a peak at 3000 keeps everything
    // from 0; a peak at 20000 starts the segment at 10400.
    const long start = peak - std::min<long>(peak, kMaxPre);
    const long available = static_cast<long>(raw.size()) - start;
    // The transform is never shorter than kMinFft. When more samples are available than the capped
    // power of two, seg is cut to n and faded below.
    const int n = std::max(kMinFft, NextPow2(available));
    std::vector<double> seg(raw.begin() + start, raw.begin() + start + std::min<long>(available, n));
    if (available > n) {
        // Cut short: fade the last 5 % out so the cut adds no step.
        const std::size_t fade = seg.size() / 20;
        for (std::size_t i = 0; i < fade; ++i)
            seg[seg.size() - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fade);
    }
    const std::vector<cplx> spec = RealFft(seg, n);
    out.Ir.Freq = FreqAxis(spec.size());
    out.Ir.MagnDb.resize(spec.size());
    out.Ir.PhaseDeg.resize(spec.size());
    for (std::size_t k = 0; k < spec.size(); ++k) {
        const double a = std::abs(spec[k]);
        // Levels below 1e-10 go to kDbFloor instead of the logarithm of a near-zero value.
        out.Ir.MagnDb[k] = a > 1e-10 ? 20.0 * std::log10(a) : kDbFloor;
        out.Ir.PhaseDeg[k] = std::arg(spec[k]) * 180.0 / std::numbers::pi;
    }
    return out;
}

IrData ReconstructIr(const IrArrays& ir)
{
    IrData d;
    const std::size_t n = ir.Freq.size();
    if (n < 2 || ir.MagnDb.size() != n || ir.PhaseDeg.size() != n) {
        d.Error = "The impulse response arrays are empty or of unequal length.";
        return d;
    }
    if (!AllFinite(ir.Freq) || !AllFinite(ir.MagnDb) || !AllFinite(ir.PhaseDeg) || ir.Freq[0] < 0.0) {
        d.Error = "The impulse response holds invalid values.";
        return d;
    }
    if (!AllWithin(ir.MagnDb, kMaxMagnDb) || !AllWithin(ir.PhaseDeg, kMaxPhaseDeg)) {
        d.Error = "The impulse response holds implausible levels or phases.";
        return d;
    }
    for (std::size_t k = 1; k < n; ++k)
        if (!(ir.Freq[k] > ir.Freq[k - 1])) {
            d.Error = "The impulse response's frequencies do not increase.";
            return d;
        }

    std::vector<double> phase(n);
    for (std::size_t k = 0; k < n; ++k)
        phase[k] = ir.PhaseDeg[k] * std::numbers::pi / 180.0;
    // Unwrapping comes before the resampling below, so interpolation never runs across a 2 pi
    // jump.
    phase = Unwrap(phase);

    // Bins on a uniform 0..24000 grid: taken as they are when the input already is one, otherwise
    // resampled (magnitude held outside the input's span, phase taken linearly to 0 at DC).
    std::vector<cplx> bins;
    // Example: the built-in 6001-point axis is taken as it is, with FftSize 12000. The bound keeps
    // the size within kMaxFft.
    if (IsUniformFullAxis(ir.Freq) && n - 1 <= static_cast<std::size_t>(kMaxFft / 2)) {
        d.FftSize = static_cast<int>(2 * (n - 1));
        bins.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            bins[k] = std::polar(std::pow(10.0, ir.MagnDb[k] / 20.0), phase[k]);
    } else {
        // Example: 1000 points give 2048, which is raised to 16384, so there are 8193 bins about
        // 2.93 Hz apart.
        d.FftSize = std::clamp(NextPow2(static_cast<long>(2 * n)), kMinFft, kMaxFft);
        const std::size_t m = static_cast<std::size_t>(d.FftSize / 2 + 1);
        const double df = kNyquist / static_cast<double>(m - 1);
        const double f0 = ir.Freq[0], f1 = ir.Freq[n - 1];
        // Above the last input frequency, the phase carries on along the slope of its last two
        // points.
        const double lastSlope = (phase[n - 1] - phase[n - 2]) / (ir.Freq[n - 1] - ir.Freq[n - 2]);
        bins.resize(m);
        for (std::size_t k = 0; k < m; ++k) {
            const double f = df * static_cast<double>(k);
            double mag, ph;
            if (f <= f0) {
                mag = ir.MagnDb[0];
                ph = f0 > 0.0 ? phase[0] * f / f0 : phase[0];
            } else if (f >= f1) {
                mag = ir.MagnDb[n - 1];
                ph = phase[n - 1] + lastSlope * (f - f1);
            } else {
                mag = Interpolate(ir.Freq, ir.MagnDb, f);
                ph = Interpolate(ir.Freq, phase, f);
            }
            bins[k] = std::polar(std::pow(10.0, mag / 20.0), ph);
        }
    }
    // A real inverse transform needs real DC and Nyquist bins, so their imaginary parts are
    // dropped.
    bins.front() = bins.front().real();
    bins.back() = bins.back().real();

    const int nfft = d.FftSize;
    const std::vector<double> h = InverseRealFft(bins, nfft);
    const long peak = ModCommon::FindMainPeakIndex(h);
    // Example: FftSize 12000 puts t = 0 at 3000, 16384 puts it at 4096, and 65536 or more at 9600
    // (0.2 s).
    d.PeakIndex = std::min(nfft / 4, kMaxPre);
    d.Impulse.resize(static_cast<std::size_t>(nfft));
    // The circular shift moves h[peak] to PeakIndex. The double modulo keeps negative offsets in
    // range.
    for (int i = 0; i < nfft; ++i)
        d.Impulse[static_cast<std::size_t>(i)] =
            h[static_cast<std::size_t>(((i - d.PeakIndex + peak) % nfft + nfft) % nfft)];
    // This is where h[0] lands after the shift. Example: peak 100 with PeakIndex 3000 gives 2900.
    d.RecordedStart = static_cast<int>(((d.PeakIndex - peak) % nfft + nfft) % nfft);
    const double peakValue = std::abs(h[static_cast<std::size_t>(peak)]);
    d.Normalise = peakValue > 0.0 ? 1.0 / peakValue : 1.0;

    d.TimeAxis = TimeAxis(d.Impulse.size(), -static_cast<double>(d.PeakIndex) / kSampleRate);
    d.TimeLin = d.Impulse;
    for (double& v : d.TimeLin)
        v *= d.Normalise;
    d.TimeDb = ToDb(d.TimeLin);

    // The spectrum with its phase referred to the peak (t = 0).
    const std::size_t m = bins.size();
    FreqAxes(m, d.FreqLin, d.FreqLog);
    d.Magn.resize(m);
    d.Phase.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const double a = std::abs(bins[k]);
        d.Magn[k] = a > 1e-10 ? 20.0 * std::log10(a) : kDbFloor;
        // Adding 2 pi k peak / nfft removes the peak's delay from each bin. Taking k * peak modulo
        // nfft in integers keeps the angle small for high bins, and remainder wraps the sum to
        // -pi..pi.
        const long long turns = static_cast<long long>(k) * peak % nfft;
        const double shift = 2.0 * std::numbers::pi * static_cast<double>(turns) / nfft;
        d.Phase[k] = std::remainder(std::arg(bins[k]) + shift, 2.0 * std::numbers::pi);
    }
    d.Unwrap = Unwrap(d.Phase);
    d.GrpDly = GroupDelayMs(d.FreqLin, d.Unwrap);
    return d;
}

std::vector<double> RecordedImpulse(const IrData& ir)
{
    std::vector<double> out(ir.Impulse.size());
    if (!out.empty()) {
        // RecordedStart is clamped into the buffer, then rotate_copy puts that sample first.
        const auto start =
            ir.Impulse.begin() +
            std::clamp<std::ptrdiff_t>(ir.RecordedStart, 0, static_cast<std::ptrdiff_t>(out.size()) - 1);
        std::rotate_copy(ir.Impulse.begin(), start, ir.Impulse.end(), out.begin());
    }
    return out;
}

} // namespace aeq

// The measurement sweep, its band window and the deconvolution of a recording into an impulse response.
#include "correction/audio/Sweep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

// The phase is 2π·startHz·T/k·(e^(t·k/T) − 1), with k = ln(stopHz/startHz) and T the length in
// seconds, so the instantaneous frequency rises from startHz at t = 0 to stopHz at t = T, spending
// equal time per octave.
std::vector<double> MakeSweep(const SweepParams& p)
{
    const double rate = p.sampleRate;
    const double seconds = static_cast<double>(p.length) / rate;
    const double k = std::log(p.stopHz / p.startHz);
    const double phaseScale = 2.0 * std::numbers::pi * p.startHz * seconds / k;
    // With the defaults this is 0.05 × 48000 = 2400 samples of fade at each end; a fade of 0 skips
    // the taper and so never divides by zero.
    const std::size_t fade = static_cast<std::size_t>(p.fadeSeconds * rate);
    std::vector<double> s(p.length);
    for (std::size_t n = 0; n < p.length; ++n) {
        const double t = static_cast<double>(n) / rate;
        double g = p.amplitude;
        const std::size_t fromEnd = p.length - 1 - n;
        // The distance to the nearer end, so one ramp serves both the start and the end, and
        // sample 0 and the last sample get gain 0.
        const std::size_t edge = std::min(n, fromEnd);
        if (edge < fade) {
            const double x =
                std::sin(0.5 * std::numbers::pi * static_cast<double>(edge) / static_cast<double>(fade));
            // A squared sine rises from 0 to 1 with zero slope at both ends of the ramp.
            g *= x * x;
        }
        s[n] = g * std::sin(phaseScale * (std::exp(t * k / seconds) - 1.0));
    }
    return s;
}

double BandWindow(double hz)
{
    constexpr double lo0 = 11.0, lo1 = 18.0, hi1 = 21000.0, hi0 = 22500.0;
    // Both outer edges are included, so 11 Hz and 22.5 kHz themselves get gain 0.
    if (hz <= lo0 || hz >= hi0)
        return 0.0;
    if (hz >= lo1 && hz <= hi1)
        return 1.0;
    // Tapers run over log frequency, where the sweep spends equal time per octave.
    const double x =
        hz < lo1 ? std::log(hz / lo0) / std::log(lo1 / lo0) : std::log(hi0 / hz) / std::log(hi0 / hi1);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// The FFT size covers both the recording and the sweep, for example 2^19 for a 2^18-sample sweep
// with a tail; only bins with nonzero window and nonzero sweep energy get an inverse, so no bin
// divides by zero and everything outside the window is removed.
Deconvolver::Deconvolver(const std::vector<double>& sweep, std::size_t recordingLength, int sampleRate)
    : fft_(Fft::NextPow2(std::max(recordingLength, sweep.size())))
{
    fft_.Forward(sweep.data(), sweep.size(), spectrum_);
    inverse_.assign(fft_.bins(), {});
    // For example 48000 / 2^19 ≈ 0.092 Hz per bin.
    const double binHz = static_cast<double>(sampleRate) / static_cast<double>(fft_.size());
    for (std::size_t k = 0; k < fft_.bins(); ++k) {
        const double w = BandWindow(binHz * static_cast<double>(k));
        if (w > 0.0 && std::abs(spectrum_[k]) > 0.0)
            inverse_[k] = w / spectrum_[k];
    }
}

// Only inverse_ is filled here; spectrum_ is scratch that divide overwrites on each call.
std::unique_ptr<Deconvolver> Deconvolver::FromInverse(const std::vector<double>& inverseFilter)
{
    std::unique_ptr<Deconvolver> d(new Deconvolver(inverseFilter.size()));
    d->fft_.Forward(inverseFilter.data(), inverseFilter.size(), d->inverse_);
    return d;
}

std::vector<double> InverseSweep(const std::vector<double>& sweep, std::size_t fftSize, int sampleRate)
{
    // The requested size is passed as the recording length, so the FFT size is the larger of it
    // and the sweep length, rounded up by NextPow2.
    Deconvolver d(sweep, fftSize, sampleRate);
    std::vector<double> out;
    d.fft_.Inverse(d.inverse_, out);
    return out;
}

// spectrum_ is reused as scratch for every call, which is why Run must not be called from two
// threads at once.
std::vector<double> Deconvolver::divide(std::vector<double>& time)
{
    fft_.Forward(time.data(), time.size(), spectrum_);
    for (std::size_t k = 0; k < spectrum_.size(); ++k)
        spectrum_[k] *= inverse_[k];
    std::vector<double> out;
    fft_.Inverse(spectrum_, out);
    return out;
}

std::vector<double> Deconvolver::Run(const float* recording, std::size_t count)
{
    // A recording longer than the FFT size is cut to it.
    count = std::min(count, fft_.size());
    frame_.assign(recording, recording + count);
    return divide(frame_);
}

std::vector<double> Deconvolver::Run(const std::vector<double>& recording)
{
    frame_.assign(recording.begin(),
                  recording.begin() + static_cast<std::ptrdiff_t>(std::min(recording.size(), fft_.size())));
    return divide(frame_);
}

ExtractedIr ExtractIr(const std::vector<double>& sequence, std::size_t preSamples, std::size_t postSamples,
                      std::size_t guardSamples)
{
    ExtractedIr out;
    const std::size_t n = sequence.size();
    if (n == 0)
        return out;
    const std::size_t searchEnd = guardSamples < n ? n - guardSamples : n;
    // Starting below any magnitude makes index 0 the peak even for an all-zero sequence.
    double best = -1.0;
    for (std::size_t i = 0; i < searchEnd; ++i) {
        const double a = std::abs(sequence[i]);
        if (a > best) {
            best = a;
            out.peakIndex = i;
        }
    }
    // Taking preSamples modulo n keeps the subtraction from underflowing: with n = 1024, peak 10
    // and preSamples 32 the start is (10 + 1024 − 32) % 1024 = 1002, at the end of the sequence.
    out.startIndex = (out.peakIndex + n - preSamples % n) % n;
    // The cut never exceeds the sequence, so it never repeats a sample.
    const std::size_t length = std::min(preSamples + postSamples, n);
    out.ir.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        out.ir[i] = sequence[(out.startIndex + i) % n];
    return out;
}

} // namespace audio

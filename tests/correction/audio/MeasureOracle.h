// What a measurement of a known response must give: the response through the sweep's band window.
#pragma once

#include "correction/audio/Sweep.h"
#include "dsp/Fft.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace oracle {

// The known response convolved with the sweep's own band-limited pulse, as a circular sequence
// of n samples (the pulse's spectrum is the band window, real and zero-phase).
inline std::vector<double> BandLimited(const std::vector<double>& h, std::size_t n)
{
    Fft::RealTransform fft(n);
    std::vector<std::complex<double>> spectrum;
    fft.Forward(h.data(), h.size(), spectrum);
    for (std::size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k] *=
            audio::BandWindow(static_cast<double>(k) * audio::kSampleRate / static_cast<double>(n));
    std::vector<double> out;
    fft.Inverse(spectrum, out);
    return out;
}

inline std::size_t PeakIndex(const std::vector<double>& x)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (std::abs(x[i]) > std::abs(x[best]))
            best = i;
    return best;
}

// Error energy of `measured` against `reference` relative to the reference's, in dB.
inline double ErrorDb(const std::vector<double>& measured, const std::vector<double>& reference)
{
    double e = 0, r = 0;
    for (std::size_t i = 0; i < measured.size() && i < reference.size(); ++i) {
        e += (measured[i] - reference[i]) * (measured[i] - reference[i]);
        r += reference[i] * reference[i];
    }
    return 10.0 * std::log10(e / r);
}

// The reference aligned with an engine's response: ir[i] is sequence index (start + i), and the
// sequence is the band-limited response delayed by `delay`.
inline std::vector<double> Aligned(const std::vector<double>& bandLimited, std::size_t start,
                                   std::size_t delay, std::size_t length)
{
    const std::size_t n = bandLimited.size();
    std::vector<double> out(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = bandLimited[(start + i + n - delay % n) % n];
    return out;
}

struct SpectrumError
{
    double magnitudeRmsDb = 0;
    double phaseRmsDeg = 0;
};

// Magnitude and phase differences from 20 Hz to 20 kHz between a measured response whose sample
// `zero` is the system's time zero and the known response h, on an n-point grid.
inline SpectrumError CompareSpectra(const std::vector<double>& measured, std::size_t zero,
                                    const std::vector<double>& h, std::size_t n)
{
    std::vector<double> shifted(n, 0.0);
    for (std::size_t i = 0; i < measured.size(); ++i)
        shifted[(i + n - zero % n) % n] += measured[i];
    Fft::RealTransform fft(n);
    std::vector<std::complex<double>> m, k;
    fft.Forward(shifted.data(), n, m);
    fft.Forward(h.data(), h.size(), k);
    double mag = 0, phase = 0;
    int count = 0;
    for (std::size_t b = 1; b < m.size(); ++b) {
        const double hz = static_cast<double>(b) * audio::kSampleRate / static_cast<double>(n);
        if (hz < 20.0 || hz > 20000.0)
            continue;
        const std::complex<double> ratio = m[b] / k[b];
        const double db = 20.0 * std::log10(std::abs(ratio));
        const double deg = std::arg(ratio) * 180.0 / 3.141592653589793;
        mag += db * db;
        phase += deg * deg;
        ++count;
    }
    return {std::sqrt(mag / count), std::sqrt(phase / count)};
}

} // namespace oracle

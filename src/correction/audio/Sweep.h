// The measurement sweep, its band window and the deconvolution of a recording into an impulse response.
#pragma once

#include "dsp/Fft.h"

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace audio {

constexpr int kSampleRate = 48000;

// An exponential sine sweep. It runs beyond the measured band (20 Hz to 20 kHz) on both sides,
// so that the band window below is flat over the whole band and only tapers where the sweep
// still has full energy: the band edges of the measured response are then exact.
struct SweepParams
{
    std::size_t length = std::size_t{1} << 18; // samples, about 5.5 s
    double startHz = 10.0;
    double stopHz = 23000.0;
    double amplitude = 0.5; // -6 dBFS
    double fadeSeconds = 0.05;
    int sampleRate = kSampleRate;
};

std::vector<double> MakeSweep(const SweepParams& params = {});

// Gain of the measured band at f: 1 from 18 Hz to 21 kHz, raised-cosine tapers to 0 at 11 Hz and
// 22.5 kHz. The deconvolved response is the system's response times this window, so the
// sweep's own band-limited pulse is the inverse transform of this window (zero phase).
double BandWindow(double hz);

// Spectral division of a recording by the sweep, band-limited by BandWindow. Built once per
// sweep and recording length; Run may be called from any one thread at a time.
class Deconvolver
{
  public:
    // recordingLength: samples recorded from the first sweep sample on (sweep, latency and tail).
    Deconvolver(const std::vector<double>& sweep, std::size_t recordingLength, int sampleRate = kSampleRate);

    // From an inverse filter in time (InverseSweep); its length, a power of two, is the FFT size.
    static std::unique_ptr<Deconvolver> FromInverse(const std::vector<double>& inverseFilter);

    std::size_t fftSize() const { return fft_.size(); }

    // The response over fftSize() samples, index 0 at the first sweep sample; negative times
    // (the distortion products) wrap to the end.
    std::vector<double> Run(const float* recording, std::size_t count);
    std::vector<double> Run(const std::vector<double>& recording);

  private:
    friend std::vector<double> InverseSweep(const std::vector<double>&, std::size_t, int);
    explicit Deconvolver(std::size_t fftSize) : fft_(fftSize) {}
    std::vector<double> divide(std::vector<double>& time);

    Fft::RealTransform fft_;
    std::vector<std::complex<double>> inverse_; // BandWindow / sweep spectrum, per bin
    std::vector<std::complex<double>> spectrum_;
    std::vector<double> frame_;
};

// The deconvolver's division as a filter: BandWindow / sweep spectrum over fftSize bins, back
// in time. Convolving a recording with it (circularly, at fftSize) divides by the sweep.
std::vector<double> InverseSweep(const std::vector<double>& sweep, std::size_t fftSize,
                                 int sampleRate = kSampleRate);

// Where the measured response sits in a deconvolved sequence, and the part handed out.
struct ExtractedIr
{
    std::vector<double> ir;     // preSamples before the main peak, then up to postSamples
    std::size_t peakIndex = 0;  // index of the main peak in the sequence: the round-trip delay
    std::size_t startIndex = 0; // index of ir[0] in the sequence (it may wrap to the end)
};

// Finds the main peak (largest magnitude outside the last `guardSamples`, where distortion
// products sit) and cuts [peak - preSamples, peak + postSamples).
ExtractedIr ExtractIr(const std::vector<double>& sequence, std::size_t preSamples, std::size_t postSamples,
                      std::size_t guardSamples);

} // namespace audio

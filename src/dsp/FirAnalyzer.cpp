// FIR analysis over the shared real FFT.
#include "dsp/FirAnalyzer.h"

#include "core/ModCommon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Counts bins 0 to min(N/2, FrequencyGridLast). For 16384 points N/2 is 8192, so the grid limit
// decides; for 8 points the count is min(4, FrequencyGridLast) + 1.
int resultPoints(int pointCount)
{
    return std::min(pointCount / 2, FrequencyGridLast) + 1;
}

} // namespace

FirAnalyzer::FirAnalyzer() = default;

FirAnalyzer::~FirAnalyzer() = default;

// Keeps the axis usable on a refused input. A bad rate falls back to AnalysisSampleRate for the
// spacing. A point count below 2 leaves one point at 0 Hz, so the fallback count only ever divides
// k = 0.
void FirAnalyzer::fillZeroResult(int pointCount, int sampleRate)
{
    const int points = pointCount >= 2 ? resultPoints(pointCount) : 1;
    const double rate = sampleRate > 0 ? sampleRate : AnalysisSampleRate;
    const double count = pointCount >= 2 ? pointCount : AnalysisPointCount;
    freq_.assign(static_cast<std::size_t>(points), 0.0);
    for (int k = 0; k < points; ++k)
        freq_[static_cast<std::size_t>(k)] = k * rate / count;
    magDb_.assign(static_cast<std::size_t>(points), FloorDb);
    phase_.assign(static_cast<std::size_t>(points), 0.0);
}

int FirAnalyzer::analyse(std::span<const double> taps, int pointCount, int sampleRate)
{
    // The taps are stored before any check, so latency() reports on the last taps handed in even
    // when they are refused.
    taps_.assign(taps.begin(), taps.end());
    if (pointCount < 2) {
        fillZeroResult(pointCount, sampleRate);
        return BadPointCount;
    }
    if (sampleRate <= 0) {
        fillZeroResult(pointCount, sampleRate);
        return BadSampleRate;
    }
    // The checks run in a fixed order, and the first failing one decides the returned code and the
    // zero result.
    if (taps.size() > static_cast<std::size_t>(pointCount)) {
        fillZeroResult(pointCount, sampleRate);
        return TooManyTaps;
    }
    if (!std::all_of(taps.begin(), taps.end(), [](double t) { return std::isfinite(t); })) {
        fillZeroResult(pointCount, sampleRate);
        return BadTap;
    }

    // The transform is rebuilt only when the point count changes; repeated analyses at one size
    // reuse its buffers.
    if (!fft_ || fft_->size() != static_cast<std::size_t>(pointCount))
        fft_ = std::make_unique<Fft::RealTransform>(static_cast<std::size_t>(pointCount));
    // Forward zero-pads the taps to pointCount and fills N/2 + 1 bins, so every k below count is a
    // valid index.
    fft_->Forward(taps.data(), taps.size(), spectrum_);

    const int points = resultPoints(pointCount);
    const auto count = static_cast<std::size_t>(points);
    freq_.resize(count);
    magDb_.resize(count);
    phase_.resize(count);
    // Bin spacing: at 48000 Hz over 16384 points each bin is about 2.93 Hz.
    const double binHz = static_cast<double>(sampleRate) / pointCount;
    for (std::size_t k = 0; k < count; ++k) {
        const double re = spectrum_[k].real();
        const double im = spectrum_[k].imag();
        freq_[k] = static_cast<double>(k) * binHz;
        const double mag = std::hypot(re, im);
        // A very small magnitude such as 1e-20 would give -400 dB; it is clamped to FloorDb.
        magDb_[k] = mag > 0.0 ? std::max(20.0 * std::log10(mag), FloorDb) : FloorDb;
        // atan2 gives -pi for a negative real part with a negative zero imaginary part.
        phase_[k] = std::atan2(im, re);
        // Mapping -pi to pi keeps every phase in (-pi, pi].
        if (phase_[k] == -std::numbers::pi)
            phase_[k] = std::numbers::pi;
    }
    return Ok;
}

long FirPeakLatency(std::span<const double> taps)
{
    // The main peak rule fails an inverted delay (no tap above zero): it would give tap 0, and the
    // stored latency would not be the filter's.
    if (std::none_of(taps.begin(), taps.end(), [](double t) { return t > 0.0; })) {
        // For an empty list min_element returns end. For an all-zero list the deepest tap is not
        // negative. Both cases give 0.
        const auto deepest = std::min_element(taps.begin(), taps.end());
        // With taps {0, -0.2, -1, -0.3} the result is index 2.
        return deepest == taps.end() || *deepest >= 0.0 ? 0 : static_cast<long>(deepest - taps.begin());
    }
    return ModCommon::FindMainPeakIndex(taps);
}

long FirAnalyzer::latency() const
{
    return FirPeakLatency(taps_);
}

int FirAnalyzer::bandLimitVerdict(std::span<const double> frequencies, std::span<const double> magnitudesDb)
{
    const std::size_t n = std::min(frequencies.size(), magnitudesDb.size());
    if (n < 2)
        return 0;

    // Level at the point nearest 1 kHz.
    std::size_t ref = 0;
    // The comparison is strict, so on a tie the earlier point stays the reference.
    for (std::size_t k = 1; k < n; ++k)
        if (std::fabs(frequencies[k] - 1000.0) < std::fabs(frequencies[ref] - 1000.0))
            ref = k;
    // An array with no point within 50 Hz of 1 kHz has no reference level, so the verdict is 0.
    if (std::fabs(frequencies[ref] - 1000.0) > 50.0)
        return 0;

    double sum = 0.0;
    int count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // At 48 kHz over 16384 points, bin 6826 lies at about 19998.05 Hz, inside this upper
        // bound.
        if (frequencies[k] >= 19000.0 && frequencies[k] <= 19998.1) {
            sum += magnitudesDb[k];
            ++count;
        }
    }
    if (count == 0)
        return 0;
    // With the reference at 0 dB and a band mean of -8 dB the verdict is 1; with a band mean of -5
    // dB it is 0.
    return sum / count - magnitudesDb[ref] <= -6.0 ? 1 : 0;
}

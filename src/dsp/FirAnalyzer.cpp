// FIR analysis over FFTW.
#include "dsp/FirAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fftw3.h>

#include "core/ModCommon.h"

namespace {

int resultPoints(int pointCount)
{
    return std::min(pointCount / 2, FrequencyGridLast) + 1;
}

} // namespace

FirAnalyzer::FirAnalyzer() = default;

FirAnalyzer::~FirAnalyzer()
{
    if (plan_)
        fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    fftw_free(in_);
    fftw_free(out_);
}

void FirAnalyzer::preparePlan(int pointCount)
{
    if (plan_ && planPoints_ == pointCount)
        return;
    if (plan_)
        fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    fftw_free(in_);
    fftw_free(out_);
    const auto n = static_cast<std::size_t>(pointCount);
    in_ = fftw_alloc_real(n);
    out_ = fftw_alloc_complex(n / 2 + 1);
    std::fill(in_, in_ + n, 0.0);
    inUsed_ = 0;
    // ESTIMATE plans without timing runs, so the start-up stays quick and deterministic.
    plan_ = fftw_plan_dft_r2c_1d(pointCount, in_, static_cast<fftw_complex*>(out_), FFTW_ESTIMATE);
    planPoints_ = pointCount;
}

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
    taps_.assign(taps.begin(), taps.end());
    if (pointCount < 2) {
        fillZeroResult(pointCount, sampleRate);
        return BadPointCount;
    }
    if (sampleRate <= 0) {
        fillZeroResult(pointCount, sampleRate);
        return BadSampleRate;
    }
    if (taps.size() > static_cast<std::size_t>(pointCount)) {
        fillZeroResult(pointCount, sampleRate);
        return TooManyTaps;
    }
    if (!std::all_of(taps.begin(), taps.end(), [](double t) { return std::isfinite(t); })) {
        fillZeroResult(pointCount, sampleRate);
        return BadTap;
    }

    preparePlan(pointCount);
    // Only the part an earlier, longer tap list wrote can be non-zero: the out-of-place real
    // transform leaves its input as it was.
    const std::size_t used = std::max(taps.size(), inUsed_);
    std::copy(taps.begin(), taps.end(), in_);
    std::fill(in_ + taps.size(), in_ + used, 0.0);
    inUsed_ = taps.size();
    fftw_execute(static_cast<fftw_plan>(plan_));

    const auto* out = static_cast<const fftw_complex*>(out_);
    const int points = resultPoints(pointCount);
    const auto count = static_cast<std::size_t>(points);
    freq_.resize(count);
    magDb_.resize(count);
    phase_.resize(count);
    const double binHz = static_cast<double>(sampleRate) / pointCount;
    for (std::size_t k = 0; k < count; ++k) {
        const double re = out[k][0];
        const double im = out[k][1];
        freq_[k] = static_cast<double>(k) * binHz;
        const double mag = std::hypot(re, im);
        magDb_[k] = mag > 0.0 ? std::max(20.0 * std::log10(mag), FloorDb) : FloorDb;
        // atan2 gives -pi for a negative real part with a negative zero imaginary part.
        phase_[k] = std::atan2(im, re);
        if (phase_[k] == -std::numbers::pi)
            phase_[k] = std::numbers::pi;
    }
    return Ok;
}

long FirAnalyzer::latency() const
{
    return ModCommon::FindMainPeakIndex(taps_);
}

int FirAnalyzer::bandLimitVerdict(std::span<const double> frequencies, std::span<const double> magnitudesDb)
{
    const std::size_t n = std::min(frequencies.size(), magnitudesDb.size());
    if (n < 2)
        return 0;

    // Level at the point nearest 1 kHz.
    std::size_t ref = 0;
    for (std::size_t k = 1; k < n; ++k)
        if (std::fabs(frequencies[k] - 1000.0) < std::fabs(frequencies[ref] - 1000.0))
            ref = k;
    if (std::fabs(frequencies[ref] - 1000.0) > 50.0)
        return 0;

    double sum = 0.0;
    int count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (frequencies[k] >= 19000.0 && frequencies[k] <= 19998.1) {
            sum += magnitudesDb[k];
            ++count;
        }
    }
    if (count == 0)
        return 0;
    return sum / count - magnitudesDb[ref] <= -6.0 ? 1 : 0;
}

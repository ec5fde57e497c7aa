// Fractional-octave smoothing through prefix sums, O(n) per curve.
#include "correction/engine/Smoothing.h"

#include "correction/engine/Curves.h"
#include "correction/engine/IrWindow.h"

#include <algorithm>
#include <cmath>

namespace aeq {

namespace {

// SmoothingWidths returns empty when these three parallel lists are empty or differ in length, and
// SmoothIrC reports that as its error.
bool Valid(const SmoothingParams& p)
{
    const std::size_t n = p.StartFreqs.size();
    return n > 0 && p.StopFreqs.size() == n && p.Octaves.size() == n;
}

// Mean of values over [f 2^(-b/2), f 2^(b/2)] on the uniform axis, for every point.
std::vector<double> BandMean(const std::vector<double>& values, const std::vector<double>& widths)
{
    // Curves are cut to the shorter of values and widths. With fewer than three points they come
    // back unchanged.
    const std::size_t n = std::min(values.size(), widths.size());
    std::vector<double> out(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    if (n < 3)
        return out;
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + values[i];
    // Bin k stands for a frequency proportional to k, so bin 0 has no logarithmic band and keeps
    // its own value. A width of 0 also leaves the point as it is.
    for (std::size_t k = 1; k < n; ++k) {
        const double b = widths[k];
        if (b <= 0.0)
            continue;
        const double r = std::exp2(b * 0.5);
        const double lo = static_cast<double>(k) / r, hi = static_cast<double>(k) * r;
        // Clamping a to at most k and e to at least k keeps k inside every window, so the divisor
        // is never 0. For example, k = 100 and b = 1/3 give r ≈ 1.1225, so the window is bins
        // 90..112, a mean of 23 values.
        const std::size_t a = std::min(static_cast<std::size_t>(std::ceil(lo)), k);
        const std::size_t e = std::max(std::min(static_cast<std::size_t>(std::floor(hi)), n - 1), k);
        out[k] = (prefix[e + 1] - prefix[a]) / static_cast<double>(e + 1 - a);
    }
    return out;
}

} // namespace

std::vector<double> SmoothingWidths(const SmoothingParams& params, const std::vector<double>& freqHz)
{
    if (!Valid(params))
        return {};
    std::vector<double> widths(freqHz.size(), 0.0);
    // Ranges are applied in order, so a later range overwrites an earlier one where they overlap.
    // Points outside every range keep width 0 and are not smoothed. A non-finite width counts as
    // 0, and widths are clamped to 0..4 octaves.
    for (std::size_t r = 0; r < params.StartFreqs.size(); ++r) {
        const double lo = params.StartFreqs[r], hi = params.StopFreqs[r];
        const double b = std::isfinite(params.Octaves[r]) ? std::clamp(params.Octaves[r], 0.0, 4.0) : 0.0;
        for (std::size_t k = 0; k < freqHz.size(); ++k)
            if (freqHz[k] >= lo && freqHz[k] <= hi)
                widths[k] = b;
    }
    return widths;
}

std::vector<double> SmoothMagnitude(const std::vector<double>& magnDb, const std::vector<double>& widths)
{
    // Averages are taken in power, not in dB. A mean at or below 1e-20 becomes kDbFloor instead of
    // a huge negative log.
    std::vector<double> power(magnDb.size());
    for (std::size_t i = 0; i < magnDb.size(); ++i)
        power[i] = std::pow(10.0, magnDb[i] / 10.0);
    std::vector<double> mean = BandMean(power, widths);
    for (std::size_t i = 0; i < mean.size(); ++i)
        mean[i] = mean[i] > 1e-20 ? 10.0 * std::log10(mean[i]) : kDbFloor;
    return mean;
}

std::vector<double> SmoothPhase(const std::vector<double>& unwrapRad, const std::vector<double>& widths)
{
    const std::size_t n = std::min(unwrapRad.size(), widths.size());
    if (n < 3)
        return std::vector<double>(unwrapRad.begin(), unwrapRad.begin() + static_cast<std::ptrdiff_t>(n));
    // Straight line phase = a * k through the origin, fitted by least squares.
    double sxy = 0.0, sxx = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        sxy += static_cast<double>(k) * unwrapRad[k];
        sxx += static_cast<double>(k) * static_cast<double>(k);
    }
    const double a = sxx > 0.0 ? sxy / sxx : 0.0;
    std::vector<double> residual(n);
    for (std::size_t k = 0; k < n; ++k)
        residual[k] = unwrapRad[k] - a * static_cast<double>(k);
    std::vector<double> out = BandMean(residual, widths);
    for (std::size_t k = 0; k < n; ++k)
        out[k] += a * static_cast<double>(k);
    return out;
}

std::vector<double> SmoothFixed(const std::vector<double>& magnDb, double octaves)
{
    return SmoothMagnitude(magnDb, std::vector<double>(magnDb.size(), octaves));
}

std::vector<double> SmoothFixedTouching(const std::vector<double>& magnDb, double octaves)
{
    const std::size_t n = magnDb.size();
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + std::pow(10.0, magnDb[i] / 10.0);
    std::vector<double> out(magnDb);
    const double r = std::exp2(octaves * 0.5);
    const auto last = static_cast<long>(n) - 1;
    // The band edges are rounded to the nearest bin rather than pulled inward. For k = 10 at one
    // octave, r ≈ 1.414, so this averages bins 7..14 where BandMean uses 8..14. A width of 0 or
    // less returns the input unchanged.
    for (std::size_t k = 1; k < n && octaves > 0.0; ++k) {
        const auto a =
            static_cast<std::size_t>(std::clamp(std::lround(static_cast<double>(k) / r), 0L, last));
        const auto e =
            static_cast<std::size_t>(std::clamp(std::lround(static_cast<double>(k) * r), 0L, last));
        const double mean = (prefix[e + 1] - prefix[a]) / static_cast<double>(e + 1 - a);
        out[k] = mean > 1e-20 ? 10.0 * std::log10(mean) : kDbFloor;
    }
    return out;
}

IrCSData SmoothIrC(const IrCData& irc, const SmoothingParams& magn, const SmoothingParams& phase)
{
    IrCSData s;
    const std::vector<double> mw = SmoothingWidths(magn, irc.FreqLin);
    const std::vector<double> pw = SmoothingWidths(phase, irc.FreqLin);
    if (mw.empty() || pw.empty()) {
        s.Error = "The smoothing ranges are empty or of unequal length.";
        return s;
    }
    // Only the unwrapped phase is smoothed. The wrapped phase and group delay are derived from it,
    // so all three stay consistent.
    s.Magn = SmoothMagnitude(irc.Magn, mw);
    s.Unwrap = SmoothPhase(irc.Unwrap, pw);
    s.Phase = Wrap(s.Unwrap);
    s.GrpDly = GroupDelayMs(irc.FreqLin, s.Unwrap);
    return s;
}

} // namespace aeq

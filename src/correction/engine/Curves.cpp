// Curve helpers: dB, axes, unwrapping, group delay, interpolation.
#include "correction/engine/Curves.h"

#include "correction/engine/AeqParams.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace aeq {

std::vector<double> ToDb(const std::vector<double>& lin)
{
    std::vector<double> out(lin.size());
    for (std::size_t i = 0; i < lin.size(); ++i) {
        const double a = std::abs(lin[i]);
        out[i] = a > 1e-10 ? 20.0 * std::log10(a) : kDbFloor;
    }
    return out;
}

std::vector<double> TimeAxis(std::size_t n, double start)
{
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = start + static_cast<double>(i) / kSampleRate;
    return out;
}

std::vector<double> FreqAxis(std::size_t n)
{
    std::vector<double> lin(n, 0.0);
    if (n < 2)
        return lin;
    const double step = kNyquist / static_cast<double>(n - 1);
    for (std::size_t k = 0; k < n; ++k)
        lin[k] = step * static_cast<double>(k);
    return lin;
}

void FreqAxes(std::size_t n, std::vector<double>& lin, std::vector<double>& log)
{
    lin = FreqAxis(n);
    log.assign(n, 0.0);
    if (n < 2)
        return;
    log[0] = std::log10(lin[1] * 0.5);
    for (std::size_t k = 1; k < n; ++k)
        log[k] = std::log10(lin[k]);
}

std::vector<double> Unwrap(const std::vector<double>& phaseRad)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    std::vector<double> out(phaseRad.size());
    double offset = 0.0;
    for (std::size_t i = 0; i < phaseRad.size(); ++i) {
        if (i > 0) {
            const double d = phaseRad[i] - phaseRad[i - 1];
            offset -= twoPi * std::round(d / twoPi);
        }
        out[i] = phaseRad[i] + offset;
    }
    return out;
}

std::vector<double> Wrap(const std::vector<double>& phaseRad)
{
    // The nearest whole turn taken off, then a rounding past +-pi put back: a few times cheaper than
    // std::remainder's exact reduction (three curves of 8193 points in every design), and the shown
    // phase cannot tell the difference.
    constexpr double pi = std::numbers::pi, twoPi = 2.0 * std::numbers::pi;
    std::vector<double> out(phaseRad.size());
    for (std::size_t i = 0; i < phaseRad.size(); ++i) {
        double r = phaseRad[i] - twoPi * std::nearbyint(phaseRad[i] / twoPi);
        if (r > pi)
            r -= twoPi;
        else if (r < -pi)
            r += twoPi;
        out[i] = r;
    }
    return out;
}

std::vector<double> GroupDelayMs(const std::vector<double>& freqHz, const std::vector<double>& unwrapRad)
{
    const std::size_t n = std::min(freqHz.size(), unwrapRad.size());
    std::vector<double> out(n, 0.0);
    if (n < 2)
        return out;
    constexpr double toMs = 1000.0 / (2.0 * std::numbers::pi);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = i == 0 ? 0 : i - 1;
        const std::size_t b = i + 1 < n ? i + 1 : n - 1;
        const double df = freqHz[b] - freqHz[a];
        out[i] = df != 0.0 ? -(unwrapRad[b] - unwrapRad[a]) / df * toMs : 0.0;
    }
    return out;
}

double Interpolate(const std::vector<double>& x, const std::vector<double>& y, double xi)
{
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0)
        return 0.0;
    if (xi <= x[0])
        return y[0];
    if (xi >= x[n - 1])
        return y[n - 1];
    const auto it = std::upper_bound(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), xi);
    const std::size_t j = static_cast<std::size_t>(it - x.begin());
    const double t = (xi - x[j - 1]) / (x[j] - x[j - 1]);
    return y[j - 1] + t * (y[j] - y[j - 1]);
}

double AtFrequency(const std::vector<double>& curve, double f)
{
    const std::size_t n = curve.size();
    if (n == 0)
        return 0.0;
    if (n == 1)
        return curve[0];
    const double pos = std::clamp(f / kNyquist * static_cast<double>(n - 1), 0.0, static_cast<double>(n - 1));
    const std::size_t j = std::min(static_cast<std::size_t>(pos), n - 2);
    const double t = pos - static_cast<double>(j);
    return curve[j] + t * (curve[j + 1] - curve[j]);
}

CurveReading ReadingAt(const std::vector<double>& freqHz, std::size_t n)
{
    // The same steps as AtFrequency.
    CurveReading r;
    r.Index.resize(freqHz.size());
    r.Frac.resize(freqHz.size());
    for (std::size_t i = 0; i < freqHz.size(); ++i) {
        const double pos =
            std::clamp(freqHz[i] / kNyquist * static_cast<double>(n - 1), 0.0, static_cast<double>(n - 1));
        r.Index[i] = std::min(static_cast<std::size_t>(pos), n - 2);
        r.Frac[i] = pos - static_cast<double>(r.Index[i]);
    }
    return r;
}

std::vector<double> SpectrumLevelDb(const std::vector<std::complex<double>>& spectrum)
{
    std::vector<double> db(spectrum.size());
    for (std::size_t k = 0; k < spectrum.size(); ++k)
        db[k] = BinLevelDb(spectrum[k]);
    return db;
}

bool AllFinite(const std::vector<double>& v)
{
    // A value is a NaN or an infinity exactly when its exponent bits are all set; adding one to
    // that field then carries into the sign bit. The carries of all values are or-ed together with
    // no branch per value (a design checks some 200 000 values, nearly always all finite).
    constexpr std::uint64_t exponent = 0x7ff0000000000000ULL, one = 0x0010000000000000ULL;
    std::uint64_t carried = 0;
    for (double x : v)
        carried |= (std::bit_cast<std::uint64_t>(x) & exponent) + one;
    return (carried >> 63) == 0;
}

} // namespace aeq

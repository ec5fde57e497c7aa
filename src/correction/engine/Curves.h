// Curve helpers shared by every stage and by the LISTEN page: dB, axes, unwrapping, group delay,
// interpolation. Every frequency axis is rebuilt from its length alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace aeq {

constexpr double kNyquist = 24000.0;
constexpr double kDbFloor = -200.0; // level of a zero sample

// 20 log10 |x| per element, with zero giving kDbFloor.
std::vector<double> ToDb(const std::vector<double>& lin);

// n times start + i / 48000.
std::vector<double> TimeAxis(std::size_t n, double start);

// f_k = 24000 k / (n - 1); the logarithmic array is log10 f_k with f_0 replaced by f_1 / 2. One
// point gives the axis {0} and {0}.
void FreqAxes(std::size_t n, std::vector<double>& lin, std::vector<double>& log);
std::vector<double> FreqAxis(std::size_t n);

// Removes the 2 pi jumps between neighbours (radians).
std::vector<double> Unwrap(const std::vector<double>& phaseRad);

// Wraps each value into (-pi, pi].
std::vector<double> Wrap(const std::vector<double>& phaseRad);

// -d(phase)/d(omega) in milliseconds by central differences (one-sided at the ends). The result has
// the length of the shorter input; fewer than two points give zeros.
std::vector<double> GroupDelayMs(const std::vector<double>& freqHz, const std::vector<double>& unwrapRad);

// Linear interpolation of y(x) (x increasing) at xi, holding the end values outside.
double Interpolate(const std::vector<double>& x, const std::vector<double>& y, double xi);

// Value at frequency f of a curve on the uniform 0..24000 axis of its own length.
double AtFrequency(const std::vector<double>& curve, double f);

// Where AtFrequency reads a curve of n (at least 2) points at each of some frequencies, for a caller
// that reads many curves of that length at the same frequencies.
struct CurveReading
{
    std::vector<std::size_t> Index;
    std::vector<double> Frac;
};
CurveReading ReadingAt(const std::vector<double>& freqHz, std::size_t n);

// AtFrequency(curve, freqHz[i]) of the frequencies the reading was made for, to the bit.
inline double ReadAt(const std::vector<double>& curve, const CurveReading& r, std::size_t i)
{
    const std::size_t j = r.Index[i];
    return curve[j] + r.Frac[i] * (curve[j + 1] - curve[j]);
}

// A transform's level at one bin, 10 log10 |h|^2 held above -300 dB: the taps' level as the limit
// checks read it, and as a design hands it on (FirDesignResult::LevelDb).
inline double BinLevelDb(const std::complex<double>& h)
{
    return 10.0 * std::log10(std::max(std::norm(h), 1e-30));
}
// BinLevelDb of every bin.
std::vector<double> SpectrumLevelDb(const std::vector<std::complex<double>>& spectrum);

// True when no value is a NaN or an infinity (an empty curve included).
bool AllFinite(const std::vector<double>& v);

} // namespace aeq

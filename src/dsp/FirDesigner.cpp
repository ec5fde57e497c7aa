// Window-method FIR design: windowed ideal responses and the eleven windows of the FIR window list.
#include "dsp/FirDesigner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FirDesign {

namespace {

constexpr double Pi = std::numbers::pi;

// Zeroth-order modified Bessel function of the first kind (power series; converges for every
// argument the Kaiser window uses).
double besselI0(double x)
{
    // Each term is the previous one times (x²/4)/k². The loop stops once a term falls below 1e-17
    // of the sum, or after 199 terms. I0(0) is 1.
    double sum = 1.0;
    double term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 200; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

// w[i] is the sum of (-1)^k a_k cos(k·2πi/(n-1)), which is symmetric about the centre. For {0.5,
// 0.5} the ends are 0 and the middle is 1. n == 1 returns early because n - 1 would divide by
// zero.
std::vector<double> cosineSum(int n, std::initializer_list<double> a)
{
    std::vector<double> w(static_cast<std::size_t>(n), 1.0);
    if (n == 1)
        return w;
    for (int i = 0; i < n; ++i) {
        const double x = 2.0 * Pi * i / (n - 1);
        double v = 0.0;
        double sign = 1.0;
        int k = 0;
        for (double c : a) {
            v += sign * c * std::cos(k * x);
            sign = -sign;
            ++k;
        }
        w[static_cast<std::size_t>(i)] = v;
    }
    return w;
}

std::vector<double> kaiser(int n, double beta)
{
    std::vector<double> w(static_cast<std::size_t>(n), 1.0);
    if (n == 1)
        return w;
    // Dividing by I0(beta) makes the centre point (r = 0) exactly 1. With beta 0 every point is 1,
    // the rectangle.
    const double denom = besselI0(beta);
    for (int i = 0; i < n; ++i) {
        const double r = 2.0 * i / (n - 1) - 1.0;
        // The max with 0 keeps rounding at the ends (r near ±1) from putting a negative value
        // under the square root.
        w[static_cast<std::size_t>(i)] = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / denom;
    }
    return w;
}

// Window raised to the power that brings its filter stop band near the asked attenuation; the
// base window itself reaches about baseDb.
void raiseToAttenuation(std::vector<double>& w, double attenuationDb, double baseDb)
{
    // The power is the asked attenuation over the base level, never below 1. For a Sinc base of 40
    // dB, asking 80 squares the window, while asking 30 leaves it unchanged. Values are clipped at
    // zero so a fractional power stays defined.
    const double p = std::max(1.0, attenuationDb / baseDb);
    for (double& v : w)
        v = std::pow(std::max(v, 0.0), p);
}

} // namespace

// Example: 60 dB gives 0.1102 × 51.3 ≈ 5.65. Anything below 21 dB gives 0, which is a flat window.
double kaiserBeta(double a)
{
    if (a > 50.0)
        return 0.1102 * (a - 8.7);
    if (a >= 21.0)
        return 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
    return 0.0;
}

std::vector<double> makeWindow(int window, int n, double attenuationDb)
{
    // A count of zero or less is treated as a one-point window.
    n = std::max(n, 1);
    switch (window) {
    case Kaiser:
        return kaiser(n, kaiserBeta(attenuationDb));
    case Sinc: {
        std::vector<double> w(static_cast<std::size_t>(n), 1.0);
        if (n > 1)
            for (int i = 0; i < n; ++i) {
                // x runs from -pi to pi. It is exactly 0 only at the centre of an odd-length
                // window, where the limit 1 is used.
                const double x = Pi * (2.0 * i / (n - 1) - 1.0);
                w[static_cast<std::size_t>(i)] = x == 0.0 ? 1.0 : std::sin(x) / x;
            }
        raiseToAttenuation(w, attenuationDb, 40.0);
        return w;
    }
    case Hanning:
        return cosineSum(n, {0.5, 0.5});
    case Hamming:
        return cosineSum(n, {0.54, 0.46});
    case Blackman:
        return cosineSum(n, {0.42, 0.5, 0.08});
    case BlackmanHarris:
        return cosineSum(n, {0.35875, 0.48829, 0.14128, 0.01168});
    case BlackmanNuttall:
        return cosineSum(n, {0.3635819, 0.4891775, 0.1365995, 0.0106411});
    case Nuttall:
        return cosineSum(n, {0.355768, 0.487396, 0.144232, 0.012604});
    case KaiserBessel:
        // Fixed shape: the attenuation list shows 64 dB for it.
        return kaiser(n, kaiserBeta(64.0));
    case Sine: {
        std::vector<double> w(static_cast<std::size_t>(n), 1.0);
        if (n > 1)
            for (int i = 0; i < n; ++i)
                w[static_cast<std::size_t>(i)] = std::sin(Pi * i / (n - 1));
        raiseToAttenuation(w, attenuationDb, 33.0);
        return w;
    }
    case Rect:
    default:
        return std::vector<double>(static_cast<std::size_t>(n), 1.0);
    }
}

} // namespace FirDesign

namespace {

// Windowed ideal low pass of m taps (m odd or 1) with cut-off fc (fraction of the rate),
// normalised to unit gain at DC.
std::vector<double> windowedLowPass(int m, double fc, const std::vector<double>& w)
{
    // w must hold at least m values. Dividing by the tap sum makes the DC gain exactly 1; a zero
    // sum leaves the taps unscaled.
    std::vector<double> h(static_cast<std::size_t>(m));
    const double centre = (m - 1) / 2.0;
    double sum = 0.0;
    for (int i = 0; i < m; ++i) {
        const double t = i - centre;
        const double ideal =
            t == 0.0 ? 2.0 * fc : std::sin(2.0 * std::numbers::pi * fc * t) / (std::numbers::pi * t);
        h[static_cast<std::size_t>(i)] = ideal * w[static_cast<std::size_t>(i)];
        sum += h[static_cast<std::size_t>(i)];
    }
    if (sum != 0.0)
        for (double& v : h)
            v /= sum;
    return h;
}

} // namespace

FirDesigner::FirDesigner(int sampleRate) : rate_(sampleRate) {}

void FirDesigner::setSampleRate(int sampleRate)
{
    rate_ = sampleRate;
}

int FirDesigner::design(int taps, int type, double f1, double f2, int window, double attenuationDb,
                        bool /*flag*/)
{
    using namespace FirDesign;
    // The checks run in order, and the first failure decides the returned code.
    if (taps < 1 || taps > MaxTaps)
        return BadTapCount;
    if (type < LowPass || type > Bypass)
        return BadType;
    if (window < 0 || window >= WindowCount)
        return BadWindow;
    // The attenuation is only checked for being finite; it matters only to the Kaiser, Sinc and
    // Sine windows.
    if (rate_ <= 0 || !std::isfinite(attenuationDb))
        return BadParameters;

    std::vector<double> h(static_cast<std::size_t>(taps), 0.0);
    if (type == Bypass) {
        // Bypass ignores the frequencies and the window; every other tap stays 0.
        h[0] = 1.0;
    } else {
        const double nyquist = rate_ / 2.0;
        const auto inBand = [nyquist](double f) { return std::isfinite(f) && f > 0.0 && f < nyquist; };
        // At 48000 Hz the Nyquist frequency is 24000, so f1 = 24000 is refused. f2 is checked only
        // for a band pass.
        if (!inBand(f1) || (type == BandPass && (!inBand(f2) || f1 >= f2)))
            return BadParameters;

        // Example: 8 taps give m = 7 and centre 3, and tap 7 stays 0. With 2 taps, m = 1, so only
        // a low pass is possible and it becomes a single tap of 1.
        const int m = taps % 2 == 0 ? taps - 1 : taps;
        if (m < 1 || (type != LowPass && m < 3))
            return BadTapCount; // a high or band pass needs a centre tap with neighbours
        const std::vector<double> w = makeWindow(window, m, attenuationDb);
        const int centre = (m - 1) / 2;
        std::vector<double> core;
        if (type == LowPass) {
            core = windowedLowPass(m, f1 / rate_, w);
        } else if (type == HighPass) {
            core = windowedLowPass(m, f1 / rate_, w);
            // The low pass sums to 1, so negating it and adding 1 at the centre gives a high pass
            // whose taps sum to 0, meaning zero gain at DC.
            for (double& v : core)
                v = -v;
            core[static_cast<std::size_t>(centre)] += 1.0;
        } else {
            // Both low passes are normalised to sum 1, so their difference sums to 0 and the band
            // pass has zero gain at DC.
            core = windowedLowPass(m, f2 / rate_, w);
            const std::vector<double> low = windowedLowPass(m, f1 / rate_, w);
            for (std::size_t i = 0; i < core.size(); ++i)
                core[i] -= low[i];
        }
        // core holds m taps and fills the front of h. When taps is even, the last tap keeps its
        // zero.
        std::copy(core.begin(), core.end(), h.begin());
    }

    // The coefficients change only here, after every check has passed. The analysis then covers
    // AnalysisPointCount points at the designer's rate.
    coeffs_ = std::move(h);
    analyzer_.analyse(coeffs_, AnalysisPointCount, rate_);
    return Designed;
}

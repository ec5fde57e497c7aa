// Array helpers for measured responses.
#include "dsp/MathLib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace MathLib {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;

// Clamps a negative count to 0, then cuts it to the shortest array: count 100 with sizes 80 and
// 120 gives 80.
std::size_t usable(int count, std::initializer_list<std::size_t> sizes)
{
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    for (std::size_t s : sizes)
        n = std::min(n, s);
    return n;
}

// A step folded into [-pi, pi).
double foldStep(double d)
{
    // Removes whole turns: d = 3π/2 gives floor(1.25) = 1 and r = -π/2, and d = π gives -π. The
    // check below keeps rounding from leaving r at π.
    double r = d - TwoPi * std::floor((d + Pi) / TwoPi);
    if (r >= Pi)
        r -= TwoPi;
    return r;
}

std::vector<double> unwrapped(std::span<const double> in, std::size_t n)
{
    std::vector<double> out(n);
    if (n == 0)
        return out;
    // Starts from the first raw value and adds each folded step, so {3.0, -3.0} gives 3.0, then
    // 3.0 + (-6.0 + 2π) ≈ 3.283. n must not exceed in.size().
    out[0] = in[0];
    for (std::size_t i = 1; i < n; ++i)
        out[i] = out[i - 1] + foldStep(in[i] - in[i - 1]);
    return out;
}

} // namespace

int fdInterpolateMeasure(std::span<const double> freqHz, std::span<const double> magDb,
                         std::span<const double> phaseDeg, int count, std::span<double> outMag,
                         std::span<double> outPhase, int fftSize, int sampleRate)
{
    const std::size_t n = usable(count, {freqHz.size(), magDb.size(), phaseDeg.size()});
    struct Point
    {
        double f, db, rad;
    };
    std::vector<Point> pts;
    pts.reserve(n);
    // Degrees become radians here; the unwrap waits until after the sort because a step only means
    // something between neighbouring frequencies.
    for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(freqHz[i]) && std::isfinite(magDb[i]) && std::isfinite(phaseDeg[i]))
            pts.push_back({freqHz[i], magDb[i], phaseDeg[i] * Pi / 180.0});
    std::stable_sort(pts.begin(), pts.end(), [](const Point& a, const Point& b) { return a.f < b.f; });
    for (std::size_t i = 1; i < pts.size(); ++i)
        pts[i].rad = pts[i - 1].rad + foldStep(pts[i].rad - pts[i - 1].rad);

    const std::size_t outN = std::min(outMag.size(), outPhase.size());
    if (pts.empty() || fftSize <= 0 || sampleRate <= 0) {
        std::fill(outMag.begin(), outMag.begin() + static_cast<std::ptrdiff_t>(outN), 1.0);
        std::fill(outPhase.begin(), outPhase.begin() + static_cast<std::ptrdiff_t>(outN), 0.0);
        // The return still counts the usable points when only fftSize or sampleRate was invalid.
        return pts.empty() ? 0 : static_cast<int>(pts.size());
    }

    const double binHz = static_cast<double>(sampleRate) / fftSize;
    std::size_t seg = 0; // pts[seg].f <= f < pts[seg + 1].f
    for (std::size_t k = 0; k < outN; ++k) {
        const double f = k * binHz;
        double db, rad;
        if (f <= pts.front().f) {
            db = pts.front().db;
            rad = pts.front().rad;
        } else if (f >= pts.back().f) {
            db = pts.back().db;
            rad = pts.back().rad;
        } else {
            // seg only moves forward because f rises with k, so the whole walk is linear. The loop
            // leaves pts[seg + 1].f > f, so b.f - a.f is never zero, even with duplicate
            // frequencies.
            while (seg + 1 < pts.size() && pts[seg + 1].f <= f)
                ++seg;
            const Point& a = pts[seg];
            const Point& b = pts[seg + 1];
            const double t = (f - a.f) / (b.f - a.f);
            // Points at 1000 Hz, -3 dB and 2000 Hz, -9 dB give t = 0.5 at f = 1500, so -6 dB, or a
            // linear magnitude of about 0.501.
            db = a.db + t * (b.db - a.db);
            rad = a.rad + t * (b.rad - a.rad);
        }
        outMag[k] = std::pow(10.0, db / 20.0);
        outPhase[k] = rad;
    }
    return static_cast<int>(pts.size());
}

void fdSmoothing(std::span<const double> magIn, std::span<const double> phaseIn, std::span<double> magOut,
                 std::span<double> phaseOut, double octave, int flag, double fLow, double fHigh,
                 int sampleRate, int fftSize)
{
    const std::size_t n = usable(INT_MAX, {magIn.size(), phaseIn.size(), magOut.size(), phaseOut.size()});
    if (n == 0)
        return;
    // A NaN, infinite or non-positive octave, or a bad rate or size, turns the call into a copy.
    const bool smooth = octave > 0.0 && std::isfinite(octave) && sampleRate > 0 && fftSize > 0;
    const bool smoothPhase = smooth && flag != 0;

    // The phase is unwrapped only when it will be averaged; otherwise it is copied as given.
    std::vector<double> ph =
        smoothPhase ? unwrapped(phaseIn, n)
                    : std::vector<double>(phaseIn.begin(), phaseIn.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<double> mag(magIn.begin(), magIn.begin() + static_cast<std::ptrdiff_t>(n));
    if (!smooth) {
        std::copy(mag.begin(), mag.end(), magOut.begin());
        std::copy(ph.begin(), ph.end(), phaseOut.begin());
        return;
    }

    // Prefix sums make every window cost O(1).
    std::vector<double> powerSum(n + 1, 0.0), phaseSum(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        powerSum[i + 1] = powerSum[i] + mag[i] * mag[i];
        phaseSum[i + 1] = phaseSum[i] + ph[i];
    }
    const double binHz = static_cast<double>(sampleRate) / fftSize;
    const double down = std::pow(2.0, -octave / 2.0);
    const double up = std::pow(2.0, octave / 2.0);
    for (std::size_t k = 0; k < n; ++k) {
        const double f = k * binHz;
        // Bin 0 is copied even when fLow is 0.
        if (k == 0 || f < fLow || f > fHigh) {
            magOut[k] = mag[k];
            phaseOut[k] = ph[k];
            continue;
        }
        // For octave 1/3, down ≈ 0.891 and up ≈ 1.122, so k = 100 gives lo = 90 and hi = 112, a
        // mean over 23 points. The min and the clamp keep k inside its own window and hi inside
        // the array.
        const auto lo = std::min(k, static_cast<std::size_t>(std::ceil(k * down)));
        const auto hi = std::clamp(static_cast<std::size_t>(std::floor(k * up)), k, n - 1);
        const double count = static_cast<double>(hi - lo + 1);
        // max keeps rounding in the prefix-sum difference from going below zero; the square root
        // of the mean power is the RMS.
        magOut[k] = std::sqrt(std::max(0.0, (powerSum[hi + 1] - powerSum[lo]) / count));
        phaseOut[k] = smoothPhase ? (phaseSum[hi + 1] - phaseSum[lo]) / count : ph[k];
    }
}

void fdMagnToMagndB(std::span<const double> in, std::span<double> out, int count)
{
    const std::size_t n = usable(count, {in.size(), out.size()});
    for (std::size_t i = 0; i < n; ++i)
        out[i] = LinTodB(in[i]);
}

void fdMagndBToMagn(std::span<const double> in, std::span<double> out, int count)
{
    const std::size_t n = usable(count, {in.size(), out.size()});
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::pow(10.0, in[i] / 20.0);
}

void fdWrapPhase(std::span<const double> in, std::span<double> out, int count)
{
    const std::size_t n = usable(count, {in.size(), out.size()});
    // Each value is folded on its own: 4.0 becomes 4.0 - 2π ≈ -2.283.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = foldStep(in[i]);
}

void fdGroupDelayMs(std::span<const double> phase, std::span<double> outMs, int count, int sampleRate,
                    int fftSize)
{
    const std::size_t n = usable(count, {phase.size(), outMs.size()});
    if (n == 0)
        return;
    // With fewer than two points there is no difference to take, so the output is zero.
    if (n < 2 || sampleRate <= 0 || fftSize <= 0) {
        std::fill(outMs.begin(), outMs.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
        return;
    }
    const std::vector<double> u = unwrapped(phase, n);
    const double dOmega = TwoPi * sampleRate / fftSize; // rad/s between neighbours
    const double scale = 1000.0 / dOmega;
    // A delay of 48 samples at 48 kHz steps the unwrapped phase by -2π·48/fftSize per bin; divided
    // by dOmega = 2π·48000/fftSize and scaled, that gives 1 ms.
    outMs[0] = -(u[1] - u[0]) * scale;
    outMs[n - 1] = -(u[n - 1] - u[n - 2]) * scale;
    for (std::size_t i = 1; i + 1 < n; ++i)
        outMs[i] = -(u[i + 1] - u[i - 1]) * 0.5 * scale;
}

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n) {
        // Checked before doubling, so p never overflows: n = 1000 gives 1024, and n above 2^30
        // gives 0.
        if (p > INT_MAX / 2)
            return 0;
        p *= 2;
    }
    return p;
}

int NextNumPowerOfTwo(int n)
{
    int p = 1;
    int e = 0;
    while (p < n) {
        // Same walk as NextPowerOfTwo, counting the doublings: n = 1000 gives 10, and n <= 1 gives
        // 0.
        if (p > INT_MAX / 2)
            return -1;
        p *= 2;
        ++e;
    }
    return e;
}

double LinTodB(double x)
{
    const double a = std::fabs(x);
    if (!(a >= 1e-10)) // 0, subnormal and NaN all reach the floor
        return FloorDb;
    // The threshold 1e-10 is exactly -200 dB, so the floor joins the curve without a step.
    return 20.0 * std::log10(a);
}

} // namespace MathLib

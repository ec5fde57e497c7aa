// Correction impulse response and linear convolution through transforms long enough not to wrap.
#include "correction/engine/Equalized.h"

#include "correction/engine/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace aeq {

namespace {

constexpr double kRingFloor = 1e-7; // -140 dB under the impulse: below anything a curve shows
// The ringing before t = 0 falls as 1/t from well under -40 dB: 170 ms away it is below -120 dB.
constexpr std::size_t kWrapGuard = 8192;

std::size_t PowerOfTwoAtLeast(std::size_t n)
{
    std::size_t p = 2;
    while (p < n)
        p *= 2;
    return p;
}

// The shortest power of two, or three times one, not below n: FFTW transforms both about equally
// fast per point, and the correction's impulse needs a quarter less than the next power of two.
std::size_t TransformSizeAtLeast(std::size_t n)
{
    const std::size_t p = PowerOfTwoAtLeast(n);
    return p >= 4 && p / 4 * 3 >= n ? p / 4 * 3 : p;
}

// Response of the cascade to an impulse, n samples at the sections' own rate. Section k works on
// sample t - k at step t: at each step every section reads only what the step before left, so the
// sections of one step do not wait on each other and run two by two as one vector operation.
// Each section computes exactly what dsp/Sections.h does, term by term and in the same order.
std::vector<double> SectionsImpulse(const std::vector<SectionCoefficients>& sections, std::size_t n)
{
    using Pair = double __attribute__((vector_size(16)));
    std::vector<double> h(n, 0.0);
    const std::size_t count = sections.size();
    if (count == 0 || n == 0) {
        if (n > 0)
            h[0] = 1.0;
        return h;
    }
    // Lane k % 2 of pair k / 2 is section k; an odd count leaves a lane of zeros after the last.
    struct Sections2
    {
        Pair b0, b1, b2, a1, a2, x1, x2, y1, y2;
    };
    std::vector<Sections2> pairs((count + 1) / 2, Sections2{});
    for (std::size_t k = 0; k < count; ++k) {
        Sections2& p = pairs[k / 2];
        const std::size_t lane = k % 2;
        p.b0[lane] = sections[k].b0;
        p.b1[lane] = sections[k].b1;
        p.b2[lane] = sections[k].b2;
        p.a1[lane] = sections[k].a1;
        p.a2[lane] = sections[k].a2;
    }
    const std::size_t last = count - 1;
    for (std::size_t step = 0; step < n + last; ++step) {
        // Section k's input is section k - 1's output of the step before.
        double carry = step == 0 ? 1.0 : 0.0;
        for (Sections2& p : pairs) {
            const Pair in = Pair{carry, p.y1[0]};
            carry = p.y1[1];
            const Pair y = p.b0 * in + p.b1 * p.x1 + p.b2 * p.x2 + p.a1 * p.y1 + p.a2 * p.y2;
            p.x2 = p.x1;
            p.x1 = in;
            p.y2 = p.y1;
            p.y1 = y;
        }
        if (step >= last)
            h[step - last] = pairs[last / 2].y1[last % 2];
    }
    return h;
}

} // namespace

std::size_t RingLength(const std::vector<SectionCoefficients>& sections, double floorLin, std::size_t cap)
{
    using cd = std::complex<double>;
    if (sections.empty())
        return 1;
    // Each section's tail is R1 p1^n + R2 p2^n (n >= 1); the cascade's is within the sum of the
    // tails, each held under its share of the floor.
    const double share = floorLin / static_cast<double>(sections.size());
    double longest = 1;
    for (const SectionCoefficients& s : sections) {
        const cd root = std::sqrt(cd(s.a1 * s.a1 + 4.0 * s.a2, 0.0));
        const cd p1 = 0.5 * (s.a1 + root), p2 = 0.5 * (s.a1 - root);
        const double r = std::max(std::abs(p1), std::abs(p2));
        if (r >= 1.0 || std::abs(p1 - p2) < 1e-12 * std::max(r, 1e-300))
            return cap; // unstable or a double pole: no bound from the residues
        if (r == 0.0)
            continue; // FIR section: done after two samples
        const auto residue = [&s](cd p, cd q) {
            const cd num = s.b0 + s.b1 / p + s.b2 / (p * p);
            return num / (1.0 - q / p);
        };
        const double a = std::abs(residue(p1, p2)) + std::abs(residue(p2, p1));
        if (a <= share)
            continue;
        longest = std::max(longest, std::log(share / a) / std::log(r));
    }
    // The cascade's tails convolve with one another: a tenth more, and never past the cap.
    return std::min(cap, static_cast<std::size_t>(std::ceil(longest * 1.1)) + 3);
}

std::vector<double> CorrectionImpulse(const std::vector<double>& firTaps, const std::vector<IirBand>& bands,
                                      std::size_t length)
{
    HeldBells once;
    return CorrectionImpulse(firTaps, bands, length, once);
}

std::vector<double> CorrectionImpulse(const std::vector<double>& firTaps, const std::vector<IirBand>& bands,
                                      std::size_t length, HeldBells& held)
{
    const std::vector<SectionCoefficients> sections = BandSections(bands);
    const std::size_t firLen = std::max<std::size_t>(firTaps.size(), 1);
    if (sections.empty()) {
        std::vector<double> c = firTaps.empty() ? std::vector<double>{1.0} : firTaps;
        c.resize(std::min(c.size(), length));
        return c;
    }
    if (held.spectrum.empty() || held.length != length || held.firLen != firLen || held.bands != bands) {
        // Only the first `length` samples at 48 kHz are asked for, so the bells need not ring longer.
        const std::size_t bells96 = RingLength(sections, kRingFloor, 2 * length + 2);
        const std::vector<double> h96 = SectionsImpulse(sections, bells96);
        const std::size_t natural = bells96 / 2 + firLen;
        held.kept = std::min(natural, length);
        // What the band limit puts before t = 0 wraps to the far end, at least kWrapGuard past the
        // samples kept; the whole response fits, so none of its tail folds onto the start.
        held.n = TransformSizeAtLeast(std::max(natural, held.kept + kWrapGuard));
        held.spectrum = RealFft(h96, static_cast<int>(2 * held.n)); // bins of 0..48 kHz
        held.spectrum.resize(held.n / 2 + 1);                       // keep 0..24 kHz
        held.bands = bands;
        held.length = length;
        held.firLen = firLen;
    }
    std::vector<cplx> spectrum;
    if (firTaps.empty()) {
        spectrum = held.spectrum;
    } else {
        spectrum = RealFft(firTaps, static_cast<int>(held.n));
        for (std::size_t k = 0; k < spectrum.size(); ++k)
            spectrum[k] = held.spectrum[k] * spectrum[k];
    }
    std::vector<double> c = InverseRealFft(spectrum, static_cast<int>(held.n));
    c.resize(held.kept);
    return c;
}

std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b, std::size_t length)
{
    HeldSpectrum once;
    return Convolve(a, once, b, length);
}

std::vector<double> Convolve(const std::vector<double>& a, HeldSpectrum& held, const std::vector<double>& b,
                             std::size_t length)
{
    std::vector<double> out;
    if (!a.empty() && !b.empty()) {
        const int n = static_cast<int>(TransformSizeAtLeast(a.size() + b.size() - 1));
        if (held.n != n) {
            held.bins = RealFft(a, n);
            held.n = n;
        }
        std::vector<cplx> y = RealFft(b, n);
        for (std::size_t k = 0; k < y.size(); ++k)
            y[k] *= held.bins[k];
        out = InverseRealFft(y, n);
        out.resize(std::min(out.size(), a.size() + b.size() - 1));
    }
    out.resize(length, 0.0);
    return out;
}

} // namespace aeq

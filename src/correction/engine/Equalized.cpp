// Correction impulse response and linear convolution through transforms long enough not to wrap.
#include "correction/engine/Equalized.h"

#include "correction/engine/AeqParams.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Fft.h"
#include "correction/engine/Target.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>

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

// The sections' delays at the bins 0..24 kHz of an n-point transform at 48 kHz that do not fall on
// a point of the design axis (all of them when none does), in order; made once per n (a design's
// few transform sizes).
struct OtherBins
{
    bool made = false;
    BellAxis axis;
};

// Bin k lies on design point k * kDesignFftSize / n where that is a whole number.
bool OnDesignAxis(std::size_t k, std::size_t n)
{
    return k * static_cast<std::size_t>(kDesignFftSize) % n == 0;
}

const OtherBins& OtherTransformBins(std::size_t n)
{
    thread_local std::map<std::size_t, OtherBins> made;
    OtherBins& other = made[n];
    if (!other.made) {
        std::vector<double> f;
        for (std::size_t k = 0; k <= n / 2; ++k)
            if (!OnDesignAxis(k, n))
                f.push_back(kSampleRate * static_cast<double>(k) / static_cast<double>(n));
        other.axis = MakeBellAxis(f);
        other.made = true;
    }
    return other;
}

// The cascade's response at each point of the axis, from the sections' own polynomials: the
// spectrum of their whole ringing at 96 kHz (ringing them to -140 dB and transforming twice the
// length gave the same within that floor, at about two and a half times the cost). Blocks of bins
// stay in the first-level cache while every section multiplies in.
std::vector<cplx> SectionsSpectrum(const std::vector<SectionCoefficients>& sections, const BellAxis& axis)
{
    constexpr std::size_t kBlock = 256;
    const std::size_t bins = axis.Z1.size();
    std::vector<cplx> out(bins);
    double z1r[kBlock], z1i[kBlock], z2r[kBlock], z2i[kBlock], nr[kBlock], ni[kBlock], dr[kBlock], di[kBlock];
    for (std::size_t from = 0; from < bins; from += kBlock) {
        const std::size_t m = std::min(kBlock, bins - from);
        for (std::size_t i = 0; i < m; ++i) {
            z1r[i] = axis.Z1[from + i].real();
            z1i[i] = axis.Z1[from + i].imag();
            z2r[i] = axis.Z2[from + i].real();
            z2i[i] = axis.Z2[from + i].imag();
            nr[i] = dr[i] = 1.0;
            ni[i] = di[i] = 0.0;
        }
        for (const SectionCoefficients& s : sections) {
            for (std::size_t i = 0; i < m; ++i) {
                const SectionFactors q = FactorsAt(s, z1r[i], z1i[i], z2r[i], z2i[i]);
                const double nr2 = nr[i] * q.numRe - ni[i] * q.numIm, ni2 = nr[i] * q.numIm + ni[i] * q.numRe;
                const double dr2 = dr[i] * q.denRe - di[i] * q.denIm, di2 = dr[i] * q.denIm + di[i] * q.denRe;
                nr[i] = nr2;
                ni[i] = ni2;
                dr[i] = dr2;
                di[i] = di2;
            }
        }
        for (std::size_t i = 0; i < m; ++i) {
            const double d = dr[i] * dr[i] + di[i] * di[i];
            out[from + i] = cplx((nr[i] * dr[i] + ni[i] * di[i]) / d, (ni[i] * dr[i] - nr[i] * di[i]) / d);
        }
    }
    return out;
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

const BellAxis& DesignBellAxis()
{
    static const BellAxis axis = MakeBellAxis(FreqAxis(kDesignPoints));
    return axis;
}

std::vector<double> CorrectionImpulse(const std::vector<double>& firTaps, const std::vector<IirBand>& bands,
                                      std::size_t length)
{
    HeldBells once;
    return CorrectionImpulse(firTaps, bands, length, once, {});
}

std::vector<double> CorrectionImpulse(const std::vector<double>& firTaps, const std::vector<IirBand>& bands,
                                      std::size_t length, HeldBells& held,
                                      const std::vector<cplx>& bandsOnDesignAxis)
{
    const std::vector<SectionCoefficients> sections = BandSections(bands);
    const std::size_t firLen = std::max<std::size_t>(firTaps.size(), 1);
    if (sections.empty()) {
        std::vector<double> c = firTaps.empty() ? std::vector<double>{1.0} : firTaps;
        c.resize(std::min(c.size(), length));
        return c;
    }
    const BellsRinging& ringing = held.Get({bands, length, firLen}, [&](const BellsRingingKey&) {
        BellsRinging r;
        // Only the first `length` samples at 48 kHz are asked for, so the bells' ringing is not
        // counted longer.
        const std::size_t bells96 = RingLength(sections, kRingFloor, 2 * length + 2);
        const std::size_t natural = bells96 / 2 + firLen;
        r.kept = std::min(natural, length);
        // What the band limit puts before t = 0 wraps to the far end, at least kWrapGuard past
        // the samples kept; the whole response fits, so none of its tail folds onto the start.
        r.n = TransformSizeAtLeast(std::max(natural, r.kept + kWrapGuard));
        // Where a bin falls on the design axis the bells' response there is known already.
        std::vector<cplx> worked;
        const std::vector<cplx>* onDesign = &bandsOnDesignAxis;
        if (bandsOnDesignAxis.size() != kDesignPoints) {
            worked = SectionsSpectrum(sections, DesignBellAxis());
            onDesign = &worked;
        }
        const std::vector<cplx>& onDesignAxis = *onDesign;
        const OtherBins& other = OtherTransformBins(r.n);
        const std::vector<cplx> between = SectionsSpectrum(sections, other.axis);
        r.spectrum.resize(r.n / 2 + 1);
        for (std::size_t k = 0, i = 0; k < r.spectrum.size(); ++k)
            r.spectrum[k] = OnDesignAxis(k, r.n)
                                ? onDesignAxis[k * static_cast<std::size_t>(kDesignFftSize) / r.n]
                                : between[i++];
        return r;
    });
    // The taps' spectrum is made, multiplied and turned back in the transform's own bins.
    RealTransform& t = ThreadTransform(static_cast<int>(ringing.n));
    cplx* spectrum = t.Bins();
    if (firTaps.empty()) {
        std::copy(ringing.spectrum.begin(), ringing.spectrum.end(), spectrum);
    } else {
        t.ForwardToBins(firTaps.data(), firTaps.size());
        for (std::size_t k = 0; k < t.bins(); ++k)
            spectrum[k] = ringing.spectrum[k] * spectrum[k];
    }
    std::vector<double> c;
    t.InverseOfBins(c, ringing.kept);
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
        // b's spectrum is made, multiplied and turned back in the transform's own bins.
        RealTransform& t = ThreadTransform(n);
        t.ForwardToBins(b.data(), b.size());
        cplx* y = t.Bins();
        for (std::size_t k = 0; k < t.bins(); ++k)
            y[k] *= held.bins[k];
        t.InverseOfBins(out, std::min(length, a.size() + b.size() - 1));
    }
    out.resize(length, 0.0);
    return out;
}

} // namespace aeq

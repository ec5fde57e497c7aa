// Readings of a correction by hand: the bells' own sections, the taps' transform, band filters
// applied to spectra.
#include "tests/correction/support/CorrectionReadings.h"

#include "correction/engine/RoomDecay.h"
#include "dsp/Fft.h"
#include "dsp/PeakShelf.h"
#include "tests/correction/support/SyntheticIr.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

using cplx = std::complex<double>;

// One section's response at hz, the section run at the bell's design rate.
cplx SectionAt(const SectionCoefficients& s, double rate, double hz)
{
    const cplx z1 = std::polar(1.0, -2 * M_PI * hz / rate), z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
}

// Where a magnitude falling from a to b between frequencies fa and fb crosses level.
double Crossing(double fa, double a, double fb, double b, double level)
{
    const double t = a == b ? 0.5 : (a - level) / (a - b);
    return fa + t * (fb - fa);
}

} // namespace

double BellWidthOctaves(const Bell& bell)
{
    if (bell.GainDb == 0 || bell.Hz <= 0)
        return 0;
    const SectionCoefficients s = DesignPeakingBiquad(bell.Hz, bell.Q, bell.GainDb);
    const double rate = PeakingSampleRate(bell.Hz), half = std::fabs(bell.GainDb) / 2;
    const auto db = [&](double hz) { return 20 * std::log10(std::abs(SectionAt(s, rate, hz))); };
    // Steps of a thousandth of an octave out from the centre on each side, the crossing interpolated.
    double edge[2] = {};
    for (int side = 0; side < 2; ++side) {
        const double dir = side == 0 ? -1.0 : 1.0;
        double x = 0, prev = std::fabs(db(bell.Hz));
        edge[side] = dir * 8;
        for (int i = 1; i <= 8000; ++i) {
            const double xi = dir * i / 1000.0;
            const double hz = bell.Hz * std::exp2(xi);
            if (hz >= rate / 2)
                break;
            const double v = std::fabs(db(hz));
            if (v < half) {
                edge[side] = Crossing(x, prev, xi, v, half);
                break;
            }
            x = xi;
            prev = v;
        }
    }
    return edge[1] - edge[0];
}

std::vector<Boost> Boosts(const std::vector<double>& db, double minDb, double lo, double hi)
{
    std::vector<Boost> out;
    const std::size_t size = db.size();
    if (size < 3)
        return out;
    const double df = kRate / 2.0 / static_cast<double>(size - 1);
    const auto hz = [&](double k) { return std::max(k * df, 1.0); };
    for (std::size_t k = 1; k + 1 < size; ++k) {
        const double f = static_cast<double>(k) * df;
        if (f < lo || f > hi || db[k] <= minDb || db[k] < db[k - 1] || db[k] <= db[k + 1])
            continue;
        const double half = db[k] / 2;
        // Walk down each side to half the height; a higher value on the way means this maximum is a
        // ripple on a larger boost, read at that boost's own maximum.
        bool dominated = false;
        std::size_t a = k, b = k;
        while (a > 0 && db[a - 1] >= half && !dominated) {
            dominated = db[a - 1] > db[k];
            --a;
        }
        while (b + 1 < size && db[b + 1] >= half && !dominated) {
            dominated = db[b + 1] > db[k];
            ++b;
        }
        if (dominated)
            continue;
        const double fLo =
            a == 0 ? hz(0) : hz(Crossing(static_cast<double>(a), db[a], a - 1.0, db[a - 1], half));
        const double fHi = b + 1 == size
                               ? hz(static_cast<double>(b))
                               : hz(Crossing(static_cast<double>(b), db[b], b + 1.0, db[b + 1], half));
        out.push_back({f, db[k], std::log2(fHi / fLo)});
    }
    return out;
}

std::vector<cplx> CorrectionSpectrum(const std::vector<double>& taps, const std::vector<Bell>& bells, int n,
                                     double maxHz)
{
    std::vector<cplx> h = taps.empty() ? std::vector<cplx>(static_cast<std::size_t>(n / 2 + 1), cplx(1.0))
                                       : Fft::RealFft(taps, n);
    std::vector<SectionCoefficients> sections;
    std::vector<double> rates;
    for (const Bell& b : bells) {
        sections.push_back(DesignPeakingBiquad(b.Hz, b.Q, b.GainDb));
        rates.push_back(PeakingSampleRate(b.Hz));
    }
    for (std::size_t k = 0; k < h.size(); ++k) {
        const double f = static_cast<double>(k) * kRate / n;
        if (f > maxHz) {
            h[k] = 0;
            continue;
        }
        for (std::size_t i = 0; i < sections.size(); ++i)
            h[k] *= SectionAt(sections[i], rates[i], f);
    }
    return h;
}

std::vector<double> ThirdOctaveCentres(double lo, double hi)
{
    std::vector<double> c;
    for (int k = -40; k <= 14; ++k) {
        const double f = 1000 * std::exp2(k / 3.0);
        if (f >= lo * 0.99 && f < hi)
            c.push_back(f);
    }
    return c;
}

std::vector<double> BandDecaySeconds(const std::vector<cplx>& spectrum, int n,
                                     const std::vector<double>& centres, double delaySeconds)
{
    std::vector<double> out;
    const double b = std::exp2(1.0 / 6) - std::exp2(-1.0 / 6); // the band's width over its centre
    for (double fc : centres) {
        // The band alone needs no more than four times its centre: the transform is cut to a
        // power of two with its top at least that high (the rate divided by d).
        int d = 1;
        while (d * 2 <= n / 1024 && kRate / (d * 2.0) >= 8 * fc)
            d *= 2;
        const int m = n / d;
        std::vector<cplx> band(static_cast<std::size_t>(m / 2 + 1), cplx(0.0));
        for (std::size_t k = 1; k < band.size() && k < spectrum.size(); ++k) {
            const double f = static_cast<double>(k) * kRate / n, u = f / fc;
            const cplx p(0.0, (u - 1 / u) / b); // the low-pass prototype's variable
            // Filtered backwards in time (the conjugate), after the delay.
            band[k] = spectrum[k] * std::conj(1.0 / ((p + 1.0) * (p * p + p + 1.0))) *
                      std::polar(1.0, -2 * M_PI * f * delaySeconds);
        }
        const std::vector<double> y = Fft::InverseRealFft(band, m);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < y.size(); ++i)
            if (y[i] * y[i] > y[peak] * y[peak])
                peak = i;
        std::vector<double> energy(y.size() + 1, 0.0); // from each sample to the end
        for (std::size_t i = y.size(); i-- > peak;)
            energy[i] = energy[i + 1] + y[i] * y[i];
        if (energy[peak] <= 0) {
            out.push_back(0);
            continue;
        }
        const double dt = static_cast<double>(d) / kRate;
        out.push_back(aeq::T20Seconds(energy, peak, y.size(), dt));
    }
    return out;
}

AddedPeak LargestAddedPeak(const std::vector<double>& freqs, const std::vector<double>& uncorrected,
                           const std::vector<double>& corrected, const std::vector<double>& target)
{
    AddedPeak p;
    const std::size_t n = std::min({freqs.size(), uncorrected.size(), corrected.size(), target.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const double added = corrected[i] - target[i] - std::max(0.0, uncorrected[i] - target[i]);
        if (added > p.Db) {
            p.Db = added;
            p.Hz = freqs[i];
        }
    }
    return p;
}

CutPastNeed DeepestCutBeside(const std::vector<double>& freqs, const std::vector<double>& needDb,
                             const std::vector<double>& correctionDb, const std::vector<double>& centres,
                             double octaves, double lo, double hi)
{
    CutPastNeed c;
    const std::size_t n = std::min({freqs.size(), needDb.size(), correctionDb.size()});
    for (std::size_t k = 0; k < n; ++k) {
        const double f = freqs[k];
        if (f < lo || f > hi || f <= 0)
            continue;
        const bool beside = std::any_of(centres.begin(), centres.end(),
                                        [&](double hz) { return std::fabs(std::log2(f / hz)) <= octaves; });
        if (beside && needDb[k] - correctionDb[k] > c.Db) {
            c.Db = needDb[k] - correctionDb[k];
            c.Hz = f;
        }
    }
    return c;
}

} // namespace synth

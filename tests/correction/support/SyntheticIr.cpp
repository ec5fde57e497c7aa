// Synthetic impulse responses built from textbook second-order sections run in the time domain.
#include "tests/correction/support/SyntheticIr.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

namespace synth {

namespace {

// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (normalised); the usual bilinear designs with
// prewarping at the centre frequency.
struct Biquad
{
    // The defaults give b0 = 1 and everything else 0, which passes the signal through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Divides every coefficient by a0 so that Run never needs a0; a0 must not be zero.
Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// At DC (z = 1) the numerator sums to 2(1 - c) and the denominator to 2 - 2c, so the gain there is
// exactly 1 for any q.
Biquad Lowpass(double f, double q)
{
    const double w = 2 * M_PI * f / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
}

// The mirror of Lowpass: at Nyquist (z = -1) both sides sum to 2(1 + c), giving unity gain, and
// the numerator sums to zero at DC.
Biquad Highpass(double f, double q)
{
    const double w = 2 * M_PI * f / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}

// a is 10^(gainDb/40), so the gain at f is a squared, i.e. gainDb. The gain at DC and Nyquist
// stays 1, and a negative gainDb makes a dip.
Biquad Peaking(double f, double gainDb, double q)
{
    const double a = std::pow(10.0, gainDb / 40), w = 2 * M_PI * f / kRate, c = std::cos(w);
    const double al = std::sin(w) / (2 * q);
    return Normalised(1 + al * a, -2 * c, 1 - al * a, 1 + al / a, -2 * c, 1 - al / a);
}

// Summing coefficients at z = 1 gives 4a²(1 - c) over 4(1 - c), so DC sits at a², which is gainDb,
// while z = -1 gives 1. The sqrt(2) in al fixes the shelf's slope.
Biquad LowShelf(double f, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40), w = 2 * M_PI * f / kRate, c = std::cos(w);
    const double al = std::sin(w) / std::sqrt(2.0), ra = 2 * std::sqrt(a) * al;
    return Normalised(a * ((a + 1) - (a - 1) * c + ra), 2 * a * ((a - 1) - (a + 1) * c),
                      a * ((a + 1) - (a - 1) * c - ra), (a + 1) + (a - 1) * c + ra,
                      -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - ra);
}

// First order: -6 dB at DC, 0 dB at the top, the step centred near f (the baffle step).
Biquad BaffleStep(double f)
{
    // An analog zero at w0/2 over a pole at w0, mapped by the bilinear transform with k prewarped
    // so the digital step is centred at f. At z = 1 the gain is p/q = 1/2.
    const double w0 = 2 * M_PI * f, k = w0 / std::tan(w0 / (2.0 * kRate));
    const double p = w0 / 2, q = w0;
    return Normalised(k + p, p - k, 0, k + q, q - k, 0);
}

// The state starts at zero on each call, so each vector is filtered in place as a signal starting
// from silence.
void Run(const Biquad& s, std::vector<double>& x)
{
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
        double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        // A decayed tail would otherwise run on in denormals, a hundred times slower.
        if (std::fabs(y) < 1e-100)
            y = 0.0;
        // Shifts the delay line oldest first. Overwriting x1 before copying it into x2 would lose
        // a sample.
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

} // namespace

// The woofer path is the box high-pass and then a fourth-order low-pass at CrossoverHz. The
// tweeter path is delayed, scaled and high-passed at the same frequency. After the two are summed,
// the port peak, the baffle step and the TopHz low-pass act on the sum, in that order. The output
// has the input's length, and in is left as it was.
std::vector<double> ThroughLoudspeaker(const Loudspeaker& sp, const std::vector<double>& in)
{
    std::vector<double> woofer = in;
    if (sp.Vented) {
        // A fourth-order Butterworth alignment: two sections of Q 0.54 and 1.31.
        Run(Highpass(sp.BoxHz, 0.5412), woofer);
        Run(Highpass(sp.BoxHz, 1.3066), woofer);
    } else {
        Run(Highpass(sp.BoxHz, sp.BoxQ), woofer);
    }
    // Two identical Butterworth sections form a fourth-order Linkwitz-Riley low-pass, whose sum
    // with the matching high-pass below is flat in magnitude.
    Run(Lowpass(sp.CrossoverHz, M_SQRT1_2), woofer);
    Run(Lowpass(sp.CrossoverHz, M_SQRT1_2), woofer);
    std::vector<double> tweeter(in.size(), 0.0);
    const double g = std::pow(10.0, sp.TweeterGainDb / 20);
    // The first TweeterDelaySamples outputs stay zero, and a delay at least the input's length
    // leaves the tweeter silent.
    for (size_t i = sp.TweeterDelaySamples; i < in.size(); ++i)
        tweeter[i] = g * in[i - sp.TweeterDelaySamples];
    Run(Highpass(sp.CrossoverHz, M_SQRT1_2), tweeter);
    Run(Highpass(sp.CrossoverHz, M_SQRT1_2), tweeter);
    for (size_t i = 0; i < in.size(); ++i)
        woofer[i] += tweeter[i];
    // The peak is added only for a positive PortResonanceHz.
    if (sp.PortResonanceHz > 0)
        Run(Peaking(sp.PortResonanceHz, sp.PortResonanceDb, sp.PortResonanceQ), woofer);
    Run(BaffleStep(sp.BaffleStepHz), woofer);
    Run(Lowpass(sp.TopHz, M_SQRT1_2), woofer);
    return woofer;
}

// Each Butterworth section is -3 dB at hz, so the cascade is -6 dB there, as is the matching
// high-pass.
void LinkwitzRileyLowpass(double hz, std::vector<double>& x)
{
    Run(Lowpass(hz, M_SQRT1_2), x);
    Run(Lowpass(hz, M_SQRT1_2), x);
}

void LinkwitzRileyHighpass(double hz, std::vector<double>& x)
{
    Run(Highpass(hz, M_SQRT1_2), x);
    Run(Highpass(hz, M_SQRT1_2), x);
}

// Scales so that the largest magnitude becomes 1 and keeps its sign. An all-zero vector is left as
// it was.
void NormalisePeak(std::vector<double>& x)
{
    double peak = 0;
    for (double v : x)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (double& v : x)
            v /= peak;
}

// Needs length greater than kLeadIn, where the unit impulse is placed.
std::vector<double> LoudspeakerIr(const Loudspeaker& speaker, int length)
{
    std::vector<double> x(length, 0.0);
    x[kLeadIn] = 1.0;
    x = ThroughLoudspeaker(speaker, x);
    NormalisePeak(x);
    return x;
}

// The signal path runs in order: the impulse plus reflections, the noise tail, then modes and
// shelf over all of it, then the loudspeaker, then peak normalisation. The seed affects only the
// tail.
std::vector<double> RoomIr(const Loudspeaker& speaker, const Room& room, int length, unsigned seed)
{
    std::vector<double> x(length, 0.0);
    x[kLeadIn] = 1.0;
    for (const Reflection& r : room.Reflections) {
        // Each delay is rounded to whole samples. A reflection landing at or past length is
        // dropped.
        const long at = kLeadIn + std::lround(r.DelayMs * kRate / 1000);
        if (at < length)
            x[at] += r.Gain;
    }
    if (room.TailRt60 > 0) {
        // Exponentially decaying noise from 10 ms on (-60 dB after Rt60), darkened by the air.
        const int start = kLeadIn + kRate / 100;
        std::vector<double> tail(length, 0.0);
        std::mt19937 gen(seed);
        std::normal_distribution<double> noise;
        // Amplitude falls as exp(-decay·n). At n = TailRt60·kRate that is exp(-ln 1000) = 1/1000,
        // which is -60 dB.
        const double decay = std::log(1000.0) / (room.TailRt60 * kRate);
        double energy = 0;
        for (int i = start; i < length; ++i) {
            tail[i] = std::exp(-decay * (i - start)) * noise(gen);
            energy += tail[i] * tail[i];
        }
        Run(Lowpass(7000, M_SQRT1_2), tail);
        // Energy is measured before the 7 kHz low-pass, so it is the undarkened tail that matches
        // TailEnergy. With no tail samples the scale is 0.
        const double scale = energy > 0 ? std::sqrt(room.TailEnergy / energy) : 0;
        for (int i = 0; i < length; ++i)
            x[i] += scale * tail[i];
    }
    // Modes are peaking filters over the whole signal, direct sound included, applied in list
    // order.
    for (const Mode& m : room.Modes)
        Run(Peaking(m.Hz, m.GainDb, m.Q), x);
    if (room.ShelfGainDb != 0)
        Run(LowShelf(room.ShelfHz, room.ShelfGainDb), x);
    x = ThroughLoudspeaker(speaker, x);
    NormalisePeak(x);
    return x;
}

// Builds two base rooms, a and b. Each variant changes one thing (a shelf, an added mode or an
// added reflection).
std::vector<MeasurementCase> MeasurementSet(int length)
{
    const Loudspeaker sp;
    const Room a{{{2.6, 0.5}, {4.1, 0.4}, {5.7, 0.35}, {7.8, 0.3}}, {{42, 10, 7}, {56, 10, 8}, {97, 10, 8}}};
    const Room b{{{2.1, 0.45}, {3.3, -0.3}, {6.2, 0.4}, {7.1, 0.25}},
                 {{36, 10, 6}, {57, 10, 9}, {88, 10, 7}, {113, 10, 8}}};
    Room bassHeavy = a;
    bassHeavy.ShelfGainDb = 8;
    Room dip = a;
    dip.Modes.push_back({900, -12, 10});
    Room late = b;
    late.Reflections.push_back({30, 0.6});
    Room seat = a;
    seat.Modes.push_back({70, -30, 20});

    std::vector<MeasurementCase> set;
    set.push_back({"anechoic", LoudspeakerIr(sp, length)});
    // Fixed seeds give every call the same tails. Cases built on room a share seed 1, so they
    // differ only in their changed part.
    set.push_back({"room A", RoomIr(sp, a, length, 1), true});
    set.push_back({"room B", RoomIr(sp, b, length, 2), true});
    set.push_back({"bass-heavy room", RoomIr(sp, bassHeavy, length, 1), true});
    set.push_back({"narrow dip", RoomIr(sp, dip, length, 1), true});
    // With the peak normalised to 1, noise with a standard deviation of 1e-3 is 20·log10(1e-3) =
    // -60 dB.
    MeasurementCase noisy{"noise -60 dB", RoomIr(sp, b, length, 2), true};
    std::mt19937 gen(55);
    std::normal_distribution<double> noise(0.0, 1e-3);
    for (double& v : noisy.Ir)
        v += noise(gen);
    set.push_back(noisy);
    set.push_back({"reflection 30 ms", RoomIr(sp, late, length, 2), true, false, true});
    set.push_back({"seat null 70 Hz", RoomIr(sp, seat, length, 1), true, true, false});
    return set;
}

// A real FFT of n samples yields n/2 + 1 bins from DC to Nyquist, given here as power in dB. The
// 1e-30 floor, i.e. -300 dB, keeps log10 away from zero. The input is copied because the plan
// takes a non-const pointer.
std::vector<double> SpectrumDb(const std::vector<double>& ir)
{
    const int n = static_cast<int>(ir.size());
    std::vector<double> in = ir;
    std::vector<std::complex<double>> out(n / 2 + 1);
    fftw_plan plan =
        fftw_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    std::vector<double> db(out.size());
    for (size_t k = 0; k < out.size(); ++k)
        db[k] = 10.0 * std::log10(std::max(std::norm(out[k]), 1e-30));
    return db;
}

// The count is floor(log2(hi/lo)·perOctave). For 20 to 20000 Hz at 3 per octave this gives 29, so
// there are 30 points, the last at about 16254 Hz. The 1e-9 keeps hi when it lies exactly on the
// grid.
std::vector<double> LogFrequencies(double lo, double hi, int perOctave)
{
    std::vector<double> f;
    const int count = static_cast<int>(std::floor(std::log2(hi / lo) * perOctave + 1e-9));
    for (int k = 0; k <= count; ++k)
        f.push_back(lo * std::exp2(static_cast<double>(k) / perOctave));
    return f;
}

// Seed 0 returns the input unchanged. Otherwise each sample gets uniform dither within ±0.5e-12 of
// the peak.
std::vector<double> Redrawn(std::vector<double> ir, unsigned seed)
{
    if (seed == 0)
        return ir;
    std::mt19937 random(seed);
    double peak = 0;
    for (double v : ir)
        peak = std::max(peak, std::fabs(v));
    for (double& v : ir)
        v += 1e-12 * peak * (static_cast<double>(random()) / std::mt19937::max() - 0.5);
    return ir;
}

// Assumes the bins span DC to kRate/2, so the size must be at least 2. Prefix sums of linear power
// make each band's mean cost constant time. For octave 1/3 at 1000 Hz the band is 891 to 1122 Hz,
// with the bin indices clamped.
std::vector<double> SmoothedDb(const std::vector<double>& spectrumDb, const std::vector<double>& freqs,
                               double octave)
{
    const double df = kRate / 2.0 / static_cast<double>(spectrumDb.size() - 1);
    std::vector<double> prefix(spectrumDb.size() + 1, 0.0);
    for (size_t k = 0; k < spectrumDb.size(); ++k)
        prefix[k + 1] = prefix[k] + std::pow(10.0, spectrumDb[k] / 10.0);
    std::vector<double> out;
    for (double f : freqs) {
        const double half = std::exp2(octave / 2);
        const long last = static_cast<long>(spectrumDb.size()) - 1;
        long lo = std::clamp(std::lround(f / half / df), 0L, last),
             hi = std::clamp(std::lround(f * half / df), 0L, last);
        // Guarantees at least one bin, so the mean never divides by zero.
        hi = std::max(hi, lo);
        out.push_back(10.0 * std::log10((prefix[hi + 1] - prefix[lo]) / static_cast<double>(hi - lo + 1)));
    }
    return out;
}

// The mean over the freqs inside [lo, hi] is removed first, so only the shape counts, not the
// level. With no points inside, the default Deviation is returned. db must be at least as long as
// freqs.
Deviation FlatDeviation(const std::vector<double>& freqs, const std::vector<double>& db, double lo, double hi)
{
    double sum = 0;
    int n = 0;
    for (size_t i = 0; i < freqs.size(); ++i)
        if (freqs[i] >= lo && freqs[i] <= hi) {
            sum += db[i];
            ++n;
        }
    Deviation d;
    if (n == 0)
        return d;
    const double mean = sum / n;
    double sq = 0;
    for (size_t i = 0; i < freqs.size(); ++i)
        if (freqs[i] >= lo && freqs[i] <= hi) {
            const double e = db[i] - mean;
            sq += e * e;
            d.Max = std::max(d.Max, std::fabs(e));
        }
    d.Rms = std::sqrt(sq / n);
    return d;
}

} // namespace synth

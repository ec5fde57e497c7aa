#include "correction/engine/RoomDecay.h"

#include "correction/engine/AeqParams.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace aeq {

namespace {

// The bands are read at an eighth of the measurement's rate: the highest reads no bin over eight
// times its centre.
constexpr int kRingDecimation = 8;
constexpr double kRingDelaySeconds = 1.5;
// The noise must lie this far under the band's loudest block for its decay to be read (20 dB).
constexpr double kNoiseUnder = 1e-2;

int Pow2AtLeast(long n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// The spectrum of a response at rate / kRingDecimation, with kRingDelaySeconds of room before it.
std::vector<cplx> DecimatedSpectrum(const std::vector<double>& impulse, double rate, int& n)
{
    const int whole = Pow2AtLeast(static_cast<long>(std::max<std::size_t>(impulse.size(), 1024)));
    const std::vector<cplx> full = RealFft(impulse, whole);
    const int m = whole / kRingDecimation;
    std::vector<cplx> low(full.begin(), full.begin() + m / 2 + 1);
    low.back() = cplx(low.back().real(), 0.0);
    const std::vector<double> x = InverseRealFft(low, m);
    n = Pow2AtLeast(m + static_cast<long>(std::ceil(kRingDelaySeconds * rate / kRingDecimation)));
    return RealFft(x, n);
}

// The band signal's noise (mean energy a sample) and where its decay from the peak meets it:
// blocks of `block` samples from the peak to the end of the measurement; the noise is the median
// block of the last third, and the decay ends at the first block under twice the noise. A band
// whose noise is not kNoiseUnder under its loudest block holds no decay to read: end = peak.
void NoiseFloor(const std::vector<double>& y, std::size_t peak, std::size_t block, std::size_t& end,
                double& noise)
{
    std::vector<double> blocks;
    for (std::size_t i = peak; i + block <= end; i += block) {
        double e = 0.0;
        for (std::size_t j = i; j < i + block; ++j)
            e += y[j] * y[j];
        blocks.push_back(e / static_cast<double>(block));
    }
    if (blocks.size() < 6)
        return;
    const double top = *std::max_element(blocks.begin(), blocks.end());
    std::vector<double> tail(blocks.begin() + static_cast<long>(2 * blocks.size() / 3), blocks.end());
    std::nth_element(tail.begin(), tail.begin() + static_cast<long>(tail.size() / 2), tail.end());
    noise = tail[tail.size() / 2];
    if (noise > kNoiseUnder * top) { // no decay of 25 dB to read above it
        end = peak;
        return;
    }
    std::size_t cut = 1;
    while (cut < blocks.size() && blocks[cut] >= 2 * noise)
        ++cut;
    end = std::min(end, peak + cut * block);
}

// The band at fc alone needs no more than four times its centre: its transform is cut to a power
// of two with its top at least that high (the rate divided by the decimation returned).
int BandDecimation(int n, double rate, double fc)
{
    int d = 1;
    while (d * 2 <= n / 1024 && rate / (d * 2.0) >= 8 * fc)
        d *= 2;
    return d;
}

// The band filter at bin k of a transform of n at rate (k > 0): the low-pass prototype
// 1 / ((p + 1)(p^2 + p + 1)) at p = jx, filtered backwards in time (its conjugate), as its
// numerator 1 - 2x^2 + j(2x - x^3) and its denominator 1 + x^6.
void BandFilterAt(std::size_t k, int n, double rate, double fc, cplx& num, double& den)
{
    const double b = std::exp2(1.0 / 6) - std::exp2(-1.0 / 6); // the band's width over its centre
    const double u = static_cast<double>(k) * rate / n / fc;
    const double x = (u - 1 / u) / b, x2 = x * x;
    num = cplx(1.0 - 2.0 * x2, x * (2.0 - x2));
    den = 1.0 + x2 * x2 * x2;
}

// A band's filter on the bins of its cut transform (m / 2 + 1 of them, bin 0 left out), for a
// reader that reads many responses through the same bands.
struct BandFilter
{
    std::vector<cplx> num;
    std::vector<double> den;
};

BandFilter MakeBandFilter(int n, double rate, double fc)
{
    BandFilter f;
    const std::size_t bins = static_cast<std::size_t>(n / BandDecimation(n, rate, fc) / 2 + 1);
    f.num.resize(bins);
    f.den.resize(bins);
    for (std::size_t k = 1; k < bins; ++k)
        BandFilterAt(k, n, rate, fc, f.num[k], f.den[k]);
    return f;
}

std::vector<double> ReadBands(const std::vector<cplx>& spectrum, int n, double rate,
                              const std::vector<double>& centres, double delaySeconds, double measuredSeconds,
                              const std::vector<BandFilter>* filters);

} // namespace

std::vector<double> RingBandCentres()
{
    std::vector<double> c;
    for (int k = -40; k <= 14; ++k) {
        const double f = 1000 * std::exp2(k / 3.0);
        if (f >= kRingLowestHz && f < kRingBelowHz)
            c.push_back(f);
    }
    return c;
}

std::vector<double> BandDecaySeconds(const std::vector<cplx>& spectrum, int n, double rate,
                                     const std::vector<double>& centres, double delaySeconds,
                                     double measuredSeconds)
{
    return ReadBands(spectrum, n, rate, centres, delaySeconds, measuredSeconds, nullptr);
}

namespace {

// BandDecaySeconds with the band filters made already for each centre, or made here (null).
std::vector<double> ReadBands(const std::vector<cplx>& spectrum, int n, double rate,
                              const std::vector<double>& centres, double delaySeconds, double measuredSeconds,
                              const std::vector<BandFilter>* filters)
{
    std::vector<double> out;
    // The delay is every band's: applied once.
    std::vector<cplx> delayed(std::min(spectrum.size(), static_cast<std::size_t>(n / 2 + 1)));
    // The delay's phase turns by the same step from bin to bin: one rotation each, taken exactly
    // every 64 bins so that no rounding builds up.
    const double turn = -2 * std::numbers::pi * rate / n * delaySeconds;
    const cplx step = std::polar(1.0, turn);
    cplx w(1.0);
    for (std::size_t k = 1; k < delayed.size(); ++k) {
        w = k % 64 == 0 ? std::polar(1.0, turn * static_cast<double>(k)) : w * step;
        delayed[k] = spectrum[k] * w;
    }
    for (std::size_t c = 0; c < centres.size(); ++c) {
        const double fc = centres[c];
        const int d = BandDecimation(n, rate, fc);
        const int m = n / d;
        std::vector<cplx> band(static_cast<std::size_t>(m / 2 + 1), cplx(0.0));
        if (filters) {
            const BandFilter& filter = (*filters)[c];
            for (std::size_t k = 1; k < band.size() && k < delayed.size(); ++k)
                band[k] = delayed[k] * filter.num[k] / filter.den[k];
        } else {
            for (std::size_t k = 1; k < band.size() && k < delayed.size(); ++k) {
                cplx num;
                double den = 0;
                BandFilterAt(k, n, rate, fc, num, den);
                band[k] = delayed[k] * num / den;
            }
        }
        const std::vector<double> y = InverseRealFft(band, m);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < y.size(); ++i)
            if (y[i] * y[i] > y[peak] * y[peak])
                peak = i;
        const double dt = static_cast<double>(d) / rate;
        // A measurement's noise would add its own energy to the decay's tail: the decay is read
        // down to where it meets the noise, the noise's energy taken off.
        std::size_t end = y.size();
        double noise = 0.0;
        if (measuredSeconds > 0) {
            end = std::min(end, static_cast<std::size_t>((delaySeconds + measuredSeconds) / dt));
            if (end <= peak)
                end = peak;
            else
                NoiseFloor(y, peak,
                           std::max<std::size_t>(
                               1, static_cast<std::size_t>(std::lround(std::max(0.01, 2 / fc) / dt))),
                           end, noise);
        }
        std::vector<double> energy(end + 1, 0.0); // from each sample to the end
        for (std::size_t i = end; i-- > peak;)
            energy[i] = std::max(0.0, energy[i + 1] + y[i] * y[i] - noise);
        if (energy[peak] <= 0) {
            out.push_back(0);
            continue;
        }
        double st = 0, sl = 0, stt = 0, stl = 0;
        int count = 0;
        for (std::size_t i = peak; i < end; ++i) {
            const double level = 10 * std::log10(std::max(energy[i] / energy[peak], 1e-30));
            if (level > -5)
                continue;
            if (level < -25)
                break;
            const double t = static_cast<double>(i) * dt;
            st += t;
            sl += level;
            stt += t * t;
            stl += t * level;
            ++count;
        }
        const double den = count * stt - st * st;
        const double slope = count > 1 && den > 0 ? (count * stl - st * sl) / den : 0;
        out.push_back(slope < 0 ? -60 / slope : 0);
    }
    return out;
}

} // namespace

const std::vector<double>& RingFloorSeconds()
{
    static const std::vector<double> floor = [] {
        const int n = 32768;
        return BandDecaySeconds(std::vector<cplx>(n / 2 + 1, cplx(1.0)), n, 6000.0, RingBandCentres(),
                                kRingDelaySeconds);
    }();
    return floor;
}

RingLimit ReadRingLimit(const std::vector<double>& impulse, double rate)
{
    RingLimit r;
    if (impulse.empty() || !(rate > 0))
        return r;
    int n = 0;
    const std::vector<cplx> spectrum = DecimatedSpectrum(impulse, rate, n);
    r.CentreHz = RingBandCentres();
    r.RoomSeconds = BandDecaySeconds(spectrum, n, rate / kRingDecimation, r.CentreHz, kRingDelaySeconds,
                                     static_cast<double>(impulse.size()) / rate);
    const std::vector<double>& floor = RingFloorSeconds();
    for (std::size_t i = 0; i < r.CentreHz.size(); ++i) {
        if (!(r.RoomSeconds[i] > 0)) // the noise hides the decay
            r.RoomSeconds[i] = kUnreadRoomOverFloor * floor[i];
        const double allowed = kRingMargin * std::max(r.RoomSeconds[i], kRingOverFloor * floor[i]);
        r.BellSeconds.push_back(std::sqrt(std::max(0.0, allowed * allowed - floor[i] * floor[i])));
    }
    return r;
}

std::vector<double> BellsDecaySeconds(const std::vector<IirBand>& bands)
{
    // At a twelfth of the measurement's rate (its top eight times the highest band's centre) in a
    // transform of 4.1 s: 1.5 s before the response and the decay after it.
    constexpr double rate = kSampleRate / 12.0;
    constexpr int n = 16384;
    // The bands read no bin above the highest band's cut transform: the bells are worked out up to
    // there alone.
    static const BellAxis axis = [] {
        int top = 0;
        for (double fc : RingBandCentres())
            top = std::max(top, n / BandDecimation(n, rate, fc) / 2);
        std::vector<double> f(static_cast<std::size_t>(top) + 1);
        for (std::size_t k = 0; k < f.size(); ++k)
            f[k] = static_cast<double>(k) * rate / n;
        return MakeBellAxis(f);
    }();
    // The same band filters at every reading.
    static const std::vector<BandFilter> filters = [] {
        std::vector<BandFilter> f;
        for (double fc : RingBandCentres())
            f.push_back(MakeBandFilter(n, rate, fc));
        return f;
    }();
    std::vector<cplx> spectrum;
    IirBandsSpectrum(bands, axis, spectrum);
    return ReadBands(spectrum, n, rate, RingBandCentres(), kRingDelaySeconds, 0, &filters);
}

RingLimit RingingBands(const RingLimit& room, const std::vector<IirBand>& bands)
{
    RingLimit r;
    // Together the bells ring in a band about as long as the longest of them near it: where none
    // of them rings longer than the room allows anywhere, reading them through the band filters
    // would find nothing.
    if (room.CentreHz.empty() ||
        std::none_of(bands.begin(), bands.end(), [&](const IirBand& b) { return RingsLong(b, room); }))
        return r;
    const std::vector<double> bells = BellsDecaySeconds(bands);
    const std::vector<double>& floor = RingFloorSeconds();
    bool any = false;
    r = room;
    for (std::size_t i = 0; i < r.CentreHz.size() && i < bells.size(); ++i) {
        const bool longer =
            bells[i] > kRingLongerBy * room.RoomSeconds[i] && bells[i] > kRingOverFloor * floor[i];
        any = any || longer;
        if (!longer)
            r.BellSeconds[i] = std::numeric_limits<double>::infinity();
    }
    return any ? r : RingLimit{};
}

} // namespace aeq

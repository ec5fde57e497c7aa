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
// The bottom of the decay's fit, -25 dB: a measured band whose integral falls no lower before
// its decay meets the noise holds none to read.
constexpr double kFitBottom = 1.0 / 316.2277660168379;
// The range a measured band's decay must span over its noise to be read (dB): the fit's 25 dB
// with its bottom 10 dB clear of the noise, as a room's T20 is read.
constexpr double kReadRangeDb = 35;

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

// Mean energy a sample of y over [from, to).
double MeanEnergy(const std::vector<double>& y, std::size_t from, std::size_t to)
{
    double e = 0.0;
    for (std::size_t i = from; i < to; ++i)
        e += y[i] * y[i];
    return to > from ? e / static_cast<double>(to - from) : 0.0;
}

// The band signal's level (dB of its mean energy a sample) in blocks of `size` from `from` to `end`,
// each with its centre (samples).
void BlockLevels(const std::vector<double>& y, std::size_t from, std::size_t end, std::size_t size,
                 std::vector<double>& centre, std::vector<double>& db)
{
    centre.clear();
    db.clear();
    for (std::size_t i = from; i + size <= end; i += size) {
        centre.push_back(static_cast<double>(i) + 0.5 * static_cast<double>(size));
        db.push_back(10 * std::log10(std::max(MeanEnergy(y, i, i + size), 1e-300)));
    }
}

// The least-squares line level = a + slope t through points added one at a time.
struct LineFit
{
    double st = 0, sl = 0, stt = 0, stl = 0, count = 0;
    void Add(double t, double level)
    {
        st += t;
        sl += level;
        stt += t * t;
        stl += t * level;
        ++count;
    }
    // False where fewer than two points, or all at one time.
    bool Line(double& a, double& slope) const
    {
        const double den = count * stt - st * st;
        if (count < 2 || !(den > 0))
            return false;
        slope = (count * stl - st * sl) / den;
        a = (sl - slope * st) / count;
        return true;
    }
};

// The line fitted to the blocks [from, to). False where fewer than two.
bool FitLine(const std::vector<double>& t, const std::vector<double>& db, std::size_t from, std::size_t to,
             double& a, double& slope)
{
    LineFit fit;
    for (std::size_t i = from; i < to && i < db.size(); ++i)
        fit.Add(t[i], db[i]);
    return fit.Line(a, slope);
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

DecayTail ReadDecayTail(const std::vector<double>& y, std::size_t peak, std::size_t end, std::size_t block)
{
    DecayTail r;
    r.Crossing = end;
    if (end > y.size() || end <= peak || block == 0 || (end - peak) / block < 10)
        return r;
    const std::size_t tenth = std::max(block, (end - peak) / 10);
    double noise = MeanEnergy(y, end - tenth, end);
    double noiseDb = 10 * std::log10(std::max(noise, 1e-300));
    std::vector<double> t, db;
    BlockLevels(y, peak, end, block, t, db);
    const double top = *std::max_element(db.begin(), db.end());
    r.RangeDb = top - noiseDb;
    if (r.RangeDb < 10) // nothing over the noise to fit
        return r;
    // The decay from its peak down to 10 dB over the noise.
    std::size_t stop = 0;
    while (stop < db.size() && db[stop] > noiseDb + 10)
        ++stop;
    double a = 0, slope = 0;
    if (!FitLine(t, db, 0, stop, a, slope) || !(slope < 0))
        return r;
    double crossing = (noiseDb - a) / slope;
    for (int iteration = 0; iteration < 5; ++iteration) {
        // Five blocks to every 10 dB of the decay, no shorter than the first.
        const double tenDb = -10 / slope;
        const auto size = std::max(block, static_cast<std::size_t>(tenDb / 5));
        if ((end - peak) / size < 4)
            break;
        // The noise from 10 dB of decay past the crossing on, at least the last tenth.
        const double from =
            std::clamp(crossing + tenDb, static_cast<double>(peak), static_cast<double>(end - tenth));
        noise = MeanEnergy(y, static_cast<std::size_t>(from), end);
        noiseDb = 10 * std::log10(std::max(noise, 1e-300));
        // The late decay: 20 dB of it down to 5 dB over the noise (from the peak where it stands less
        // than 25 dB over the noise).
        BlockLevels(y, peak, end, size, t, db);
        std::size_t first = 0;
        while (first < db.size() && db[first] > noiseDb + 25)
            ++first;
        std::size_t last = first;
        while (last < db.size() && db[last] > noiseDb + 5)
            ++last;
        double na = 0, ns = 0;
        if (!FitLine(t, db, first, last, na, ns) || !(ns < 0))
            break;
        a = na;
        slope = ns;
        const double moved = (noiseDb - a) / slope - crossing;
        crossing += moved;
        if (std::fabs(moved) < static_cast<double>(size))
            break;
    }
    r.Noise = noise;
    r.RangeDb = top - noiseDb;
    r.DbPerSample = slope;
    r.Found = true;
    // A line that meets the "noise" only inside the stretch the noise was read from, or past it,
    // has not told the decay's end from the noise: the measurement is integrated whole, as a
    // response without noise is, where what the last stretch holds (noise, decay or both), held
    // over the whole measurement, is 35 dB under its energy (10 dB under the fit's bottom); where
    // it is not, the band holds no decay to read.
    if (crossing >= static_cast<double>(end - tenth)) {
        r.Found = noise < 0.1 * kFitBottom * MeanEnergy(y, peak, end);
        r.Noise = 0;
        r.Crossing = end;
        r.TailEnergy = 0;
        return r;
    }
    // The line's energy past the crossing (or past the measurement's end, where the noise lies
    // lower than the line reaches in it): the tail that the integral up to there leaves out.
    const double at = std::clamp(crossing, static_cast<double>(peak), static_cast<double>(end));
    r.Crossing = static_cast<std::size_t>(at);
    r.TailEnergy = std::pow(10.0, (a + slope * at) / 10) / (1 - std::pow(10.0, slope / 10));
    return r;
}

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
        const BandFilter made = filters ? BandFilter{} : MakeBandFilter(n, rate, fc);
        const BandFilter& filter = filters ? (*filters)[c] : made;
        for (std::size_t k = 1; k < band.size() && k < delayed.size(); ++k)
            band[k] = delayed[k] * filter.num[k] / filter.den[k];
        const std::vector<double> y = InverseRealFft(band, m);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < y.size(); ++i)
            if (y[i] * y[i] > y[peak] * y[peak])
                peak = i;
        const double dt = static_cast<double>(d) / rate;
        // A measurement's noise would read as a decay that never ends: the decay is integrated
        // only up to where it meets the noise, the line's tail past there added; a band whose
        // integral does not fall 25 dB before that point holds no decay to read.
        std::size_t end = y.size();
        double tail = 0.0;
        if (measuredSeconds > 0) {
            end = std::min(end, static_cast<std::size_t>((delaySeconds + measuredSeconds) / dt));
            const DecayTail noise = ReadDecayTail(
                y, peak, std::max(end, peak),
                std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(std::max(0.01, 2 / fc) / dt))));
            if (!noise.Found || noise.RangeDb < kReadRangeDb) {
                out.push_back(0);
                continue;
            }
            end = noise.Crossing;
            tail = noise.TailEnergy;
        }
        std::vector<double> energy(end + 1, 0.0); // from each sample to the end
        energy[end] = tail;
        for (std::size_t i = end; i-- > peak;)
            energy[i] = energy[i + 1] + y[i] * y[i];
        if (energy[peak] <= 0 || (measuredSeconds > 0 && !(energy[end] < kFitBottom * energy[peak]))) {
            out.push_back(0);
            continue;
        }
        out.push_back(T20Seconds(energy, peak, end, dt));
    }
    return out;
}

} // namespace

double T20Seconds(const std::vector<double>& energy, std::size_t from, std::size_t to, double dt)
{
    LineFit fit;
    for (std::size_t i = from; i < std::min(to, energy.size()); ++i) {
        const double level = 10 * std::log10(std::max(energy[i] / energy[from], 1e-30));
        if (level > -5)
            continue;
        if (level < -25)
            break;
        fit.Add(static_cast<double>(i) * dt, level);
    }
    double a = 0, slope = 0;
    return fit.Line(a, slope) && slope < 0 ? -60 / slope : 0;
}

const std::vector<double>& RingFloorSeconds()
{
    static const std::vector<double> floor = [] {
        const int n = 32768;
        return BandDecaySeconds(std::vector<cplx>(n / 2 + 1, cplx(1.0)), n, 6000.0, RingBandCentres(),
                                kRingDelaySeconds);
    }();
    return floor;
}

std::vector<double> ReadRoomDecay(const std::vector<double>& impulse, double rate)
{
    if (impulse.empty() || !(rate > 0))
        return std::vector<double>(RingBandCentres().size(), 0.0);
    int n = 0;
    const std::vector<cplx> spectrum = DecimatedSpectrum(impulse, rate, n);
    return BandDecaySeconds(spectrum, n, rate / kRingDecimation, RingBandCentres(), kRingDelaySeconds,
                            static_cast<double>(impulse.size()) / rate);
}

RingLimit ReadRingLimit(const std::vector<double>& impulse, double rate)
{
    RingLimit r;
    if (impulse.empty() || !(rate > 0))
        return r;
    r.CentreHz = RingBandCentres();
    const std::vector<double> read = ReadRoomDecay(impulse, rate);
    const std::size_t count = r.CentreHz.size();
    r.RoomSeconds.assign(count, std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < count; ++i) {
        if (read[i] > 0) {
            r.RoomSeconds[i] = read[i];
            continue;
        }
        // The nearest read band on either side.
        std::size_t below = i, above = i;
        while (below > 0 && !(read[below - 1] > 0))
            --below;
        while (above < count && !(read[above] > 0))
            ++above;
        const bool hasBelow = below > 0, hasAbove = above < count;
        if (hasBelow && hasAbove) {
            const double w = static_cast<double>(i - (below - 1)) / static_cast<double>(above - (below - 1));
            r.RoomSeconds[i] = (1 - w) * read[below - 1] + w * read[above];
        } else if (hasBelow) {
            r.RoomSeconds[i] = read[below - 1];
        } else if (hasAbove) {
            r.RoomSeconds[i] = read[above];
        }
    }
    const std::vector<double>& floor = RingFloorSeconds();
    for (std::size_t i = 0; i < count; ++i) {
        const double allowed = kRingMargin * std::max(r.RoomSeconds[i], kRingOverFloor * floor[i]);
        r.BellSeconds.push_back(std::isfinite(allowed)
                                    ? std::sqrt(std::max(0.0, allowed * allowed - floor[i] * floor[i]))
                                    : allowed);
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

bool HoldWhereLonger(RingLimit& held, const RingLimit& room, const std::vector<IirBand>& bands)
{
    // Together the bells ring in a band about as long as the longest of them near it: where none
    // of them rings longer than the room allows anywhere, and nothing is held yet, reading them
    // through the band filters would find nothing.
    const bool heldAny = !held.CentreHz.empty();
    if (room.CentreHz.empty() || (!heldAny && std::none_of(bands.begin(), bands.end(), [&](const IirBand& b) {
            return RingsLong(b, room);
        })))
        return false;
    const std::vector<double> bells = BellsDecaySeconds(bands);
    const std::vector<double>& floor = RingFloorSeconds();
    RingLimit next = heldAny ? held : room;
    if (!heldAny)
        std::fill(next.BellSeconds.begin(), next.BellSeconds.end(), std::numeric_limits<double>::infinity());
    bool any = false;
    for (std::size_t i = 0; i < next.CentreHz.size() && i < bells.size(); ++i) {
        const double allowed = kRingLongerBy * room.RoomSeconds[i];
        if (!(bells[i] > allowed && bells[i] > kRingOverFloor * floor[i]))
            continue;
        any = true;
        if (!std::isfinite(next.BellSeconds[i])) {
            next.BellSeconds[i] = room.BellSeconds[i];
            continue;
        }
        // Each bell keeps to the band's limit and together they overshoot it: the longest of them
        // near the band is held shorter by the overshoot (the bells' reading over the filter's own).
        double longest = 0;
        for (const IirBand& b : bands)
            if (NearBand(b, next.CentreHz[i]))
                longest = std::max(longest, BandRingSeconds(b));
        const double over = std::sqrt(std::max(0.0, bells[i] * bells[i] - floor[i] * floor[i]));
        const double wanted = std::sqrt(std::max(0.0, allowed * allowed - floor[i] * floor[i]));
        const double from = longest > 0 ? std::min(longest, next.BellSeconds[i]) : next.BellSeconds[i];
        next.BellSeconds[i] = over > 0 ? from * std::min(1.0, wanted / over) : from * kRingMargin;
    }
    if (any)
        held = std::move(next);
    return any;
}

} // namespace aeq

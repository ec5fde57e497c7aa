// Target, post EQ, automatic range and points, amount curves.
#include "correction/engine/Target.h"

#include "correction/engine/Curves.h"
#include "correction/engine/Smoothing.h"
#include "dsp/PeakShelf.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace aeq {

namespace {

// Log-frequency position of a point, with f below 1 Hz held at 1 Hz.
double Log2f(double f)
{
    return std::log2(std::max(f, 1.0));
}

std::size_t IndexOf(double f, std::size_t n)
{
    const double pos = f / kNyquist * static_cast<double>(n - 1);
    return static_cast<std::size_t>(std::clamp(std::round(pos), 0.0, static_cast<double>(n - 1)));
}

} // namespace

std::vector<double> FallReference(const std::vector<double>& level, double midLevelDb, std::size_t top)
{
    const std::size_t n = std::min(top + 1, level.size());
    std::vector<double> ref(n, midLevelDb);
    for (std::size_t k = 1; k < n; ++k) {
        double highest = level[k];
        for (std::size_t j = k + 1; j <= std::min(2 * k, level.size() - 1); ++j)
            highest = std::max(highest, level[j]);
        ref[k] = std::min(midLevelDb, highest);
    }
    return ref;
}

std::vector<double> BellsDb(const std::array<PeqFilterParams, kPeqItemCount>& bells,
                            const std::vector<double>& freqHz)
{
    std::vector<double> out(freqHz.size(), 0.0);
    for (const PeqFilterParams& b : bells) {
        if (!b.Enabled || b.Gain == 0.0 || !std::isfinite(b.Gain) || !std::isfinite(b.Frequency) ||
            !std::isfinite(b.Q))
            continue;
        const SectionCoefficients s =
            DesignPeakingBiquad(std::clamp(b.Frequency, 10.0, 40000.0), std::clamp(b.Q, 0.05, 200.0),
                                std::clamp(b.Gain, -30.0, 30.0));
        for (std::size_t i = 0; i < freqHz.size(); ++i) {
            const double w = 2.0 * std::numbers::pi * freqHz[i] / kIirSampleRate;
            const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
            const std::complex<double> h = (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
            out[i] += 20.0 * std::log10(std::max(std::abs(h), 1e-10));
        }
    }
    return out;
}

AutoRanges FindAutoRanges(const std::vector<double>& third, int mode, const std::vector<double>& broad)
{
    AutoRanges r;
    const std::size_t n = third.size();
    if (n < 16)
        return r;
    const std::vector<double> f = FreqAxis(n);
    std::vector<double> mid;
    for (std::size_t k = IndexOf(200, n); k <= IndexOf(5000, n); ++k)
        mid.push_back(third[k]);
    std::nth_element(mid.begin(), mid.begin() + static_cast<std::ptrdiff_t>(mid.size() / 2), mid.end());
    r.MidLevelDb = mid[mid.size() / 2];
    const double limit = r.MidLevelDb - 10.0;

    const std::size_t k1k = IndexOf(1000, n);
    // The edges follow the broad curve when there is one: there a room's dips and a crossover's
    // notch are averaged away and only the loudspeaker's own roll-off ends the range. A dip that
    // even the broad curve keeps (a deep room null, wider than its smoothing) is stepped over when
    // the curve is back above the limit within 2/3 octave.
    const std::vector<double>& edge = broad.size() == n ? broad : third;
    const double gap = broad.size() == n ? std::exp2(2.0 / 3.0) : 1.0;
    // The low edge is read against the level the response keeps over the octave above: under a
    // baffle step's shelf, in a room too dead to lift it, the whole bass stands 6-10 dB under the
    // mid level, and read against that the range began at the shelf (80-95 Hz), not where the
    // loudspeaker stops playing.
    const std::vector<double> lowRef = FallReference(edge, r.MidLevelDb, k1k);
    std::size_t lo = k1k;
    for (std::size_t k = k1k; k > 0 && f[k - 1] >= 20.0; --k) {
        if (edge[k - 1] >= lowRef[k - 1] - 10.0)
            lo = k - 1;
        else if (f[k - 1] * gap < f[lo])
            break;
    }
    const double cap = mode == 0 ? 16000.0 : 20000.0;
    std::size_t hi = k1k;
    for (std::size_t k = k1k + 1; k < n && f[k] <= cap; ++k) {
        if (edge[k] >= limit)
            hi = k;
        else if (f[k] > f[hi] * gap)
            break;
    }
    r.Magn.Low = std::max(20.0, f[lo]);
    r.Magn.High = std::min(cap, f[hi]);
    r.Phase.Low = r.Magn.Low;
    r.Phase.High = std::min(r.Magn.High, 8000.0);
    return r;
}

RollOff FindRollOff(const std::vector<double>& octave, double midLevelDb, std::size_t top)
{
    RollOff r;
    const std::size_t n = std::min(top + 1, octave.size());
    const std::size_t k20 = IndexOf(20.0, octave.size());
    if (n < 4 || k20 + 1 >= n)
        return r;
    const std::vector<double> reference = FallReference(octave, midLevelDb, n - 1);
    // The highest level from 20 Hz up to each point (exclusive).
    std::vector<double> highestBelow(n, -1e300);
    for (std::size_t k = k20 + 1; k < n; ++k)
        highestBelow[k] = std::max(highestBelow[k - 1], octave[k - 1]);
    r.Index = k20;
    for (std::size_t k = n - 1; k > k20; --k) {
        const double ref = reference[k];
        if (ref - octave[k] > kRollOffFromDb && highestBelow[k] < ref - kRollOffBackDb &&
            highestBelow[k / 2] < ref - kRollOffOctaveDb) {
            r.Index = k;
            break;
        }
    }
    r.LevelDb = reference[r.Index];
    r.Hz = kNyquist * static_cast<double>(r.Index) / static_cast<double>(octave.size() - 1);
    return r;
}

std::vector<double> RollOffAim(const std::vector<double>& target, const std::vector<double>& s,
                               double midLevelDb, double* stretchTopHz)
{
    if (stretchTopHz)
        *stretchTopHz = 0.0;
    // Below its own roll-off a loudspeaker is lifted only at the cost of excursion and headroom: a
    // boost of 15 dB where it is already 10 dB down asks 5.6 times the drive where the cone's travel
    // is the limit, for a band it hardly plays. So under its roll-off (FindRollOff), the wanted
    // boost is held to kBoostDb over the response, whatever the target asks (a room's trough there
    // included: it costs the same excursion); modes are still cut. The fall is read off the octave
    // mean of the response in dB, which a mode's peak lifts far less than a power mean does, against
    // the level the response keeps just above its roll-off. From kRollOffFromDb under that level the
    // hold sets in smoothly, and is whole from kFullDb on; the low stretch ends above the roll-off
    // where the fall is less than kRollOffFromDb. Read against the mid level alone, a baffle step's
    // shelf in a very dead room would count as a roll-off (docs/correction-engine.md, stage 6).
    constexpr double kBoostDb = 4.0, kFullDb = 14.0, kRoomBassSpreadDb = 3.0;
    std::vector<double> aim = target;
    const std::size_t n = std::min(target.size(), s.size());
    if (n < 16)
        return aim;
    const std::vector<double> f = FreqAxis(n);
    const std::size_t top = IndexOf(1000, n);
    constexpr double halfOctave = std::numbers::sqrt2;
    // The octave around f_k, each point weighed 1/k: equal weight per octave on the uniform axis
    // (from running sums: the finder reads it up to 2 kHz).
    const std::size_t last = std::min(n - 1, 2 * top);
    const std::size_t reach = std::min(n - 1, static_cast<std::size_t>(std::floor(last * halfOctave)));
    std::vector<double> sums(reach + 1, 0.0), weights(reach + 1, 0.0);
    for (std::size_t j = 1; j <= reach; ++j) {
        sums[j] = sums[j - 1] + s[j] / static_cast<double>(j);
        weights[j] = weights[j - 1] + 1.0 / static_cast<double>(j);
    }
    std::vector<double> octave(n, 0.0);
    for (std::size_t k = 1; k <= last; ++k) {
        const std::size_t a = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(k / halfOctave)));
        const std::size_t b = std::min(reach, static_cast<std::size_t>(std::floor(k * halfOctave)));
        octave[k] = (sums[b] - sums[a - 1]) / (weights[b] - weights[a - 1]);
    }
    // Read against the level above the roll-off, give or take what a room does to a loudspeaker's
    // bass: the large and live room's bass 2-3 dB under its mid level read as that much less fall,
    // and 20-32 Hz was lifted by 8 dB.
    const RollOff rollOff = FindRollOff(octave, midLevelDb, top);
    const double level = std::min(midLevelDb, rollOff.LevelDb + kRoomBassSpreadDb);
    for (std::size_t k = 1; k < top; ++k) {
        const double fall = level - octave[k];
        if (k > rollOff.Index && fall <= kRollOffFromDb)
            break;
        if (stretchTopHz)
            *stretchTopHz = f[k];
        const double x = std::clamp((fall - kRollOffFromDb) / (kFullDb - kRollOffFromDb), 0.0, 1.0);
        const double hold = 0.5 - 0.5 * std::cos(std::numbers::pi * x);
        aim[k] = target[k] - hold * std::max(0.0, target[k] - s[k] - kBoostDb);
    }
    return aim;
}

double RangeMean(const std::vector<double>& curve, const Range& range)
{
    const std::size_t n = curve.size();
    if (n < 2)
        return n == 1 ? curve[0] : 0.0;
    const double lo = std::max(range.Low, 1.0), hi = std::max(range.High, lo);
    double sum = 0.0, weight = 0.0;
    for (std::size_t k = std::max<std::size_t>(1, IndexOf(lo, n)); k <= IndexOf(hi, n); ++k) {
        const double w = 1.0 / static_cast<double>(k); // equal weight per octave on a uniform axis
        sum += w * curve[k];
        weight += w;
    }
    return weight > 0.0 ? sum / weight : curve[IndexOf(lo, n)];
}

std::vector<double> TargetCurve(const TargetParams& target, const std::vector<double>& s, const Range& range)
{
    const std::size_t n = s.size();
    const std::vector<double> f = FreqAxis(n);
    const double level = std::isfinite(target.Level) ? target.Level : 0.0;
    std::vector<double> t(n, RangeMean(s, range) + level);

    if (target.Kind == 1 && n > 2) {
        // The response's least-squares slope (dB per octave) over the range, centred on the range.
        double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (std::size_t k = std::max<std::size_t>(1, IndexOf(range.Low, n)); k <= IndexOf(range.High, n);
             ++k) {
            const double w = 1.0 / static_cast<double>(k), x = Log2f(f[k]);
            sw += w;
            sx += w * x;
            sy += w * s[k];
            sxx += w * x * x;
            sxy += w * x * s[k];
        }
        const double den = sw * sxx - sx * sx;
        if (sw > 0.0 && den > 0.0) {
            const double slope = (sw * sxy - sx * sy) / den, xm = sx / sw;
            for (std::size_t k = 0; k < n; ++k) {
                const double x = std::clamp(Log2f(f[k]), Log2f(range.Low), Log2f(range.High));
                t[k] += slope * (x - xm);
            }
        }
    }

    const std::size_t segs =
        std::min({target.SegStart.size(), target.SegStop.size(), target.SegSlope.size()});
    for (std::size_t i = 0; i < segs; ++i) {
        double a = target.SegStart[i], b = target.SegStop[i];
        const double slope = target.SegSlope[i];
        if (a < 0.0 || slope == 0.0 || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(slope))
            continue;
        a = std::max(a, 0.1);
        if (b <= a)
            continue;
        for (std::size_t k = 0; k < n; ++k)
            t[k] += slope * std::log2(std::clamp(f[k], a, b) / a);
    }

    const std::vector<double> bells = BellsDb(target.Peq, f);
    for (std::size_t k = 0; k < n; ++k)
        t[k] += bells[k];
    return t;
}

std::vector<CorrectionPointParams> FindAutoPoints(const std::vector<double>& s,
                                                  const std::vector<double>& oct, const Range& range)
{
    const std::size_t n = std::min(s.size(), oct.size());
    std::vector<CorrectionPointParams> points;
    if (n < 16)
        return points;
    std::vector<double> d(n);
    for (std::size_t k = 0; k < n; ++k)
        d[k] = oct[k] - s[k];
    struct Dip
    {
        std::size_t k;
        double depth;
    };
    std::vector<Dip> dips;
    // 1/6 octave inside the range: the response's own roll-off at a range edge is no dip.
    const std::size_t a = std::max<std::size_t>(1, IndexOf(range.Low * std::exp2(1.0 / 6), n));
    const std::size_t b = std::min(n - 2, IndexOf(range.High * std::exp2(-1.0 / 6), n));
    for (std::size_t k = a; k <= b; ++k)
        if (d[k] > 6.0 && d[k] >= d[k - 1] && d[k] > d[k + 1])
            dips.push_back({k, d[k]});
    std::sort(dips.begin(), dips.end(), [](const Dip& x, const Dip& y) { return x.depth > y.depth; });
    if (dips.size() > static_cast<std::size_t>(kCorrectionPointCount))
        dips.resize(kCorrectionPointCount);
    const std::vector<double> f = FreqAxis(n);
    for (const Dip& dip : dips) {
        // Width (octaves) where the dip is half as deep, matched to the nearest offered bandwidth.
        std::size_t lo = dip.k, hi = dip.k;
        while (lo > 1 && d[lo - 1] > dip.depth * 0.5)
            --lo;
        while (hi + 1 < n && d[hi + 1] > dip.depth * 0.5)
            ++hi;
        const double width = std::log2(std::max(f[hi], 1.0) / std::max(f[lo], 1.0));
        static constexpr std::array<double, 4> widths{1.0, 0.5, 0.333, 0.166};
        double best = widths[0];
        for (double w : widths)
            if (std::abs(std::log2(w) - std::log2(std::max(width, 0.01))) <
                std::abs(std::log2(best) - std::log2(std::max(width, 0.01))))
                best = w;
        CorrectionPointParams p;
        // Whole hertz and whole percent: what the wizard's point grid shows and takes.
        p.Frequency = std::round(f[dip.k]);
        p.Correction = std::round(std::clamp(1.0 - (dip.depth - 6.0) / 12.0, 0.0, 1.0) * 100) / 100;
        p.Bandwidth = best;
        points.push_back(p);
    }
    std::sort(points.begin(), points.end(),
              [](const CorrectionPointParams& x, const CorrectionPointParams& y) {
                  return x.Frequency < y.Frequency;
              });
    return points;
}

std::vector<double> AmountCurve(const Range& range, const std::vector<CorrectionPointParams>& points,
                                std::size_t n)
{
    const std::vector<double> f = FreqAxis(n);
    // Each frequency's logarithm once, for the range's ramps and every correction point.
    std::vector<double> logF(n);
    for (std::size_t k = 0; k < n; ++k)
        logF[k] = Log2f(f[k]);
    std::vector<double> a(n, 0.0);
    constexpr double ramp = 1.0 / 3.0;
    const double lo = std::max(range.Low, 1.0), hi = std::max(range.High, lo);
    const double logLo = std::log2(lo), logHi = std::log2(hi);
    for (std::size_t k = 0; k < n; ++k) {
        const double x = logF[k];
        double d = 0.0;
        if (x < logLo)
            d = logLo - x;
        else if (x > logHi)
            d = x - logHi;
        a[k] = d >= ramp ? 0.0 : 0.5 * (1.0 + std::cos(std::numbers::pi * d / ramp));
    }
    for (const CorrectionPointParams& p : points) {
        const double keep = std::clamp(std::isfinite(p.Correction) ? p.Correction : 1.0, 0.0, 1.0);
        if (keep >= 1.0 || !(p.Frequency > 0.0) || !(p.Bandwidth > 0.0))
            continue;
        const double centre = std::log2(p.Frequency);
        for (std::size_t k = 1; k < n; ++k) {
            const double d = std::abs((f[k] >= 1.0 ? logF[k] : std::log2(f[k])) - centre);
            if (d >= p.Bandwidth)
                continue;
            const double w = 0.5 * (1.0 + std::cos(std::numbers::pi * d / p.Bandwidth));
            a[k] *= 1.0 - (1.0 - keep) * w;
        }
    }
    for (double& v : a)
        v = std::clamp(v, 0.0, 1.0);
    return a;
}

} // namespace aeq

// Fine-grid boost check of a correction and the bands' last guard.
#include "correction/engine/BoostLimit.h"

#include "correction/engine/Curves.h"
#include "correction/engine/Target.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace aeq {

const std::vector<double>& BoostCheckFrequencies()
{
    static const std::vector<double> grid = [] {
        std::vector<double> f;
        // Every fourth design bin (11.7 Hz), from 0 Hz to the top of the axis: a loudspeaker's
        // excursion is largest below 20 Hz. The taps' own bins are checked besides (see
        // LargestBoostDb).
        const std::vector<double> design = FreqAxis(kDesignPoints);
        for (std::size_t k = 0; k < design.size(); k += 4)
            f.push_back(design[k]);
        f.push_back(design.back());
        for (double x = 20.0; x <= 20000.0; x *= std::exp2(1.0 / 192))
            f.push_back(x);
        std::sort(f.begin(), f.end());
        return f;
    }();
    return grid;
}

namespace {

// A check point: its frequency and the sin^2(w/2) a section's power needs there.
struct CheckPoint
{
    double f, phi;
};

CheckPoint At(double f)
{
    const double s = std::sin(std::numbers::pi * f / kIirSampleRate);
    return {f, s * s};
}

// The grid and, around each band, points 1/2048 octave apart over +-1/64 octave: a band of the
// highest Q is 1/100 octave wide, and its peak falls between the grid's points.
std::vector<CheckPoint> CheckPoints(const std::vector<IirBand>& bands)
{
    static const std::vector<CheckPoint> grid = [] {
        std::vector<CheckPoint> p;
        for (double f : BoostCheckFrequencies())
            p.push_back(At(f));
        return p;
    }();
    std::vector<CheckPoint> p = grid;
    for (const IirBand& b : bands)
        for (int i = -32; i <= 32; ++i)
            p.push_back(At(std::clamp(b.FrequencyHz * std::exp2(i / 2048.0), 20.0, 20000.0)));
    return p;
}

// Every bin of a spectrum on a uniform 0..24000 Hz axis.
std::vector<CheckPoint> BinPoints(std::size_t bins)
{
    std::vector<CheckPoint> p(bins);
    for (std::size_t k = 0; k < bins; ++k)
        p[k] =
            At(kNyquist * static_cast<double>(k) / static_cast<double>(std::max<std::size_t>(bins - 1, 1)));
    return p;
}

// A section's power at a check point in its sin^2(w/2) form (no complex division, no arctangent:
// only the magnitude is checked). The cosine form, b0^2 + b1^2 + b2^2 + 2 (b0 b1 + b1 b2) cos w +
// 2 b0 b2 cos 2w, cancels to below zero around a narrow bell low in the bass: a -0.5 dB bell of
// the highest Q at 20 Hz read as +2843 dB.
struct PowerTerms
{
    PowerPoly num, den;
    explicit PowerTerms(const SectionCoefficients& s) : num(s.b0, s.b1, s.b2), den(1.0, -s.a1, -s.a2) {}
    // |H|^2 at a check point.
    double Power(const CheckPoint& p) const
    {
        return std::max(num.at(p.phi), 1e-300) / std::max(den.at(p.phi), 1e-300);
    }
};

constexpr double kRoundingDb = 1e-6;
// A band whose own cut at a point is less than this is not what breaks the cut bound there.
constexpr double kLeastCutDb = 0.1;

// One band's own level at a check point.
double BandDbAt(const IirBand& band, const CheckPoint& p)
{
    double db = 0.0;
    for (const SectionCoefficients& s : BandSections({band}))
        db += 10.0 * std::log10(PowerTerms(s).Power(p));
    return db;
}

// The band whose own level at a point, times sign, is largest and over `least` (bands.size(): none).
std::size_t BandDoingMost(const std::vector<IirBand>& bands, const CheckPoint& p, double sign, double least)
{
    std::size_t top = bands.size();
    double most = least;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (bands[b].GainCode == 30)
            continue;
        const double v = sign * BandDbAt(bands[b], p);
        if (v > most) {
            most = v;
            top = b;
        }
    }
    return top;
}

// The bands' level at the check points: one logarithm of their sections' product per point, not
// one per band; then the taps' level added. The bands' levels are read from *known when given,
// and the taps' level at their bins from *firDb.
std::vector<double> OnPoints(const std::vector<cplx>& firDesign, const std::vector<IirBand>& bands,
                             const std::vector<CheckPoint>& points,
                             const std::vector<double>* known = nullptr,
                             const std::vector<double>* firDb = nullptr)
{
    std::vector<PowerTerms> terms;
    if (!known)
        for (const SectionCoefficients& s : BandSections(bands))
            terms.emplace_back(s);
    std::vector<double> db = known ? *known : std::vector<double>(points.size(), 0.0);
    if (!terms.empty())
        for (std::size_t i = 0; i < points.size(); ++i) {
            const CheckPoint& p = points[i];
            double ratio = 1.0;
            for (const PowerTerms& t : terms)
                ratio *= t.Power(p);
            db[i] = 10.0 * std::log10(std::max(ratio, 1e-300));
        }
    if (!firDesign.empty()) {
        const std::size_t n = firDesign.size();
        std::vector<double> worked;
        if (!firDb || firDb->size() != n) {
            // The taps' level only at the bins the points fall between.
            worked.assign(n, std::numeric_limits<double>::quiet_NaN());
            for (const CheckPoint& p : points) {
                // The two bins AtFrequency reads.
                const double pos =
                    std::clamp(p.f / kNyquist * static_cast<double>(n - 1), 0.0, static_cast<double>(n - 1));
                const std::size_t k = std::min(static_cast<std::size_t>(pos), n > 1 ? n - 2 : 0);
                for (std::size_t j = k; j <= std::min(k + 1, n - 1); ++j)
                    if (std::isnan(worked[j]))
                        worked[j] = BinLevelDb(firDesign[j]);
            }
            firDb = &worked;
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            db[i] += AtFrequency(*firDb, points[i].f);
    }
    return db;
}

} // namespace

double LargestBoostDb(const std::vector<cplx>& firDesign, const std::vector<IirBand>& bands,
                      const BandsCheckLevels* levels, const std::vector<double>* bandsOnBinsDb,
                      const std::vector<double>* firDesignDb)
{
    const std::vector<CheckPoint> points = CheckPoints(bands);
    const bool known = levels && levels->db.size() == points.size() && levels->bands == bands;
    if (firDesignDb && firDesignDb->size() != firDesign.size())
        firDesignDb = nullptr;
    const std::vector<double> db =
        OnPoints(firDesign, bands, points, known ? &levels->db : nullptr, firDesignDb);
    double largest = db.empty() ? 0.0 : *std::max_element(db.begin(), db.end());
    // The taps' ripple peaks between the grid's points when they are long: every bin of their
    // spectrum too, with the bands' level worked out there.
    if (!firDesign.empty()) {
        if (bandsOnBinsDb && bandsOnBinsDb->size() == firDesign.size()) {
            for (std::size_t k = 0; k < firDesign.size(); ++k)
                largest = std::max(largest, (firDesignDb ? (*firDesignDb)[k] : BinLevelDb(firDesign[k])) +
                                                (*bandsOnBinsDb)[k]);
        } else {
            const std::vector<double> onBins =
                OnPoints(firDesign, bands, BinPoints(firDesign.size()), nullptr, firDesignDb);
            largest = std::max(largest, *std::max_element(onBins.begin(), onBins.end()));
        }
    }
    return largest;
}

void KeepBandsWithin(std::vector<IirBand>& bands, double maxBoostDb, const std::vector<double>& floorDb,
                     BandsCheckLevels* levels)
{
    if (levels)
        *levels = {};
    if (bands.empty())
        return;
    const std::vector<CheckPoint> points = CheckPoints(bands);
    std::vector<double> floor(points.size(), -1e300);
    // The floor holds where the correction is judged; the limit everywhere.
    if (!floorDb.empty())
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].f >= 20.0 && points[i].f <= 20000.0)
                floor[i] = AtFrequency(floorDb, points[i].f);
    // The sum takes one logarithm per point; a band's own share is read only where the sum breaks
    // a limit (usually nowhere).
    std::vector<double> sum = OnPoints({}, bands, points);
    for (int guard = 0; guard < 60 * 50; ++guard) {
        // The worst point: the most over the limit, or else the most under the floor.
        // A rounding's millionth of a dB is no boost: at 0 Hz every bell is at 0 dB, and a limit
        // of 0 dB there set the guard walking a code out of its range.
        double worstOver = kRoundingDb, worstUnder = kRoundingDb;
        std::size_t over = points.size(), under = points.size();
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (sum[i] - maxBoostDb > worstOver) {
                worstOver = sum[i] - maxBoostDb;
                over = i;
            }
            if (floor[i] - sum[i] > worstUnder) {
                worstUnder = floor[i] - sum[i];
                under = i;
            }
        }
        const bool lower = over < points.size();
        const std::size_t at = lower ? over : under;
        if (at >= points.size())
            break;
        // The band that does most of it there takes one gain code back towards 0 dB.
        const std::size_t top = BandDoingMost(bands, points[at], lower ? 1.0 : -1.0, kRoundingDb);
        if (top == bands.size())
            break;
        bands[top].GainCode += bands[top].GainCode > 30 ? -1 : 1;
        bands[top] = Widened(bands[top]); // a boost lowered keeps its width
        sum = OnPoints({}, bands, points);
    }
    const std::size_t before = bands.size();
    bands.erase(std::remove_if(bands.begin(), bands.end(), [](const IirBand& b) { return b.GainCode == 30; }),
                bands.end());
    // A dropped band takes its points out of the check grid: the levels then no longer match it.
    if (levels && bands.size() == before) {
        levels->bands = bands;
        levels->db = std::move(sum);
    }
}

CutBoundCheck RaiseBandsToCutBound(std::vector<IirBand>& bands, const std::vector<double>& bandsDb,
                                   const std::vector<double>& tapsDb, const std::vector<double>& boundDb)
{
    CutBoundCheck r;
    if (boundDb.size() < 2 || tapsDb.size() < 2 || bandsDb.size() != tapsDb.size())
        return r;
    // The check points, each with the taps' level and the bound there.
    const double binHz = kNyquist / static_cast<double>(boundDb.size() - 1);
    const double stepHz = kNyquist / static_cast<double>(tapsDb.size() - 1);
    double exactTo = 0.0;
    for (const IirBand& b : bands)
        exactTo = std::max(exactTo, 2.0 * b.FrequencyHz);
    std::vector<CheckPoint> points;
    std::vector<double> taps, bound, known;
    const auto firstBin = static_cast<std::size_t>(std::ceil(20.0 / binHz));
    for (std::size_t j = firstBin; j < boundDb.size(); ++j) {
        const double f = binHz * static_cast<double>(j);
        if (f > std::min(exactTo, 20000.0))
            break;
        points.push_back(At(f));
        taps.push_back(AtFrequency(tapsDb, f));
        bound.push_back(boundDb[j]);
    }
    const auto exact = static_cast<std::ptrdiff_t>(points.size());
    for (std::size_t k = static_cast<std::size_t>(std::ceil(std::max(exactTo, 20.0) / stepHz));
         k < tapsDb.size(); ++k) {
        const double f = stepHz * static_cast<double>(k);
        if (f > 20000.0)
            break;
        if (!points.empty() && f <= points.back().f)
            continue;
        const double lo = std::max(f - 0.5 * stepHz, 20.0), hi = std::min(f + 0.5 * stepHz, 20000.0);
        double least = 1e300;
        for (auto j = static_cast<std::size_t>(std::ceil(lo / binHz));
             j < boundDb.size() && binHz * static_cast<double>(j) <= hi; ++j)
            least = std::min(least, boundDb[j]);
        if (least > 1e299)
            least = AtFrequency(boundDb, f);
        points.push_back(At(f));
        taps.push_back(tapsDb[k]);
        bound.push_back(least);
        known.push_back(bandsDb[k]);
    }
    // The bands' level is worked out at the bins and read at the design points, until a band moves.
    std::vector<double> sum = OnPoints({}, bands, {points.begin(), points.begin() + exact});
    sum.insert(sum.end(), known.begin(), known.end());
    // Points where the taps alone go under: no band's code is moved for them.
    std::vector<char> tapsOwn(points.size(), 0);
    bool moved = false;
    for (int guard = 0; guard < 60 * 50; ++guard) {
        double worst = kRoundingDb;
        std::size_t at = points.size();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (!tapsOwn[i] && bound[i] - taps[i] - sum[i] > worst) {
                worst = bound[i] - taps[i] - sum[i];
                at = i;
            }
        if (at == points.size())
            break;
        // The band that cuts most there, if any cuts by a fifth of a code's step or more (a far
        // band's skirt is not what cuts).
        const std::size_t top = BandDoingMost(bands, points[at], -1.0, kLeastCutDb);
        if (top == bands.size()) {
            tapsOwn[at] = 1;
            if (worst > r.underDb) {
                r.underDb = worst;
                r.atHz = points[at].f;
            }
            continue;
        }
        bands[top].GainCode += bands[top].GainCode > 30 ? -1 : 1;
        moved = true;
        sum = OnPoints({}, bands, points);
    }
    if (moved)
        bands.erase(
            std::remove_if(bands.begin(), bands.end(), [](const IirBand& b) { return b.GainCode == 30; }),
            bands.end());
    return r;
}

} // namespace aeq

// Bell band fit to a wanted correction curve: greedy lobe picking, Levenberg-Marquardt refinement
// and a search on the amplifier's own codes.
#include "correction/engine/IirFit.h"

#include "core/Conversions.h"
#include "core/StepTables.h"
#include "dsp/PeakShelf.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

namespace aeq {

namespace {

constexpr double kBellRate = 96000.0;
constexpr double kGridStepOct = 1.0 / 24.0;
constexpr double kLowestHz = 20.0, kHighestHz = 20000.0;
constexpr double kQLo = 0.4, kQHi = 128.0;
constexpr double kStopRmsDb = 0.25;
constexpr size_t kJointBands = 16; // the greedy stage moves all bands together up to this count
// The last joint fit of all bands stops here: later steps move the room sets' means by under
// 0.01 dB, and a fit that keeps gaining a hundredth of a percent a step ran to 40 (2 ms of a
// change).
constexpr int kFinalSteps = 20;
// A boost may fill a dip only as far as the dip is wide: the wanted curve is opened over this
// width and may rise no more than kNullAllowanceDb above the opening.
constexpr double kNullWidthOct = 0.5;
constexpr double kNullAllowanceDb = 3.0; // unless the request names its own
// The last joint fit and the code search keep to the floor a caller's guard holds the bands to: a
// sum below it counts this many times as error. Left to the guard, a band was lifted a code at a
// time at the worst point, far from what it was fitted for (a broad cut over a hump beside a null).
// Thirty or a hundred times gained more on average but lost in some cases (bells alone, synthetic
// room B and bass-heavy room); ten times gained in every case.
constexpr double kFloorWeight = 10.0;

// The fit grid, with sin^2(w/2) per point so that a section's power response needs no trig.
struct Grid
{
    std::vector<double> f, sigma, want, weight;
    // The roots of the weight and of the weight with kFloorWeight, as the refinement scales by them.
    std::vector<double> rootWeight, rootFloorWeight;
    // The lowest level the bands' sum may take; empty: none.
    std::vector<double> floor;
    size_t size() const { return f.size(); }
};

// How far a sum of bands lies below the floor at point i (negative; 0 on or above it).
double BelowFloor(const Grid& grid, size_t i, double sum)
{
    return grid.floor.empty() ? 0.0 : std::min(0.0, sum - grid.floor[i]);
}

struct Box
{
    double lnFLo, lnFHi, gLo, gHi;
};

// Continuous band: ln f, gain dB, ln Q (the nominal Q the bell design takes).
struct Band
{
    double p[3];
};

// A bell as the power ratio of its section, designed by the amplifier's own formula.
struct BellPower
{
    PowerPoly num, den;
    BellPower(double f, double g, double q) : BellPower(DesignPeakingBiquad(f, q, g)) {}
    explicit BellPower(const SectionCoefficients& s) : num(s.b0, s.b1, s.b2), den(1.0, -s.a1, -s.a2) {}
};

constexpr double kDbPerNeper = 10.0 / 2.302585092994046; // 10 log10(x) = kDbPerNeper ln(x)

void BellDb(const Grid& grid, double f, double g, double q, double* out)
{
    const BellPower b(f, g, q);
    for (size_t i = 0; i < grid.size(); ++i)
        out[i] = kDbPerNeper * std::log(b.num.at(grid.sigma[i]) / b.den.at(grid.sigma[i]));
}

BellPower PowerOf(const Band& b)
{
    return BellPower(std::exp(b.p[0]), b.p[1], std::exp(b.p[2]));
}

void BandDb(const Grid& grid, const Band& b, double* out)
{
    BellDb(grid, std::exp(b.p[0]), b.p[1], std::exp(b.p[2]), out);
}

// The target is the wanted curve less the bands that stay where they are and the model the sum of
// the rest, so the sum of all bands, which the floor holds, is model + want - target.
double WeightedError(const Grid& grid, const std::vector<double>& target, const std::vector<double>& model)
{
    double e = 0.0;
    for (size_t i = 0; i < grid.size(); ++i) {
        const double r = target[i] - model[i];
        const double x = BelowFloor(grid, i, model[i] + grid.want[i] - target[i]);
        e += grid.weight[i] * r * r + kFloorWeight * x * x;
    }
    return e;
}

void Clamp(Band& b, const Box& box)
{
    b.p[0] = std::clamp(b.p[0], box.lnFLo, box.lnFHi);
    b.p[1] = std::clamp(b.p[1], box.gLo, box.gHi);
    b.p[2] = std::clamp(b.p[2], std::log(kQLo), std::log(kQHi));
}

// Four running sums: the additions of one sum wait on each other, four of them need not.
double Dot(const double* x, const double* y, size_t m)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    size_t i = 0;
    for (; i + 4 <= m; i += 4) {
        s0 += x[i] * y[i];
        s1 += x[i + 1] * y[i + 1];
        s2 += x[i + 2] * y[i + 2];
        s3 += x[i + 3] * y[i + 3];
    }
    for (; i < m; ++i)
        s0 += x[i] * y[i];
    return (s0 + s1) + (s2 + s3);
}

// Solves a x = y in place (a is n x n).
bool Solve(std::vector<double>& a, std::vector<double>& y, int n)
{
    for (int k = 0; k < n; ++k) {
        int piv = k;
        for (int r = k + 1; r < n; ++r)
            if (std::fabs(a[r * n + k]) > std::fabs(a[piv * n + k]))
                piv = r;
        if (std::fabs(a[piv * n + k]) < 1e-300)
            return false;
        if (piv != k) {
            for (int c = 0; c < n; ++c)
                std::swap(a[k * n + c], a[piv * n + c]);
            std::swap(y[k], y[piv]);
        }
        for (int r = k + 1; r < n; ++r) {
            const double m = a[r * n + k] / a[k * n + k];
            if (m == 0.0)
                continue;
            for (int c = k; c < n; ++c)
                a[r * n + c] -= m * a[k * n + c];
            y[r] -= m * y[k];
        }
    }
    for (int k = n - 1; k >= 0; --k) {
        double s = y[k];
        for (int c = k + 1; c < n; ++c)
            s -= a[k * n + c] * y[c];
        y[k] = s / a[k * n + k];
    }
    return true;
}

// Levenberg-Marquardt on every band at once against target, with the parameters kept in the
// box (a step that leaves it is cut back onto it). The Jacobian needs no extra logarithms: the
// parameters move the section's power terms (differenced through the design), and the dB change
// per point follows from the powers already at hand. Returns the weighted squared error; *sum, when
// given, receives the bands' summed curve, each band's BandDb added in order (the same values).
// *curves, when given, holds each band's BandDb one band after another: taken as they are where
// they come with the bands (nb * m values), worked out otherwise, and handed back for the bands
// refined.
double RefineBands(const Grid& grid, const std::vector<double>& target, std::vector<Band>& bands,
                   const Box& box, int maxIter, double settled = 1e-6, std::vector<double>* sum = nullptr,
                   std::vector<double>* curves = nullptr)
{
    const size_t m = grid.size();
    const int nb = static_cast<int>(bands.size());
    const int n = 3 * nb;
    const bool given = curves && curves->size() == nb * m;
    std::vector<double> own(given ? 0 : nb * m), nextOwn(nb * m), model(m, 0.0), trial(m), jac(n * m);
    if (given)
        own.swap(*curves);
    std::vector<double> a(n * n), y(n), aa(n * n), yy(n), rootW(m), invNum(nb * m), invDen(nb * m);
    std::vector<BellPower> power, nextPower;
    for (int k = 0; k < nb; ++k) {
        power.push_back(PowerOf(bands[k]));
        for (size_t i = 0; i < m; ++i) {
            if (!given)
                own[k * m + i] =
                    kDbPerNeper * std::log(power[k].num.at(grid.sigma[i]) / power[k].den.at(grid.sigma[i]));
            model[i] += own[k * m + i];
        }
    }
    double err = WeightedError(grid, target, model);
    double lambda = 1e-3;
    const double steps[3] = {1e-6, 1e-5, 1e-6};
    std::vector<Band> next(bands);
    bool settledDown = false;
    for (int it = 0; it < maxIter && err > 0.0 && !settledDown; ++it) {
        // Columns of the Jacobian scaled by the root of the weight, so the normal equations are
        // plain dot products. A point below the floor weighs the floor's weight more, and its
        // residual is both pulls together over that root.
        for (size_t i = 0; i < m; ++i) {
            const double x = BelowFloor(grid, i, model[i] + grid.want[i] - target[i]);
            if (x == 0.0) {
                rootW[i] = grid.rootWeight[i];
                trial[i] = rootW[i] * (target[i] - model[i]);
            } else {
                rootW[i] = grid.rootFloorWeight[i];
                trial[i] = (grid.weight[i] * (target[i] - model[i]) - kFloorWeight * x) / rootW[i];
            }
        }
        for (int k = 0; k < nb; ++k) {
            for (size_t i = 0; i < m; ++i) {
                invNum[k * m + i] = rootW[i] / power[k].num.at(grid.sigma[i]);
                invDen[k * m + i] = rootW[i] / power[k].den.at(grid.sigma[i]);
            }
            for (int j = 0; j < 3; ++j) {
                Band b = bands[k];
                // Step inward at the box's upper edge so that the design stays inside it.
                double h = steps[j];
                const double hi = j == 0 ? box.lnFHi : j == 1 ? box.gHi : std::log(kQHi);
                if (b.p[j] + h > hi)
                    h = -h;
                b.p[j] += h;
                const BellPower moved = PowerOf(b);
                const PowerPoly dn = moved.num.slope(power[k].num, h), dd = moved.den.slope(power[k].den, h);
                double* col = &jac[(3 * k + j) * m];
                const double* in = &invNum[k * m];
                const double* id = &invDen[k * m];
                for (size_t i = 0; i < m; ++i) {
                    const double sg = grid.sigma[i];
                    col[i] = kDbPerNeper * (dn.at(sg) * in[i] - dd.at(sg) * id[i]);
                }
            }
        }
        for (int r = 0; r < n; ++r) {
            const double* cr = &jac[r * m];
            for (int c = r; c < n; ++c)
                a[r * n + c] = a[c * n + r] = Dot(cr, &jac[c * m], m);
            y[r] = Dot(cr, trial.data(), m);
        }
        // A parameter on the box's edge whose step points out of the box stays where it is;
        // otherwise the cut-back steps crawl.
        for (int r = 0; r < n; ++r) {
            const double v = bands[r / 3].p[r % 3];
            const double lo = r % 3 == 0 ? box.lnFLo : r % 3 == 1 ? box.gLo : std::log(kQLo);
            const double hi = r % 3 == 0 ? box.lnFHi : r % 3 == 1 ? box.gHi : std::log(kQHi);
            if ((v <= lo && y[r] < 0.0) || (v >= hi && y[r] > 0.0)) {
                for (int c = 0; c < n; ++c)
                    a[r * n + c] = a[c * n + r] = 0.0;
                a[r * n + r] = 1.0;
                y[r] = 0.0;
            }
        }
        bool improved = false;
        for (int tries = 0; tries < 8 && !improved; ++tries) {
            aa = a;
            yy = y;
            for (int r = 0; r < n; ++r)
                aa[r * n + r] += lambda * a[r * n + r] + 1e-12;
            if (!Solve(aa, yy, n)) {
                lambda *= 10.0;
                continue;
            }
            nextPower.clear();
            std::fill(trial.begin(), trial.end(), 0.0);
            for (int k = 0; k < nb; ++k) {
                next[k] = bands[k];
                for (int j = 0; j < 3; ++j)
                    next[k].p[j] += yy[3 * k + j];
                Clamp(next[k], box);
                nextPower.push_back(PowerOf(next[k]));
                const BellPower& pw = nextPower.back();
                for (size_t i = 0; i < m; ++i) {
                    nextOwn[k * m + i] =
                        kDbPerNeper * std::log(pw.num.at(grid.sigma[i]) / pw.den.at(grid.sigma[i]));
                    trial[i] += nextOwn[k * m + i];
                }
            }
            const double e = WeightedError(grid, target, trial);
            if (e < err) {
                const double gain = (err - e) / err;
                bands.swap(next);
                power.swap(nextPower);
                own.swap(nextOwn);
                model.swap(trial);
                err = e;
                lambda = std::max(lambda / 3.0, 1e-9);
                improved = true;
                settledDown = gain < settled;
            } else {
                lambda *= 4.0;
            }
        }
        if (!improved)
            break;
    }
    if (sum)
        *sum = model;
    if (curves)
        curves->swap(own);
    return err;
}

// Each grid point takes the mean of the request's (linearly interpolated) curve over its cell,
// sampled symmetrically in log frequency so that no frequency shifts, and densely enough to see
// every request point in the cell. The floor is read at the point itself: between the points the
// guard after the fit holds it (the highest floor of each cell, or one 0.1 dB higher, held the bands
// off cuts the guard allows).
bool BuildGrid(const IirFitRequest& rq, Grid& grid)
{
    const auto& fr = rq.FreqHz;
    const double lo = std::max(kLowestHz, fr.front()), hi = std::min(kHighestHz, fr.back());
    if (!(hi > lo))
        return false;
    const int count = static_cast<int>(std::floor(std::log2(hi / lo) / kGridStepOct + 1e-9)) + 1;
    if (count < 2)
        return false;
    const double halfCell = std::exp2(kGridStepOct / 2.0);
    // The sample frequencies only rise, so the interval is found by walking on.
    size_t i1 = 1;
    auto at = [&](double f, double& want, double& weight) {
        while (i1 + 1 < fr.size() && fr[i1] < f)
            ++i1;
        const size_t i0 = i1 - 1;
        const double t = std::clamp((f - fr[i0]) / (fr[i1] - fr[i0]), 0.0, 1.0);
        want = rq.DesiredDb[i0] + t * (rq.DesiredDb[i1] - rq.DesiredDb[i0]);
        weight = std::max(0.0, rq.Weight[i0] + t * (rq.Weight[i1] - rq.Weight[i0]));
    };
    for (int k = 0; k < count; ++k) {
        const double f = lo * std::exp2(k * kGridStepOct);
        const double cellLo = std::max(fr.front(), f / halfCell), cellHi = std::min(fr.back(), f * halfCell);
        const long inside =
            std::lower_bound(fr.begin(), fr.end(), cellHi) - std::lower_bound(fr.begin(), fr.end(), cellLo);
        const int samples = static_cast<int>(std::clamp(2 * inside, 1L, 256L));
        double sumW = 0.0, sumWant = 0.0, sumWW = 0.0;
        for (int s = 0; s < samples; ++s) {
            const double x = samples == 1 ? f : f * std::exp2(kGridStepOct * ((s + 0.5) / samples - 0.5));
            double want = 0.0, w = 0.0;
            at(x, want, w);
            sumW += w;
            sumWant += want;
            sumWW += w * want;
        }
        const double sn = std::sin(M_PI * f / kBellRate);
        grid.f.push_back(f);
        grid.sigma.push_back(sn * sn);
        grid.want.push_back(sumW > 0.0 ? sumWW / sumW : sumWant / samples);
        grid.weight.push_back(sumW / samples);
        grid.rootWeight.push_back(std::sqrt(grid.weight.back()));
        grid.rootFloorWeight.push_back(std::sqrt(grid.weight.back() + kFloorWeight));
        if (!rq.FloorDb.empty()) {
            const size_t j =
                std::clamp<size_t>(std::lower_bound(fr.begin(), fr.end(), f) - fr.begin(), 1, fr.size() - 1);
            const double t = std::clamp((f - fr[j - 1]) / (fr[j] - fr[j - 1]), 0.0, 1.0);
            grid.floor.push_back(rq.FloorDb[j - 1] + t * (rq.FloorDb[j] - rq.FloorDb[j - 1]));
        }
    }
    return true;
}

// A narrow deep dip in the response (a null) cannot be filled by boosting: the boost only
// costs headroom and sounds wrong off the seat. The wanted boost is therefore limited to a
// little above the curve's morphological opening, which removes peaks narrower than
// kNullWidthOct while leaving broad lifts and every cut alone.
void CapNarrowBoosts(Grid& grid, double maxBoost, double allowance)
{
    const int n = static_cast<int>(grid.size());
    const int half = std::max(1, static_cast<int>(std::lround(kNullWidthOct / kGridStepOct / 2.0)));
    std::vector<double> eroded(n), opened(n);
    for (int i = 0; i < n; ++i) {
        double v = std::numeric_limits<double>::infinity();
        for (int j = std::max(0, i - half); j <= std::min(n - 1, i + half); ++j)
            v = std::min(v, grid.want[j]);
        eroded[i] = v;
    }
    for (int i = 0; i < n; ++i) {
        double v = -std::numeric_limits<double>::infinity();
        for (int j = std::max(0, i - half); j <= std::min(n - 1, i + half); ++j)
            v = std::max(v, eroded[j]);
        opened[i] = v;
    }
    for (int i = 0; i < n; ++i)
        grid.want[i] = std::min({grid.want[i], std::max(0.0, opened[i]) + allowance, maxBoost});
}

// The starting band for the lobe of the residual with the largest weighted area (the grid is
// uniform in log frequency, so the sum is the area). False when no lobe can be fitted.
bool PickLobe(const Grid& grid, const std::vector<double>& res, const Box& box, Band& band)
{
    const size_t m = grid.size();
    double bestArea = 0.0;
    size_t bestPeak = 0, bestLo = 0, bestHi = 0;
    for (size_t s = 0; s < m;) {
        const bool up = res[s] > 0.0;
        size_t e = s;
        double area = 0.0;
        size_t peak = s;
        while (e < m && (res[e] > 0.0) == up) {
            area += grid.weight[e] * std::fabs(res[e]);
            if (std::fabs(res[e]) > std::fabs(res[peak]))
                peak = e;
            ++e;
        }
        // A lobe peaking above the highest centre would pull its band onto that edge, where it
        // fits neither the lobe nor anything else.
        const bool allowed =
            (up ? box.gHi > 0.0 : box.gLo < 0.0) && std::log(grid.f[peak]) <= box.lnFHi + 1e-9;
        if (allowed && area > bestArea) {
            bestArea = area;
            bestPeak = peak;
            bestLo = s;
            bestHi = e - 1;
        }
        s = e;
    }
    if (bestArea <= 0.0)
        return false;
    const double g = std::clamp(res[bestPeak], box.gLo, box.gHi);
    const double halfLevel = std::fabs(res[bestPeak]) / 2.0;
    size_t l = bestPeak, r = bestPeak;
    while (l > bestLo && std::fabs(res[l - 1]) > halfLevel)
        --l;
    while (r < bestHi && std::fabs(res[r + 1]) > halfLevel)
        ++r;
    const double f = grid.f[bestPeak];
    const double width = std::max(
        grid.f[r] * std::exp2(kGridStepOct / 2.0) - grid.f[l] * std::exp2(-kGridStepOct / 2.0), 1e-9);
    // The design scales Q by a factor over the gain; start from the nominal Q that gives the
    // lobe's width.
    const double factor = PeakingQCorrection(1.0, std::fabs(g));
    band.p[0] = std::log(f);
    band.p[1] = g;
    band.p[2] = std::log(std::clamp(f / width / factor, kQLo, kQHi));
    Clamp(band, box);
    return true;
}

struct Coded
{
    int f, code, qi;
};

int NearestQIndex(double q)
{
    const auto& steps = StepTables::PeqBellQSteps;
    int best = 0;
    double bestD = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < steps.size(); ++i) {
        const double d = std::fabs(std::log(steps[i] / q));
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void CodedDb(const Grid& grid, const Coded& c, double* out)
{
    BellDb(grid, c.f, ModCommon::PeqGainCodeDb(c.code), StepTables::PeqBellQSteps[c.qi], out);
}

// The grid the sum's boost is checked on, 1/96 octave from 20 Hz to 20 kHz.
const Grid& FineGrid()
{
    static const Grid fine = [] {
        Grid g;
        for (double f = kLowestHz; f <= kHighestHz; f *= std::exp2(1.0 / 96.0)) {
            const double sn = std::sin(M_PI * f / kBellRate);
            g.f.push_back(f);
            g.sigma.push_back(sn * sn);
        }
        return g;
    }();
    return fine;
}

} // namespace

// The bands placed and refined on the grid, quantised to the nearest codes (none: no bands), their
// curves and sum on the grid, and the curves of every code the search has tried.
struct PlacedIirBands
{
    Grid grid;
    Box box{};
    int codeLo = 30, codeHi = 30;
    double maxBoost = 0.0;
    std::vector<Coded> coded;
    std::vector<std::vector<double>> curves;
    std::vector<double> sum;
    std::unordered_map<std::uint64_t, std::vector<double>> tried;
};

std::pair<int, int> GainCodeRange(const IirFitRequest& rq)
{
    const double maxBoost = std::max(0.0, rq.MaxBoostDb);
    return {static_cast<int>(std::clamp(std::ceil((rq.MinGainDb + 15.0) * 2.0 - 1e-9), 0.0, 30.0)),
            static_cast<int>(
                std::clamp(std::floor((std::min(rq.MaxGainDb, maxBoost) + 15.0) * 2.0 + 1e-9), 30.0, 60.0))};
}

std::shared_ptr<PlacedIirBands> PlaceIirBands(const IirFitRequest& rq)
{
    auto placed = std::make_shared<PlacedIirBands>();
    const size_t n = rq.FreqHz.size();
    if (n < 2 || rq.DesiredDb.size() != n || rq.Weight.size() != n || rq.FilterCount < 1 ||
        !std::isfinite(rq.MaxGainDb) || !std::isfinite(rq.MinGainDb) || !std::isfinite(rq.MaxBoostDb))
        return placed;
    if (!rq.FloorDb.empty() && rq.FloorDb.size() != n)
        return placed;
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(rq.FreqHz[i]) || !std::isfinite(rq.DesiredDb[i]) || !std::isfinite(rq.Weight[i]) ||
            (i > 0 && !(rq.FreqHz[i] > rq.FreqHz[i - 1])) ||
            (!rq.FloorDb.empty() && !std::isfinite(rq.FloorDb[i])))
            return placed;

    const double maxBoost = std::max(0.0, rq.MaxBoostDb);
    const auto [codeLo, codeHi] = GainCodeRange(rq);

    Grid& grid = placed->grid;
    if (!BuildGrid(rq, grid))
        return placed;
    const size_t m = grid.size();
    CapNarrowBoosts(grid, maxBoost,
                    std::isfinite(rq.NullAllowanceDb) ? std::max(0.0, rq.NullAllowanceDb) : kNullAllowanceDb);
    double totalWeight = 0.0;
    for (double w : grid.weight)
        totalWeight += w;
    if (!(totalWeight > 0.0))
        return placed;

    const double topHz = std::clamp(std::isnan(rq.MaxCentreHz) ? grid.f.back() : rq.MaxCentreHz,
                                    grid.f.front(), grid.f.back());
    placed->box = Box{std::log(grid.f.front()), std::log(topHz), ModCommon::PeqGainCodeDb(codeLo),
                      ModCommon::PeqGainCodeDb(codeHi)};
    const Box& box = placed->box;
    const double stopErr = kStopRmsDb * kStopRmsDb * totalWeight;

    // Greedy: one band per lobe of what is left, each refined alone, then a few joint steps so
    // that later lobes are measured against a settled sum. It places the bands by the wanted curve
    // alone: held to the floor, a lobe whose band the floor kept short left a lobe beside it that
    // took another band (the deep bass took two or three more), and the troughs above 200 Hz went
    // without.
    std::vector<double> floor;
    floor.swap(grid.floor);
    std::vector<Band> bands;
    std::vector<double>& sum = placed->sum;
    sum.assign(m, 0.0);
    std::vector<double> res(m), own(m);
    std::vector<double> bandCurves; // each band's own curve, one after another, while they are known
    while (static_cast<int>(bands.size()) < rq.FilterCount) {
        for (size_t i = 0; i < m; ++i)
            res[i] = grid.want[i] - sum[i];
        const double before = WeightedError(grid, res, std::vector<double>(m, 0.0));
        if (before < stopErr)
            break;
        Band b;
        if (!PickLobe(grid, res, box, b))
            break;
        std::vector<Band> one{b};
        std::vector<double> oneCurve, oneOwn;
        const double after = RefineBands(grid, res, one, box, 30, 1e-3, &oneCurve, &oneOwn);
        if (!(after < before * 0.995))
            break;
        bands.push_back(one[0]);
        // The refinement hands back the bands' summed curve and each band's own; past kJointBands
        // only some bands move, and the sum is made again below.
        bool summed = true;
        if (bands.size() == 1) {
            sum = std::move(oneCurve);
            bandCurves = std::move(oneOwn);
        } else if (bands.size() <= kJointBands) {
            bandCurves.insert(bandCurves.end(), oneOwn.begin(), oneOwn.end());
            RefineBands(grid, grid.want, bands, box, 2, 1e-3, &sum, &bandCurves);
        } else {
            summed = false;
            bandCurves.clear();
            // Past a channel's worth of bands a joint step grows with the cube of the count:
            // only the new band's neighbours within an octave move, against the rest.
            std::vector<size_t> near;
            std::vector<Band> local;
            std::vector<double> target = grid.want;
            for (size_t k = 0; k < bands.size(); ++k) {
                if (std::fabs(bands[k].p[0] - bands.back().p[0]) < std::log(2.0)) {
                    near.push_back(k);
                    local.push_back(bands[k]);
                    continue;
                }
                BandDb(grid, bands[k], own.data());
                for (size_t i = 0; i < m; ++i)
                    target[i] -= own[i];
            }
            RefineBands(grid, target, local, box, 4, 1e-3);
            for (size_t j = 0; j < near.size(); ++j)
                bands[near[j]] = local[j];
        }
        if (!summed) {
            std::fill(sum.begin(), sum.end(), 0.0);
            for (const Band& k : bands) {
                BandDb(grid, k, own.data());
                for (size_t i = 0; i < m; ++i)
                    sum[i] += own[i];
            }
        }
    }
    if (bands.empty())
        return placed;
    grid.floor.swap(floor);
    RefineBands(grid, grid.want, bands, box, bands.size() <= kJointBands ? kFinalSteps : 8, 1e-4, nullptr,
                &bandCurves);

    // Quantise, then walk each code by one step while the error falls.
    std::vector<Coded>& coded = placed->coded;
    for (const Band& b : bands)
        coded.push_back({static_cast<int>(std::clamp(std::lround(std::exp(b.p[0])), 20L, 20000L)),
                         std::clamp(static_cast<int>(std::lround(2.0 * b.p[1])) + 30, codeLo, codeHi),
                         NearestQIndex(std::exp(b.p[2]))});
    const size_t nb = coded.size();
    placed->codeLo = codeLo;
    placed->codeHi = codeHi;
    placed->maxBoost = maxBoost;
    std::vector<std::vector<double>>& curves = placed->curves;
    curves.assign(nb, std::vector<double>(m));
    std::fill(sum.begin(), sum.end(), 0.0);
    for (size_t k = 0; k < nb; ++k) {
        CodedDb(grid, coded[k], curves[k].data());
        for (size_t i = 0; i < m; ++i)
            sum[i] += curves[k][i];
    }
    return placed;
}

std::vector<IirBand> CodeIirBands(PlacedIirBands& placed, const RingLimit& ring)
{
    if (placed.coded.empty())
        return {};
    const Grid& grid = placed.grid;
    const Box& box = placed.box;
    const size_t m = grid.size();
    const size_t nb = placed.coded.size();
    const int codeLo = placed.codeLo, codeHi = placed.codeHi;
    const double maxBoost = placed.maxBoost;
    std::vector<Coded> coded = placed.coded;
    std::vector<std::vector<double>> curves = placed.curves;
    std::vector<double> sum = placed.sum;
    // A boost too narrow for its height is made as wide as the rule asks at its height or at any
    // lower one, or kept as narrow and lowered to kNarrowBoostDb, whichever fits best.
    const int narrowCode = 30 + static_cast<int>(2.0 * kNarrowBoostDb);
    std::vector<double> option(m), trial(m);
    // The error with band k's curve replaced by cand; trial keeps the sum it was read from.
    const auto errorWith = [&](size_t k, const std::vector<double>& cand) {
        for (size_t i = 0; i < m; ++i)
            trial[i] = sum[i] - curves[k][i] + cand[i];
        return WeightedError(grid, grid.want, trial);
    };
    for (size_t k = 0; k < nb; ++k) {
        if (!UnsoundBand({coded[k].f, coded[k].code, coded[k].qi}, ring))
            continue;
        const Coded was = coded[k];
        double best = std::numeric_limits<double>::infinity();
        for (int code = was.code; code >= std::min(was.code, narrowCode); --code) {
            const IirBand w = Widened({was.f, code, was.qi}, ring);
            const Coded o{w.FrequencyHz, w.GainCode, w.QIndex};
            CodedDb(grid, o, option.data());
            const double e = errorWith(k, option);
            if (e < best) {
                best = e;
                coded[k] = o;
            }
        }
        for (size_t i = 0; i < m; ++i)
            sum[i] -= curves[k][i];
        CodedDb(grid, coded[k], curves[k].data());
        for (size_t i = 0; i < m; ++i)
            sum[i] += curves[k][i];
    }
    double err = WeightedError(grid, grid.want, sum);
    const int fLo = static_cast<int>(std::ceil(grid.f.front())),
              fHi = static_cast<int>(std::floor(std::exp(box.lnFHi) + 1e-9));
    // A band's neighbouring codes are tried again in every pass, but their curves change only when
    // the band itself moves: each curve is worked out once.
    auto& tried = placed.tried;
    const auto curveOf = [&](const Coded& c) -> const std::vector<double>& {
        const std::uint64_t key = (static_cast<std::uint64_t>(c.f) << 32) |
                                  (static_cast<std::uint64_t>(c.code) << 16) |
                                  static_cast<std::uint64_t>(c.qi);
        auto [it, added] = tried.try_emplace(key);
        if (added) {
            it->second.resize(m);
            CodedDb(grid, c, it->second.data());
        }
        return it->second;
    };
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        for (size_t k = 0; k < nb; ++k)
            for (int what = 0; what < 3; ++what)
                for (int step : {-1, 1}) {
                    Coded c = coded[k];
                    int& v = what == 0 ? c.f : what == 1 ? c.code : c.qi;
                    v += step;
                    if (c.f < std::max(20, fLo) || c.f > std::min(20000, fHi) || c.code < codeLo ||
                        c.code > codeHi || c.qi < 0 || c.qi > 100)
                        continue;
                    // A boost lowered keeps its width; a Q step that makes it narrow is none to try.
                    if (what == 1)
                        c.qi = Widened({c.f, c.code, c.qi}, ring).QIndex;
                    else if (UnsoundBand({c.f, c.code, c.qi}, ring))
                        continue;
                    const std::vector<double>& cand = curveOf(c);
                    const double e = errorWith(k, cand);
                    if (e < err) {
                        err = e;
                        coded[k] = c;
                        curves[k] = cand;
                        sum = trial;
                        moved = true;
                    }
                }
        if (!moved)
            break;
    }

    // Overlapping boosts may add up above the limit between grid points: check on a finer grid
    // and take the band that boosts most there down a step until the sum keeps to the limit.
    std::vector<IirBand> out;
    for (const Coded& c : coded)
        if (c.code != 30)
            out.push_back({c.f, c.code, c.qi});
    const Grid& fine = FineGrid();
    const size_t mf = fine.size();
    std::vector<std::vector<double>> fineCurves;
    for (const IirBand& b : out) {
        fineCurves.emplace_back(mf);
        CodedDb(fine, {b.FrequencyHz, b.GainCode, b.QIndex}, fineCurves.back().data());
    }
    std::vector<double> total(mf);
    for (int guard = 0; guard < 60 * 12 && !out.empty(); ++guard) {
        std::fill(total.begin(), total.end(), 0.0);
        for (const auto& c : fineCurves)
            for (size_t i = 0; i < mf; ++i)
                total[i] += c[i];
        const size_t worst = std::max_element(total.begin(), total.end()) - total.begin();
        if (total[worst] <= maxBoost + 1e-9)
            break;
        size_t top = 0;
        for (size_t k = 1; k < out.size(); ++k)
            if (fineCurves[k][worst] > fineCurves[top][worst])
                top = k;
        if (fineCurves[top][worst] <= 0.0)
            break;
        out[top] = Widened({out[top].FrequencyHz, out[top].GainCode - 1, out[top].QIndex}, ring);
        if (out[top].GainCode == 30) {
            out.erase(out.begin() + static_cast<long>(top));
            fineCurves.erase(fineCurves.begin() + static_cast<long>(top));
        } else {
            CodedDb(fine, {out[top].FrequencyHz, out[top].GainCode, out[top].QIndex}, fineCurves[top].data());
        }
    }
    return out;
}

std::vector<IirBand> FitIirBands(const IirFitRequest& rq)
{
    return CodeIirBands(*PlaceIirBands(rq), rq.Ring);
}

namespace {

// A band's codes read as the amplifier reads them, each held to the range it stores: its gain in
// dB, its centre and its Q.
double BandGainDb(const IirBand& band)
{
    return ModCommon::PeqGainCodeDb(std::clamp(band.GainCode, 0, 60));
}

double BandCentreHz(const IirBand& band)
{
    return std::clamp(band.FrequencyHz, 20, 20000);
}

double BandQ(const IirBand& band)
{
    return StepTables::PeqBellQSteps[std::clamp(band.QIndex, 0, 100)];
}

// The band's section, designed as the amplifier designs its bells (a band of 0 dB gives a plain
// pass, which no caller asks for).
SectionCoefficients BandSection(const IirBand& band)
{
    return DesignPeakingBiquad(BandCentreHz(band), BandQ(band), BandGainDb(band));
}

} // namespace

double BandWidthOct(const IirBand& band)
{
    const double g = BandGainDb(band);
    if (g == 0.0)
        return 0.0;
    const double f0 = BandCentreHz(band);
    const double qc = PeakingQCorrection(BandQ(band), std::fabs(g));
    // Half the gain in dB where |1 - W^2| / W = sqrt(v) / Qc for a boost (a cut is its inverse).
    const double b = std::pow(10.0, std::fabs(g) / 40.0) / qc;
    const double hi = (b + std::sqrt(b * b + 4.0)) / 2.0;
    const double k = std::tan(M_PI * f0 / kBellRate);
    const auto at = [&](double w) { return kBellRate / M_PI * std::atan(w * k); };
    return std::log2(at(hi) / at(1.0 / hi));
}

bool NarrowBoost(const IirBand& band)
{
    return BandGainDb(band) > kNarrowBoostDb && BandWidthOct(band) < kNarrowestBoostOct;
}

double BandRingSeconds(const IirBand& band)
{
    if (BandGainDb(band) == 0.0)
        return 0.0;
    const SectionCoefficients s = BandSection(band);
    // The poles of z^2 - a1 z - a2: a complex pair at radius sqrt(-a2), or two real ones.
    const double disc = s.a1 * s.a1 + 4 * s.a2;
    const double r = disc < 0
                         ? std::sqrt(-s.a2)
                         : std::max(std::fabs(s.a1 + std::sqrt(disc)), std::fabs(s.a1 - std::sqrt(disc))) / 2;
    if (!(r > 0) || r >= 1)
        return r >= 1 ? std::numeric_limits<double>::infinity() : 0.0;
    return -3 * std::log(10.0) / (std::log(r) * PeakingSampleRate(BandCentreHz(band)));
}

bool NearBand(const IirBand& band, double centreHz)
{
    return std::fabs(std::log2(BandCentreHz(band) / centreHz)) <= 1.0 / 3 + 1e-9;
}

bool RingsLong(const IirBand& band, const RingLimit& limit)
{
    if (limit.CentreHz.empty() || BandGainDb(band) == 0)
        return false;
    double allowed = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < limit.CentreHz.size() && i < limit.BellSeconds.size(); ++i)
        if (NearBand(band, limit.CentreHz[i]))
            allowed = std::min(allowed, limit.BellSeconds[i]);
    return std::isfinite(allowed) && BandRingSeconds(band) > allowed;
}

bool UnsoundBand(const IirBand& band, const RingLimit& limit)
{
    return NarrowBoost(band) || RingsLong(band, limit);
}

IirBand Widened(IirBand band, const RingLimit& limit)
{
    while (band.QIndex > 0 && UnsoundBand(band, limit))
        --band.QIndex;
    return band;
}

std::vector<SectionCoefficients> BandSections(const std::vector<IirBand>& bands)
{
    std::vector<SectionCoefficients> sections;
    for (const IirBand& b : bands)
        if (BandGainDb(b) != 0.0)
            sections.push_back(BandSection(b));
    return sections;
}

std::vector<double> BellSigma(const std::vector<double>& freqHz)
{
    std::vector<double> sigma(freqHz.size());
    for (size_t i = 0; i < freqHz.size(); ++i) {
        const double sn = std::sin(M_PI * freqHz[i] / kBellRate);
        sigma[i] = sn * sn;
    }
    return sigma;
}

void IirBandPower(const IirBand& band, const std::vector<double>& sigma, double* out)
{
    const std::vector<SectionCoefficients> section = BandSections({band});
    if (section.empty()) {
        std::fill(out, out + sigma.size(), 1.0);
        return;
    }
    const BellPower b(section.front());
    for (size_t i = 0; i < sigma.size(); ++i)
        out[i] = b.num.at(sigma[i]) / b.den.at(sigma[i]);
}

BellAxis MakeBellAxis(const std::vector<double>& freqHz)
{
    BellAxis axis;
    axis.Z1.resize(freqHz.size());
    axis.Z2.resize(freqHz.size());
    for (size_t i = 0; i < freqHz.size(); ++i) {
        const double w = 2.0 * M_PI * freqHz[i] / kBellRate;
        axis.Z1[i] = std::polar(1.0, -w);
        axis.Z2[i] = axis.Z1[i] * axis.Z1[i];
    }
    return axis;
}

void IirBandsResponse(const std::vector<IirBand>& bands, const std::vector<double>& freqHz,
                      std::vector<double>& magDb, std::vector<double>& phaseRad)
{
    if (BandSections(bands).empty()) {
        magDb.assign(freqHz.size(), 0.0);
        phaseRad.assign(freqHz.size(), 0.0);
        return;
    }
    IirBandsResponse(bands, MakeBellAxis(freqHz), magDb, phaseRad);
}

namespace {

// Unless null, the bands' level on the axis, their phase and their complex response.
void BandsOnAxis(const std::vector<IirBand>& bands, const BellAxis& axis, std::vector<double>* magDb,
                 std::vector<double>* phaseRad, std::vector<std::complex<double>>* response)
{
    const std::vector<SectionCoefficients> sections = BandSections(bands);
    if (magDb)
        magDb->assign(axis.Z1.size(), 0.0);
    if (phaseRad)
        phaseRad->assign(axis.Z1.size(), 0.0);
    if (response)
        response->assign(axis.Z1.size(), 1.0);
    if (sections.empty())
        return;
    // A bell turns the phase by less than 45 degrees, so the phase of three bells together is
    // still inside one turn: one arctangent per three bells instead of one per bell.
    constexpr size_t kPerArg = 3;
    // The complex products are written out: the same sums of products as std::complex's, without
    // its checks for infinities after every product.
    for (size_t i = 0; i < axis.Z1.size(); ++i) {
        const double z1r = axis.Z1[i].real(), z1i = axis.Z1[i].imag();
        const double z2r = axis.Z2[i].real(), z2i = axis.Z2[i].imag();
        double power = 1.0, phase = 0.0, cr = 1.0, ci = 0.0;
        for (size_t g = 0; g < sections.size(); g += kPerArg) {
            double nr = 1.0, ni = 0.0, dr = 1.0, di = 0.0;
            for (size_t k = g; k < std::min(sections.size(), g + kPerArg); ++k) {
                const SectionFactors q = FactorsAt(sections[k], z1r, z1i, z2r, z2i);
                const double nr2 = nr * q.numRe - ni * q.numIm, ni2 = nr * q.numIm + ni * q.numRe;
                const double dr2 = dr * q.denRe - di * q.denIm, di2 = dr * q.denIm + di * q.denRe;
                nr = nr2;
                ni = ni2;
                dr = dr2;
                di = di2;
            }
            // num conj(den)
            if (phaseRad)
                phase += std::atan2(ni * dr - nr * di, nr * dr + ni * di);
            const double den = dr * dr + di * di;
            if (magDb)
                power *= (nr * nr + ni * ni) / den;
            if (response) {
                const double gr = (nr * dr + ni * di) / den, gi = (ni * dr - nr * di) / den;
                const double cr2 = cr * gr - ci * gi;
                ci = cr * gi + ci * gr;
                cr = cr2;
            }
        }
        if (magDb)
            (*magDb)[i] = 10.0 * std::log10(power);
        if (phaseRad)
            (*phaseRad)[i] = phase;
        if (response)
            (*response)[i] = {cr, ci};
    }
}

} // namespace

void IirBandsResponse(const std::vector<IirBand>& bands, const BellAxis& axis, std::vector<double>& magDb,
                      std::vector<double>& phaseRad, std::vector<std::complex<double>>* response)
{
    BandsOnAxis(bands, axis, &magDb, &phaseRad, response);
}

void IirBandsLevel(const std::vector<IirBand>& bands, const BellAxis& axis, std::vector<double>& magDb,
                   std::vector<std::complex<double>>* response)
{
    BandsOnAxis(bands, axis, &magDb, nullptr, response);
}

void IirBandsSpectrum(const std::vector<IirBand>& bands, const BellAxis& axis,
                      std::vector<std::complex<double>>& response)
{
    BandsOnAxis(bands, axis, nullptr, nullptr, &response);
}

} // namespace aeq

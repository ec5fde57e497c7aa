// FIR refinement against the smoothed corrected response: Gauss-Newton steps, each solved by a few
// conjugate-gradient iterations that only apply the Jacobian through FFTs.
#include "correction/engine/FirRefine.h"

#include "correction/engine/Curves.h"
#include "correction/engine/Fft.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace aeq {

namespace {

constexpr double kDbPerNeper = 10.0 / std::numbers::ln10; // dB of a power ratio per unit of ln

// The power ratio of a level in dB: exp is a good deal cheaper than pow, and the problem's set-up
// reads some 25000 levels.
double PowerOfDb(double db)
{
    return std::exp(db * (std::numbers::ln10 / 10.0));
}
constexpr int kPointsPerOctave = 48;
constexpr double kLowWeight = 0.1;
constexpr double kBoostWeight = 100.0;
// The boost limit is aimed at this much below the limit, so that a step that settles on it stays
// under the limit between the points too.
constexpr double kBoostMarginDb = 0.1;
constexpr int kCgSteps = 12;

// Transform size of the refinement: bins about 6 Hz apart, at least four per tap span.
int GridSize(std::size_t taps)
{
    int n = 8192;
    while (static_cast<std::size_t>(n) < 4 * taps)
        n *= 2;
    return n;
}

// out[j] = v(0) + .. + v(j - 1) for j = 0..n. The running sum is four chains, one per quarter, whose
// additions do not wait on each other; each quarter then takes the sum of those before it. The
// refinement forms some 150 such sums over the grid's 4097 bins per design; a caller whose terms
// are products of other arrays has them formed on the way instead of written out and read back.
template <class Term> void RunningSums(const Term& v, std::size_t n, double* out)
{
    const std::size_t q = n / 4, last = n - 3 * q;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    out[0] = 0.0;
    for (std::size_t i = 0; i < q; ++i) {
        s0 += v(i);
        s1 += v(q + i);
        s2 += v(2 * q + i);
        s3 += v(3 * q + i);
        out[i + 1] = s0;
        out[q + i + 1] = s1;
        out[2 * q + i + 1] = s2;
        out[3 * q + i + 1] = s3;
    }
    for (std::size_t i = q; i < last; ++i) {
        s3 += v(3 * q + i);
        out[3 * q + i + 1] = s3;
    }
    for (std::size_t c = 1; c < 4; ++c) {
        const double before = out[c * q];
        const std::size_t end = c < 3 ? (c + 1) * q : n;
        for (std::size_t j = c * q + 1; j <= end; ++j)
            out[j] += before;
    }
}

// One smoothing point: the mean over grid bins [a, b] of the response's power times |H|^2,
// against a goal in dB.
struct Point
{
    int a = 0, b = 0;
    double goalDb = 0, sqrtWeight = 1;
};

struct Problem
{
    int n = 0;
    std::size_t taps = 0;
    std::vector<double> power;      // the response's power per grid bin
    std::vector<Point> points;      // 20 Hz..20 kHz, kPointsPerOctave to the octave
    std::vector<int> limitBins;     // bins where a boost limit or a floor applies
    std::vector<double> limitPower; // |H|^2 allowed there
    std::vector<double> aimPower;   // the same less the margin
    std::vector<double> floorAim;   // |H|^2 the taps should not cut below there (0: no floor)
    std::vector<double> window;     // per tap: how much of a step it takes
    double weightSum = 0;
};

// The error at one set of taps, with what the Jacobian needs: the spectrum, each point's mean, and
// the bins over their boost limit.
struct State
{
    std::vector<double> taps;
    std::vector<cplx> h;
    std::vector<double> mean, residual; // per point (residual weighted)
    std::vector<int> over;              // bins over the limit
    std::vector<double> overResidual;
    double error = 0; // weighted RMS in dB, boost excess included
};

// The Jacobian's buffers and transform, made once per refinement: its conjugate-gradient steps
// apply it about 150 times.
struct Work
{
    explicit Work(int n) : fft(static_cast<std::size_t>(n)) {}
    Fft::RealTransform fft;
    std::vector<double> wv, prefix, step, t;
};

State Evaluate(const Problem& p, std::vector<double> taps)
{
    State s;
    s.h = RealFft(taps, p.n);
    s.taps = std::move(taps);
    const std::size_t bins = s.h.size();
    std::vector<double> prefix(bins + 1, 0.0);
    for (std::size_t j = 0; j < bins; ++j)
        prefix[j + 1] = prefix[j] + p.power[j] * std::norm(s.h[j]);
    double sum = 0.0;
    s.mean.resize(p.points.size());
    s.residual.resize(p.points.size());
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const Point& pt = p.points[i];
        const double m =
            (prefix[static_cast<std::size_t>(pt.b) + 1] - prefix[static_cast<std::size_t>(pt.a)]) /
            (pt.b - pt.a + 1);
        s.mean[i] = std::max(m, 1e-30);
        s.residual[i] = pt.sqrtWeight * (kDbPerNeper * std::log(s.mean[i]) - pt.goalDb);
        sum += s.residual[i] * s.residual[i];
    }
    for (std::size_t i = 0; i < p.limitBins.size(); ++i) {
        const double got = std::max(std::norm(s.h[static_cast<std::size_t>(p.limitBins[i])]), 1e-30);
        double ratio = 1.0;
        if (got > p.aimPower[i])
            ratio = got / p.aimPower[i];
        else if (got < p.floorAim[i])
            ratio = got / p.floorAim[i];
        if (ratio != 1.0) {
            const double r = std::sqrt(kBoostWeight) * kDbPerNeper * std::log(ratio);
            s.over.push_back(p.limitBins[i]);
            s.overResidual.push_back(r);
            sum += r * r;
        }
    }
    s.error = std::sqrt(sum / p.weightSum);
    return s;
}

// The most the taps boost above the limit (dB; negative when they keep under it everywhere).
double Excess(const Problem& p, const State& s)
{
    double worst = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < p.limitBins.size(); ++i)
        if (p.limitPower[i] < std::numeric_limits<double>::infinity())
            worst =
                std::max(worst, std::norm(s.h[static_cast<std::size_t>(p.limitBins[i])]) / p.limitPower[i]);
    return p.limitBins.empty() ? worst : kDbPerNeper * std::log(std::max(worst, 1e-300));
}

// Re(conj(a) b), the same sum of products the complex product forms for its real part, without
// the imaginary part and the complex product's checks for infinities (a bin of every product of
// the Jacobian with a vector goes through here).
double ConjProductReal(const cplx& a, const cplx& b)
{
    return a.real() * b.real() + a.imag() * b.imag();
}

// J v: the change of every weighted residual for a change v of the taps.
void ApplyJ(const Problem& p, const State& s, const std::vector<double>& v, std::vector<double>& rows,
            Work& w)
{
    w.wv.resize(v.size());
    for (std::size_t n = 0; n < v.size(); ++n)
        w.wv[n] = v[n] * p.window[n];
    // The bins are read where the transform left them.
    w.fft.ForwardToBins(w.wv.data(), w.wv.size());
    const cplx* dv = w.fft.Bins();
    const std::size_t bins = w.fft.bins();
    std::vector<double>& prefix = w.prefix;
    prefix.resize(bins + 1);
    const double* power = p.power.data();
    const cplx* h = s.h.data();
    RunningSums([power, h, dv](std::size_t j) { return power[j] * 2.0 * ConjProductReal(h[j], dv[j]); }, bins,
                prefix.data());
    rows.resize(p.points.size() + s.over.size());
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const Point& pt = p.points[i];
        const double d =
            (prefix[static_cast<std::size_t>(pt.b) + 1] - prefix[static_cast<std::size_t>(pt.a)]) /
            (pt.b - pt.a + 1);
        rows[i] = pt.sqrtWeight * kDbPerNeper * d / s.mean[i];
    }
    for (std::size_t i = 0; i < s.over.size(); ++i) {
        const auto j = static_cast<std::size_t>(s.over[i]);
        rows[p.points.size() + i] = std::sqrt(kBoostWeight) * kDbPerNeper * 2.0 *
                                    ConjProductReal(s.h[j], dv[j]) / std::max(std::norm(s.h[j]), 1e-30);
    }
}

// J^T u: the taps' gradient of sum(u * residual).
void ApplyJt(const Problem& p, const State& s, const std::vector<double>& u, std::vector<double>& out,
             Work& w)
{
    const std::size_t bins = s.h.size();
    std::vector<double>& step = w.step;
    step.assign(bins + 1, 0.0);
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const Point& pt = p.points[i];
        const double c = pt.sqrtWeight * u[i] * kDbPerNeper / (s.mean[i] * (pt.b - pt.a + 1));
        step[static_cast<std::size_t>(pt.a)] += c;
        step[static_cast<std::size_t>(pt.b) + 1] -= c;
    }
    cplx* x = w.fft.Bins(); // written where the inverse reads them
    std::vector<double>& run = w.prefix;
    run.resize(bins + 1);
    const double* steps = step.data();
    RunningSums([steps](std::size_t j) { return steps[j]; }, bins, run.data());
    for (std::size_t j = 0; j < bins; ++j)
        x[j] = run[j + 1] * p.power[j] * s.h[j];
    // The bins over a limit (each listed once) add their own term.
    for (std::size_t i = 0; i < s.over.size(); ++i) {
        const auto j = static_cast<std::size_t>(s.over[i]);
        const double direct = std::sqrt(kBoostWeight) * u[p.points.size() + i] * kDbPerNeper /
                              std::max(std::norm(s.h[j]), 1e-30);
        x[j] = (run[j + 1] * p.power[j] + direct) * s.h[j];
    }
    w.fft.InverseOfBins(w.t, p.taps); // only the taps' span is read
    const std::vector<double>& t = w.t;
    out.assign(p.taps, 0.0);
    for (std::size_t k = 0; k < p.taps; ++k)
        out[k] = p.n * t[k] * p.window[k];
}

// A damped Gauss-Newton step: conjugate gradients on (J^T J + lambda I) d = -J^T r. On the first
// call lambda is set relative to the problem's own curvature.
std::vector<double> Step(const Problem& p, const State& s, double& lambda, Work& w)
{
    std::vector<double> r(s.residual);
    r.insert(r.end(), s.overResidual.begin(), s.overResidual.end());
    for (double& v : r)
        v = -v;
    std::vector<double> grad, jq, jtjq;
    ApplyJt(p, s, r, grad, w);
    std::vector<double> d(p.taps, 0.0), q = grad;
    double gamma = 0.0;
    for (double g : grad)
        gamma += g * g;
    for (int k = 0; k < kCgSteps && gamma > 0.0; ++k) {
        ApplyJ(p, s, q, jq, w);
        double qq = 0.0, jj = 0.0;
        for (double v : q)
            qq += v * v;
        for (double v : jq)
            jj += v * v;
        if (lambda <= 0.0)
            lambda = 1e-2 * jj / std::max(qq, 1e-300);
        const double alpha = gamma / (jj + lambda * qq);
        ApplyJt(p, s, jq, jtjq, w);
        double next = 0.0;
        for (std::size_t n = 0; n < p.taps; ++n) {
            d[n] += alpha * q[n];
            grad[n] -= alpha * (jtjq[n] + lambda * q[n]);
            next += grad[n] * grad[n];
        }
        const double beta = next / gamma;
        gamma = next;
        for (std::size_t n = 0; n < p.taps; ++n)
            q[n] = grad[n] + beta * q[n];
    }
    return d;
}

bool Valid(const std::vector<double>& taps, const FirRefineRequest& rq)
{
    return !taps.empty() && rq.ResponseDb.size() >= 2 && rq.WidthsOct.size() == rq.ResponseDb.size() &&
           rq.WantedDb.size() >= 2 && (rq.BoostLimitDb.empty() || rq.BoostLimitDb.size() >= 2) &&
           (rq.TapWindow.empty() || rq.TapWindow.size() == taps.size()) && AllFinite(rq.TapWindow) &&
           AllFinite(taps) && AllFinite(rq.ResponseDb) && AllFinite(rq.WidthsOct) && AllFinite(rq.WantedDb) &&
           AllFinite(rq.BoostLimitDb);
}

// What the problem reads of the response alone: its power on the grid, and per point the bins it
// smooths over and the response's own smoothed level there (the goal less the wanted curve).
struct ResponseOnGrid
{
    std::vector<double> power;
    std::vector<Point> points;   // goalDb: the response's smoothed level alone
    std::vector<double> pointHz; // each point's frequency
};

ResponseOnGrid MakeResponseOnGrid(int n, const std::vector<double>& responseDb,
                                  const std::vector<double>& widthsOct)
{
    ResponseOnGrid g;
    const std::size_t bins = static_cast<std::size_t>(n / 2 + 1);
    const double df = kNyquist / static_cast<double>(bins - 1);

    // The response's power averaged onto the grid; a grid bin no point falls on takes the
    // response at its frequency.
    const std::size_t len = responseDb.size();
    std::vector<double> sum(bins, 0.0);
    std::vector<int> count(bins, 0);
    for (std::size_t k = 0; k < len; ++k) {
        const double f = kNyquist * static_cast<double>(k) / static_cast<double>(len - 1);
        const auto j = std::min(bins - 1, static_cast<std::size_t>(std::lround(f / df)));
        sum[j] += PowerOfDb(responseDb[k]);
        ++count[j];
    }
    g.power.resize(bins);
    for (std::size_t j = 0; j < bins; ++j)
        g.power[j] = count[j] > 0 ? sum[j] / count[j]
                                  : PowerOfDb(AtFrequency(responseDb, df * static_cast<double>(j)));

    std::vector<double> prefix(bins + 1, 0.0);
    for (std::size_t j = 0; j < bins; ++j)
        prefix[j + 1] = prefix[j] + g.power[j];
    const int last = static_cast<int>(bins) - 2;
    for (int i = 0;; ++i) {
        const double f = 20.0 * std::exp2(static_cast<double>(i) / kPointsPerOctave);
        if (f > 20000.0)
            break;
        const auto k = std::min(len - 1, static_cast<std::size_t>(std::lround(f / kNyquist * (len - 1))));
        const double width = std::clamp(widthsOct[k], 0.0, 4.0);
        Point pt;
        pt.a = static_cast<int>(std::ceil(f * std::exp2(-width / 2) / df));
        pt.b = static_cast<int>(std::floor(f * std::exp2(width / 2) / df));
        if (pt.b < pt.a)
            pt.a = pt.b = static_cast<int>(std::lround(f / df));
        pt.a = std::clamp(pt.a, 1, last);
        pt.b = std::clamp(pt.b, pt.a, last);
        const double base =
            (prefix[static_cast<std::size_t>(pt.b) + 1] - prefix[static_cast<std::size_t>(pt.a)]) /
            (pt.b - pt.a + 1);
        pt.goalDb = kDbPerNeper * std::log(std::max(base, 1e-30));
        g.points.push_back(pt);
        g.pointHz.push_back(f);
    }
    return g;
}

// The response's part of the problem, kept per thread for the next refinement of the same
// response: a change's first taps and their narrow-boost refinement read the same one, and so do
// the finishing's taps where the tune moved no bell.
const ResponseOnGrid& ResponsePart(int n, const FirRefineRequest& rq)
{
    struct Held
    {
        int n = 0;
        std::vector<double> responseDb, widthsOct;
        ResponseOnGrid part;
    };
    thread_local Held held;
    if (held.n != n || held.responseDb != rq.ResponseDb || held.widthsOct != rq.WidthsOct) {
        held.part = MakeResponseOnGrid(n, rq.ResponseDb, rq.WidthsOct);
        held.n = n;
        held.responseDb = rq.ResponseDb;
        held.widthsOct = rq.WidthsOct;
    }
    return held.part;
}

// The limits on the grid, for the bins they hold at. Kept per thread for the next refinement:
// a limit power is taken over where the two design points the bin reads are as they were (the
// narrow-boost refinement lowers the boost limit over a few spans alone, and keeps the floor).
void AddLimits(Problem& p, const FirRefineRequest& rq)
{
    struct Held
    {
        int n = 0;
        std::vector<double> boostDb, cutDb;
        std::vector<double> limitPower, aimPower, floorAim;
    };
    thread_local Held held;
    const std::size_t bins = static_cast<std::size_t>(p.n / 2 + 1);
    const double df = kNyquist / static_cast<double>(bins - 1);
    // The same bins are listed when the grid and which limits are given are the same.
    const bool sameBins = held.n == p.n && held.boostDb.size() == rq.BoostLimitDb.size() &&
                          held.cutDb.size() == rq.CutLimitDb.size();
    const bool sameFloor = sameBins && held.cutDb == rq.CutLimitDb;
    const std::size_t m = rq.BoostLimitDb.size();
    std::vector<char> boostAsHeld(m, 0);
    if (sameBins)
        for (std::size_t k = 0; k < m; ++k)
            boostAsHeld[k] = held.boostDb[k] == rq.BoostLimitDb[k];
    // Whether the boost limit at a frequency reads only points as held (AtFrequency's two points).
    const auto asHeld = [&](double f) {
        if (m < 2)
            return m == 1 && boostAsHeld[0] != 0;
        const double pos =
            std::clamp(f / kNyquist * static_cast<double>(m - 1), 0.0, static_cast<double>(m - 1));
        const std::size_t j = std::min(static_cast<std::size_t>(pos), m - 2);
        return boostAsHeld[j] != 0 && boostAsHeld[j + 1] != 0;
    };
    // The boost limit holds over the whole axis (below 20 Hz a loudspeaker's excursion is
    // largest); the floor only where the correction is judged.
    for (int j = 0; j < static_cast<int>(bins); ++j) {
        const bool judged = df * j >= 20.0 && df * j <= 20000.0;
        if (!judged && rq.BoostLimitDb.empty())
            continue;
        const std::size_t i = p.limitBins.size();
        p.limitBins.push_back(j);
        if (rq.BoostLimitDb.empty()) {
            p.limitPower.push_back(std::numeric_limits<double>::infinity());
            p.aimPower.push_back(std::numeric_limits<double>::infinity());
        } else if (sameBins && asHeld(df * j)) {
            p.limitPower.push_back(held.limitPower[i]);
            p.aimPower.push_back(held.aimPower[i]);
        } else {
            const double limit = AtFrequency(rq.BoostLimitDb, df * j);
            p.limitPower.push_back(PowerOfDb(limit));
            p.aimPower.push_back(PowerOfDb(limit - kBoostMarginDb));
        }
        p.floorAim.push_back(rq.CutLimitDb.empty() || !judged ? 0.0
                             : sameFloor                      ? held.floorAim[i]
                                         : PowerOfDb(AtFrequency(rq.CutLimitDb, df * j) + kBoostMarginDb));
    }
    held.n = p.n;
    held.boostDb = rq.BoostLimitDb;
    held.cutDb = rq.CutLimitDb;
    held.limitPower = p.limitPower;
    held.aimPower = p.aimPower;
    held.floorAim = p.floorAim;
}

Problem MakeProblem(std::size_t taps, const FirRefineRequest& rq)
{
    Problem p;
    p.n = GridSize(taps);
    p.taps = taps;
    p.window = rq.TapWindow.empty() ? std::vector<double>(taps, 1.0) : rq.TapWindow;
    const ResponseOnGrid& response = ResponsePart(p.n, rq);
    p.power = response.power;
    p.points = response.points;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const double f = response.pointHz[i];
        Point& pt = p.points[i];
        pt.goalDb += AtFrequency(rq.WantedDb, f);
        const double w = f >= rq.FullWeightHz ? 1.0 : kLowWeight;
        pt.sqrtWeight = std::sqrt(w);
        p.weightSum += w;
    }
    if (!rq.BoostLimitDb.empty() || !rq.CutLimitDb.empty())
        AddLimits(p, rq);
    return p;
}

} // namespace

FirRefineResult RefineFirTaps(const std::vector<double>& taps, const FirRefineRequest& request)
{
    FirRefineResult result;
    result.Taps = taps;
    if (!Valid(taps, request))
        return result;
    const Problem p = MakeProblem(taps.size(), request);
    State s = Evaluate(p, taps);
    result.StartErrorDb = result.ErrorDb = s.error;
    const double startExcess = Excess(p, s);
    double lambda = 0.0;
    Work work(p.n);
    for (int it = 0; it < request.Iterations; ++it) {
        const std::vector<double> d = Step(p, s, lambda, work);
        std::vector<double> next = s.taps;
        for (std::size_t n = 0; n < next.size(); ++n)
            next[n] += p.window[n] * d[n];
        State t = Evaluate(p, std::move(next));
        if (t.error < s.error) {
            const bool small = s.error - t.error < 1e-3 * s.error;
            s = std::move(t);
            lambda *= 0.3;
            if (small)
                break;
        } else {
            lambda *= 10.0;
        }
    }
    // The limit is kept, or at least not broken further than the start broke it.
    if (Excess(p, s) > std::max(startExcess, 0.0) + 1e-3)
        return result;
    result.Taps = std::move(s.taps);
    result.ErrorDb = s.error;
    return result;
}

} // namespace aeq

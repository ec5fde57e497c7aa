// The design's stages from smoothing to the limits.
#include "correction/engine/DesignStages.h"

#include "correction/engine/RoomDecay.h"

#include "correction/engine/Equalized.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace aeq {

namespace {

constexpr double kDbPerNeper = 10.0 / std::numbers::ln10; // 10 log10(x) = kDbPerNeper ln(x)

// The design keeps this far under the maximum boost where it redesigns to keep to it.
constexpr double kBoostMarginDb = 0.05;
// The finest smoothing the correction is designed from, whatever the view's.
constexpr double kFinestDesignOct = 1.0 / 6 - 1e-9;
constexpr double kFillCapDb = 9.0;
// From here up the correction follows the response no finer than this (see SmoothForDesign).
constexpr double kWiderFromHz = 700.0, kWiderOct = 0.2;
// How much deeper than the 1/6-octave need a cut may go.
constexpr double kCutMarginDb = 1.0;
// With taps after them, the bells are fitted fully only below this many periods of the taps' length
// (469 Hz for 512 taps), where the taps cannot resolve the room's features; above it they only keep
// out of the way. Each lobe they chased there cost a band the bass needed, and the taps undo what
// they did there anyway.
constexpr double kBellsFullPeriods = 5.0;
// The codings again held to the room's decay where the bells ring longer than it (a band whose
// bells each keep to its limit and still ring longer together may need more than one).
constexpr int kRingRefits = 4;
constexpr double kBellsWeightAbove = 0.01;
// Nor is a bell centred far above that point (703 Hz for 512 taps): the fit still placed one there
// on the broad treble trend, which the taps follow anyway, and it was a band the bass lacked (the
// large rooms' modes with the start state's ten). Half an octave and a little over the point
// leaves room for a bell whose lower skirt shapes the 300-470 Hz troughs.
constexpr double kBellsHighestPeriods = 7.5;
// Between two and five periods the taps follow only what is wider than their resolution (94 Hz
// for 512 taps), and the 1/6-octave troughs and peaks there, about 50 Hz wide, are left to the
// bells; weighed like the bass, they lost every band to its larger lobes.
constexpr double kBellsTrendPeriods = 2.0;
constexpr double kBellsWeightBetween = 2.0;
// The taps aim this much closer below two periods of their length, where their truncation
// overshoots a cut.
constexpr double kTapsCutMarginDb = 0.5;
// Where the design points fall beside a narrow trough, the floor read between them may lie this
// much under the trough's own before it is lowered to it: the bells keep their fit of the peaks
// around it, and still cut the trough less than 3 dB past its need.
constexpr double kFineFloorSlackDb = 1.0;
// No cut of taps and bells together goes further than this past the 1/6-octave need; held with a
// little to spare for the taps' level read between the design points.
constexpr double kCutBoundDb = 3.0 - 0.1;
// The finishing's answer is also judged from here up on its own: a gain in the bass can hide a loss
// above it, where the seat's 1/6-octave structure is the taps' and the bells' together.
constexpr double kUpperBandHz = 200.0;
// The taps' boosts are held this much wider than the narrowest allowed: their response between the
// design points and their width at half height are read on the design axis alone.
constexpr double kNarrowMargin = 1.1;
// The taps are designed again when they cut this much past their floor.
constexpr double kCutSlackDb = 1.0;
// How far under the highest floor around it the taps may still aim in the bass.
constexpr double kTroughSlackDb = 2.0;
// Far beyond any level, slope or bell a user sets; past it the target is not a target any more.
constexpr double kTargetBoundDb = 1000.0;

const std::vector<double>& DesignLin()
{
    static const std::vector<double> f = FreqAxis(kDesignPoints);
    return f;
}

Range ManualRange(const CorrectionParams& p)
{
    Range r;
    r.Low = std::isfinite(p.LowFreq) ? std::clamp(p.LowFreq, 1.0, kNyquist) : 20.0;
    r.High = std::isfinite(p.HighFreq) ? std::clamp(p.HighFreq, r.Low, kNyquist) : 20000.0;
    return r;
}

std::vector<CorrectionPointParams> PointsInUse(const CorrectionParams& p,
                                               const std::vector<CorrectionPointParams>& autoPoints)
{
    if (p.AutoPoints)
        return autoPoints;
    return {p.Points.begin(), p.Points.end()};
}

// The excess phase of S (its phase minus the minimum phase of its magnitude), less its best straight
// line over the range, so a correction of it adds no bulk delay.
std::vector<double> ExcessPhase(const std::vector<double>& sDb, const std::vector<double>& unwrap,
                                const Range& range)
{
    const std::vector<cplx> minimum = MinimumPhaseSpectrum(sDb, kDesignFftSize);
    std::vector<double> mp(minimum.size());
    for (std::size_t k = 0; k < mp.size(); ++k)
        mp[k] = std::arg(minimum[k]);
    mp = Unwrap(mp);
    const std::size_t n = std::min(unwrap.size(), mp.size());
    std::vector<double> ex(n);
    for (std::size_t k = 0; k < n; ++k)
        ex[k] = unwrap[k] - mp[k];
    const std::vector<double> f = FreqAxis(n);
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (f[k] < range.Low || f[k] > range.High)
            continue;
        const double w = 1.0 / static_cast<double>(k);
        sw += w;
        sx += w * f[k];
        sy += w * ex[k];
        sxx += w * f[k] * f[k];
        sxy += w * f[k] * ex[k];
    }
    const double den = sw * sxx - sx * sx;
    const double a = den > 0.0 ? (sw * sxy - sx * sy) / den : 0.0;
    const double b = sw > 0.0 ? (sy - a * sx) / sw : 0.0;
    for (std::size_t k = 0; k < n; ++k)
        ex[k] -= a * f[k] + b;
    return ex;
}

// The taps' spectrum as the boost check reads it: sixteen bins over the narrowest ripple they make
// (the design axis's own up to 1024 taps, else a finer transform, made into *finer).
const std::vector<cplx>& CheckSpectrum(const std::vector<double>& taps, const std::vector<cplx>& onDesignAxis,
                                       std::vector<cplx>& finer)
{
    int n = kDesignFftSize;
    while (static_cast<std::size_t>(n) < 16 * taps.size())
        n *= 2;
    if (n == kDesignFftSize)
        return onDesignAxis;
    finer = RealFft(taps, n);
    return finer;
}

// The bands' level, complex response and (when asked) phase on the design axis.
void Respond(FittedBells& bells, bool withPhase)
{
    if (withPhase)
        IirBandsResponse(bells.Bands, DesignBellAxis(), bells.Db, bells.Phase, &bells.Shown);
    else
        IirBandsLevel(bells.Bands, DesignBellAxis(), bells.Db, &bells.Shown);
}

// The spans (first, last design point) of the taps' boosts higher than kNarrowBoostDb and narrower
// than kNarrowestBoostOct (with a little to spare) at half their height.
std::vector<std::pair<std::size_t, std::size_t>> NarrowBoostSpans(const std::vector<double>& db)
{
    const std::vector<double>& f = DesignLin();
    const std::size_t n = db.size();
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        if (!(db[k] > kNarrowBoostDb && db[k] >= db[k - 1] && db[k] > db[k + 1]) || f[k] < 20.0)
            continue;
        const double half = db[k] / 2;
        std::size_t a = k, z = k;
        while (a > 1 && db[a - 1] >= half)
            --a;
        while (z + 1 < n && db[z + 1] >= half)
            ++z;
        // The crossings, between the points.
        const double lo = db[a - 1] < half
                              ? f[a - 1] + (db[a - 1] - half) / (db[a - 1] - db[a]) * (f[a] - f[a - 1])
                              : f[a - 1];
        const double hi = z + 1 < n ? f[z] + (db[z] - half) / (db[z] - db[z + 1]) * (f[z + 1] - f[z]) : f[z];
        if (lo > 0.0 && std::log2(hi / lo) < kNarrowestBoostOct * kNarrowMargin)
            spans.emplace_back(a, z);
    }
    return spans;
}

} // namespace

SmoothedResponse SmoothForDesign(const IrCData& irc, const SmoothingParams& magn,
                                 const SmoothingParams& phase)
{
    SmoothedResponse r;
    r.IrCS = SmoothIrC(irc, magn, phase);
    if (!r.IrCS.Error.empty()) {
        r.Error = r.IrCS.Error;
        return r;
    }
    const std::vector<double>& designLin = DesignLin();
    r.S.resize(kDesignPoints);
    r.IrCMagn.resize(kDesignPoints);
    r.IrCUnwrap.resize(kDesignPoints);
    r.IrCSUnwrap.resize(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        r.S[k] = AtFrequency(r.IrCS.Magn, designLin[k]);
        r.IrCMagn[k] = AtFrequency(irc.Magn, designLin[k]);
        r.IrCUnwrap[k] = AtFrequency(irc.Unwrap, designLin[k]);
        r.IrCSUnwrap[k] = AtFrequency(r.IrCS.Unwrap, designLin[k]);
    }
    r.Envelope = SmoothFixed(r.S, 1.0 / 3.0);
    r.Octave = SmoothFixed(r.S, 1.0);
    // On IR-C's own axis: in the bass the design axis has too few points for 1/6 octave.
    r.SixthOnIrC = SmoothFixed(irc.Magn, 1.0 / 6);
    r.SixthTouchingOnIrC = SmoothFixedTouching(irc.Magn, 1.0 / 6);
    r.Sixth.resize(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k)
        r.Sixth[k] = AtFrequency(r.SixthOnIrC, designLin[k]);
    // The correction never follows structure finer than 1/6 octave: that belongs to one seat
    // (15 cm away it is different), and corrected it makes the response worse around it.
    const std::vector<double> widths = SmoothingWidths(magn, designLin);
    r.Work.resize(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k)
        r.Work[k] = widths[k] >= kFinestDesignOct ? r.S[k] : r.Sixth[k];
    // Above kWiderFromHz it follows IR-C at kWiderOct (faded in over the octave around it): there
    // the points 10-30 cm around the seat share less of the 1/6-octave structure than the seat's
    // inverse assumes, and the seat is better than that inverse, so a little of it is given for
    // them (docs/correction-engine.md, stage 6, has the figures).
    // IR-C's power mean over [f 2^-w/2, f 2^w/2], read from running sums of its power at the design
    // points alone (smoothing all of IR-C's bins took 4 ms of every new response).
    const std::size_t n = irc.Magn.size();
    const double df = kNyquist / static_cast<double>(n - 1), r2 = std::exp2(kWiderOct / 2);
    const double fromHz = kWiderFromHz / std::numbers::sqrt2;
    const auto firstBin = static_cast<std::size_t>(std::floor(fromHz / r2 / df));
    std::vector<double> power(n + 1, 0.0); // summed from firstBin
    for (std::size_t j = firstBin; j < n; ++j)
        power[j + 1] = power[j] + std::exp(irc.Magn[j] / kDbPerNeper);
    for (std::size_t k = 1; k < kDesignPoints; ++k) {
        const double t = std::clamp(std::log2(designLin[k] / kWiderFromHz) + 0.5, 0.0, 1.0);
        if (t <= 0.0 || widths[k] >= kWiderOct)
            continue;
        const double bin = designLin[k] / df;
        const auto a = std::max(firstBin, static_cast<std::size_t>(std::ceil(bin / r2)));
        const auto e = std::max(a, std::min(static_cast<std::size_t>(std::floor(bin * r2)), n - 1));
        const double wider =
            kDbPerNeper * std::log((power[e + 1] - power[a]) / static_cast<double>(e + 1 - a));
        r.Work[k] = (1.0 - t) * r.Work[k] + t * wider;
    }
    r.DesignOnIrC = ReadingAt(irc.FreqLin, kDesignPoints);
    r.ResponseWidths = SmoothingWidths(magn, irc.FreqLin);
    for (double& w : r.ResponseWidths)
        w = std::max(w, kFinestDesignOct);
    return r;
}

CorrectionAim AimCorrection(const AeqSettings& set, const SmoothedResponse& s)
{
    CorrectionAim a;
    const std::vector<double>& designLin = DesignLin();
    a.Auto = FindAutoRanges(s.Envelope, set.Mode, s.Octave);
    a.Magn = set.CorrMagn.AutoRange ? a.Auto.Magn : ManualRange(set.CorrMagn);
    a.Phase = set.CorrPhase.AutoRange ? a.Auto.Phase : ManualRange(set.CorrPhase);
    a.Target = TargetCurve(set.Target, s.S, a.Magn);
    if (!std::all_of(a.Target.begin(), a.Target.end(),
                     [](double v) { return std::abs(v) <= kTargetBoundDb; })) {
        a.Error = "The target curve is out of range (check its level and slopes).";
        return a;
    }
    a.Post = BellsDb(set.PostEq.Peq, designLin);
    a.TargetPost.resize(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k)
        a.TargetPost[k] = a.Target[k] + a.Post[k];

    // The dips of what the correction follows: a narrow notch of an unsmoothed view is no dip.
    a.MagnAutoPoints = FindAutoPoints(s.Work, s.Octave, a.Magn);
    a.PhaseAutoPoints = FindAutoPoints(s.Work, s.Octave, a.Phase);
    a.Type = std::clamp(set.CorrectionType, 0, 2);
    a.MagnOn = set.CorrMagn.Enabled;
    a.PhaseOn = set.CorrPhase.Enabled && a.Type != 1;
    a.MagnAmount = a.MagnOn ? AmountCurve(a.Magn, PointsInUse(set.CorrMagn, a.MagnAutoPoints), kDesignPoints)
                            : std::vector<double>(kDesignPoints, 0.0);
    a.PhaseAmount = a.PhaseOn
                        ? AmountCurve(a.Phase, PointsInUse(set.CorrPhase, a.PhaseAutoPoints), kDesignPoints)
                        : std::vector<double>(kDesignPoints, 0.0);

    a.MaxBoost = std::isfinite(set.MaxBoost) ? std::clamp(set.MaxBoost, 0.0, 30.0) : 0.0;
    // Below the loudspeaker's roll-off the boost is held to a few dB; a cut is still judged by the
    // target itself.
    const std::vector<double> aim = RollOffAim(a.Target, s.Work, a.Auto.MidLevelDb, &a.RollOffTopHz);
    a.Total.resize(kDesignPoints);
    a.CutFloor.resize(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        const double sk = s.Work[k];
        double v = a.MagnAmount[k] * (aim[k] - sk);
        // A cut goes no deeper than the response smoothed at 1/6 octave asks for: a narrow peak of
        // an unsmoothed view is one seat's, and a notch carved for it is heard everywhere else.
        a.CutFloor[k] = std::min(0.0, a.MagnAmount[k] * (a.Target[k] - s.Sixth[k])) - kCutMarginDb;
        v = std::max(v, a.CutFloor[k]);
        // A dip up to 6 dB below its 1/3-octave surroundings is filled; a deeper one less and less,
        // and from 12 dB on (a null, a late reflection's notch) not at all.
        if (v > 0.0) {
            const double depth = std::max(0.0, s.Envelope[k] - sk);
            const double fill = std::min(depth, kFillCapDb);
            v = std::min(v, std::max(0.0, a.MagnAmount[k] * (aim[k] - s.Envelope[k] + fill)));
        }
        a.Total[k] = std::min(v + a.Post[k], a.MaxBoost);
    }
    // Four design-axis curves read at each of IR-C's bins: where the bins fall on the design axis is
    // worked out once (the smoothing's reading, made for IR-C's axis, whose length it is).
    const std::size_t fine = s.SixthOnIrC.size();
    CurveReading made;
    const CurveReading* at = &s.DesignOnIrC;
    if (s.DesignOnIrC.Index.size() != fine) {
        made = ReadingAt(FreqAxis(fine), kDesignPoints);
        at = &made;
    }
    a.FineCutFloor.resize(fine);
    a.CutBound.resize(fine);
    for (std::size_t i = 0; i < fine; ++i) {
        const double amount = ReadAt(a.MagnAmount, *at, i);
        const double target = ReadAt(a.Target, *at, i);
        a.FineCutFloor[i] =
            std::min(ReadAt(a.CutFloor, *at, i),
                     std::min(0.0, amount * (target - s.SixthOnIrC[i])) - kCutMarginDb - kFineFloorSlackDb);
        a.CutBound[i] = std::min(std::min(0.0, amount * (target - s.SixthTouchingOnIrC[i])) - kCutBoundDb +
                                     ReadAt(a.Post, *at, i),
                                 a.MaxBoost - kCutBoundDb);
    }
    if (a.PhaseOn && (a.Type == 0 || a.Type == 2)) {
        // Only what the taps can hold is corrected: the excess phase smoothed over an octave, and
        // nothing below 2 fs / Taps, where a period no longer fits the filter (full from 4 fs / Taps).
        const std::vector<double> excess =
            SmoothPhase(ExcessPhase(s.S, s.IrCSUnwrap, a.Phase), std::vector<double>(kDesignPoints, 1.0));
        const double full = 4.0 * kSampleRate / std::clamp(set.Fir.Taps, 64, kDesignFftSize / 4);
        a.WantedPhase.resize(kDesignPoints);
        for (std::size_t k = 0; k < kDesignPoints; ++k) {
            const double d = std::log2(std::max(designLin[k], 1.0) / full); // -1..0: the ramp
            const double ramp = d >= 0.0    ? 1.0
                                : d <= -1.0 ? 0.0
                                            : 0.5 - 0.5 * std::cos(std::numbers::pi * (d + 1.0));
            a.WantedPhase[k] = -a.PhaseAmount[k] * ramp * excess[k];
        }
    }
    return a;
}

BellsRequest MakeBellsRequest(const AeqSettings& set, const CorrectionAim& aim)
{
    BellsRequest r;
    IirFitRequest& req = r.Fit;
    const int type = aim.Type;
    const double split = kBellsFullPeriods * kSampleRate / std::max(64, set.Fir.Taps);
    const double trend = kBellsTrendPeriods * kSampleRate / std::max(64, set.Fir.Taps);
    for (double f = 20.0; f <= 20000.0 * 1.0001; f *= std::exp2(1.0 / 24.0)) {
        req.FreqHz.push_back(f);
        req.DesiredDb.push_back(AtFrequency(aim.Total, f));
        double w = AtFrequency(aim.MagnAmount, f) + 0.01;
        if (std::abs(AtFrequency(aim.Post, f)) > 0.05)
            w = std::max(w, 1.0);
        if (type == 2 && f > split)
            w *= kBellsWeightAbove;
        else if (type == 2 && f > trend)
            w *= kBellsWeightBetween;
        req.Weight.push_back(w);
    }
    if (type == 2)
        req.MaxCentreHz = kBellsHighestPeriods * kSampleRate / std::max(64, set.Fir.Taps);
    req.FilterCount = std::clamp(set.Iir.FilterCount, 0, 50);
    req.MaxGainDb = set.Iir.MaxGain;
    req.MinGainDb = set.Iir.MinGain;
    req.MaxBoostDb = aim.MaxBoost;
    // The wanted curve is read at 1/6 octave and a dip is filled at most kFillCapDb: a null
    // has been taken out already, and what is left is a trough the bells may fill.
    req.NullAllowanceDb = kFillCapDb;
    const std::vector<double> fineLin = FreqAxis(aim.FineCutFloor.size());
    r.Floor.resize(fineLin.size());
    for (std::size_t i = 0; i < fineLin.size(); ++i)
        r.Floor[i] = std::min(aim.FineCutFloor[i] + AtFrequency(aim.Post, fineLin[i]), aim.MaxBoost);
    // Bells alone keep to the floor the guard below holds them to in the fit itself. With taps
    // after them the fit is left as it was: held to the floor there, it moved single rooms across
    // the plain references by a few hundredths of a dB either way (the seat by a wall's bass
    // behind twelve plain bells), and the taps take back much of what the guard lifts.
    if (type == 1)
        for (double f : req.FreqHz)
            req.FloorDb.push_back(AtFrequency(r.Floor, f));
    r.MaxBoost = aim.MaxBoost;
    // The taps read the bells' phase only to correct the phase; the shown curves take it from
    // the bells' complex response, so the arctangents of every bell are saved.
    r.WithPhase = aim.PhaseOn && type == 2;
    return r;
}

namespace {

// Bells from fitted bands, as the bell stage hands them on.
FittedBells Fitted(const BellsRequest& request, const std::vector<IirBand>& bands, const RingLimit& ring,
                   bool withPhase)
{
    FittedBells r;
    r.Ring = ring;
    for (const IirBand& b : bands)
        r.Bands.push_back({std::clamp(b.FrequencyHz, 20, 20000), std::clamp(b.GainCode, 0, 60),
                           std::clamp(b.QIndex, 0, 100)});
    KeepBandsWithin(r.Bands, request.MaxBoost, request.Floor, &r.Levels);
    Respond(r, withPhase);
    return r;
}

// Where bands fitted free ring longer than the room, coded again held to the room's decay in those
// bands (and any band a held coding rings longer in, or still rings longer in together), up to
// kRingRefits times; the bands held, or none where none rang longer. The bands' placement reads
// nothing of the limit: each coding starts from the same one.
RingLimit HoldToRoom(PlacedIirBands& placed, std::vector<IirBand>& bands, const RingLimit& room)
{
    RingLimit held;
    for (int round = 0; round < kRingRefits && HoldWhereLonger(held, room, bands); ++round)
        bands = CodeIirBands(placed, held);
    return held;
}

} // namespace

FittedBells FitBells(const BellsRequest& request)
{
    // Fitted free first, then held where they ring longer than the room, so that a room in which
    // they ring no longer keeps its bells as they were.
    const std::shared_ptr<PlacedIirBands> placed = PlaceIirBands(request.Fit);
    std::vector<IirBand> bands = CodeIirBands(*placed, {});
    const RingLimit held = HoldToRoom(*placed, bands, request.Fit.Ring);
    return Fitted(request, bands, held, request.WithPhase);
}

namespace {

// The wanted 1/6-octave levels on 1/24-octave points from lo to hi: each point's window of IR-C's
// bins (first..last kept, counted from first) and the level wanted there, IR-C's own 1/6-octave
// level plus the wanted correction (nepers of power).
struct WantedWindow
{
    std::size_t a, z;
    double want;
    double hz;
};

std::vector<WantedWindow> WantedWindows(const SmoothedResponse& s, const CorrectionAim& aim, double df,
                                        double lo, double hi, std::size_t first, std::size_t last)
{
    const double sixth = std::exp2(1.0 / 12);
    std::vector<WantedWindow> windows;
    for (double f = lo; f <= hi; f *= std::exp2(1.0 / kTunePointsPerOctave)) {
        const auto a = static_cast<std::size_t>(std::ceil(f / sixth / df));
        const auto z = static_cast<std::size_t>(std::floor(f * sixth / df));
        if (a >= first && z <= last && z >= a)
            windows.push_back({a - first, z - first,
                               (AtFrequency(s.SixthOnIrC, f) + AtFrequency(aim.Total, f)) / kDbPerNeper, f});
    }
    return windows;
}

} // namespace

FittedBells TuneBassBells(const BellsRequest& request, const FittedBells& bells, const CorrectionAim& aim,
                          const IrCData& irc, const SmoothedResponse& s, const std::vector<double>& tapsDb,
                          int taps)
{
    const double top = kTunedPeriods * kSampleRate / std::clamp(taps, 64, kDesignFftSize / 4);
    const double lowest =
        std::max({20.0, aim.Magn.Low, request.Fit.FreqHz.empty() ? 20.0 : request.Fit.FreqHz.front()});
    const double sixth = std::exp2(1.0 / 12);
    const double df = kNyquist / static_cast<double>(irc.Magn.size() - 1);
    const auto b0 = static_cast<std::size_t>(std::floor(lowest / sixth / df));
    const std::size_t b1 =
        std::min(irc.Magn.size() - 1, static_cast<std::size_t>(std::ceil(top * sixth / df)) + 1);
    if (bells.Bands.empty() || top <= lowest || b1 <= b0 + 2 || tapsDb.size() != kDesignPoints)
        return bells;
    const std::size_t n = b1 - b0 + 1;

    // The response with the taps, as power on IR-C's bins, and the 1/6-octave levels wanted of it.
    std::vector<double> binHz(n), total(n);
    for (std::size_t j = 0; j < n; ++j) {
        binHz[j] = df * static_cast<double>(j + b0);
        total[j] = std::exp((irc.Magn[j + b0] + AtFrequency(tapsDb, binHz[j])) / kDbPerNeper);
    }
    const std::vector<double> sigma = BellSigma(binHz);
    const std::vector<WantedWindow> windows = WantedWindows(s, aim, df, lowest, top, b0, b1);
    if (windows.empty())
        return bells;

    const std::size_t nb = bells.Bands.size();
    std::vector<double> power(nb * n);
    for (std::size_t k = 0; k < nb; ++k) {
        IirBandPower(bells.Bands[k], sigma, &power[k * n]);
        for (std::size_t j = 0; j < n; ++j)
            total[j] *= power[k * n + j];
    }
    // The error over every window, and (left in errorAbove) over those from where the taps begin
    // to follow the room.
    const double trend = kBellsTrendPeriods * kSampleRate / std::clamp(taps, 64, kDesignFftSize / 4);
    std::vector<double> prefix(n + 1, 0.0);
    double errorAbove = 0.0;
    const auto error = [&](const auto& at) {
        double run = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            run += at(j);
            prefix[j + 1] = run;
        }
        double e = 0.0;
        errorAbove = 0.0;
        for (const WantedWindow& w : windows) {
            const double d =
                std::log((prefix[w.z + 1] - prefix[w.a]) / static_cast<double>(w.z + 1 - w.a)) - w.want;
            e += d * d;
            if (w.hz >= trend)
                errorAbove += d * d;
        }
        return e;
    };

    const auto [codeLo, codeHi] = GainCodeRange(request.Fit);
    const int fLo = static_cast<int>(std::ceil(lowest));

    // The loudspeaker's own roll-off is not the bells' to lift: under the range the bells may lift
    // no more than the fit's did (the 1/6-octave levels do not see it), and over the stretch where
    // the wanted boost is held for the roll-off, no more than that or the wanted correction (a
    // 1/6-octave level is a power mean, which a lift into a trough there raises as well).
    std::vector<double> guardHz;
    for (double f = 20.0; f < std::max(lowest, aim.RollOffTopHz); f *= std::exp2(1.0 / 24))
        guardHz.push_back(f);
    const std::size_t ng = guardHz.size();
    const std::vector<double> guardSigma = BellSigma(guardHz);
    std::vector<double> guardPower(nb * ng), guardTotal(ng, 1.0), guardCand(ng);
    for (std::size_t k = 0; k < nb; ++k) {
        IirBandPower(bells.Bands[k], guardSigma, guardPower.data() + k * ng); // ng may be 0
        for (std::size_t i = 0; i < ng; ++i)
            guardTotal[i] *= guardPower[k * ng + i];
    }
    std::vector<double> guardAllowed(ng);
    for (std::size_t i = 0; i < ng; ++i)
        guardAllowed[i] =
            std::max(
                {1.0, guardTotal[i],
                 guardHz[i] < lowest ? 0.0 : std::exp(AtFrequency(aim.Total, guardHz[i]) / kDbPerNeper)}) *
            (1.0 + 1e-9);

    std::vector<IirBand> bands = bells.Bands;
    double err = error([&](std::size_t j) { return total[j]; });
    std::vector<double> rest(n), cand(n), guardRest(ng);
    // Band k taken out of the totals: the rest, on the bins and on the guard's points.
    const auto takeOut = [&](std::size_t k) {
        for (std::size_t j = 0; j < n; ++j)
            rest[j] = total[j] / power[k * n + j];
        for (std::size_t i = 0; i < ng; ++i)
            guardRest[i] = guardTotal[i] / guardPower[k * ng + i];
    };
    // Whether c in place of the band taken out lifts the roll-off past the guard (c's power on the
    // guard's points is left in guardCand).
    const auto liftsPastGuard = [&](const IirBand& c) {
        IirBandPower(c, guardSigma, guardCand.data());
        for (std::size_t i = 0; i < ng; ++i)
            if (guardRest[i] * guardCand[i] > guardAllowed[i])
                return true;
        return false;
    };
    // The error with c in place of the band taken out (c's power on the bins is left in cand).
    const auto errorWith = [&](const IirBand& c) {
        IirBandPower(c, sigma, cand.data());
        return error([&](std::size_t j) { return rest[j] * cand[j]; });
    };
    // c, whose powers are in cand and guardCand, in place of band k.
    const auto putIn = [&](std::size_t k, const IirBand& c) {
        bands[k] = c;
        std::copy(cand.begin(), cand.end(), &power[k * n]);
        for (std::size_t j = 0; j < n; ++j)
            total[j] = rest[j] * cand[j];
        for (std::size_t i = 0; i < ng; ++i) {
            guardTotal[i] = guardRest[i] * guardCand[i];
            guardPower[k * ng + i] = guardCand[i];
        }
    };
    const auto allowed = [&](const IirBand& c) {
        return c.FrequencyHz >= fLo && c.FrequencyHz < top && c.GainCode >= codeLo && c.GainCode <= codeHi &&
               c.GainCode != 30 && c.QIndex >= 0 && c.QIndex <= 100 && !UnsoundBand(c, bells.Ring);
    };
    // Every band under the top moved a code at a time while that brings the response nearer.
    const auto moveByCodes = [&] {
        for (int pass = 0; pass < kTunePasses; ++pass) {
            bool moved = false;
            for (std::size_t k = 0; k < nb; ++k) {
                if (bands[k].FrequencyHz >= top)
                    continue;
                takeOut(k);
                for (int what = 0; what < 3; ++what)
                    for (int step : {-1, 1}) {
                        IirBand c = bands[k];
                        int& v = what == 0 ? c.FrequencyHz : what == 1 ? c.GainCode : c.QIndex;
                        v += step;
                        if (what == 1)
                            c = Widened(c, bells.Ring); // a boost lowered keeps its width
                        if (!allowed(c) || liftsPastGuard(c))
                            continue;
                        const double e = errorWith(c);
                        if (e < err) {
                            err = e;
                            putIn(k, c);
                            moved = true;
                        }
                    }
            }
            if (!moved)
                break;
        }
    };
    moveByCodes();

    // A code at a time, a band stays near where the fit put it. So the band the response misses
    // least is tried at every other point, sized to what the response without it misses there, and
    // kept where the response comes nearest if that is nearer than before; then the moves run again.
    error([&](std::size_t j) { return total[j]; });
    const double aboveBefore = errorAbove;
    std::size_t weakest = nb;
    double weakestErr = 0.0;
    for (std::size_t k = 0; k < nb; ++k) {
        if (bands[k].FrequencyHz >= top)
            continue;
        takeOut(k);
        const double e = error([&](std::size_t j) { return rest[j]; });
        if (weakest == nb || e < weakestErr) {
            weakest = k;
            weakestErr = e;
        }
    }
    if (weakest < nb) {
        takeOut(weakest);
        IirBand best = bands[weakest];
        double bestErr = err, bestCost = err;
        for (std::size_t at = 0; at < windows.size(); at += kReseatEveryWindow) {
            const WantedWindow& w = windows[at];
            double have = 0.0;
            for (std::size_t j = w.a; j <= w.z; ++j)
                have += rest[j];
            const double missDb =
                (w.want - std::log(have / static_cast<double>(w.z + 1 - w.a))) * kDbPerNeper;
            if (!std::isfinite(missDb))
                continue;
            const int code =
                static_cast<int>(std::lround(30 + 2 * std::clamp(missDb, -30.0, 30.0))); // 0.5 dB a code
            const int towards = code >= 30 ? 1 : -1;
            for (int q : kReseatQIndices)
                for (int less : kReseatSmallerBy) {
                    const IirBand c = Widened({static_cast<int>(std::lround(w.hz)),
                                               std::clamp(code - towards * less, codeLo, codeHi), q},
                                              bells.Ring);
                    if (!allowed(c) || liftsPastGuard(c))
                        continue;
                    const double e = errorWith(c);
                    const double cost = e + kReseatAboveExtra * std::max(0.0, errorAbove - aboveBefore);
                    if (cost < bestCost) {
                        bestCost = cost;
                        bestErr = e;
                        best = c;
                    }
                }
        }
        if (best != bands[weakest]) {
            liftsPastGuard(best);
            errorWith(best);
            putIn(weakest, best);
            err = bestErr;
            moveByCodes();
        }
    }
    if (bands == bells.Bands)
        return bells;
    FittedBells r;
    r.Bands = std::move(bands);
    r.Ring = bells.Ring;
    KeepBandsWithin(r.Bands, request.MaxBoost, request.Floor, &r.Levels);
    Respond(r, !bells.Phase.empty()); // with their phase where the bells given had it
    return r;
}

namespace {

// How far a design leaves IR-C from its wanted levels over the correction's range: IR-C with the
// taps and the bells, smoothed (a power mean over IR-C's bins), against IR-C smoothed alike plus
// the wanted correction, RMS dB over 1/24-octave points, their mean removed; at 1/6 octave, what
// the seat's own response shows, and at 1/3 octave, what the points around it share.
struct Miss
{
    double Sixth = 0.0, Third = 0.0;
    double SixthFrom200 = 0.0; // the 1/6-octave miss from kUpperBandHz up, where the taps take over
    // The miss at 1/6 octave and at one octave from each octave over the range's low end up, under
    // kUpperBandHz: a gain in the lowest octaves must not hide a loss in the octaves above them.
    std::vector<double> SixthFromOctaves, OctaveFromOctaves;
};

// Whether a design with the miss `after` lands further from the wanted levels than one with
// `before`: over the range, at 1/6 octave by more than kKeepAnswerWithinDb (from the range's low
// end or from kUpperBandHz up) or not nearer at 1/3 octave; or from an octave of the bass up, by
// more than kKeepAnswerWithinDb both at 1/6 octave and at one octave (over a stretch of an octave
// or two the 1/6-octave reading alone follows the seat's own fine structure, which the points
// around it do not share).
bool Behind(const Miss& before, const Miss& after)
{
    if (before.Sixth + kKeepAnswerWithinDb < after.Sixth || before.Third <= after.Third ||
        before.SixthFrom200 + kKeepAnswerWithinDb < after.SixthFrom200)
        return true;
    for (std::size_t i = 0; i < before.SixthFromOctaves.size() && i < after.SixthFromOctaves.size() &&
                            i < before.OctaveFromOctaves.size() && i < after.OctaveFromOctaves.size();
         ++i)
        if (before.SixthFromOctaves[i] + kKeepAnswerWithinDb < after.SixthFromOctaves[i] &&
            before.OctaveFromOctaves[i] + kKeepAnswerWithinDb < after.OctaveFromOctaves[i])
            return true;
    return false;
}

Miss MissOverRange(const CorrectionAim& aim, const IrCData& irc, const LimitedTaps& taps,
                   const FittedBells& bells)
{
    const std::size_t n = irc.Magn.size();
    if (n < 3 || taps.Spectrum.size() != kDesignPoints)
        return {};
    const std::vector<double> tapsDb = SpectrumLevelDb(taps.Spectrum);
    const FittedBells& used = taps.BellsMoved ? taps.Bells : bells;
    const double df = kNyquist / static_cast<double>(n - 1);
    // Power of IR-C with the correction, and without it, summed from 0 Hz.
    std::vector<double> with(n + 1, 0.0), without(n + 1, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        const double hz = df * static_cast<double>(j);
        const double db =
            irc.Magn[j] + AtFrequency(tapsDb, hz) + (used.Db.empty() ? 0.0 : AtFrequency(used.Db, hz));
        with[j + 1] = with[j] + std::exp(db / kDbPerNeper);
        without[j + 1] = without[j] + std::exp(irc.Magn[j] / kDbPerNeper);
    }
    const auto rms = [&](double widthOct, double fromHz) {
        const double half = std::exp2(widthOct / 2);
        std::vector<double> miss;
        for (double f = std::max(fromHz, aim.Magn.Low); f <= aim.Magn.High;
             f *= std::exp2(1.0 / kTunePointsPerOctave)) {
            const auto a = static_cast<std::size_t>(std::ceil(f / half / df));
            const auto z = std::min(n - 1, static_cast<std::size_t>(std::floor(f * half / df)));
            if (z >= a)
                miss.push_back(kDbPerNeper *
                                   std::log((with[z + 1] - with[a]) / (without[z + 1] - without[a])) -
                               AtFrequency(aim.Total, f));
        }
        double mean = 0.0, sum = 0.0;
        for (double m : miss)
            mean += m / static_cast<double>(miss.size());
        for (double m : miss)
            sum += (m - mean) * (m - mean);
        return miss.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(miss.size()));
    };
    Miss r{rms(1.0 / 6, 20.0), rms(1.0 / 3, 20.0), rms(1.0 / 6, kUpperBandHz), {}, {}};
    for (double from = 2 * std::max(20.0, aim.Magn.Low); from < kUpperBandHz; from *= 2) {
        r.SixthFromOctaves.push_back(rms(1.0 / 6, from));
        r.OctaveFromOctaves.push_back(rms(1.0, from));
    }
    return r;
}

// The tune's moves kept from kUpperBandHz up, where the taps take over, over the fitted bells, with
// the taps designed again behind them; none where that leaves the fitted bells as they were, or
// the taps fail.
std::optional<LimitedTaps> TuneAboveTheBass(const AeqSettings& set, const CorrectionAim& aim,
                                            const BellsRequest& bellsRequest, const FittedBells& fitted,
                                            const FittedBells& tuned, const IrCData& irc,
                                            const SmoothedResponse& s, const FirDesignResult& firstTaps)
{
    FittedBells upper = tuned;
    for (std::size_t i = 0; i < upper.Bands.size() && i < fitted.Bands.size(); ++i)
        if (fitted.Bands[i].FrequencyHz < kUpperBandHz || upper.Bands[i].FrequencyHz < kUpperBandHz)
            upper.Bands[i] = fitted.Bands[i];
    if (upper.Bands == fitted.Bands)
        return std::nullopt;
    KeepBandsWithin(upper.Bands, bellsRequest.MaxBoost, bellsRequest.Floor, &upper.Levels);
    Respond(upper, !tuned.Phase.empty());
    FirDesignRequest behind = MakeTapsRequest(set, aim, upper, irc, s);
    behind.RefineSteps = kFinishedTapsRefineSteps;
    FirDesignResult fir = DesignFirFrom(behind, firstTaps);
    if (!fir.Error.empty())
        return std::nullopt;
    LimitedTaps u = HoldLimits(behind, std::move(fir), upper, aim.MaxBoost, aim.CutBound);
    if (!u.Error.empty())
        return std::nullopt;
    if (!u.BellsMoved) {
        u.Bells = std::move(upper);
        u.BellsMoved = true;
    }
    return u;
}

} // namespace

LimitedTaps FinishTaps(const AeqSettings& set, const CorrectionAim& aim, const BellsRequest& bellsRequest,
                       const FittedBells& bells, const IrCData& irc, const SmoothedResponse& s,
                       const FirDesignRequest& first, const FirDesignResult& firstTaps,
                       const LimitedTaps& answer, const RingLimit& room)
{
    std::vector<double> made;
    const std::vector<double>& tapsDb =
        firstTaps.LevelDb.size() == kDesignPoints
            ? firstTaps.LevelDb
            : (made = SpectrumLevelDb(RealFft(firstTaps.Taps, kDesignFftSize)));
    FittedBells tuned = TuneBassBells(bellsRequest, bells, aim, irc, s, tapsDb, set.Fir.Taps);
    // A tune that makes the bells ring longer than the room in a band is made again from them held
    // to the room's decay there too.
    if (RingLimit ring = bells.Ring; tuned.Bands != bells.Bands && HoldWhereLonger(ring, room, tuned.Bands)) {
        FittedBells held = bells;
        held.Ring = std::move(ring);
        tuned = TuneBassBells(bellsRequest, held, aim, irc, s, tapsDb, set.Fir.Taps);
    }
    const bool moved = tuned.Bands != bells.Bands;
    FirDesignRequest again = moved ? MakeTapsRequest(set, aim, tuned, irc, s) : first;
    again.RefineSteps = kFinishedTapsRefineSteps;
    FirDesignResult fir = DesignFirFrom(again, firstTaps);
    if (!fir.Error.empty()) {
        LimitedTaps failed;
        failed.Error = std::move(fir.Error);
        return failed;
    }
    LimitedTaps r = HoldLimits(again, std::move(fir), moved ? tuned : bells, aim.MaxBoost, aim.CutBound);
    if (moved && !r.BellsMoved) {
        r.Bells = std::move(tuned);
        r.BellsMoved = true;
    }
    // The tune judges the bass against the first taps, which the taps designed again behind it
    // then leave; now and then the two together land further from the wanted levels than the
    // answer did. Where the two are within kKeepAnswerWithinDb of each other the finished design
    // stays, since the taps refined further hold the seat better than that measure reads; it is
    // behind where it does not come nearer at 1/3 octave, which the points around the seat share,
    // so that it is never behind its answer around the seat (docs/correction-engine.md, stage 9).
    if (r.Error.empty() && answer.Error.empty()) {
        const Miss before = MissOverRange(aim, irc, answer, bells), after = MissOverRange(aim, irc, r, bells);
        // Behind, over the range or from an octave of the bass up: the tune, judged from the
        // range's low end to 5 fs / Taps, can buy the lowest octave with the ones above it, and a
        // gain there hides a loss above it. The tune's moves are kept then from kUpperBandHz up,
        // where the taps take over, and the fitted bells put back under it, the taps designed again
        // behind them; where that is behind too, the answer (the first taps with the fitted bells)
        // is kept.
        if (Behind(before, after)) {
            std::optional<LimitedTaps> upper =
                moved ? TuneAboveTheBass(set, aim, bellsRequest, bells, r.Bells, irc, s, firstTaps)
                      : std::nullopt;
            if (upper && !Behind(before, MissOverRange(aim, irc, *upper, bells)))
                return std::move(*upper);
            return answer;
        }
    }
    return r;
}

void AddBellsPhase(FittedBells& bells)
{
    if (bells.Phase.empty())
        IirBandsResponse(bells.Bands, DesignBellAxis(), bells.Db, bells.Phase);
}

FirDesignRequest MakeTapsRequest(const AeqSettings& set, const CorrectionAim& aim, const FittedBells& bells,
                                 const IrCData& irc, const SmoothedResponse& s)
{
    const std::vector<double>& designLin = DesignLin();
    const std::vector<double> none(kDesignPoints, 0.0);
    const std::vector<double>& iirDb = bells.Db.empty() ? none : bells.Db;
    FirDesignRequest req;
    req.MagnDb.resize(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k)
        req.MagnDb[k] = aim.Total[k] - iirDb[k];
    if (aim.PhaseOn) {
        req.PhaseRad = aim.WantedPhase;
        if (aim.Type == 2 && !bells.Phase.empty())
            for (std::size_t k = 0; k < kDesignPoints; ++k)
                req.PhaseRad[k] -= bells.Phase[k];
    }
    req.Params = set.Fir;
    req.ErrorRange = aim.MagnOn ? aim.Magn : Range{20, 20000};
    // What the user judges is the corrected response smoothed like IR-CS, so the taps are
    // fitted to that; the bells ahead of them are part of the response they correct.
    req.ResponseDb = irc.Magn;
    if (aim.Type == 2)
        for (std::size_t k = 0; k < req.ResponseDb.size(); ++k)
            req.ResponseDb[k] += ReadAt(iirDb, s.DesignOnIrC, k);
    req.ResponseWidthsOct = s.ResponseWidths;
    req.BoostLimitDb.resize(kDesignPoints);
    req.CutLimitDb.resize(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        req.BoostLimitDb[k] = aim.MaxBoost - iirDb[k];
        const double margin =
            designLin[k] < 2.0 * kSampleRate / std::max(64, set.Fir.Taps) ? kTapsCutMarginDb : kCutMarginDb;
        req.CutLimitDb[k] =
            std::min(aim.CutFloor[k] + kCutMarginDb - margin + aim.Post[k], aim.MaxBoost) - iirDb[k];
    }
    // Below two periods of their length the taps cannot follow a trough narrower than their
    // resolution (fs / Taps): aimed at the trend of the peaks around it, they cut through it past
    // its floor. There their wanted curve keeps to the highest floor within half their resolution.
    const int taps = std::clamp(set.Fir.Taps, 64, kDesignFftSize / 4);
    const long half = std::lround(0.5 * kSampleRate / taps / (kNyquist / (kDesignPoints - 1)));
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        if (designLin[k] < 20.0 || designLin[k] > 2.0 * kSampleRate / taps)
            continue;
        double highest = req.CutLimitDb[k];
        const std::size_t lo = k > static_cast<std::size_t>(half) ? k - static_cast<std::size_t>(half) : 0;
        const std::size_t hi = std::min(kDesignPoints - 1, k + static_cast<std::size_t>(half));
        for (std::size_t j = lo; j <= hi; ++j)
            highest = std::max(highest, req.CutLimitDb[j]);
        req.MagnDb[k] = std::max(req.MagnDb[k], std::min(highest - kTroughSlackDb, req.BoostLimitDb[k]));
    }
    return req;
}

LimitedTaps HoldLimits(FirDesignRequest req, FirDesignResult fir, const FittedBells& bells, double maxBoost,
                       const std::vector<double>& cutBound)
{
    LimitedTaps r;
    const std::vector<double> none(kDesignPoints, 0.0);
    const std::vector<double>& iirDb = bells.Db.empty() ? none : bells.Db;
    // The taps' transform and level on the design axis: those the design worked out, or made here
    // (the same values). got stays the level of r.Spectrum until the taps are scaled.
    std::vector<double> got;
    const auto transformed = [&r, &got](FirDesignResult& made) {
        if (made.Spectrum.size() == kDesignPoints && made.LevelDb.size() == kDesignPoints) {
            r.Spectrum = std::move(made.Spectrum);
            got = std::move(made.LevelDb);
        } else {
            r.Spectrum = RealFft(made.Taps, kDesignFftSize);
            got = SpectrumLevelDb(r.Spectrum);
        }
        // The taps kept may be scaled below: the result carries its spectrum in r alone.
        made.Spectrum.clear();
        made.LevelDb.clear();
    };
    transformed(fir);
    bool gotIsLevel = true;
    std::vector<cplx> finer;
    const auto largestBoost = [&](const FittedBells& with, const BandsCheckLevels* levels,
                                  const std::vector<double>& withDb) {
        const std::vector<cplx>& check = CheckSpectrum(fir.Taps, r.Spectrum, finer);
        return LargestBoostDb(check, with.Bands, levels, &withDb,
                              &check == &r.Spectrum && gotIsLevel ? &got : nullptr);
    };
    // The taps' ripple can rise over the limit between the points the design held, and where they
    // cannot follow a narrow trough they cut through it, past the floor. Once, the wanted curve is
    // lowered by what went over and raised by what went under, and the taps designed again; what
    // is still over is then taken off the whole filter's level.
    const std::vector<double>& designLin = DesignLin();
    double largest = largestBoost(bells, &bells.Levels, iirDb);
    double deepest = 0.0;
    for (std::size_t k = 0; k < kDesignPoints; ++k)
        if (!req.CutLimitDb.empty() && designLin[k] >= 20.0 && designLin[k] <= 20000.0)
            deepest = std::max(deepest, req.CutLimitDb[k] - kCutSlackDb - got[k]);
    // A boost of the taps narrower than the dips the correction may fill is held to kNarrowBoostDb.
    const auto narrow = req.BoostLimitDb.size() == kDesignPoints
                            ? NarrowBoostSpans(got)
                            : std::vector<std::pair<std::size_t, std::size_t>>{};
    for (const auto& [a, z] : narrow)
        for (std::size_t k = a; k <= z; ++k) {
            req.BoostLimitDb[k] = std::min(req.BoostLimitDb[k], kNarrowBoostDb - kBoostMarginDb);
            req.MagnDb[k] = std::min(req.MagnDb[k], req.BoostLimitDb[k]);
        }
    if (largest > maxBoost || deepest > 0.0 || !narrow.empty()) {
        for (std::size_t k = 0; k < kDesignPoints; ++k) {
            const double over = got[k] + iirDb[k] - (maxBoost - kBoostMarginDb);
            if (over > 0.0) {
                req.MagnDb[k] -= over;
                req.BoostLimitDb[k] -= over;
            } else if (!req.CutLimitDb.empty() && designLin[k] >= 20.0 && designLin[k] <= 20000.0) {
                const double under = req.CutLimitDb[k] - got[k];
                if (under > 0.0)
                    req.MagnDb[k] = std::min(req.MagnDb[k] + under, req.BoostLimitDb[k] - kBoostMarginDb);
            }
        }
        // A narrow boost alone moves the taps little: they are refined from where they are.
        FirDesignResult again =
            largest > maxBoost || deepest > 0.0 ? DesignFir(req) : DesignFirFrom(req, fir);
        if (again.Error.empty()) {
            fir = std::move(again);
            transformed(fir);
            largest = largestBoost(bells, &bells.Levels, iirDb);
        }
    }
    // The bells and the taps are each held to a floor of their own; together they may still cut
    // past the need where a narrow trough of it falls between the design points (the corner
    // speaker by 3.1-3.2 dB at 45 Hz in some draws). There the band that cuts most takes a gain
    // code back at a time; what goes over the limit is then taken off the taps' level, and the
    // bands are checked again at that level.
    const FittedBells* held = &bells;
    for (int pass = 0; pass < 4; ++pass) {
        if (!bells.Bands.empty() && !cutBound.empty()) {
            std::vector<IirBand> bands = held->Bands;
            RaiseBandsToCutBound(bands, held->Db, got, cutBound);
            if (bands != held->Bands) {
                r.Bells = FittedBells{std::move(bands), {}, {}, {}, {}, {}};
                Respond(r.Bells, !bells.Phase.empty());
                r.BellsMoved = true;
                held = &r.Bells;
                largest = largestBoost(*held, nullptr, held->Db);
            }
        }
        const double over = largest - maxBoost;
        if (over <= 0.0)
            break;
        const double step = over + 1e-3;
        const double scale = std::pow(10.0, -step / 20.0);
        for (double& t : fir.Taps)
            t *= scale;
        for (cplx& h : r.Spectrum)
            h *= scale;
        for (double& g : got)
            g -= step;
        gotIsLevel = false;
        largest -= step;
    }
    if (fir.Taps.empty() || !AllFinite(fir.Taps))
        r.Error = "The FIR design did not give finite taps.";
    r.Fir = std::move(fir);
    return r;
}

} // namespace aeq

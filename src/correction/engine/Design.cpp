// The design pipeline: IR, window, smoothing, target, correction, result curves, with the early
// stages cached by their inputs.
#include "correction/engine/Design.h"

#include "correction/engine/BoostLimit.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Equalized.h"
#include "correction/engine/Fft.h"
#include "correction/engine/FirDesign.h"
#include "correction/engine/IirFit.h"
#include "correction/engine/IrWindow.h"
#include "correction/engine/Smoothing.h"
#include "correction/engine/Target.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace aeq {

struct DesignCache::State
{
    unsigned long long nextGen = 1;

    std::shared_ptr<const IrArrays> irKey;
    std::shared_ptr<const IrData> ir;
    AutoWindows autoWin;
    unsigned long long irGen = 0;

    WindowChoice winKey;
    unsigned long long winIrGen = 0;
    std::shared_ptr<const IrCData> irc;
    unsigned long long ircGen = 0;
    HeldSpectrum ircSpectrum; // IR-C's transform for the equalised response

    // The last bands, what they were fitted to and their response on the design axis: a change
    // that leaves the bells' request as it was (the taps' settings, a phase range) keeps them.
    IirFitRequest bellsRequest;
    std::vector<double> bellsFloor, bellsDb, bellsPhase; // bellsPhase empty: not worked out
    std::vector<cplx> bellsShown; // their complex response on the design axis, for the shown phase
    std::vector<IirBand> bells;
    BandsCheckLevels bellsLevels; // the bells' level where the boost check reads it
    bool bellsHeld = false;
    HeldBells bellsRinging;

    SmoothingParams smKey, spKey;
    unsigned long long smIrcGen = 0;
    std::shared_ptr<const IrGroup> irGroup;
    std::shared_ptr<const IrCGroup> ircGroup;
    std::shared_ptr<const SpectrumGroup> ircsGroup;
    unsigned long long ircsGen = 0;
    // IR-C and IR-CS read at the design frequencies, and S's 1/3-octave smoothing.
    std::vector<double> sDesign, sEnvelope, sOctave, sSixth, sWork, ircMagnDesign, ircUnwrapDesign,
        ircsUnwrapDesign;
    // What the taps' refinement reads on IR-C's own axis: where a design-axis curve falls there,
    // and the smoothing widths it judges by.
    CurveReading designOnIrc;
    std::vector<double> responseWidths;

    // What the last delivered result held, so a group is sent again only when it changed.
    unsigned long long sentIrGen = 0, sentIrcGen = 0, sentIrcsGen = 0;
    std::optional<std::vector<double>> sentTarget, sentPost;
};

DesignCache::DesignCache() : state(std::make_unique<State>()) {}
DesignCache::~DesignCache() = default;

namespace {

// The design keeps this far under the maximum boost where it redesigns to keep to it.
constexpr double kBoostMarginDb = 0.05;
// The finest smoothing the correction is designed from, whatever the view's.
constexpr double kFinestDesignOct = 1.0 / 6 - 1e-9;
constexpr double kFillCapDb = 9.0;
// How much deeper than the 1/6-octave need a cut may go.
constexpr double kCutMarginDb = 1.0;
// With taps after them, the bells are fitted fully only below this many periods of the taps' length
// (469 Hz for 512 taps), where the taps cannot resolve the room's features; above it they only keep
// out of the way. Each lobe they chased there cost a band the bass needed, and the taps undo what
// they did there anyway.
constexpr double kBellsFullPeriods = 5.0;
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

std::shared_ptr<const DesignResult> Failed(std::string error)
{
    auto r = std::make_shared<DesignResult>();
    r->Error = std::move(error);
    return r;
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

// Every number a result hands on is finite (nothing unsafe may reach a store or a plot).
bool Finite(const CorrectionGroup& c)
{
    for (const std::vector<double>* v : {&c.FirTaps, &c.AeqTimeLin, &c.AeqTimeDb, &c.IrCEqTimeLin,
                                         &c.IrCEqTimeDb, &c.MagnAmount, &c.PhaseAmount})
        if (!AllFinite(*v))
            return false;
    for (const SpectrumGroup* g : {&c.Aeq, &c.IrCEq, &c.IrCSEq})
        for (const std::vector<double>* v : {&g->Magn, &g->Phase, &g->Unwrap, &g->GrpDly})
            if (!AllFinite(*v))
                return false;
    return std::isfinite(c.FirLatencyMs);
}

// The same bells request, value for value (a NaN limit never matches: the bells are fitted again).
bool SameRequest(const IirFitRequest& a, const IirFitRequest& b)
{
    return a.FreqHz == b.FreqHz && a.DesiredDb == b.DesiredDb && a.Weight == b.Weight &&
           a.FilterCount == b.FilterCount && a.MaxGainDb == b.MaxGainDb && a.MinGainDb == b.MinGainDb &&
           a.MaxBoostDb == b.MaxBoostDb && a.NullAllowanceDb == b.NullAllowanceDb &&
           a.MaxCentreHz == b.MaxCentreHz && a.FloorDb == b.FloorDb;
}

// The taps' spectrum as the boost check reads it: sixteen bins over the narrowest ripple they make
// (the design axis's own up to 1024 taps).
std::vector<cplx> CheckSpectrum(const std::vector<double>& taps, const std::vector<cplx>& onDesignAxis)
{
    int n = kDesignFftSize;
    while (static_cast<std::size_t>(n) < 16 * taps.size())
        n *= 2;
    return n == kDesignFftSize ? onDesignAxis : RealFft(taps, n);
}

// Points of the made-up response a thread designs before its first input.
constexpr std::size_t kWarmUpPoints = 32769;

// Far beyond any level, slope or bell a user sets; past it the target is not a target any more.
constexpr double kTargetBoundDb = 1000.0;

SpectrumGroup FromUnwrap(const std::vector<double>& magn, const std::vector<double>& unwrap,
                         const std::vector<double>& freq)
{
    SpectrumGroup g;
    g.Magn = magn;
    g.Unwrap = unwrap;
    g.Phase = Wrap(unwrap);
    g.GrpDly = GroupDelayMs(freq, unwrap);
    return g;
}

} // namespace

void PrepareDesignThread(const std::atomic<bool>* cancel)
{
    // The design's own transforms, IR-C's, and the correction's impulse (powers of two and three
    // times powers of two, see Equalized.cpp).
    PlanFftSizes({8192, 16384, 24576, 32768, 49152, 65536, 98304, 131072});
    // One design of a made-up room of a usual measurement's length (a 65536-point transform, a
    // half-second window): a bass mode, a dip and a roll-off, so that bells are fitted and ring and
    // the taps are refined. The memory it touches stays with the thread's allocator for the next
    // design, and so do the axes and tables made once per thread.
    IrArrays room;
    room.Freq = FreqAxis(kWarmUpPoints);
    room.MagnDb.resize(kWarmUpPoints);
    room.PhaseDeg.assign(kWarmUpPoints, 0.0);
    for (std::size_t k = 0; k < kWarmUpPoints; ++k) {
        const double octave = std::log2(std::max(room.Freq[k], 1.0) / 100.0);
        room.MagnDb[k] = 8.0 * std::exp(-8.0 * (octave + 0.7) * (octave + 0.7)) -
                         6.0 * std::exp(-20.0 * (octave - 1.6) * (octave - 1.6)) -
                         12.0 * std::max(0.0, -octave - 1.3);
    }
    DesignInput input;
    input.Ir = std::make_shared<const IrArrays>(std::move(room));
    input.Settings.CorrectionType = 2;
    input.Settings.IrWindow.Automatic = false;
    input.Settings.IrWindow.RoomStop = 0.5;
    DesignCache cache;
    cache.Cancel = cancel;
    ComputeDesign(input, cache);
}

std::shared_ptr<const DesignResult> ComputeDesign(const DesignInput& input)
{
    DesignCache cache;
    return ComputeDesign(input, cache);
}

std::shared_ptr<const DesignResult> ComputeDesign(const DesignInput& input, DesignCache& cache)
{
    DesignCache::State& st = *cache.state;
    const auto cancelled = [&cache] { return cache.Cancel && cache.Cancel->load(); };
    const AeqSettings& set = input.Settings;
    if (!input.Ir)
        return Failed("No impulse response is loaded.");
    const TargetParams& tp = set.Target;
    if (tp.SegStart.empty() || tp.SegStop.size() != tp.SegStart.size() ||
        tp.SegSlope.size() != tp.SegStart.size())
        return Failed("The target segments are empty or of unequal length.");

    // The design axis and its logarithms, made once.
    static const std::pair<std::vector<double>, std::vector<double>> designAxes = [] {
        std::pair<std::vector<double>, std::vector<double>> axes;
        FreqAxes(kDesignPoints, axes.first, axes.second);
        return axes;
    }();
    const std::vector<double>& designLin = designAxes.first;
    const std::vector<double>& designLog = designAxes.second;

    // Stage 1: the impulse response and its automatic windows. The curves go into the group that
    // every later result shares; the stage keeps only what the next stages read.
    if (st.irKey != input.Ir || !st.ir) {
        IrData ir = ReconstructIr(*input.Ir);
        if (!ir.Error.empty())
            return Failed(ir.Error);
        st.autoWin = FindAutoWindows(ir);
        st.irGroup = std::make_shared<const IrGroup>(
            IrGroup{std::move(ir.TimeAxis), std::move(ir.TimeLin), std::move(ir.TimeDb),
                    std::move(ir.FreqLin), std::move(ir.FreqLog), std::move(ir.Magn), std::move(ir.Phase),
                    std::move(ir.Unwrap), std::move(ir.GrpDly)});
        st.ir = std::make_shared<const IrData>(std::move(ir));
        st.irKey = input.Ir;
        st.irGen = st.nextGen++;
    }
    const IrData& ir = *st.ir;

    if (cancelled())
        return nullptr;
    // Stage 2: the cut response.
    const WindowChoice window = ChooseWindow(set.IrWindow, st.autoWin, set.Mode);
    if (!st.irc || st.winIrGen != st.irGen || !(st.winKey == window)) {
        IrCData c = CutIr(ir, window);
        st.ircGroup = std::make_shared<const IrCGroup>(
            IrCGroup{std::move(c.TimeAxis), c.TimeLin, std::move(c.TimeDb), designLin, designLog, c.FreqLin,
                     std::move(c.FreqLog), c.Magn, std::move(c.Phase), c.Unwrap, std::move(c.GrpDly)});
        st.irc = std::make_shared<const IrCData>(std::move(c));
        st.ircSpectrum = {};
        st.winKey = window;
        st.winIrGen = st.irGen;
        st.ircGen = st.nextGen++;
    }
    const IrCData& irc = *st.irc;

    if (cancelled())
        return nullptr;
    // Stage 3: smoothing, and the curves the design reads on its own axis.
    if (!st.ircsGroup || st.smIrcGen != st.ircGen || !(st.smKey == set.SmoothMagn) ||
        !(st.spKey == set.SmoothPhase)) {
        IrCSData s = SmoothIrC(irc, set.SmoothMagn, set.SmoothPhase);
        if (!s.Error.empty())
            return Failed(s.Error);
        st.smKey = set.SmoothMagn;
        st.spKey = set.SmoothPhase;
        st.smIrcGen = st.ircGen;
        st.ircsGen = st.nextGen++;
        st.sDesign.resize(kDesignPoints);
        st.ircMagnDesign.resize(kDesignPoints);
        st.ircUnwrapDesign.resize(kDesignPoints);
        st.ircsUnwrapDesign.resize(kDesignPoints);
        for (std::size_t k = 0; k < kDesignPoints; ++k) {
            st.sDesign[k] = AtFrequency(s.Magn, designLin[k]);
            st.ircMagnDesign[k] = AtFrequency(irc.Magn, designLin[k]);
            st.ircUnwrapDesign[k] = AtFrequency(irc.Unwrap, designLin[k]);
            st.ircsUnwrapDesign[k] = AtFrequency(s.Unwrap, designLin[k]);
        }
        st.sEnvelope = SmoothFixed(st.sDesign, 1.0 / 3.0);
        st.sOctave = SmoothFixed(st.sDesign, 1.0);
        // On IR-C's own axis: in the bass the design axis has too few points for 1/6 octave.
        const std::vector<double> sixth = SmoothFixed(irc.Magn, 1.0 / 6);
        st.sSixth.resize(kDesignPoints);
        for (std::size_t k = 0; k < kDesignPoints; ++k)
            st.sSixth[k] = AtFrequency(sixth, designLin[k]);
        // The correction never follows structure finer than 1/6 octave: that belongs to one seat
        // (15 cm away it is different), and corrected it makes the response worse around it.
        const std::vector<double> widths = SmoothingWidths(set.SmoothMagn, designLin);
        st.sWork.resize(kDesignPoints);
        for (std::size_t k = 0; k < kDesignPoints; ++k)
            st.sWork[k] = widths[k] >= kFinestDesignOct ? st.sDesign[k] : st.sSixth[k];
        st.designOnIrc = ReadingAt(irc.FreqLin, kDesignPoints);
        st.responseWidths = SmoothingWidths(set.SmoothMagn, irc.FreqLin);
        for (double& w : st.responseWidths)
            w = std::max(w, kFinestDesignOct);
        st.ircsGroup = std::make_shared<const SpectrumGroup>(
            SpectrumGroup{std::move(s.Magn), std::move(s.Phase), std::move(s.Unwrap), std::move(s.GrpDly)});
    }
    const std::vector<double>& S = st.sDesign;

    auto result = std::make_shared<DesignResult>();
    result->Window = set.IrWindow;
    result->Window.AutoRoomStart = st.autoWin.RoomStart;
    result->Window.AutoRoomStop = st.autoWin.RoomStop;
    result->Window.AutoSpeakerStart = st.autoWin.SpeakerStart;
    result->Window.AutoSpeakerStop = st.autoWin.SpeakerStop;
    result->Window.AutoTaper = set.Mode == 0 ? st.autoWin.RoomTaper : st.autoWin.SpeakerTaper;
    result->WindowCentreSample = 0;
    if (st.sentIrGen != st.irGen)
        result->Ir = st.irGroup;
    if (st.sentIrcGen != st.ircGen)
        result->IrC = st.ircGroup;
    if (st.sentIrcsGen != st.ircsGen)
        result->IrCS = st.ircsGroup;

    if (cancelled())
        return nullptr;
    // Stage 4: ranges, target and post EQ.
    const AutoRanges autoRanges = FindAutoRanges(st.sEnvelope, set.Mode, st.sOctave);
    const Range magnRange = set.CorrMagn.AutoRange ? autoRanges.Magn : ManualRange(set.CorrMagn);
    const Range phaseRange = set.CorrPhase.AutoRange ? autoRanges.Phase : ManualRange(set.CorrPhase);
    const std::vector<double> target = TargetCurve(set.Target, S, magnRange);
    if (!std::all_of(target.begin(), target.end(), [](double v) { return std::abs(v) <= kTargetBoundDb; }))
        return Failed("The target curve is out of range (check its level and slopes).");
    const std::vector<double> post = BellsDb(set.PostEq.Peq, designLin);
    std::vector<double> targetPost(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k)
        targetPost[k] = target[k] + post[k];
    if (st.sentTarget != target)
        result->Target = target;
    if (st.sentPost != post)
        result->PostEq = post;
    if (result->Target || result->PostEq)
        result->TargetPostEq = targetPost;

    // Stage 5: amount curves and the wanted correction.
    CorrectionGroup c;
    c.MagnRange = set.CorrMagn;
    c.MagnRange.AutoLowFreq = autoRanges.Magn.Low;
    c.MagnRange.AutoHighFreq = autoRanges.Magn.High;
    c.PhaseRange = set.CorrPhase;
    c.PhaseRange.AutoLowFreq = autoRanges.Phase.Low;
    c.PhaseRange.AutoHighFreq = autoRanges.Phase.High;
    // The dips of what the correction follows: a narrow notch of an unsmoothed view is no dip.
    c.MagnAutoPoints = FindAutoPoints(st.sWork, st.sOctave, magnRange);
    c.PhaseAutoPoints = FindAutoPoints(st.sWork, st.sOctave, phaseRange);

    const int type = std::clamp(set.CorrectionType, 0, 2);
    const bool magnOn = set.CorrMagn.Enabled;
    const bool phaseOn = set.CorrPhase.Enabled && type != 1;
    c.MagnAmountPresent = magnOn;
    c.PhaseAmountPresent = phaseOn;
    c.MagnAmount = magnOn ? AmountCurve(magnRange, PointsInUse(set.CorrMagn, c.MagnAutoPoints), kDesignPoints)
                          : std::vector<double>(kDesignPoints, 0.0);
    c.PhaseAmount =
        phaseOn ? AmountCurve(phaseRange, PointsInUse(set.CorrPhase, c.PhaseAutoPoints), kDesignPoints)
                : std::vector<double>(kDesignPoints, 0.0);

    const double maxBoost = std::isfinite(set.MaxBoost) ? std::clamp(set.MaxBoost, 0.0, 30.0) : 0.0;
    // Below the loudspeaker's roll-off the boost is held to a few dB; a cut is still judged by the
    // target itself.
    const std::vector<double> aim = RollOffAim(target, st.sWork, autoRanges.MidLevelDb);
    std::vector<double> total(kDesignPoints), cutFloor(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        const double sk = st.sWork[k];
        double v = c.MagnAmount[k] * (aim[k] - sk);
        // A cut goes no deeper than the response smoothed at 1/6 octave asks for: a narrow peak of
        // an unsmoothed view is one seat's, and a notch carved for it is heard everywhere else.
        cutFloor[k] = std::min(0.0, c.MagnAmount[k] * (target[k] - st.sSixth[k])) - kCutMarginDb;
        v = std::max(v, cutFloor[k]);
        // A dip up to 6 dB below its 1/3-octave surroundings is filled; a deeper one less and less,
        // and from 12 dB on (a null, a late reflection's notch) not at all.
        if (v > 0.0) {
            const double depth = std::max(0.0, st.sEnvelope[k] - sk);
            const double fill = std::min(depth, kFillCapDb);
            v = std::min(v, std::max(0.0, c.MagnAmount[k] * (aim[k] - st.sEnvelope[k] + fill)));
        }
        total[k] = std::min(v + post[k], maxBoost);
    }
    std::vector<double> wantedPhase;
    if (phaseOn && (type == 0 || type == 2)) {
        // Only what the taps can hold is corrected: the excess phase smoothed over an octave, and
        // nothing below 2 fs / Taps, where a period no longer fits the filter (full from 4 fs / Taps).
        const std::vector<double> excess = SmoothPhase(ExcessPhase(S, st.ircsUnwrapDesign, phaseRange),
                                                       std::vector<double>(kDesignPoints, 1.0));
        const double full = 4.0 * kSampleRate / std::clamp(set.Fir.Taps, 64, kDesignFftSize / 4);
        wantedPhase.resize(kDesignPoints);
        for (std::size_t k = 0; k < kDesignPoints; ++k) {
            const double d = std::log2(std::max(designLin[k], 1.0) / full); // -1..0: the ramp
            const double ramp = d >= 0.0    ? 1.0
                                : d <= -1.0 ? 0.0
                                            : 0.5 - 0.5 * std::cos(std::numbers::pi * (d + 1.0));
            wantedPhase[k] = -c.PhaseAmount[k] * ramp * excess[k];
        }
    }

    if (cancelled())
        return nullptr;
    // Stage 6: IIR fit and FIR design.
    std::vector<double> iirDb(kDesignPoints, 0.0), iirPhase(kDesignPoints, 0.0);
    std::vector<IirBand> bands;
    if (type == 1 || type == 2) {
        IirFitRequest req;
        const double split = kBellsFullPeriods * kSampleRate / std::max(64, set.Fir.Taps);
        const double trend = kBellsTrendPeriods * kSampleRate / std::max(64, set.Fir.Taps);
        for (double f = 20.0; f <= 20000.0 * 1.0001; f *= std::exp2(1.0 / 24.0)) {
            req.FreqHz.push_back(f);
            req.DesiredDb.push_back(AtFrequency(total, f));
            double w = AtFrequency(c.MagnAmount, f) + 0.01;
            if (std::abs(AtFrequency(post, f)) > 0.05)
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
        req.MaxBoostDb = maxBoost;
        // The wanted curve is read at 1/6 octave and a dip is filled at most kFillCapDb: a null
        // has been taken out already, and what is left is a trough the bells may fill.
        req.NullAllowanceDb = kFillCapDb;
        std::vector<double> floor(kDesignPoints);
        for (std::size_t k = 0; k < kDesignPoints; ++k)
            floor[k] = std::min(cutFloor[k] + post[k], maxBoost);
        // Bells alone keep to the floor the guard below holds them to in the fit itself. With taps
        // after them the fit is left as it was: held to the floor there, it moved single rooms across
        // the plain references by a few hundredths of a dB either way (the seat by a wall's bass
        // behind twelve plain bells), and the taps take back much of what the guard lifts.
        if (type == 1)
            for (double f : req.FreqHz)
                req.FloorDb.push_back(AtFrequency(floor, f));
        // The taps read the bells' phase only to correct the phase; the shown curves take it from
        // the bells' complex response (stage 7), so the arctangents of every bell are saved.
        const bool tapsReadPhase = phaseOn && type == 2;
        const BellAxis& designAxis = DesignBellAxis();
        if (st.bellsHeld && SameRequest(st.bellsRequest, req) && st.bellsFloor == floor) {
            bands = st.bells;
            if (tapsReadPhase && st.bellsPhase.empty())
                IirBandsResponse(bands, designAxis, st.bellsDb, st.bellsPhase);
            iirDb = st.bellsDb;
            if (tapsReadPhase)
                iirPhase = st.bellsPhase;
        } else {
            st.bellsHeld = false;
            for (const IirBand& b : FitIirBands(req))
                bands.push_back({std::clamp(b.FrequencyHz, 20, 20000), std::clamp(b.GainCode, 0, 60),
                                 std::clamp(b.QIndex, 0, 100)});
            KeepBandsWithin(bands, maxBoost, floor, &st.bellsLevels);
            if (tapsReadPhase)
                IirBandsResponse(bands, designAxis, iirDb, iirPhase, &st.bellsShown);
            else
                IirBandsLevel(bands, designAxis, iirDb, &st.bellsShown);
            st.bellsRequest = std::move(req);
            st.bellsFloor = std::move(floor);
            st.bells = bands;
            st.bellsDb = iirDb;
            st.bellsPhase = tapsReadPhase ? iirPhase : std::vector<double>{};
            st.bellsHeld = true;
        }
        for (const IirBand& b : bands) {
            c.IirFreq.push_back(b.FrequencyHz);
            c.IirGainCode.push_back(b.GainCode);
            c.IirQIndex.push_back(b.QIndex);
        }
    }
    std::vector<cplx> firSpectrum(kDesignPoints, cplx(1.0, 0.0));
    if (type == 0 || type == 2) {
        FirDesignRequest req;
        req.MagnDb.resize(kDesignPoints);
        for (std::size_t k = 0; k < kDesignPoints; ++k)
            req.MagnDb[k] = total[k] - iirDb[k];
        if (phaseOn) {
            req.PhaseRad = wantedPhase;
            for (std::size_t k = 0; k < kDesignPoints; ++k)
                req.PhaseRad[k] -= iirPhase[k];
        }
        req.Params = set.Fir;
        req.ErrorRange = magnOn ? magnRange : Range{20, 20000};
        // What the user judges is the corrected response smoothed like IR-CS, so the taps are
        // fitted to that; the bells ahead of them are part of the response they correct.
        req.ResponseDb = irc.Magn;
        if (type == 2)
            for (std::size_t k = 0; k < req.ResponseDb.size(); ++k)
                req.ResponseDb[k] += ReadAt(iirDb, st.designOnIrc, k);
        req.ResponseWidthsOct = st.responseWidths;
        req.BoostLimitDb.resize(kDesignPoints);
        req.CutLimitDb.resize(kDesignPoints);
        for (std::size_t k = 0; k < kDesignPoints; ++k) {
            req.BoostLimitDb[k] = maxBoost - iirDb[k];
            const double margin = designLin[k] < 2.0 * kSampleRate / std::max(64, set.Fir.Taps)
                                      ? kTapsCutMarginDb
                                      : kCutMarginDb;
            req.CutLimitDb[k] = std::min(cutFloor[k] + kCutMarginDb - margin + post[k], maxBoost) - iirDb[k];
        }
        FirDesignResult fir = DesignFir(req);
        if (!fir.Error.empty())
            return Failed(fir.Error);
        firSpectrum = RealFft(fir.Taps, kDesignFftSize);
        // The taps' ripple can rise over the limit between the points the design held. Once, the
        // wanted curve is lowered by what went over and the taps designed again; what is still
        // over is then taken off the whole filter's level.
        double largest = LargestBoostDb(CheckSpectrum(fir.Taps, firSpectrum), bands, &st.bellsLevels);
        if (largest > maxBoost) {
            for (std::size_t k = 0; k < kDesignPoints; ++k) {
                const double got = 10.0 * std::log10(std::max(std::norm(firSpectrum[k]), 1e-30)) + iirDb[k];
                const double over = got - (maxBoost - kBoostMarginDb);
                if (over > 0.0) {
                    req.MagnDb[k] -= over;
                    req.BoostLimitDb[k] -= over;
                }
            }
            FirDesignResult again = DesignFir(req);
            if (again.Error.empty()) {
                fir = std::move(again);
                firSpectrum = RealFft(fir.Taps, kDesignFftSize);
                largest = LargestBoostDb(CheckSpectrum(fir.Taps, firSpectrum), bands, &st.bellsLevels);
            }
        }
        const double over = largest - maxBoost;
        if (over > 0.0) {
            const double scale = std::pow(10.0, -(over + 1e-3) / 20.0);
            for (double& t : fir.Taps)
                t *= scale;
            for (cplx& h : firSpectrum)
                h *= scale;
        }
        c.FirTaps = fir.Taps;
        c.FirLatencySamples = fir.LatencySamples;
        c.FirLatencyMs = fir.LatencySamples / (kSampleRate / 1000.0);
        if (c.FirTaps.empty() || !AllFinite(c.FirTaps))
            return Failed("The FIR design did not give finite taps.");
    }

    if (cancelled())
        return nullptr;
    // Stage 7: the correction's response and the equalised responses.
    // The taps and the bells in series add in dB; the phase is one angle of their product.
    std::vector<double> aeqMagn(kDesignPoints), aeqPhase(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        const double db = 10.0 * std::log10(std::norm(firSpectrum[k])) + iirDb[k];
        aeqMagn[k] = db > kDbFloor ? db : kDbFloor;
    }
    if (bands.empty()) {
        for (std::size_t k = 0; k < kDesignPoints; ++k)
            aeqPhase[k] = std::arg(firSpectrum[k]);
    } else {
        // Written out: the same sums of products as std::complex's, without its checks for infinities.
        for (std::size_t k = 0; k < kDesignPoints; ++k) {
            const double fr = firSpectrum[k].real(), fi = firSpectrum[k].imag();
            const double br = st.bellsShown[k].real(), bi = st.bellsShown[k].imag();
            aeqPhase[k] = std::atan2(fr * bi + fi * br, fr * br - fi * bi);
        }
    }
    const std::vector<double> aeqUnwrap = Unwrap(aeqPhase);
    c.Aeq = FromUnwrap(aeqMagn, aeqUnwrap, designLin);
    // In time both are linear convolutions cut to their shown lengths: the bells ring far longer
    // than a design-axis transform, which would fold their tail back onto the start.
    const std::size_t aeqLen = kDesignFftSize / 2;
    const std::size_t eqLen = std::min<std::size_t>(irc.TimeLin.size() + aeqLen, kIrCFftSize);
    const std::vector<double> impulse =
        CorrectionImpulse(c.FirTaps, bands, std::max(aeqLen, eqLen), st.bellsRinging, st.bellsShown);
    c.AeqTimeLin.assign(impulse.begin(),
                        impulse.begin() + static_cast<long>(std::min(aeqLen, impulse.size())));
    c.AeqTimeLin.resize(aeqLen, 0.0);
    static const std::vector<double> aeqTimeAxis = TimeAxis(aeqLen, 0.0);
    c.AeqTimeAxis = aeqTimeAxis;
    c.AeqTimeDb = ToDb(c.AeqTimeLin);
    c.IrCEqTimeLin = Convolve(irc.TimeLin, st.ircSpectrum, impulse, eqLen);
    c.IrCEqTimeAxis = TimeAxis(eqLen, static_cast<double>(irc.FirstSample) / kSampleRate);
    c.IrCEqTimeDb = ToDb(c.IrCEqTimeLin);

    std::vector<double> m(kDesignPoints), u(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        m[k] = st.ircMagnDesign[k] + aeqMagn[k];
        u[k] = st.ircUnwrapDesign[k] + aeqUnwrap[k];
    }
    c.IrCEq = FromUnwrap(m, u, designLin);
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        m[k] = S[k] + aeqMagn[k];
        u[k] = st.ircsUnwrapDesign[k] + aeqUnwrap[k];
    }
    c.IrCSEq = FromUnwrap(m, u, designLin);
    if (!Finite(c))
        return Failed("The correction design did not give finite curves.");
    result->Correction = std::move(c);

    st.sentIrGen = st.irGen;
    st.sentIrcGen = st.ircGen;
    st.sentIrcsGen = st.ircsGen;
    st.sentTarget = target;
    st.sentPost = post;
    return result;
}

} // namespace aeq

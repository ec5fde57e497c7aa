// The design pipeline: IR, window, smoothing, target and range, bells, taps and limits, result
// curves, each stage's output kept while its inputs stay the same.
#include "correction/engine/Design.h"

#include "correction/engine/DesignStages.h"
#include "correction/engine/Equalized.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace aeq {

struct DesignCache::State
{
    unsigned long long nextGen = 1;

    // Response analysis and window.
    std::shared_ptr<const IrArrays> irKey;
    std::shared_ptr<const IrData> ir;
    AutoWindows autoWin;
    unsigned long long irGen = 0;

    WindowChoice winKey;
    unsigned long long winIrGen = 0;
    std::shared_ptr<const IrCData> irc;
    unsigned long long ircGen = 0;
    HeldSpectrum ircSpectrum; // IR-C's transform for the equalised response

    // Smoothing.
    SmoothingParams smKey, spKey;
    unsigned long long smIrcGen = 0;
    std::shared_ptr<const SmoothedResponse> smoothed;
    unsigned long long smoothedGen = 0;

    // The last bells and what they were fitted to: a change that leaves the bells' request as it
    // was (the taps' settings, a phase range) keeps them.
    BellsRequest bellsKey;
    bool bellsHeld = false;
    FittedBells bells;
    unsigned long long bellsGen = 0;
    HeldBells bellsRinging;

    // The last taps and what they were designed from (their request and the bells ahead): the
    // first design, that design under the limits with the fitted bells (what a change is answered
    // with at once), and the finished taps and bells (FinishTaps).
    FirDesignRequest tapsKey;
    unsigned long long tapsBellsGen = 0;
    bool tapsHeld = false;
    FirDesignResult firstTaps;
    std::optional<LimitedTaps> quickTaps, finishedTaps;

    std::shared_ptr<const IrGroup> irGroup;
    std::shared_ptr<const IrCGroup> ircGroup;
    std::shared_ptr<const SpectrumGroup> ircsGroup;

    // What the last delivered result held, so a group is sent again only when it changed.
    unsigned long long sentIrGen = 0, sentIrcGen = 0, sentIrcsGen = 0;
    std::optional<std::vector<double>> sentTarget, sentPost;
};

DesignCache::DesignCache() : state(std::make_unique<State>()) {}
DesignCache::~DesignCache() = default;

namespace {

std::shared_ptr<const DesignResult> Failed(std::string error)
{
    auto r = std::make_shared<DesignResult>();
    r->Error = std::move(error);
    return r;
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

bool operator==(const FirDesignRequest& a, const FirDesignRequest& b)
{
    return a.MagnDb == b.MagnDb && a.PhaseRad == b.PhaseRad && a.Params == b.Params &&
           a.ErrorRange.Low == b.ErrorRange.Low && a.ErrorRange.High == b.ErrorRange.High &&
           a.ResponseDb == b.ResponseDb && a.ResponseWidthsOct == b.ResponseWidthsOct &&
           a.BoostLimitDb == b.BoostLimitDb && a.CutLimitDb == b.CutLimitDb && a.RefineSteps == b.RefineSteps;
}

// Points of the made-up response a thread designs before its first input.
constexpr std::size_t kWarmUpPoints = 32769;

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

std::shared_ptr<const DesignResult> ComputeDesign(const DesignInput& input, DesignCache& cache,
                                                  DesignPass pass)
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
    if (!st.smoothed || st.smIrcGen != st.ircGen || !(st.smKey == set.SmoothMagn) ||
        !(st.spKey == set.SmoothPhase)) {
        auto s = std::make_shared<SmoothedResponse>(SmoothForDesign(irc, set.SmoothMagn, set.SmoothPhase));
        if (!s->Error.empty())
            return Failed(s->Error);
        st.smKey = set.SmoothMagn;
        st.spKey = set.SmoothPhase;
        st.smIrcGen = st.ircGen;
        st.smoothedGen = st.nextGen++;
        st.ircsGroup = std::make_shared<const SpectrumGroup>(
            SpectrumGroup{s->IrCS.Magn, s->IrCS.Phase, s->IrCS.Unwrap, s->IrCS.GrpDly});
        st.smoothed = std::move(s);
    }
    const SmoothedResponse& sm = *st.smoothed;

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
    if (st.sentIrcsGen != st.smoothedGen)
        result->IrCS = st.ircsGroup;

    if (cancelled())
        return nullptr;
    // Stage 4: ranges, target and post EQ, the amount curves and the wanted correction.
    const CorrectionAim aim = AimCorrection(set, sm);
    if (!aim.Error.empty())
        return Failed(aim.Error);
    if (st.sentTarget != aim.Target)
        result->Target = aim.Target;
    if (st.sentPost != aim.Post)
        result->PostEq = aim.Post;
    if (result->Target || result->PostEq)
        result->TargetPostEq = aim.TargetPost;

    CorrectionGroup c;
    c.MagnRange = set.CorrMagn;
    c.MagnRange.AutoLowFreq = aim.Auto.Magn.Low;
    c.MagnRange.AutoHighFreq = aim.Auto.Magn.High;
    c.PhaseRange = set.CorrPhase;
    c.PhaseRange.AutoLowFreq = aim.Auto.Phase.Low;
    c.PhaseRange.AutoHighFreq = aim.Auto.Phase.High;
    c.MagnAutoPoints = aim.MagnAutoPoints;
    c.PhaseAutoPoints = aim.PhaseAutoPoints;
    c.MagnAmountPresent = aim.MagnOn;
    c.PhaseAmountPresent = aim.PhaseOn;
    c.MagnAmount = aim.MagnAmount;
    c.PhaseAmount = aim.PhaseAmount;

    if (cancelled())
        return nullptr;
    // Stage 5: the bells.
    static const FittedBells noBells{{}, std::vector<double>(kDesignPoints, 0.0), {}, {}, {}};
    const FittedBells* bells = &noBells;
    if (aim.Type == 1 || aim.Type == 2) {
        BellsRequest request = MakeBellsRequest(set, aim);
        if (st.bellsHeld && st.bellsKey == request) {
            if (request.WithPhase)
                AddBellsPhase(st.bells);
        } else {
            st.bellsHeld = false;
            st.bells = FitBells(request);
            st.bellsKey = std::move(request);
            st.bellsHeld = true;
            st.bellsGen = st.nextGen++;
        }
        bells = &st.bells;
    }
    const unsigned long long bellsGen = bells == &noBells ? 0 : st.bellsGen;

    // Stage 6: the taps, designed and held under the limits with the bells ahead of them; with
    // bells ahead, finished by tuning the bass bells against them and designing the taps again.
    std::vector<cplx> firSpectrum(kDesignPoints, cplx(1.0, 0.0));
    if (aim.Type == 0 || aim.Type == 2) {
        FirDesignRequest request = MakeTapsRequest(set, aim, *bells, irc, sm);
        const bool finishing = aim.Type == 2 && !bells->Bands.empty();
        if (finishing)
            request.RefineSteps = kFirstTapsRefineSteps; // the finishing refines them further
        if (!st.tapsHeld || st.tapsBellsGen != bellsGen || !(st.tapsKey == request)) {
            st.tapsHeld = false;
            FirDesignResult fir = DesignFir(request);
            if (!fir.Error.empty())
                return Failed(fir.Error);
            st.firstTaps = std::move(fir);
            st.quickTaps.reset();
            st.finishedTaps.reset();
            st.tapsKey = std::move(request);
            st.tapsBellsGen = bellsGen;
            st.tapsHeld = true;
        }
        const LimitedTaps* taps = nullptr;
        // The answer: the first taps held under the limits, which the finishing also falls back on.
        if (finishing && !st.finishedTaps && !st.quickTaps)
            st.quickTaps = HoldLimits(st.tapsKey, st.firstTaps, *bells, aim.MaxBoost, aim.CutBound);
        if (finishing && pass == DesignPass::Quick && !st.finishedTaps) {
            taps = &*st.quickTaps;
            result->Finished = false;
        } else {
            if (cancelled())
                return nullptr;
            if (!st.finishedTaps)
                st.finishedTaps =
                    finishing ? FinishTaps(set, aim, st.bellsKey, *bells, irc, sm, st.tapsKey, st.firstTaps,
                                           *st.quickTaps)
                              : HoldLimits(st.tapsKey, st.firstTaps, *bells, aim.MaxBoost, aim.CutBound);
            taps = &*st.finishedTaps;
        }
        if (!taps->Error.empty()) {
            const std::string error = taps->Error;
            st.quickTaps.reset();
            st.finishedTaps.reset();
            return Failed(error);
        }
        firSpectrum = taps->Spectrum;
        c.FirTaps = taps->Fir.Taps;
        c.FirLatencySamples = taps->Fir.LatencySamples;
        c.FirLatencyMs = taps->Fir.LatencySamples / (kSampleRate / 1000.0);
        // Bells tuned behind the taps, or moved to keep the cut bound with them, replace those fitted.
        if (taps->BellsMoved)
            bells = &taps->Bells;
    }
    for (const IirBand& b : bells->Bands) {
        c.IirFreq.push_back(b.FrequencyHz);
        c.IirGainCode.push_back(b.GainCode);
        c.IirQIndex.push_back(b.QIndex);
    }
    const std::vector<IirBand>& bands = bells->Bands;
    const std::vector<double>& iirDb = bells->Db;
    const std::vector<double>& S = sm.S;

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
            const double br = bells->Shown[k].real(), bi = bells->Shown[k].imag();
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
        CorrectionImpulse(c.FirTaps, bands, std::max(aeqLen, eqLen), st.bellsRinging, bells->Shown);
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
        m[k] = sm.IrCMagn[k] + aeqMagn[k];
        u[k] = sm.IrCUnwrap[k] + aeqUnwrap[k];
    }
    c.IrCEq = FromUnwrap(m, u, designLin);
    for (std::size_t k = 0; k < kDesignPoints; ++k) {
        m[k] = S[k] + aeqMagn[k];
        u[k] = sm.IrCSUnwrap[k] + aeqUnwrap[k];
    }
    c.IrCSEq = FromUnwrap(m, u, designLin);
    if (!Finite(c))
        return Failed("The correction design did not give finite curves.");
    result->Correction = std::move(c);

    st.sentIrGen = st.irGen;
    st.sentIrcGen = st.ircGen;
    st.sentIrcsGen = st.smoothedGen;
    st.sentTarget = aim.Target;
    st.sentPost = aim.Post;
    return result;
}

} // namespace aeq

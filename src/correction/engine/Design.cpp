// One design: the stages in order (StagedDesign), then the result and its curves, each group sent
// again only when it changed.
#include "correction/engine/Design.h"

#include "correction/engine/StagedDesign.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace aeq {

struct DesignCache::State
{
    StageCache stages;
    HeldBells bellsRinging; // the bells' part of the correction's impulse
    // IR-C's transform for the equalised response (at the size each convolution takes), for the
    // cut it was made from (Cut.Made()).
    HeldSpectrum ircSpectrum;
    unsigned long long ircSpectrumCut = 0;

    // What the last delivered result held, so a group is sent again only when it changed.
    unsigned long long sentIr = 0, sentIrc = 0, sentIrcs = 0;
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
    const StagesRun run = RunStages(
        input, st.stages, pass == DesignPass::Quick ? Stage::Answer : Stage::Finished, cache.Cancel);
    if (run.Cancelled || (cache.Cancel && cache.Cancel->load()))
        return nullptr;
    if (!run.Error.empty())
        return Failed(run.Error);
    const AeqSettings& set = input.Settings;
    const AutoWindows& autoWin = run.Response->AutoWin;
    const IrCData& irc = run.Cut->IrC;
    const SmoothedResponse& sm = run.Smoothing->Smoothed;
    const CorrectionAim& aim = *run.Aim;
    const std::vector<double>& designLin = run.Cut->Group->DesignFreqLin;

    auto result = std::make_shared<DesignResult>();
    result->Window = set.IrWindow;
    result->Window.AutoRoomStart = autoWin.RoomStart;
    result->Window.AutoRoomStop = autoWin.RoomStop;
    result->Window.AutoSpeakerStart = autoWin.SpeakerStart;
    result->Window.AutoSpeakerStop = autoWin.SpeakerStop;
    result->Window.AutoTaper = set.Mode == 0 ? autoWin.RoomTaper : autoWin.SpeakerTaper;
    result->WindowCentreSample = 0;
    if (st.sentIr != st.stages.Response.Made())
        result->Ir = run.Response->Group;
    if (st.sentIrc != st.stages.Cut.Made())
        result->IrC = run.Cut->Group;
    if (st.sentIrcs != st.stages.Smoothing.Made())
        result->IrCS = run.Smoothing->Group;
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

    // The taps, and the bells: tuned behind the taps or moved to keep the cut bound with them,
    // they replace those fitted.
    const FittedBells* bells = run.Bells;
    std::vector<cplx> firSpectrum(kDesignPoints, cplx(1.0, 0.0));
    if (const LimitedTaps* taps = run.Taps) {
        result->Finished = run.Finished;
        firSpectrum = taps->Spectrum;
        c.FirTaps = taps->Fir.Taps;
        c.FirLatencySamples = taps->Fir.LatencySamples;
        c.FirLatencyMs = taps->Fir.LatencySamples / (kSampleRate / 1000.0);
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

    // The correction's response and the equalised responses.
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
    if (st.ircSpectrumCut != st.stages.Cut.Made()) {
        st.ircSpectrum = {};
        st.ircSpectrumCut = st.stages.Cut.Made();
    }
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

    st.sentIr = st.stages.Response.Made();
    st.sentIrc = st.stages.Cut.Made();
    st.sentIrcs = st.stages.Smoothing.Made();
    st.sentTarget = aim.Target;
    st.sentPost = aim.Post;
    return result;
}

} // namespace aeq

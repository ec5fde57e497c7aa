// The design's stages in order, each through its memo.
#include "correction/engine/StagedDesign.h"

#include "correction/engine/RoomDecay.h"

#include <utility>
#include <vector>

namespace aeq {

namespace {

// The design axis and its logarithms, made once.
const std::pair<std::vector<double>, std::vector<double>>& DesignAxes()
{
    // The lambda runs only on the first call; the language makes that start-up happen once, even
    // when first calls come at the same time. Every later call returns the same pair.
    static const std::pair<std::vector<double>, std::vector<double>> axes = [] {
        std::pair<std::vector<double>, std::vector<double>> a;
        FreqAxes(kDesignPoints, a.first, a.second);
        return a;
    }();
    return axes;
}

// On a failed reconstruction only Error is set and every other field stays default. The stage
// stops there.
ResponseStage AnalyseResponse(const IrArrays& arrays)
{
    ResponseStage r;
    IrData ir = ReconstructIr(arrays);
    if (!ir.Error.empty()) {
        r.Error = std::move(ir.Error);
        return r;
    }
    // The automatic windows are found before the curves are moved out of ir below.
    r.AutoWin = FindAutoWindows(ir);
    // The room's decay is read where the recording ends, not where the peak's move cut it.
    r.Ring = ReadRingLimit(RecordedImpulse(ir), kSampleRate);
    // The curves go into the group every later result shares; the stage keeps what the cut reads.
    r.Group = std::make_shared<const IrGroup>(
        IrGroup{std::move(ir.TimeAxis), std::move(ir.TimeLin), std::move(ir.TimeDb), std::move(ir.FreqLin),
                std::move(ir.FreqLog), std::move(ir.Magn), std::move(ir.Phase), std::move(ir.Unwrap),
                std::move(ir.GrpDly)});
    // ir goes in last, after its curves were moved into Group. Read the curves through Group, not
    // through Ir.
    r.Ir = std::move(ir);
    return r;
}

CutStage Cut(const IrData& ir, const WindowChoice& window)
{
    CutStage s;
    s.IrC = CutIr(ir, window);
    IrCData& c = s.IrC;
    const auto& [designLin, designLog] = DesignAxes();
    // TimeLin, FreqLin, Magn and Unwrap are copied into the group, so IrC still holds them for the
    // later stages that read irc. The other curves are moved, and IrC's copies of those are left
    // moved-from.
    s.Group = std::make_shared<const IrCGroup>(
        IrCGroup{std::move(c.TimeAxis), c.TimeLin, std::move(c.TimeDb), designLin, designLog, c.FreqLin,
                 std::move(c.FreqLog), c.Magn, std::move(c.Phase), c.Unwrap, std::move(c.GrpDly)});
    return s;
}

SmoothingStage Smooth(const IrCData& irc, const SmoothingKey& key)
{
    SmoothingStage s;
    s.Smoothed = SmoothForDesign(irc, key.Magn, key.Phase);
    const IrCSData& cs = s.Smoothed.IrCS;
    // A failed smoothing leaves Group null. RunStages then returns the error at once.
    if (s.Smoothed.Error.empty())
        s.Group =
            std::make_shared<const SpectrumGroup>(SpectrumGroup{cs.Magn, cs.Phase, cs.Unwrap, cs.GrpDly});
    return s;
}

FittedBells NoBells()
{
    // A flat 0 dB curve over the design axis, with every other member empty. It stands in as the
    // bells when no fit runs.
    return {{}, std::vector<double>(kDesignPoints, 0.0), {}, {}, {}, {}};
}

} // namespace

// Each key carries the earlier memo's Made() count. A stage whose output changed therefore makes
// every later stage run again, while an unchanged output keeps them.
StagesRun RunStages(const DesignInput& input, StageCache& cache, Stage last, const std::atomic<bool>* cancel)
{
    StagesRun run;
    // This both tests the flag and records the result in run.Cancelled.
    const auto cancelled = [&] { return run.Cancelled = cancel && cancel->load(); };
    const auto stop = [&](Stage done) { return cancelled() || done == last; };
    const auto fail = [&](std::string error) {
        run.Error = std::move(error);
        // This moves run out. Each caller returns it at once.
        return std::move(run);
    };
    const AeqSettings& set = input.Settings;
    if (!input.Ir)
        return fail("No impulse response is loaded.");
    const TargetParams& tp = set.Target;
    if (tp.SegStart.empty() || tp.SegStop.size() != tp.SegStart.size() ||
        tp.SegSlope.size() != tp.SegStart.size())
        return fail("The target segments are empty or of unequal length.");

    // The key is the shared pointer itself, so a different IrArrays object means a new analysis.
    run.Response = &cache.Response.Get(input.Ir, [](const auto& ir) { return AnalyseResponse(*ir); });
    if (!run.Response->Error.empty())
        return fail(run.Response->Error);
    if (stop(Stage::Response))
        return run;

    const WindowChoice window = ChooseWindow(set.IrWindow, run.Response->AutoWin, set.Mode);
    run.Cut = &cache.Cut.Get({window, cache.Response.Made()},
                             [&](const CutKey& k) { return Cut(run.Response->Ir, k.Window); });
    const IrCData& irc = run.Cut->IrC;
    if (stop(Stage::Cut))
        return run;

    run.Smoothing = &cache.Smoothing.Get({set.SmoothMagn, set.SmoothPhase, cache.Cut.Made()},
                                         [&](const SmoothingKey& k) { return Smooth(irc, k); });
    const SmoothedResponse& sm = run.Smoothing->Smoothed;
    if (!sm.Error.empty())
        return fail(sm.Error);
    if (stop(Stage::Smoothing))
        return run;

    run.Aim = &cache.Aim.GetDistinct({set, cache.Smoothing.Made()},
                                     [&](const AimKey& k) { return AimCorrection(k.Settings, sm); });
    const CorrectionAim& aim = *run.Aim;
    if (!aim.Error.empty())
        return fail(aim.Error);
    if (stop(Stage::Aim))
        return run;

    // One static object serves every run, so the pointer stays valid after the run ends.
    static const FittedBells noBells = NoBells();
    run.Bells = &noBells;
    BellsName bellsName;
    if (aim.Type == 1 || aim.Type == 2) {
        // The fit does not depend on whether the taps read the bells' phase; that phase is made
        // from the fitted bells by a stage of its own.
        BellsRequest request = MakeBellsRequest(set, aim);
        request.Fit.Ring = run.Response->Ring; // no bell rings longer than the room
        // This reads the phase flag and clears it in the request. Two requests that differ only in
        // that flag then share one fit.
        const bool withPhase = std::exchange(request.WithPhase, false);
        const FittedBells& fitted = cache.Bells.Get(std::move(request), FitBells);
        bellsName = {cache.Bells.Made(), withPhase};
        // This is keyed on the fit's Made() count, so a new fit gets a new phased copy.
        run.Bells = withPhase ? &cache.BellsPhase.Get(bellsName.Fit,
                                                      [&](unsigned long long) {
                                                          FittedBells bells = fitted;
                                                          AddBellsPhase(bells);
                                                          return bells;
                                                      })
                              : &fitted;
    }
    // Only types 0 and 2 go on to taps. For example, type 1 ends here with its bells, and type 0
    // skips the fit and uses the flat bells.
    if (stop(Stage::Bells) || (aim.Type != 0 && aim.Type != 2))
        return run;
    const FittedBells& bells = *run.Bells;

    // With bells ahead the first taps take a short refinement: the finishing refines them further.
    const bool finishing = aim.Type == 2 && !bells.Bands.empty();
    FirDesignRequest request = MakeTapsRequest(set, aim, bells, irc, sm);
    if (finishing)
        request.RefineSteps = kFirstTapsRefineSteps;
    run.FirstTaps = &cache.Taps.Get(std::move(request), DesignFir);
    if (!run.FirstTaps->Error.empty())
        return fail(run.FirstTaps->Error);
    if (stop(Stage::Taps))
        return run;

    // The request was moved into the memo, so it is read back as the memo's last key.
    const FirDesignRequest& first = cache.Taps.LastKey();
    const AnswerKey answerKey{cache.Taps.Made(), bellsName, cache.Aim.Made()};
    FinishedKey finishedKey;
    finishedKey.Answer = answerKey;
    finishedKey.Finishing = finishing;
    // Without finishing these fields keep their defaults. A change of cut, magnitude smoothing or
    // FIR settings then does not rerun the finished stage.
    if (finishing) {
        finishedKey.Cut = cache.Cut.Made();
        finishedKey.SmoothMagn = set.SmoothMagn;
        finishedKey.Fir = set.Fir;
    }
    const auto limited = [&](const AnswerKey&) {
        return HoldLimits(first, *run.FirstTaps, bells, aim.MaxBoost, aim.CutBound);
    };
    // This is the quick path. When only the answer is asked for and no finished design with this
    // key is held, the limited first taps are returned and marked unfinished.
    if (finishing && last == Stage::Answer && !cache.Finished.Find(finishedKey)) {
        run.Taps = &cache.Answer.Get(answerKey, limited);
        run.Finished = false;
    } else {
        // The cancel flag is checked once more before the finishing, which may be the longest
        // stage.
        if (cancelled())
            return run;
        // The finishing also takes the limited answer through its own memo, so a quick answer made
        // earlier is reused.
        run.Taps = &cache.Finished.Get(finishedKey, [&](const FinishedKey& k) {
            return k.Finishing
                       ? FinishTaps(set, aim, cache.Bells.LastKey(), bells, irc, sm, first, *run.FirstTaps,
                                    cache.Answer.Get(k.Answer, limited), run.Response->Ring)
                       : limited(k.Answer);
        });
    }
    if (!run.Taps->Error.empty())
        return fail(run.Taps->Error);
    return run;
}

} // namespace aeq

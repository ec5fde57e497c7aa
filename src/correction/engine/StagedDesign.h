// The design's stages run in order, up to any one, each one's output kept while its inputs stay
// the same: ComputeDesign runs them all; a test or a benchmark stops after the one it looks at.
#pragma once

#include "correction/engine/Design.h"
#include "correction/engine/DesignStages.h"
#include "correction/engine/Equalized.h"
#include "correction/engine/Memo.h"

#include <atomic>
#include <memory>
#include <string>

namespace aeq {

enum class Stage {
    Response,  // the impulse response analysed, and its automatic windows
    Cut,       // IR-C
    Smoothing, // IR-CS and the curves on the design axis
    Aim,       // ranges, target, amount and the wanted correction
    Bells,     // the fitted bells
    Taps,      // the first taps
    Answer,    // the first taps under the limits with the fitted bells: the quick answer
    Finished,  // the finishing (bass bells tuned, taps designed again), or the taps under the limits
};

struct ResponseStage
{
    std::string Error;
    IrData Ir; // without the curves, which went into Group
    AutoWindows AutoWin;
    std::shared_ptr<const IrGroup> Group;
};

struct CutKey
{
    WindowChoice Window;
    unsigned long long Response = 0;
    bool operator==(const CutKey&) const = default;
};
struct CutStage
{
    IrCData IrC;
    std::shared_ptr<const IrCGroup> Group;
    HeldSpectrum Spectrum; // IR-C's transform, for the equalised response
};

struct SmoothingKey
{
    SmoothingParams Magn, Phase;
    unsigned long long Cut = 0;
    bool operator==(const SmoothingKey&) const = default;
};
struct SmoothingStage
{
    SmoothedResponse Smoothed;
    std::shared_ptr<const SpectrumGroup> Group;
};

struct TapsKey
{
    FirDesignRequest Request;
    unsigned long long Bells = 0; // 0: none ahead
};
bool operator==(const TapsKey& a, const TapsKey& b);

struct StageCache
{
    Memo<std::shared_ptr<const IrArrays>, ResponseStage> Response;
    Memo<CutKey, CutStage> Cut;
    Memo<SmoothingKey, SmoothingStage> Smoothing;
    // A change that leaves the bells' request as it was (the taps' settings, a phase range) keeps them.
    Memo<BellsRequest, FittedBells> Bells;
    Memo<TapsKey, FirDesignResult> Taps;
    // Keyed on the first taps they were made from (Taps.Made()).
    Memo<unsigned long long, LimitedTaps> Answer, Finished;
};

// What a run holds after its last stage; pointers into the cache (null past the last stage).
struct StagesRun
{
    std::string Error; // non-empty: the run stopped at a stage that failed
    bool Cancelled = false;
    ResponseStage* Response = nullptr;
    CutStage* Cut = nullptr;
    SmoothingStage* Smoothing = nullptr;
    CorrectionAim Aim;
    const FittedBells* Bells = nullptr; // the fitted bells; none asked: an empty set
    const FirDesignResult* FirstTaps = nullptr;
    const LimitedTaps* Taps = nullptr; // the answer or the finished taps; null without taps
    bool Finished = true;              // false: Taps is an answer a finishing will still change
};

// Up to last; with last = Answer, a finished design already held is taken over the answer. When
// cancel is set and true the run ends at its next stage boundary.
StagesRun RunStages(const DesignInput& input, StageCache& cache, Stage last,
                    const std::atomic<bool>* cancel = nullptr);

} // namespace aeq

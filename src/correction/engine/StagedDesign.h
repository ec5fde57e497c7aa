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
#include <vector>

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

// Each memo's key is the stage's input compared whole (a struct with a defaulted operator==): what
// the stage's function reads, with an earlier stage's output named by that memo's Made() count.

struct ResponseStage
{
    std::string Error;
    IrData Ir; // without the curves, which went into Group
    AutoWindows AutoWin;
    std::shared_ptr<const IrGroup> Group;
    RingLimit Ring; // how long a bell may ring in the bass, from the whole response as recorded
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

// The aim reads the settings whole and the smoothed response.
struct AimKey
{
    AeqSettings Settings;
    unsigned long long Smoothing = 0;
    bool operator==(const AimKey&) const = default;
};

// The bells a later stage reads: the fit (Bells.Made(); 0: none) and whether with their phase.
struct BellsName
{
    unsigned long long Fit = 0;
    bool Phase = false;
    bool operator==(const BellsName&) const = default;
};

// What HoldLimits reads: the first taps with their request (Taps.Made()), the bells ahead, and the
// aim (Aim.Made(): its maximum boost and cut bound).
struct AnswerKey
{
    unsigned long long Taps = 0;
    BellsName Bells;
    unsigned long long Aim = 0;
    bool operator==(const AnswerKey&) const = default;
};

// What the finished taps are made from. Without bells to finish, the taps under the limits: the
// answer's inputs alone. With them, FinishTaps: the answer's inputs (the answer is its fallback),
// the cut response, and the smoothed response's magnitude side (its widths and IR-C's own
// 1/6-octave curve: the magnitude smoothing on the cut; the phase smoothing reaches the finishing
// only through the aim's wanted phase), and the taps' settings.
struct FinishedKey
{
    AnswerKey Answer;
    bool Finishing = false;
    unsigned long long Cut = 0;
    SmoothingParams SmoothMagn;
    FirParams Fir;
    bool operator==(const FinishedKey&) const = default;
};

struct StageCache
{
    Memo<std::shared_ptr<const IrArrays>, ResponseStage> Response;
    Memo<CutKey, CutStage> Cut;
    Memo<SmoothingKey, SmoothingStage> Smoothing;
    // Made() counts distinct aims: a change of the settings that leaves the aim as it was (a value
    // the engine handed back, a setting the design does not read) keeps every stage after it.
    Memo<AimKey, CorrectionAim> Aim;
    // The fit, from its request without the phase flag: a change that leaves the fit's request as
    // it was (the taps' settings, the phase correction turned on or off, a phase range) keeps it.
    Memo<BellsRequest, FittedBells> Bells;
    // The fitted bells with their phase, for taps that correct the phase (keyed on Bells.Made()).
    Memo<unsigned long long, FittedBells> BellsPhase;
    Memo<FirDesignRequest, FirDesignResult> Taps;
    Memo<AnswerKey, LimitedTaps> Answer;
    Memo<FinishedKey, LimitedTaps> Finished;
};

// What a run holds after its last stage; pointers into the cache (null past the last stage).
struct StagesRun
{
    std::string Error; // non-empty: the run stopped at a stage that failed
    bool Cancelled = false;
    const ResponseStage* Response = nullptr;
    const CutStage* Cut = nullptr;
    const SmoothingStage* Smoothing = nullptr;
    const CorrectionAim* Aim = nullptr;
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

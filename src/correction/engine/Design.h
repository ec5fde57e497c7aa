// One full correction design from the impulse response and the settings: the result snapshot the
// wizard reads, with each group present or absent as a whole.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/engine/ImpulseResponse.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace aeq {

struct DesignInput
{
    AeqSettings Settings;
    // A new load gives a new object: stages are cached by its identity.
    std::shared_ptr<const IrArrays> Ir;
};

struct IrGroup
{
    std::vector<double> TimeAxis, TimeLin, TimeDb;
    std::vector<double> FreqLin, FreqLog, Magn, Phase, Unwrap, GrpDly; // phases in radians, delay in ms
};

struct IrCGroup
{
    std::vector<double> TimeAxis, TimeLin, TimeDb;
    std::vector<double> DesignFreqLin, DesignFreqLog;
    std::vector<double> FreqLin, FreqLog, Magn, Phase, Unwrap, GrpDly;
};

struct SpectrumGroup
{
    std::vector<double> Magn, Phase, Unwrap, GrpDly;
};

struct CorrectionGroup
{
    std::vector<double> FirTaps;                      // type 0 and 2
    std::vector<int> IirFreq, IirGainCode, IirQIndex; // type 1 and 2
    double FirLatencyMs = 0;
    long FirLatencySamples = 0;
    // The correction's own response ("AEQ"): time from 0, spectrum on the design axis.
    std::vector<double> AeqTimeAxis, AeqTimeLin, AeqTimeDb;
    SpectrumGroup Aeq;
    // IR-C convolved with the correction: time from the IR-C start, spectrum on the design axis.
    std::vector<double> IrCEqTimeAxis, IrCEqTimeLin, IrCEqTimeDb;
    SpectrumGroup IrCEq;
    SpectrumGroup IrCSEq;                   // IR-CS plus the correction, on the design axis
    CorrectionParams MagnRange, PhaseRange; // AutoLowFreq / AutoHighFreq hold the automatic ranges
    bool MagnAmountPresent = false, PhaseAmountPresent = false;
    std::vector<double> MagnAmount, PhaseAmount;                        // 0..1 on the design axis
    std::vector<CorrectionPointParams> MagnAutoPoints, PhaseAutoPoints; // at most 10 each
};

struct DesignResult
{
    std::string Error; // non-empty: no group is present
    // The window in effect (with the automatic windows) and its centre sample, valid whenever an
    // impulse response was designed from.
    IrWindowParams Window;
    long WindowCentreSample = 0;
    // Shared with the engine's cache and with later results: never changed once delivered.
    std::shared_ptr<const IrGroup> Ir;
    std::shared_ptr<const IrCGroup> IrC;
    std::shared_ptr<const SpectrumGroup> IrCS;
    std::optional<std::vector<double>> Target, PostEq, TargetPostEq; // dB on the design axis
    std::optional<CorrectionGroup> Correction;
    // False for a quick answer (DesignPass::Quick) that a finishing pass will still change.
    bool Finished = true;
};

// Intermediate stages of the last design, reused while their inputs are unchanged. Used by one
// thread at a time.
class DesignCache
{
  public:
    DesignCache();
    ~DesignCache();
    DesignCache(const DesignCache&) = delete;
    DesignCache& operator=(const DesignCache&) = delete;
    // When set and true, a design gives up at its next stage boundary (a newer input is waiting);
    // the stages finished so far stay cached.
    const std::atomic<bool>* Cancel = nullptr;
    struct State;
    std::unique_ptr<State> state;
};

// Plans every transform size a design takes and designs once from a made-up response, so that the
// first design of the thread costs what the later ones do (no planning, no memory touched for the
// first time); for the thread that designs, before its first input arrives. When set and true,
// cancel ends the made-up design at its next stage boundary (an input is waiting).
void PrepareDesignThread(const std::atomic<bool>* cancel = nullptr);

// Finished: the whole design. Quick: the same, except that a FIR+IIR design answers with its first
// taps and the fitted bells, under the limits, and leaves their finishing (the bass bells tuned
// against the taps, the taps designed again behind them) to a Finished pass on the same cache,
// which then reuses every stage before it. A change is answered at once; the finished design follows.
enum class DesignPass { Quick, Finished };

// Null only when cancelled through the cache.
std::shared_ptr<const DesignResult> ComputeDesign(const DesignInput& input, DesignCache& cache,
                                                  DesignPass pass = DesignPass::Finished);
std::shared_ptr<const DesignResult> ComputeDesign(const DesignInput& input);

} // namespace aeq

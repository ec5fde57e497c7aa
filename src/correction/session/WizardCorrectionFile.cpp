// The wizard's correction as a correction file's content.
#include "correction/session/WizardCorrectionFile.h"

#include "correction/session/WizardStateFiles.h"

#include <cmath>

namespace {

// Gives the start time of a time axis, or 0 when the axis is empty, so a group without axis
// samples still yields a defined start.
double FirstOf(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : v.front();
}

} // namespace

AeqCorrectionFile::CurveBlock CurveBlockOf(const aeq::DesignResult& r, const CorrPlot::AxisRanges& ranges)
{
    using B = AeqCorrectionFile::CurveBlock;
    B b;
    auto& a = b.Arrays;
    // Each group is copied only when the result holds it, so a missing group leaves its arrays
    // empty and its start time at the block's default.
    if (r.IrC) {
        a[B::IrCLin] = r.IrC->TimeLin;
        b.IrCTimeStart = FirstOf(r.IrC->TimeAxis);
        a[B::IrCMagn] = r.IrC->Magn;
        a[B::IrCPhase] = r.IrC->Phase;
    }
    if (r.IrCS) {
        a[B::IrCSMagn] = r.IrCS->Magn;
        a[B::IrCSPhase] = r.IrCS->Phase;
    }
    // Target and post-EQ are single magnitude curves, so each fills one array.
    if (r.Target)
        a[B::TargetMagn] = *r.Target;
    if (r.PostEq)
        a[B::PostEqMagn] = *r.PostEq;
    if (r.Correction) {
        const aeq::CorrectionGroup& c = *r.Correction;
        a[B::AeqLin] = c.AeqTimeLin;
        b.AeqTimeStart = FirstOf(c.AeqTimeAxis);
        a[B::IrCEqLin] = c.IrCEqTimeLin;
        b.IrCEqTimeStart = FirstOf(c.IrCEqTimeAxis);
        a[B::AeqMagn] = c.Aeq.Magn;
        a[B::IrCEqMagn] = c.IrCEq.Magn;
        a[B::IrCSEqMagn] = c.IrCSEq.Magn;
        a[B::AeqPhase] = c.Aeq.Phase;
        a[B::IrCEqPhase] = c.IrCEq.Phase;
        a[B::IrCSEqPhase] = c.IrCSEq.Phase;
        a[B::IrCEqGrpDly] = c.IrCEq.GrpDly;
        a[B::IrCSEqGrpDly] = c.IrCSEq.GrpDly;
    }
    // The six values go in the file's order: start and end of the full time range, then the reset
    // maximum and minimum of the first unwrapped-phase plot, then those of the first group-delay
    // plot.
    b.Ranges = {ranges.FullTimeRange[0],    ranges.FullTimeRange[1],        ranges.Unwrap[0].ResetYMax,
                ranges.Unwrap[0].ResetYMin, ranges.GroupDelay[0].ResetYMax, ranges.GroupDelay[0].ResetYMin};
    return b;
}

std::optional<ModAEQSession::CorrectionToSave> CorrectionOf(const WizardState& state,
                                                            const aeq::DesignResult& r,
                                                            const CorrPlot::AxisRanges& ranges,
                                                            CorrectionShow shown, int modelType)
{
    // A result carrying an error, or lacking a correction group, yields nothing, so no file is
    // written from a failed or partial design.
    if (!r.Error.empty() || !r.Correction)
        return std::nullopt;
    const aeq::CorrectionGroup& c = *r.Correction;
    ModAEQSession::CorrectionToSave s;
    s.design = ToStateData(state);
    // The file stores each show switch as -1 for on and 0 for off; for example, shown.Magn true
    // writes -1.
    s.design.View.MagnCorrectionOn = shown.Magn ? -1 : 0;
    s.design.View.PhaseCorrectionOn = shown.Phase ? -1 : 0;
    s.modelType = modelType;
    // The engine's latency is widened to double, the type the correction file keeps.
    s.firLatencySamples = static_cast<double>(c.FirLatencySamples);
    // Taken as designed: an empty or non-finite design is refused by the file writer, never
    // replaced by a placeholder tap.
    s.firTaps = c.FirTaps;
    // A design that needs no band stores none: a placeholder band of 0 Hz would reach the channel.
    s.iirBands = {c.IirFreq, c.IirGainCode, c.IirQIndex};
    s.curves = CurveBlockOf(r, ranges);
    return s;
}

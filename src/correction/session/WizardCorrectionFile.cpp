// The wizard's correction as a correction file's content.
#include "correction/session/WizardCorrectionFile.h"

#include "correction/session/WizardStateFiles.h"

#include <cmath>

namespace {

double FirstOf(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : v.front();
}

} // namespace

AeqCorrectionFile::CurveBlock CurveBlockOf(const aeq::DesignResult& r, const CorrPlot::AxisRanges& ranges)
{
    AeqCorrectionFile::CurveBlock b;
    auto& a = b.Arrays;
    if (r.IrC) {
        a[0] = r.IrC->TimeLin;
        b.IrCTimeStart = FirstOf(r.IrC->TimeAxis);
        a[1] = r.IrC->Magn;
        a[2] = r.IrC->Phase;
    }
    if (r.IrCS) {
        a[3] = r.IrCS->Magn;
        a[4] = r.IrCS->Phase;
    }
    if (r.Target)
        a[5] = *r.Target;
    if (r.PostEq)
        a[6] = *r.PostEq;
    if (r.Correction) {
        const aeq::CorrectionGroup& c = *r.Correction;
        a[7] = c.AeqTimeLin;
        b.AeqTimeStart = FirstOf(c.AeqTimeAxis);
        a[8] = c.IrCEqTimeLin;
        b.IrCEqTimeStart = FirstOf(c.IrCEqTimeAxis);
        a[9] = c.Aeq.Magn;
        a[10] = c.IrCEq.Magn;
        a[11] = c.IrCSEq.Magn;
        a[12] = c.Aeq.Phase;
        a[13] = c.IrCEq.Phase;
        a[14] = c.IrCSEq.Phase;
        a[15] = c.IrCEq.GrpDly;
        a[16] = c.IrCSEq.GrpDly;
    }
    b.Ranges = {ranges.FullTimeRange[0],    ranges.FullTimeRange[1],        ranges.Unwrap[0].ResetYMax,
                ranges.Unwrap[0].ResetYMin, ranges.GroupDelay[0].ResetYMax, ranges.GroupDelay[0].ResetYMin};
    return b;
}

std::optional<ModAEQSession::CorrectionToSave> CorrectionOf(const WizardState& state,
                                                            const aeq::DesignResult& r,
                                                            const CorrPlot::AxisRanges& ranges,
                                                            CorrectionShown shown, int modelType)
{
    if (!r.Error.empty() || !r.Correction)
        return std::nullopt;
    const aeq::CorrectionGroup& c = *r.Correction;
    ModAEQSession::CorrectionToSave s;
    s.design = ToStateData(state);
    s.design.View.MagnCorrectionOn = shown.magn ? -1 : 0;
    s.design.View.PhaseCorrectionOn = shown.phase ? -1 : 0;
    s.modelType = modelType;
    s.firLatencySamples = static_cast<double>(c.FirLatencySamples);
    // Taken as designed: an empty or non-finite design is refused by the file writer, never
    // replaced by a placeholder tap.
    s.firTaps = c.FirTaps;
    // A design that needs no band stores none: a placeholder band of 0 Hz would reach the channel.
    s.iirBands = {c.IirFreq, c.IirGainCode, c.IirQIndex};
    s.curves = CurveBlockOf(r, ranges);
    return s;
}

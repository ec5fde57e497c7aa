// Group band curves (degrees, not unwrapped) and their sum.
#include "dsp/GroupCurves.h"

#include "dsp/CurveBuffers.h"

#include <algorithm>

namespace ModGraph {

// The range check keeps band inside the per-band parameter arrays indexed below; any other index
// gets default parameters with only Bypass set.
PeqBandParams ReadGroupPeqBand(const ChannelGroup& record, int band)
{
    if (band < 0 || band >= GroupBandCountMax) {
        PeqBandParams empty;
        empty.Bypass = 1;
        return empty;
    }
    const auto b = static_cast<std::size_t>(band);
    const GroupParams& p = record.Params;
    return DecodePeqBand(p.Type[b], p.FreqHi[b], p.FreqLo[b], p.QCode[b], p.GainCode[b]);
}

// Both indexes are checked before the shared curve buffers are touched, so a bad call leaves every
// stored curve as it was.
void ComputeGroupPeqBandCurve(const ChannelGroup& record, int group, int band)
{
    if (group < 0 || group >= CurveGroupCount || band < 0 || band >= GroupBandCountMax)
        return;
    CurveBuffers& cb = curveBuffers();
    EvaluatePeqBand(ReadGroupPeqBand(record, band), cb.GroupBandCurves.magnitude(group, band),
                    cb.GroupBandCurves.phase(group, band), BandPhaseForm::Degrees);
}

void ComputeGroupResponse(const ChannelGroup& record, int group)
{
    if (group < 0 || group >= CurveGroupCount)
        return;
    CurveBuffers& cb = curveBuffers();
    const Curve mag = cb.GroupResponseCurves.magnitude(group);
    const Curve phase = cb.GroupResponseCurves.phase(group);
    // Zeroing first gives the sums their starting value and leaves a bypassed group at 0 dB and 0
    // degrees at every point.
    std::fill(mag.begin(), mag.end(), 0.0f);
    std::fill(phase.begin(), phase.end(), 0.0f);
    // Only bit 0 of EqBypass is tested.
    if (record.Params.EqBypass & 1)
        return;
    const int count = record.peqCount();
    for (int b = 0; b < count; ++b) {
        const ConstCurve bm = cb.GroupBandCurves.viewMagnitude(group, b);
        const ConstCurve bp = cb.GroupBandCurves.viewPhase(group, b);
        // Adding dB point by point multiplies the bands' linear gains; the degrees are added
        // without any wrap, so the sum can pass ±180.
        for (std::size_t i = 0; i < mag.size(); ++i) {
            mag[i] += bm[i];
            phase[i] += bp[i];
        }
    }
}

} // namespace ModGraph

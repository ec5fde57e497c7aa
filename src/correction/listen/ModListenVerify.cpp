// The verification of a LISTEN file: a new measurement cut and smoothed with the file's settings, drawn
// beside the file's own responses before and after its correction.
#include "correction/listen/ModListenVerify.h"

#include "correction/state/AeqEngine.h"

#include <cmath>
#include <numbers>

namespace ModListenVerify {

namespace {

using CorrPlot::MakeSamples;

std::vector<double> Degrees(std::vector<double> rad)
{
    for (double& v : rad)
        v *= 180.0 / std::numbers::pi;
    return rad;
}

// Into -180..+180 degrees, as the engine gives a wrapped phase.
double WrapDegrees(double deg)
{
    deg = std::remainder(deg, 360.0);
    return deg <= -180.0 ? deg + 360.0 : deg;
}

void Copy(CorrPlot::PlotCurveStore& to, int type, int curve, const CorrPlot::PlotCurveStore& from,
          int fromCurve)
{
    if (const CorrPlot::CurveArrays* c = from.get(type, fromCurve))
        to.set(type, curve, *c);
}

} // namespace

Verification ComputeVerifyCurves(const std::vector<double>& raw, const ModListenLoad::ListenFile& file)
{
    Verification v;
    const aeq::AeqSettings& s = file.Settings;
    aeq::VerifyResult r = AeqEngine::verify(raw, s.Mode, s.IrWindow, s.SmoothMagn, s.SmoothPhase, 48000);
    if (!r.Error.empty() || r.IrCTimeLin.empty() || r.FreqLin.empty()) {
        v.Error = r.Error.empty() ? std::string("no response") : r.Error;
        return v;
    }
    const CorrPlot::PlotCurveStore& l = file.Curves;
    CorrPlot::PlotCurveStore& c = v.Curves;

    // The new measurement is cut around its own peak, which the correction's FIR moved later by its
    // latency; the prediction keeps that delay. Every view puts it back, so the curves share one
    // time reference: the time view starts later, the phases turn and the group delays grow by it.
    const double latency = s.CorrectionType == 0 || s.CorrectionType == 2 ? file.FirLatency : 0.0;

    // TIME: before, after, equalized.
    const CorrPlot::CurveArrays* before = l.get(0, 0);
    const double start =
        (before && before->XLin && !before->XLin->empty() ? before->XLin->front() : 0.0) + latency;
    const CorrPlot::Samples axis = MakeSamples(AeqEngine::timeAxis(r.IrCTimeLin.size(), start));
    Copy(c, 0, 0, l, 0);
    c.set(0, 1, {axis, axis, MakeSamples(r.IrCTimeDb), MakeSamples(r.IrCTimeLin)});
    Copy(c, 0, 2, l, 2);
    v.TimeFirst = file.TimeFirst;
    v.TimeLast = file.TimeLast;
    for (int curve : {0, 1, 2})
        if (const CorrPlot::CurveArrays* t = c.get(0, curve); t && t->XLin && !t->XLin->empty()) {
            v.TimeFirst = std::min(v.TimeFirst, t->XLin->front());
            v.TimeLast = std::max(v.TimeLast, t->XLin->back());
        }

    // Frequency types: IR-C before/after, IR-CS before/after, both equalized.
    const CorrPlot::Samples lin = MakeSamples(r.FreqLin), log = MakeSamples(r.FreqLog);
    auto after = [&](int type, int curve, std::vector<double> y) {
        const CorrPlot::Samples ys = MakeSamples(std::move(y));
        c.set(type, curve, {log, lin, ys, ys});
    };
    const auto delayed = [&](std::vector<double> rad, bool wrapped) {
        std::vector<double> deg = Degrees(std::move(rad));
        for (std::size_t k = 0; k < deg.size() && k < r.FreqLin.size(); ++k) {
            deg[k] -= 360.0 * r.FreqLin[k] * latency;
            if (wrapped)
                deg[k] = WrapDegrees(deg[k]);
        }
        return deg;
    };
    const auto later = [&](std::vector<double> ms) {
        for (double& v : ms)
            v += latency * 1000.0;
        return ms;
    };
    after(1, 1, r.IrCMagn);
    after(1, 3, r.IrCSMagn);
    after(2, 1, delayed(r.IrCPhase, true));
    after(2, 3, delayed(r.IrCSPhase, true));
    after(3, 1, delayed(r.IrCUnwrap, false));
    after(3, 3, delayed(r.IrCSUnwrap, false));
    after(4, 1, later(r.IrCGrpDly));
    after(4, 3, later(r.IrCSGrpDly));
    Copy(c, 1, 0, l, 0);
    Copy(c, 1, 2, l, 1);
    Copy(c, 1, 4, l, 4);
    Copy(c, 1, 5, l, 7);
    for (int type : {2, 3, 4}) {
        Copy(c, type, 0, l, 0);
        Copy(c, type, 2, l, 1);
        Copy(c, type, 4, l, 3);
        Copy(c, type, 5, l, 4);
    }
    return v;
}

} // namespace ModListenVerify

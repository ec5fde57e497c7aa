// Engine results into the calculation plots' curves.
#include "correction/state/WizardCurves.h"

#include "correction/engine/IrWindow.h"

#include <algorithm>
#include <cmath>

using CorrPlot::CurveArrays;
using CorrPlot::MakeSamples;
using CorrPlot::Samples;

namespace {

bool SameLength(std::initializer_list<const std::vector<double>*> arrays)
{
    // The first array sets the length; an empty first array fails the whole group, so empty groups
    // are skipped.
    const std::size_t n = (*arrays.begin())->size();
    if (n == 0)
        return false;
    return std::all_of(arrays.begin(), arrays.end(),
                       [n](const std::vector<double>* a) { return a->size() == n; });
}

std::vector<double> Degrees(const std::vector<double>& rad)
{
    std::vector<double> out(rad.size());
    std::transform(rad.begin(), rad.end(), out.begin(), [](double r) { return r * RadiansToDegrees; });
    return out;
}

// The log and linear frequency axes that the curves of one group share.
struct Axis
{
    Samples Log, Lin;
};

// One spectrum on a frequency axis: magnitude, phase, unwrapped phase and group delay.
void StoreSpectrum(CorrPlot::PlotCurveStore& store, const Axis& axis, std::size_t n, int magnCurve,
                   int phaseCurve, const std::vector<double>& magn, const std::vector<double>& phase,
                   const std::vector<double>& unwrap, const std::vector<double>& grpDly)
{
    // All four arrays must match each other and the axis length, else every curve of this spectrum
    // keeps its earlier data.
    if (!SameLength({&magn, &phase, &unwrap, &grpDly}) || magn.size() != n)
        return;
    const Samples m = MakeSamples(magn), p = MakeSamples(Degrees(phase)), u = MakeSamples(Degrees(unwrap)),
                  g = MakeSamples(grpDly);
    if (magnCurve >= 0)
        store.set(CorrPlot::Magnitude, magnCurve, {axis.Log, axis.Lin, m, m});
    if (phaseCurve >= 0) {
        store.set(CorrPlot::Phase, phaseCurve, {axis.Log, axis.Lin, p, p});
        store.set(CorrPlot::PhaseUnwrap, phaseCurve, {axis.Log, axis.Lin, u, u});
        store.set(CorrPlot::GroupDelay, phaseCurve, {axis.Log, axis.Lin, g, g});
    }
}

void StoreTime(CorrPlot::PlotCurveStore& store, int curve, const std::vector<double>& t,
               const std::vector<double>& lin, const std::vector<double>& db)
{
    if (!SameLength({&t, &lin, &db}))
        return;
    const Samples ts = MakeSamples(t);
    // The time samples serve as both x arrays.
    store.set(CorrPlot::Time, curve, {ts, ts, MakeSamples(db), MakeSamples(lin)});
}

void StoreMagnOnly(CorrPlot::PlotCurveStore& store, const Axis& axis, std::size_t n, int curve,
                   const std::optional<std::vector<double>>& values)
{
    // An absent curve, or one whose length differs from the design axis, leaves the stored curve
    // as it was.
    if (!values || values->size() != n || n == 0)
        return;
    const Samples v = MakeSamples(*values);
    store.set(CorrPlot::Magnitude, curve, {axis.Log, axis.Lin, v, v});
}

} // namespace

void StoreWindowTrace(const aeq::WindowTrace& win, CorrPlot::PlotCurveStore& store)
{
    if (win.Time.empty() || win.Time.size() != win.Value.size())
        return;
    const CorrPlot::Samples wt = MakeSamples(win.Time);
    // The window has no dB slot; only its linear values are drawn.
    store.set(CorrPlot::Time, CalcCurve::TimeIrCWin, {wt, wt, nullptr, MakeSamples(win.Value)});
}

aeq::WindowTrace CutWindowTrace(const aeq::DesignResult& result, int mode)
{
    const aeq::IrWindowParams& w = result.Window;
    aeq::AutoWindows autoWin;
    autoWin.RoomStart = w.AutoRoomStart;
    autoWin.RoomStop = w.AutoRoomStop;
    autoWin.SpeakerStart = w.AutoSpeakerStart;
    autoWin.SpeakerStop = w.AutoSpeakerStop;
    // One taper serves both the room and the speaker window.
    autoWin.RoomTaper = autoWin.SpeakerTaper = w.AutoTaper;
    const aeq::WindowChoice c = aeq::ChooseWindow(w, autoWin, mode);
    // The chosen start, stop and taper for the mode become a trace centred on the result's window
    // centre sample.
    return aeq::MakeWindowTrace(c.Start, c.Stop, result.WindowCentreSample, c.Taper);
}

bool StoreDesignCurves(const aeq::DesignResult& r, int mode, CorrPlot::PlotCurveStore& store)
{
    using namespace CalcCurve;
    // A result with an error stores nothing, and the caller gets false.
    if (!r.Error.empty())
        return false;
    if (r.Ir) {
        const aeq::IrGroup& g = *r.Ir;
        StoreTime(store, TimeIr, g.TimeAxis, g.TimeLin, g.TimeDb);
        // The IR spectrum is stored only when both frequency axes are non-empty and of equal
        // length.
        if (SameLength({&g.FreqLin, &g.FreqLog}))
            StoreSpectrum(store, {MakeSamples(g.FreqLog), MakeSamples(g.FreqLin)}, g.FreqLin.size(), MagnIr,
                          PhIr, g.Magn, g.Phase, g.Unwrap, g.GrpDly);
    }
    Axis design, irc;
    std::size_t designN = 0, ircN = 0;
    if (r.IrC) {
        const aeq::IrCGroup& g = *r.IrC;
        StoreTime(store, TimeIrC, g.TimeAxis, g.TimeLin, g.TimeDb);
        // The window trace is rebuilt whenever an IR-C group arrives, so it follows the current
        // mode.
        const aeq::WindowTrace win = CutWindowTrace(r, mode);
        StoreWindowTrace(win, store);
        if (SameLength({&g.FreqLin, &g.FreqLog})) {
            irc = {MakeSamples(g.FreqLog), MakeSamples(g.FreqLin)};
            ircN = g.FreqLin.size();
            StoreSpectrum(store, irc, ircN, MagnIrC, PhIrC, g.Magn, g.Phase, g.Unwrap, g.GrpDly);
        }
        if (SameLength({&g.DesignFreqLin, &g.DesignFreqLog})) {
            design = {MakeSamples(g.DesignFreqLog), MakeSamples(g.DesignFreqLin)};
            designN = g.DesignFreqLin.size();
        }
    }
    if (designN == 0) {
        // A result without a new response carries no design axis; the curves drawn on it keep the
        // one they were stored with, and the target, post EQ and correction follow every edit.
        const CurveArrays* kept = store.get(CorrPlot::Magnitude, MagnTarget);
        // The target curve's stored axes are reused only when both exist and agree in size;
        // otherwise designN stays 0 and the design curves below are skipped.
        if (kept && kept->XLog && kept->XLin && kept->XLog->size() == kept->XLin->size()) {
            design = {kept->XLog, kept->XLin};
            designN = kept->XLin->size();
        }
    }
    // The smoothed IR-C spectrum is drawn on the IR-C axis, so it needs that axis from this same
    // result.
    if (r.IrCS && ircN != 0)
        StoreSpectrum(store, irc, ircN, MagnIrCS, PhIrCS, r.IrCS->Magn, r.IrCS->Phase, r.IrCS->Unwrap,
                      r.IrCS->GrpDly);
    if (designN != 0) {
        StoreMagnOnly(store, design, designN, MagnTarget, r.Target);
        StoreMagnOnly(store, design, designN, MagnPostEq, r.PostEq);
        StoreMagnOnly(store, design, designN, MagnTargetPostEq, r.TargetPostEq);
    }
    // Without a design axis, even the correction's time curves are skipped, though they do not use
    // it.
    if (r.Correction && designN != 0) {
        const aeq::CorrectionGroup& c = *r.Correction;
        StoreTime(store, TimeAeq, c.AeqTimeAxis, c.AeqTimeLin, c.AeqTimeDb);
        StoreTime(store, TimeIrCEq, c.IrCEqTimeAxis, c.IrCEqTimeLin, c.IrCEqTimeDb);
        StoreSpectrum(store, design, designN, MagnAeq, PhAeq, c.Aeq.Magn, c.Aeq.Phase, c.Aeq.Unwrap,
                      c.Aeq.GrpDly);
        StoreSpectrum(store, design, designN, MagnIrCEq, PhIrCEq, c.IrCEq.Magn, c.IrCEq.Phase, c.IrCEq.Unwrap,
                      c.IrCEq.GrpDly);
        StoreSpectrum(store, design, designN, MagnIrCSEq, PhIrCSEq, c.IrCSEq.Magn, c.IrCSEq.Phase,
                      c.IrCSEq.Unwrap, c.IrCSEq.GrpDly);
        // Side curve 0 holds the magnitude amount and side curve 1 the phase amount, each only
        // when flagged present and of the design axis length.
        if (c.MagnAmountPresent && c.MagnAmount.size() == designN) {
            const Samples a = MakeSamples(c.MagnAmount);
            store.setSide(0, {design.Log, design.Lin, a, a});
        }
        if (c.PhaseAmountPresent && c.PhaseAmount.size() == designN) {
            const Samples a = MakeSamples(c.PhaseAmount);
            store.setSide(1, {design.Log, design.Lin, a, a});
        }
    }
    // True means only that no error was carried; groups skipped for length still return true.
    return true;
}

void ResetRangesForNewIr(const aeq::DesignResult& r, CorrPlot::AxisRanges& ranges)
{
    // These defaults hold when the result has no IR or its time axis is empty.
    double t0 = -0.02, t1 = 0.1;
    if (r.Ir && !r.Ir->TimeAxis.empty()) {
        t0 = r.Ir->TimeAxis.front();
        t1 = r.Ir->TimeAxis.back();
    }
    ranges.FullTimeRange = {t0, t1};
    // All three range sets of each plot start from the same values; magnitude runs from 10 to
    // 22000 Hz.
    for (std::size_t i = 0; i < 3; ++i) {
        ranges.Time[i] = {t0, t1, 0, 0, 0, 0, 0};
        ranges.Magn[i] = {10, 22000, -15, 15, -15, 15, 0};
        ranges.Unwrap[i] = {10, 22000, -1800, 180, -1800, 180, 0};
        ranges.GroupDelay[i] = {10, 22000, -10, 10, -10, 10, 0};
    }
}

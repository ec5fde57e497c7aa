// Range fitting of the phase-unwrap and group-delay views.
#include "correction/state/WizardRangeFit.h"

#include "correction/plots/PlotZoom.h"

#include <algorithm>
#include <cmath>

using CorrPlot::AxisRanges;
using CorrPlot::PlotCurveStore;

// Slots run 0..count-1. The skipped slot gets the start pair without being scanned. A slot with no
// curve, or one lacking XLin or YLin, keeps the 0 / 0 from the assign. Any other slot starts from
// the start pair and widens over the points whose x lies in the span. For example, with start -20
// / 20 and in-span y values -3 and 5, the result is High 5, Low -3. A curve with no point in the
// span keeps the inverted pair -20 / 20.
CurveExtremes ScanExtremes(const PlotCurveStore& store, int type, int count, double startHigh,
                           double startLow, const ScanSpan& span)
{
    CurveExtremes e;
    e.High.assign(static_cast<std::size_t>(count), 0.0);
    e.Low.assign(static_cast<std::size_t>(count), 0.0);
    for (int s = 0; s < count; ++s) {
        const std::size_t i = static_cast<std::size_t>(s);
        const CorrPlot::CurveArrays* a = store.get(type, s);
        if (s == span.SkippedSlot) {
            e.High[i] = startHigh;
            e.Low[i] = startLow;
            continue;
        }
        if (!a || !a->XLin || !a->YLin)
            continue;
        e.High[i] = startHigh;
        e.Low[i] = startLow;
        const std::vector<double>& x = *a->XLin;
        const std::vector<double>& y = *a->YLin;
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t k = 0; k < n; ++k) {
            // Written as a negation so that a NaN x is skipped along with an x outside the span; a
            // NaN y fails both comparisons below and changes nothing.
            if (!(x[k] >= span.FreqLo && x[k] <= span.FreqHi))
                continue;
            if (y[k] > e.High[i])
                e.High[i] = y[k];
            if (y[k] < e.Low[i])
                e.Low[i] = y[k];
        }
    }
    return e;
}

CurveExtremes MagnCurveExtremes(const PlotCurveStore& store)
{
    return ScanExtremes(store, CorrPlot::Magnitude, 10, -20, 20);
}

CurveExtremes UnwrapCurveExtremes(const PlotCurveStore& store)
{
    CurveExtremes e = ScanExtremes(store, CorrPlot::PhaseUnwrap, 6, 0, 0);
    // Slot 2 is overwritten with an inverted pair. High -180 lies below Fit's start hi of 0, and
    // Low 180 lies above its start lo of 0, so slot 2 never widens the unwrap fit.
    e.High[2] = -180;
    e.Low[2] = 180;
    return e;
}

CurveExtremes VerifyUnwrapCurveExtremes(const PlotCurveStore& store)
{
    // VerifySpan has infinite bounds and no skipped slot, so every finite x of every slot, slot 2
    // included, is scanned.
    return ScanExtremes(store, CorrPlot::PhaseUnwrap, 6, 0, 0, VerifySpan);
}

CurveExtremes GroupDelayCurveExtremes(const PlotCurveStore& store)
{
    return ScanExtremes(store, CorrPlot::GroupDelay, 6, -30, 30);
}

std::pair<double, double> StoredGainRange(const CurveExtremes& magn)
{
    // Starting at -20 / 20 means hi is never below -20 and lo never above 20. For example, highs 3
    // and 8 with low -4 give (8, -4).
    double hi = -20, lo = 20;
    for (std::size_t s = 0; s < magn.High.size(); ++s) {
        hi = std::max(hi, magn.High[s]);
        lo = std::min(lo, magn.Low[s]);
    }
    return {hi, lo};
}

namespace {

// LISTEN and verify draw every MAGNITUDE slot: their slot 2 is a drawn curve, not the calculation
// plots' never-delivered one.
constexpr ScanSpan ListenMagnSpan{10, 22000, -1};

// The ranges are left untouched while the stored gain stays within ±15, e.g. 12 / -9. A high of 18
// writes FitMagnitude's pair into every MAGNITUDE record, both as the current and as the reset
// range.
void FitMagnitudeOutsideWindow(const CurveExtremes& magn, AxisRanges& ranges)
{
    const auto [hi, lo] = StoredGainRange(magn);
    if (hi <= 15 && lo >= -15)
        return;
    const CorrPlot::AxisPair fit = CorrPlot::FitMagnitude(hi, lo);
    for (CorrPlot::AxisRangeRecord& r : ranges.Magn) {
        r.YMin = r.ResetYMin = fit.Lo;
        r.YMax = r.ResetYMax = fit.Hi;
    }
}

} // namespace

void FitMagnitudeToNewResponse(const PlotCurveStore& store, AxisRanges& ranges)
{
    FitMagnitudeOutsideWindow(MagnCurveExtremes(store), ranges);
}

namespace {

// hi and lo over the slots, from the given start values; then whole steps: the maximum one step
// above the highest value, the minimum one step below the lowest (a lowest value that is not
// negative gives the step below its own).
RangeFit Fit(const CurveExtremes& e, double step, double hi, double lo)
{
    // Each slot can only widen the start values. Slots without a curve hold 0 / 0, so they pull hi
    // up to at least 0 and lo down to at most 0.
    for (std::size_t s = 0; s < e.High.size(); ++s) {
        if (e.High[s] > hi)
            hi = e.High[s];
        if (e.Low[s] < lo)
            lo = e.Low[s];
    }
    // With step 180, lo -200 gives k 1 and a bottom of -360. A lo of 0 is not negative: k is 0 and
    // the bottom is -180. A lo of 250 gives 0.
    const auto bottom = [step](double lowest, bool negative) {
        const double k = std::floor(std::fabs(lowest) / step);
        return negative ? -(k + 1) * step : (k - 1) * step;
    };
    RangeFit f;
    // The top is one step above floor(hi / step). With step 10, hi 5 gives 10 and lo -12 gives
    // -20, so the range is -20..10. With step 180, hi 0 gives 180.
    f.Calc = {bottom(lo, lo < 0), (std::floor(hi / step) + 1) * step};
    const double hi0 = e.High.empty() ? hi : e.High[0];
    const double lo0 = e.Low.empty() ? lo : e.Low[0];
    // The measurement range takes slot 0's own extremes. Its bottom takes the magnitude of slot
    // 0's low but the sign of the lowest value over all slots.
    f.Mis = {bottom(lo0, lo < 0), (std::floor(hi0 / step) + 1) * step};
    // Extremes that never met a value (every slot still at its start pair) would turn the axis
    // upside down: such a view keeps one step either side of zero.
    for (FitPair* p : {&f.Calc, &f.Mis})
        if (!(p->Lo < p->Hi))
            *p = {-step, step};
    return f;
}

// All three records get the Y range; their reset range changes only with withHome.
void Write(const FitPair& p, std::array<CorrPlot::AxisRangeRecord, 3>& records, bool withHome)
{
    for (CorrPlot::AxisRangeRecord& r : records) {
        r.YMin = p.Lo;
        r.YMax = p.Hi;
        if (withHome) {
            r.ResetYMin = p.Lo;
            r.ResetYMax = p.Hi;
        }
    }
}

} // namespace

RangeFit FitUnwrapRange(const CurveExtremes& unwrap)
{
    // Starting from 0 / 0, the fit never comes out narrower than -180..180.
    return Fit(unwrap, 180, 0, 0);
}

RangeFit FitGroupDelayRange(const CurveExtremes& groupDelay)
{
    return Fit(groupDelay, 10, -30, 30);
}

// A null family is skipped, so a caller can fit just one of the two.
void ApplyUnwrapFit(const RangeFit& fit, AxisRanges* calc, AxisRanges* mis, bool withHome)
{
    if (calc)
        Write(fit.Calc, calc->Unwrap, withHome);
    if (mis)
        Write(fit.Mis, mis->Unwrap, withHome);
}

void ApplyGroupDelayFit(const RangeFit& fit, AxisRanges* calc, AxisRanges* mis, bool withHome)
{
    if (calc)
        Write(fit.Calc, calc->GroupDelay, withHome);
    if (mis)
        Write(fit.Mis, mis->GroupDelay, withHome);
}

void InitUnwrapRange(const PlotCurveStore& store, AxisRanges* calc, AxisRanges* mis)
{
    ApplyUnwrapFit(FitUnwrapRange(UnwrapCurveExtremes(store)), calc, mis, true);
}

void InitGroupDelayRange(AxisRanges* calc, AxisRanges* mis)
{
    // This fixed pair does not read any curve.
    ApplyGroupDelayFit({{-10, 10}, {-10, 10}}, calc, mis, true);
}

void CheckMinMaxPlotUnWrap(const PlotCurveStore& store, AxisRanges* calc, AxisRanges* mis)
{
    // withHome is false, so the reset ranges the restore button returns to stay as they were.
    ApplyUnwrapFit(FitUnwrapRange(UnwrapCurveExtremes(store)), calc, mis, false);
}

void CheckMinMaxPlotGroupDly(const PlotCurveStore& store, AxisRanges* calc, AxisRanges* mis)
{
    ApplyGroupDelayFit(FitGroupDelayRange(GroupDelayCurveExtremes(store)), calc, mis, false);
}

void SetListenRanges(AxisRanges& ranges, double t0, double t1, const FitPair& unwrap,
                     const FitPair& groupDelay)
{
    ranges.FullTimeRange = {t0, t1};
    // MAGNITUDE gets its X and Y ranges here but not its reset range. UNWRAP and GROUP DELAY get
    // the whole record, with the pair as both range and home.
    for (std::size_t i = 0; i < 3; ++i) {
        ranges.Time[i].XMin = t0;
        ranges.Time[i].XMax = t1;
        ranges.Magn[i].XMin = 10;
        ranges.Magn[i].XMax = 22000;
        ranges.Magn[i].YMin = -15;
        ranges.Magn[i].YMax = 15;
        ranges.Unwrap[i] = {10, 22000, unwrap.Lo, unwrap.Hi, unwrap.Lo, unwrap.Hi, 0};
        ranges.GroupDelay[i] = {10, 22000, groupDelay.Lo, groupDelay.Hi, groupDelay.Lo, groupDelay.Hi, 0};
    }
}

void InitListenRanges(AxisRanges& ranges)
{
    SetListenRanges(ranges, -0.1, 0.1, {-180, 180}, {-180, 180});
}

FitPair StoredOr(double storedMax, double storedMin, const FitPair& fallback)
{
    // Order is max then min. (180, -360) gives -360..180. A NaN, an infinity, or equal values such
    // as (10, 10) give the fallback.
    if (std::isfinite(storedMax) && std::isfinite(storedMin) && storedMin < storedMax)
        return {storedMin, storedMax};
    return fallback;
}

void FitListenRanges(CorrPlot::AxisRanges& ranges, const CorrPlot::PlotCurveStore& curves, bool verify,
                     double t0, double t1, const std::array<double, 6>* stored)
{
    // Only the calculation pair is used. The verify plots scan every element and slot; the LISTEN
    // plots skip slot 2 and anything outside 10..22000.
    FitPair unwrap =
        FitUnwrapRange(verify ? VerifyUnwrapCurveExtremes(curves) : UnwrapCurveExtremes(curves)).Calc;
    FitPair groupDelay{-10, 10};
    if (stored) {
        // Elements 2 and 3 are the unwrap max and min, and 4 and 5 are the group delay max and
        // min. Elements 0 and 1 are not read here.
        unwrap = StoredOr((*stored)[2], (*stored)[3], unwrap);
        groupDelay = StoredOr((*stored)[4], (*stored)[5], groupDelay);
    }
    SetListenRanges(ranges, t0, t1, unwrap, groupDelay);
    // This runs after SetListenRanges has set ±15 dB, so it replaces that window only when the
    // curves leave it. ListenMagnSpan scans slot 2 as well.
    FitMagnitudeOutsideWindow(ScanExtremes(curves, CorrPlot::Magnitude, 10, -20, 20, ListenMagnSpan), ranges);
}

bool ShowListenCurves(CorrPlot::PlotCurveStore& shown, CorrPlot::AxisRanges& ranges,
                      const CorrPlot::PlotCurveStore* curves, bool verify, double t0, double t1,
                      const std::array<double, 6>* stored)
{
    // With no curves the shown store is emptied, and the ranges keep whatever they held.
    if (!curves) {
        shown.clear();
        return false;
    }
    // The ranges are fitted to the copy, which is the store actually drawn.
    shown = *curves;
    FitListenRanges(ranges, shown, verify, t0, t1, stored);
    return true;
}

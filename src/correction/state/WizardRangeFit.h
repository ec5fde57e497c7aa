// The Y ranges of the PHASE UNWRAP and GROUP DELAY views fitted to the stored curves (whole steps of
// 180 degrees and 10 ms), and the highest and lowest value of each stored curve they are fitted to.
#pragma once

#include "correction/plots/PlotCurveStore.h"
#include "correction/plots/PlotTypes.h"

#include <array>
#include <limits>
#include <utility>
#include <vector>

// Highest and lowest value per curve slot of one plot type.
struct CurveExtremes
{
    std::vector<double> High, Low;
};

// Which values of a family's curves a fit scans: those whose linear frequency lies within
// FreqLo..FreqHi, and every slot but SkippedSlot (-1: none).
struct ScanSpan
{
    double FreqLo = 10, FreqHi = 22000;
    int SkippedSlot = 2; // the calculation plots' "IR-S", never delivered
};
// The verify plots scan every element of every slot: their slot 2 is the drawn "IR-CS Before".
inline constexpr ScanSpan VerifySpan{-std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::infinity(), -1};

// The slots 0..count-1 of a plot type from the store: each curve present starts at (startHigh,
// startLow) and takes its values within the span (never past the shorter of the two arrays); a
// curve not present holds 0 / 0; the skipped slot holds the neutral pair (startHigh, startLow).
CurveExtremes ScanExtremes(const CorrPlot::PlotCurveStore& store, int type, int count, double startHigh,
                           double startLow, const ScanSpan& span = {});
// The three stores of the wizard: MAGNITUDE slots 0..9 from -20 / +20, PHASE UNWRAP slots 0..5
// from 0 / 0 (neutral -180 / +180), GROUP DELAY slots 0..5 from -30 / +30.
CurveExtremes MagnCurveExtremes(const CorrPlot::PlotCurveStore& store);
CurveExtremes UnwrapCurveExtremes(const CorrPlot::PlotCurveStore& store);
CurveExtremes GroupDelayCurveExtremes(const CorrPlot::PlotCurveStore& store);
// The verify plots' PHASE UNWRAP slots 0..5, every element, from 0 / 0.
CurveExtremes VerifyUnwrapCurveExtremes(const CorrPlot::PlotCurveStore& store);

// Highest (at least -20) and lowest (at most +20) of the magnitude extremes: the MAGNITUDE auto-fit.
std::pair<double, double> StoredGainRange(const CurveExtremes& magn);

// A new response that leaves the fixed -15..+15 dB window (one exported at absolute level) is shown
// where it lies: the MAGNITUDE Y range of records 0..2, and their home, as the adapt button fits it.
// A response inside the window keeps it.
void FitMagnitudeToNewResponse(const CorrPlot::PlotCurveStore& store, CorrPlot::AxisRanges& ranges);

// A fitted Y range: lo, hi.
struct FitPair
{
    double Lo = 0, Hi = 0;
    friend bool operator==(const FitPair&, const FitPair&) = default;
};
// Calculation plots from every slot 0..5, measurement plots from slot 0 (the measured response).
struct RangeFit
{
    FitPair Calc, Mis;
};
RangeFit FitUnwrapRange(const CurveExtremes& unwrap);
RangeFit FitGroupDelayRange(const CurveExtremes& groupDelay);

// Writes Y of records 0..2; withHome also the range the restore button brings back. A family
// without plots of that kind is passed as nullptr.
void ApplyUnwrapFit(const RangeFit& fit, CorrPlot::AxisRanges* calc, CorrPlot::AxisRanges* mis,
                    bool withHome);
void ApplyGroupDelayFit(const RangeFit& fit, CorrPlot::AxisRanges* calc, CorrPlot::AxisRanges* mis,
                        bool withHome);
// After a new impulse response: unwrap from the data, group delay -10..+10 ms, both also as home.
void InitUnwrapRange(const CorrPlot::PlotCurveStore& store, CorrPlot::AxisRanges* calc,
                     CorrPlot::AxisRanges* mis);
void InitGroupDelayRange(CorrPlot::AxisRanges* calc, CorrPlot::AxisRanges* mis);
// The adapt button on PHASE UNWRAP or GROUP DELAY: the current range of every plot, not the home.
void CheckMinMaxPlotUnWrap(const CorrPlot::PlotCurveStore& store, CorrPlot::AxisRanges* calc,
                           CorrPlot::AxisRanges* mis);
void CheckMinMaxPlotGroupDly(const CorrPlot::PlotCurveStore& store, CorrPlot::AxisRanges* calc,
                             CorrPlot::AxisRanges* mis);

// The LISTEN and verify plots before anything is drawn: TIME -0.1..0.1 s (also the full range the
// adapt and restore buttons return to), MAGNITUDE 10..22000 Hz by -15..+15 dB, PHASE UNWRAP and
// GROUP DELAY -180..+180 as home and as range.
void InitListenRanges(CorrPlot::AxisRanges& ranges);
// A drawn comparison: TIME over t0..t1, MAGNITUDE as at the start, PHASE UNWRAP and GROUP DELAY
// from their pairs, as home and as range.
void SetListenRanges(CorrPlot::AxisRanges& ranges, double t0, double t1, const FitPair& unwrap,
                     const FitPair& groupDelay);
// A stored home pair (max, min) when it is a range (finite, min below max), else the fallback.
FitPair StoredOr(double storedMax, double storedMin, const FitPair& fallback);
// The LISTEN or verify plots' ranges for the curves they now draw, over t0..t1: the unwrapped
// phase in whole 180 degree steps past the curves (every element of every curve on the verify
// plots), a file's own home pairs (stored, as a correction file keeps them) where it brings them,
// and MAGNITUDE as a new response is shown: where the curves lie when they leave -15..+15 dB.
void FitListenRanges(CorrPlot::AxisRanges& ranges, const CorrPlot::PlotCurveStore& curves, bool verify,
                     double t0, double t1, const std::array<double, 6>* stored);
// What the LISTEN or verify plots draw: a copy of curves (nullptr: nothing, and the ranges stay as
// they are) with the ranges fitted to it as FitListenRanges does. True when something is drawn.
bool ShowListenCurves(CorrPlot::PlotCurveStore& shown, CorrPlot::AxisRanges& ranges,
                      const CorrPlot::PlotCurveStore* curves, bool verify, double t0, double t1,
                      const std::array<double, 6>* stored);

// Puts an engine result into the calculation plots' curve store, in the plots' units (phases in
// degrees), and the axis ranges a new impulse response starts from.
#pragma once

#include "correction/engine/Design.h"
#include "correction/engine/IrWindow.h"
#include "correction/plots/PlotCurveStore.h"
#include "correction/plots/PlotTypes.h"

// Curve indices of the calculation family, per plot type.
namespace CalcCurve {
enum TimeCurve : int { TimeIr = 0, TimeIrC = 1, TimeIrCWin = 2, TimeAeq = 3, TimeIrCEq = 4 };
enum MagnCurve : int {
    MagnIr = 0,
    MagnIrC = 1,
    MagnIrS = 2,
    MagnIrCS = 3,
    MagnTarget = 4,
    MagnAeq = 5,
    MagnIrCEq = 6,
    MagnPostEq = 7,
    MagnTargetPostEq = 8,
    MagnIrCSEq = 9
};
enum PhaseCurve : int { PhIr = 0, PhIrC = 1, PhIrS = 2, PhIrCS = 3, PhAeq = 4, PhIrCEq = 5, PhIrCSEq = 6 };
} // namespace CalcCurve

inline constexpr double RadiansToDegrees = 57.29577951308230155;

// Fills every curve the result holds; a group whose arrays are empty or of unequal length is
// skipped and keeps the curves it had. Returns false when the result carries an error.
bool StoreDesignCurves(const aeq::DesignResult& result, int mode, CorrPlot::PlotCurveStore& store);

// The "IR-C Win" trace: the cut window in effect for the mode (0 room, 1 speaker).
aeq::WindowTrace CutWindowTrace(const aeq::DesignResult& result, int mode);

// Puts a window trace in as the "IR-C Win" curve.
void StoreWindowTrace(const aeq::WindowTrace& trace, CorrPlot::PlotCurveStore& store);

// Axis ranges after a new impulse response: TIME over the response, MAGNITUDE 10..22000 Hz.
void ResetRangesForNewIr(const aeq::DesignResult& result, CorrPlot::AxisRanges& ranges);

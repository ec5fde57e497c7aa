// The verification of a LISTEN file: a new measurement cut and smoothed with the file's settings, drawn
// beside the file's own responses before and after its correction.
#pragma once

#include "correction/listen/ModListenLoad.h"

#include <vector>

namespace ModListenVerify {

struct Verification
{
    std::string Error;               // non-empty: the engine refused the response; nothing else is set
    CorrPlot::PlotCurveStore Curves; // the verify family's curves
    double TimeFirst = -0.1, TimeLast = 0.1;
};

// raw: the new measurement at 48 kHz. The measured curve's time axis starts where the file's IR-C
// curve starts, moved by the FIR latency when the file has a FIR, and is as long as the curve itself.
Verification ComputeVerifyCurves(const std::vector<double>& raw, const ModListenLoad::ListenFile& file);

} // namespace ModListenVerify

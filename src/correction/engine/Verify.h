// Verification of a re-measured response: analysed, cut and smoothed as the design was.
#pragma once

#include "correction/engine/AeqParams.h"

#include <string>
#include <vector>

namespace aeq {

struct VerifyResult
{
    std::string Error;     // non-empty: the arrays are empty
    IrWindowParams Window; // the window object handed in, with the automatic windows of this response
    std::vector<double> IrCTimeLin, IrCTimeDb, FreqLin, FreqLog;
    std::vector<double> IrCMagn, IrCPhase, IrCUnwrap, IrCGrpDly; // phases in radians, delay in ms
    std::vector<double> IrCSMagn, IrCSPhase, IrCSUnwrap, IrCSGrpDly;
};

VerifyResult Verify(const std::vector<double>& raw, int mode, const IrWindowParams& window,
                    const SmoothingParams& smoothMagn, const SmoothingParams& smoothPhase, int sampleRate);

} // namespace aeq

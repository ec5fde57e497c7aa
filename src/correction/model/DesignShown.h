// What the AEQ page shows of its design settings, where the settings hold two of a kind: the IR
// cut window and the correction ranges in effect. The panels' fields and the plots' lines both read
// these, so the two never disagree.
#pragma once

#include "correction/engine/AeqParams.h"

struct ShownSpan
{
    double Low = 0, High = 0; // the IR window's start and stop (s); a range's limits (Hz)
};

// The IR cut window of the mode (0 room, any other the speaker): the automatic one the design found
// (found's Auto* fields, CurrentDesign::FoundWindow) while the settings' Automatic is on, else the
// user's.
ShownSpan ShownIrWindow(const aeq::IrWindowParams& window, const aeq::IrWindowParams& found, int mode);
// The taper in effect (%): the automatic window's while Automatic is on, else the user's.
int ShownIrTaper(const aeq::IrWindowParams& window, const aeq::IrWindowParams& found);

// A correction's frequency range: the automatic range the design found (found's AutoLowFreq and
// AutoHighFreq, CurrentDesign::FoundRanges) in whole hertz while AutoRange is on, else the user's
// limits.
ShownSpan ShownCorrectionRange(const aeq::CorrectionParams& correction, const aeq::CorrectionParams& found);

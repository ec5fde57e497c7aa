// Waiting with the event loop running for the wizard's engine to rest with its last result drawn.
#pragma once

#include "correction/frame/FrmWizTonvera.h"
#include "correction/state/AeqEngine.h"
#include "tests/support/WaitFor.h"

// No design running or queued, and every delivered result drawn (the plotting pass follows a
// delivery on the next turns of the event loop).
inline bool Rested(FrmWizTonvera& w)
{
    return !w.engine().isBusy() && !w.drawPending();
}

// Until at least `atLeast` results were drawn and the wizard rests.
inline bool WaitDrawn(FrmWizTonvera& w, int atLeast = 1)
{
    return WaitFor([&] { return w.resultsDrawn() >= atLeast && Rested(w); });
}

// Until the wizard rests, whatever the engine delivered.
inline bool WaitRested(FrmWizTonvera& w)
{
    return WaitFor([&] { return Rested(w); });
}

// Until the wizard rests with a correction delivered and drawn.
inline bool WaitDesigned(FrmWizTonvera& w)
{
    return WaitFor(
        [&] { return Rested(w) && w.lastResult() && w.lastResult()->Correction && w.resultsDrawn() > 0; });
}

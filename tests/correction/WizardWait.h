// Waiting with the event loop running for the wizard's engine to rest with a result drawn.
#pragma once

#include "correction/frame/FrmWizTonvera.h"
#include "correction/state/AeqEngine.h"
#include "tests/support/WaitFor.h"

#include <QTest>

// Until at least `atLeast` results were drawn and the engine rests; a short settle afterwards lets
// the last redraw land.
inline bool WaitDrawn(FrmWizTonvera& w, int atLeast = 1)
{
    const bool ok = WaitFor([&] { return w.resultsDrawn() >= atLeast && !w.engine().isBusy(); });
    QTest::qWait(30);
    return ok && !w.engine().isBusy();
}

// Until the engine rests, whatever it delivered; a short settle afterwards lets a last result land.
inline bool WaitRested(FrmWizTonvera& w, int ms = 20000)
{
    const bool ok = WaitFor([&] { return !w.engine().isBusy(); }, ms);
    QTest::qWait(20);
    return ok;
}

// Until the engine rests with a correction delivered and drawn.
inline bool WaitDesigned(FrmWizTonvera& w)
{
    const bool ok = WaitFor([&] {
        return !w.engine().isBusy() && w.lastResult() && w.lastResult()->Correction && w.resultsDrawn() > 0;
    });
    QTest::qWait(30);
    return ok && !w.engine().isBusy();
}

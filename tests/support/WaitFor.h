// The one way a test waits: for a condition, with the event loop running, so queued signals and
// timers go on.
#pragma once

#include <QDeadlineTimer>
#include <QTest>

// How long a test waits for an event before it fails. A passing test waits only as long as the
// event takes; the guard is generous because a machine running several builds at once may take
// seconds for what takes milliseconds on an idle one.
inline constexpr int WaitGuardMs = 60000;

// True once done() holds; false when guardMs pass first. Nothing is waited once it holds.
template <typename F> bool WaitFor(F done, int guardMs = WaitGuardMs)
{
    const QDeadlineTimer deadline(guardMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QTest::qWait(5);
    }
    return true;
}

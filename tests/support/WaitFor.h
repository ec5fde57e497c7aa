// Waiting for a condition with the event loop running, so queued signals and timers go on.
#pragma once

#include <QElapsedTimer>
#include <QTest>

// True once done() holds, false when ms pass first.
template <typename F> bool WaitFor(F done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

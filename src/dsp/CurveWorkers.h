// A small persistent pool of threads that computes independent response curves side by side.
#pragma once

#include <cstddef>
#include <functional>

namespace CurveWorkers {

// Runs task(0) .. task(count - 1) on the pool and the calling thread and returns once every
// one has finished, so callers see an ordinary synchronous call. Each task must write only its
// own results. The pool (min(hardware threads, 4) counting the caller) starts on first use.
// A call made while the pool is busy (from a task, or from a second thread) runs its tasks on
// the calling thread, as does every call while serial mode is on. The first exception a task
// throws is rethrown here once all tasks have ended. With firstOnCaller, task(0) always runs on
// the calling thread (for work on objects that belong to the interface thread).
void Run(std::size_t count, const std::function<void(std::size_t)>& task, bool firstOnCaller = false);

// While on, Run calls the tasks one after another on the calling thread, in index order (for
// tests and debugging). Off at start unless the environment variable XRA_SERIAL_CURVES is set
// to anything but "" or "0".
void ForceSerial(bool serial);
bool SerialForced();

// Threads of the pool besides the caller (0 on a single-core machine); starts the pool.
int WorkerCount();

} // namespace CurveWorkers

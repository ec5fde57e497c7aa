// The curve worker pool: a job is a task count and a task; the threads and the caller claim
// indexes from one counter until none is left. Between jobs the threads spin for a moment
// before they sleep, so a run of jobs (the channels of a device read) costs no wake-ups.
#include "dsp/CurveWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace CurveWorkers {

namespace {

bool SerialFromEnvironment()
{
    const char* v = std::getenv("XRA_SERIAL_CURVES");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

std::atomic<bool> Serial{SerialFromEnvironment()};

// How long an idle thread keeps looking for the next job before it sleeps.
constexpr std::chrono::microseconds SpinTime{2000};

inline void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

class Pool
{
  public:
    explicit Pool(int workers)
    {
        threads_.reserve(static_cast<std::size_t>(workers));
        for (int k = 0; k < workers; ++k)
            threads_.emplace_back([this] { workerLoop(); });
    }

    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_.store(true);
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    int workers() const { return static_cast<int>(threads_.size()); }

    // False when another job holds the pool; the caller then runs its tasks itself.
    bool run(std::size_t count, const std::function<void(std::size_t)>& task, bool firstOnCaller)
    {
        bool idle = false;
        if (!busy_.compare_exchange_strong(idle, true))
            return false;
        struct Release
        {
            std::atomic<bool>& flag;
            ~Release() { flag.store(false); }
        } release{busy_};
        task_ = &task;
        count_ = count;
        error_ = nullptr;
        next_.store(firstOnCaller ? 1 : 0, std::memory_order_relaxed);
        const std::uint64_t job = ++generation_;
        openJob_.store(job);
        if (sleepers_.load() > 0) {
            // Taking the lock orders this after a sleeper's last look at openJob_.
            {
                std::lock_guard<std::mutex> lock(mutex_);
            }
            wake_.notify_all();
        }
        if (firstOnCaller)
            runOne(task, 0);
        drain(task, count);
        // Every index is claimed: a thread that comes now finds the job closed. Only the
        // threads still inside a task are waited for, at most one task's time.
        openJob_.store(0);
        while (inside_.load() != 0)
            Relax();
        task_ = nullptr;
        std::exception_ptr error = error_;
        error_ = nullptr;
        if (error)
            std::rethrow_exception(error);
        return true;
    }

  private:
    void drain(const std::function<void(std::size_t)>& task, std::size_t count)
    {
        for (;;) {
            const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
            if (i >= count)
                return;
            runOne(task, i);
        }
    }

    void runOne(const std::function<void(std::size_t)>& task, std::size_t i)
    {
        try {
            task(i);
        } catch (...) {
            std::lock_guard<std::mutex> lock(errorMutex_);
            if (!error_)
                error_ = std::current_exception();
        }
    }

    // A job this thread has not joined yet, or 0.
    std::uint64_t newJob(std::uint64_t seen) const
    {
        const std::uint64_t job = openJob_.load();
        return job != 0 && job != seen ? job : 0;
    }

    void workerLoop()
    {
        std::uint64_t seen = 0;
        for (;;) {
            std::uint64_t job = 0;
            const auto spinEnd = std::chrono::steady_clock::now() + SpinTime;
            for (unsigned k = 0; !stop_.load(std::memory_order_relaxed); ++k) {
                if ((job = newJob(seen)) != 0)
                    break;
                Relax();
                if ((k & 255) == 255 && std::chrono::steady_clock::now() > spinEnd) {
                    std::unique_lock<std::mutex> lock(mutex_);
                    sleepers_.fetch_add(1);
                    wake_.wait(lock, [&] { return stop_.load() || newJob(seen) != 0; });
                    sleepers_.fetch_sub(1);
                    k = 0;
                }
            }
            if (stop_.load())
                return;
            // Counted in before the second look: the caller either sees this thread inside or
            // this thread sees the job closed.
            inside_.fetch_add(1);
            if (openJob_.load() == job)
                drain(*task_, count_);
            inside_.fetch_sub(1);
            seen = job;
        }
    }

    std::vector<std::thread> threads_;
    std::atomic<bool> busy_{false}; // set by the caller of the job in progress
    std::mutex mutex_;              // for the sleepers' condition
    std::mutex errorMutex_;
    std::condition_variable wake_;
    // Set by the caller before it opens a job, read by the threads that join it.
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::exception_ptr error_;
    std::uint64_t generation_ = 0;
    std::atomic<std::uint64_t> openJob_{0}; // the open job's number, 0 while none is open
    std::atomic<std::size_t> next_{0};
    std::atomic<int> inside_{0}; // threads that joined the open job and have not left
    std::atomic<int> sleepers_{0};
    std::atomic<bool> stop_{false};
};

Pool& pool()
{
    static Pool instance(std::max(1, std::min(static_cast<int>(std::thread::hardware_concurrency()), 4)) - 1);
    return instance;
}

void RunSerially(std::size_t count, const std::function<void(std::size_t)>& task)
{
    for (std::size_t i = 0; i < count; ++i)
        task(i);
}

} // namespace

void Run(std::size_t count, const std::function<void(std::size_t)>& task, bool firstOnCaller)
{
    if (count == 0)
        return;
    if (count == 1 || Serial.load(std::memory_order_relaxed)) {
        RunSerially(count, task);
        return;
    }
    Pool& p = pool();
    if (p.workers() == 0 || !p.run(count, task, firstOnCaller))
        RunSerially(count, task);
}

void ForceSerial(bool serial)
{
    Serial.store(serial, std::memory_order_relaxed);
}

bool SerialForced()
{
    return Serial.load(std::memory_order_relaxed);
}

int WorkerCount()
{
    return pool().workers();
}

} // namespace CurveWorkers

// The wizard's correction engine object: a worker thread running the design pipeline.
#include "correction/state/AeqEngine.h"

#include "correction/engine/Curves.h"
#include "correction/engine/Fft.h"

AeqEngine::AeqEngine(QObject* parent) : QObject(parent)
{
    // Queued signal arguments cross threads only as registered meta types, so DataAvailable can
    // carry the result pointer from the worker only after this registration.
    qRegisterMetaType<std::shared_ptr<const aeq::DesignResult>>();
    aeq::PrepareFft();
    // The worker starts last, so the mutex, the flags and the counters it reads are already set
    // up; from here on, input_ is read only by submit, under the lock.
    worker_ = std::thread([this] { run(); });
}

AeqEngine::~AeqEngine()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        pending_.reset();
        // Setting superseded_ makes a running design give up early (the cache's Cancel points at
        // it), so the join below waits only for that early return; dropping pending_ keeps the
        // worker from starting anything new.
        superseded_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool AeqEngine::isBusy() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Busy also covers results posted but not yet run on the window thread: with posted_ 2 and
    // delivered_ 1, a final result is still queued.
    return pending_.has_value() || running_ || posted_ != delivered_;
}

void AeqEngine::submit()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A newer call overwrites any input not yet taken, so only the latest is designed;
        // superseded_ cancels the one running.
        pending_ = input_;
        superseded_ = true;
    }
    wake_.notify_one();
}

void AeqEngine::run()
{
    // The transforms a design uses are planned, and the memory it needs touched, before the first
    // input arrives, not in it; an input that arrives meanwhile ends that at once.
    aeq::PrepareDesignThread(&superseded_);
    aeq::DesignCache cache;
    cache.Cancel = &superseded_;
    bool started = false; // StartProcessing posted, its EndProcessing not yet
    for (;;) {
        aeq::DesignInput input;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Stop is checked before the pending input, so an input that waits at shutdown is
            // dropped.
            wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
            if (stop_)
                return;
            input = std::move(*pending_);
            pending_.reset();
            // superseded_ is cleared under the same lock that takes the input, so a submit after
            // this point always cancels this design.
            superseded_ = false;
            running_ = true;
        }
        // The flag stays set after a superseded design, so one StartProcessing pairs with the
        // EndProcessing of the design that finally reports.
        if (!started)
            QMetaObject::invokeMethod(
                this, [this] { emit StartProcessing(); }, Qt::QueuedConnection);
        started = true;
        // A change is answered at once with the quick design; its finishing follows unless a newer
        // input is already waiting (then that input's design reports for both).
        std::shared_ptr<const aeq::DesignResult> result =
            aeq::ComputeDesign(input, cache, aeq::DesignPass::Quick);
        if (result && !result->Finished) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // posted_ rises before the post, so isBusy cannot see posted_ equal to delivered_
                // while this result is in flight.
                ++posted_;
            }
            post(result, false);
            // A null result here means the input was replaced during the quick pass; the finishing
            // pass is skipped.
            result = superseded_ ? nullptr : aeq::ComputeDesign(input, cache, aeq::DesignPass::Finished);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
            if (!result)
                continue; // superseded: the newer input's design reports for both
            ++posted_;
        }
        started = false;
        post(result, true);
    }
}

void AeqEngine::post(std::shared_ptr<const aeq::DesignResult> result, bool last)
{
    QMetaObject::invokeMethod(
        this,
        [this, result, last] {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // delivered_ rises before the emits, so a slot that asks isBusy during the last
                // DataAvailable or EndProcessing sees it false unless a newer input waits.
                ++delivered_;
            }
            emit DataAvailable(result);
            if (last)
                emit EndProcessing();
        },
        Qt::QueuedConnection);
}

void AeqEngine::request(const aeq::AeqSettings& settings)
{
    input_.Settings = settings;
    submit();
}

void AeqEngine::loadIr(const std::vector<double>& freq, const std::vector<double>& magnDb,
                       const std::vector<double>& phaseDeg)
{
    input_.Ir = std::make_shared<const aeq::IrArrays>(aeq::IrArrays{freq, magnDb, phaseDeg});
    submit();
}

aeq::RawIrAnalysis AeqEngine::analyseRawIr(const std::vector<double>& raw, int sampleRate)
{
    // The static helpers run on the caller's thread and share no state with the worker.
    return aeq::AnalyseRawIr(raw, sampleRate);
}

aeq::VerifyResult AeqEngine::verify(const std::vector<double>& raw, int mode,
                                    const aeq::IrWindowParams& window, const aeq::SmoothingParams& smoothMagn,
                                    const aeq::SmoothingParams& smoothPhase, int sampleRate)
{
    return aeq::Verify(raw, mode, window, smoothMagn, smoothPhase, sampleRate);
}

std::vector<double> AeqEngine::toDb(const std::vector<double>& lin)
{
    return aeq::ToDb(lin);
}

std::vector<double> AeqEngine::timeAxis(std::size_t n, double start)
{
    return aeq::TimeAxis(n, start);
}

void AeqEngine::freqAxes(std::size_t n, std::vector<double>& lin, std::vector<double>& log)
{
    aeq::FreqAxes(n, lin, log);
}

std::vector<double> AeqEngine::unwrap(const std::vector<double>& phaseRad)
{
    return aeq::Unwrap(phaseRad);
}

std::vector<double> AeqEngine::groupDelay(const std::vector<double>& freqLin,
                                          const std::vector<double>& unwrapRad)
{
    return aeq::GroupDelayMs(freqLin, unwrapRad);
}

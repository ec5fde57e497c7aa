// The sweep measurement and the microphone test over one full-duplex stream.
#include "correction/audio/MeasureEngine.h"

#include "correction/audio/SweepFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace audio {

// Everything one run shares between the engine, the stream's callback and the worker. The worker
// holds it too, so an abandoned worker can finish (or hang) without touching the engine.
struct MeasureEngine::Run
{
    std::shared_ptr<Take> take = std::make_shared<Take>(); // what is played and recorded
    std::size_t total = 0;                                 // frames recorded: the sweep and the tail
    bool measure = true;
    std::atomic<bool> abort{false};
    std::atomic<int> state{Idle};
    std::atomic<int> progress{0};
    std::atomic<bool> micBusy{false};
    std::shared_ptr<Deconvolver> deconvolver;
    std::vector<double> sweep; // what the deconvolver divides by (when it has to be built)

    mutable std::mutex mutex; // guards what follows
    std::condition_variable finishedChanged;
    bool finished = false; // the worker has closed the stream and returned
    std::string failure;
    std::vector<double> ir;
    std::size_t latency = 0;
    std::size_t sequenceLength = 0;
    std::size_t irStart = 0;

    void fail(std::string text)
    {
        {
            std::lock_guard lock(mutex);
            failure = std::move(text);
        }
        micBusy = false;
        if (measure)
            state = Failed;
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// The first recorded frame in [begin, end) that is not a finite number, or `end`.
std::size_t FirstNonFinite(const Take& take, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end; ++i)
        if (!std::isfinite(take.recording[i]))
            return i;
    return end;
}

// Where a frame lies in the run, as "1.2 s".
std::string SecondsAt(std::size_t frame)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(frame) / kSampleRate);
    return text;
}

void Work(std::shared_ptr<MeasureEngine::Run> r, std::unique_ptr<AudioStream> stream)
{
    std::size_t lastPosition = 0;
    std::size_t checked = 0; // recorded frames found to be numbers
    auto lastMove = Clock::now();
    bool lost = false;
    // A NaN or an infinity is no sound: it would end as a response of NaNs, or as a peak read as
    // silence. Every frame is looked at once, as it arrives.
    const auto garbled = [&](std::size_t upTo) {
        const std::size_t bad = FirstNonFinite(*r->take, checked, upTo);
        checked = bad;
        return bad < upTo;
    };
    bool nonFinite = false;
    while (!r->abort && !r->take->lost && r->take->frames.load(std::memory_order_acquire) < r->total) {
        const std::size_t pos = r->take->frames.load(std::memory_order_acquire);
        if ((nonFinite = garbled(pos)))
            break;
        r->progress = static_cast<int>(100.0 * static_cast<double>(pos) / static_cast<double>(r->total));
        const auto now = Clock::now();
        if (pos != lastPosition) {
            lastPosition = pos;
            lastMove = now;
        } else if (pos > 0 && now - lastMove > std::chrono::milliseconds(MeasureEngine::LostAfterMs)) {
            // It delivered and then stopped: the device or its server is gone. A stream that
            // never started is left to the caller's time-out.
            lost = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    lost = lost || (!r->abort && r->take->lost);
    // What came before the end is looked at too: non-numbers that came before a loss are its first
    // fault.
    if (!nonFinite && !r->abort)
        nonFinite = garbled(std::min(r->take->frames.load(std::memory_order_acquire), r->total));
    // Said before the close, which on a lost device may never return.
    if (nonFinite) {
        lost = true;
        r->fail("The sound card delivered samples that are not numbers (NaN or infinity) " +
                SecondsAt(checked) + " into the run: the recording cannot be used");
    } else if (lost) {
        // The stream's own reason is complete once it has set `lost`.
        const bool said = r->take->lost && !r->take->failure.empty();
        r->fail(said ? r->take->failure
                     : "The sound card stopped delivering sound " + SecondsAt(lastPosition) +
                           " into the run (unplugged, or its audio server stopped)");
    }
    stream.reset();
    const auto finish = [&r] {
        std::lock_guard lock(r->mutex);
        r->finished = true;
        r->finishedChanged.notify_all();
    };
    if (lost || r->abort) {
        if (r->abort) {
            r->state = MeasureEngine::Idle;
            r->micBusy = false;
        }
        finish();
        return;
    }
    r->progress = 100;
    if (!r->measure) {
        r->micBusy = false;
        finish();
        return;
    }
    r->state = MeasureEngine::Computing;
    r->progress = 0;
    if (!r->deconvolver)
        r->deconvolver = std::make_shared<Deconvolver>(r->sweep, r->total);
    r->progress = 30;
    const std::vector<double> sequence = r->deconvolver->Run(r->take->recording.data(), r->total);
    r->progress = 80;
    // The main peak lies within the recorded tail; distortion products wrap to the sequence's end.
    const std::size_t tail = r->total - r->take->play.size();
    const ExtractedIr cut =
        ExtractIr(sequence, static_cast<std::size_t>(MeasureEngine::PreSeconds * kSampleRate),
                  static_cast<std::size_t>(MeasureEngine::PostSeconds * kSampleRate), sequence.size() - tail);
    {
        std::lock_guard lock(r->mutex);
        r->ir = cut.ir;
        r->sequenceLength = sequence.size();
        r->irStart = cut.startIndex;
        r->latency = cut.peakIndex;
    }
    r->progress = 100;
    r->state = MeasureEngine::Done;
    finish();
}

// Frames recorded so far in the run.
std::size_t Recorded(const MeasureEngine::Run& r)
{
    return std::min(r.take->frames.load(std::memory_order_acquire), r.total);
}

// Largest input magnitude over recorded frames [begin, end); samples that are no numbers fail the
// run and are no level.
float PeakOf(const MeasureEngine::Run& r, std::size_t begin, std::size_t end)
{
    float peak = 0.0f;
    for (std::size_t i = begin; i < end; ++i)
        if (const float v = std::abs(r.take->recording[i]); std::isfinite(v))
            peak = std::max(peak, v);
    return peak;
}

} // namespace

MeasureEngine::MeasureEngine(AsioHost& host, const SweepParams& sweep)
    : host_(host), spec_(sweep), sweep_(MakeSweep(sweep)), run_(std::make_shared<Run>())
{
}

MeasureEngine::~MeasureEngine()
{
    Abort();
}

std::string MeasureEngine::StartMeasurement(int driver, int input, int output, int& sampleRate, int tailMs,
                                            const std::filesystem::path& sweepFile,
                                            const std::filesystem::path& inverseFile)
{
    const std::size_t tail = static_cast<std::size_t>(std::max(tailMs, 100)) * kSampleRate / 1000;
    return start(driver, input, output, sampleRate, tail, true, sweepFile, inverseFile);
}

std::string MeasureEngine::StartMicTest(int driver, int input, int output, int& sampleRate,
                                        const std::filesystem::path& sweepFile)
{
    return start(driver, input, output, sampleRate, 0, false, sweepFile, {});
}

std::string MeasureEngine::start(int driver, int input, int output, int& sampleRate, std::size_t tail,
                                 bool measure, const std::filesystem::path& sweepFile,
                                 const std::filesystem::path& inverseFile)
{
    const int state = run_->state;
    if (state == Sweeping || state == Computing || run_->micBusy)
        return "A measurement is already running";
    release(); // the worker of the last run, finished or abandoned
    const std::shared_ptr<Deconvolver> cached = run_->deconvolver; // none after an abandoned run
    sampleRate = kSampleRate;

    auto r = std::make_shared<Run>();
    r->measure = measure;
    std::vector<double> sweep = sweep_;
    if (!sweepFile.empty()) {
        std::string error;
        const auto files =
            LoadSweepFiles(sweepFile, measure ? inverseFile : std::filesystem::path(), spec_, tail, error);
        if (!files)
            return error;
        sweep = files->sweep;
        if (measure && !files->inverse.empty())
            r->deconvolver = Deconvolver::FromInverse(files->inverse);
    }
    r->sweep = std::move(sweep);
    r->take->play.assign(r->sweep.begin(), r->sweep.end());
    r->total = r->take->play.size() + tail;
    if (!r->deconvolver && measure && cached && cached->fftSize() == Fft::NextPow2(r->total) &&
        r->sweep == sweep_)
        r->deconvolver = cached;
    r->take->recording.assign(r->total, 0.0f);

    std::string error;
    auto stream = host_.OpenStream(driver, input, output, r->take, error);
    if (!stream)
        return error.empty() ? std::string("The sound card could not be opened") : error;
    if (measure)
        r->state = Sweeping;
    else
        r->micBusy = true;
    run_ = r;
    worker_ = std::thread([r, s = std::move(stream)]() mutable { Work(std::move(r), std::move(s)); });
    return {};
}

void MeasureEngine::release()
{
    if (!worker_.joinable())
        return;
    const std::shared_ptr<Run> r = run_;
    bool finished;
    {
        std::unique_lock lock(r->mutex);
        finished = r->finishedChanged.wait_for(lock, std::chrono::milliseconds(AbandonAfterMs),
                                               [&] { return r->finished; });
    }
    if (finished) {
        worker_.join();
    } else {
        // Its close does not return: leave it with the run it holds; the next run starts afresh.
        worker_.detach();
        ++abandoned_;
        run_ = std::make_shared<Run>();
    }
}

void MeasureEngine::Abort()
{
    const std::shared_ptr<Run> r = run_;
    const bool running = r->state == Sweeping || r->state == Computing || r->micBusy;
    r->abort = true;
    release();
    if (running)
        r->state = MeasureEngine::Idle;
    r->micBusy = false;
}

int MeasureEngine::MeasureState() const
{
    return run_->state;
}

int MeasureEngine::MicTestBusy() const
{
    return run_->micBusy ? 1 : 0;
}

std::string MeasureEngine::Failure() const
{
    std::lock_guard lock(run_->mutex);
    return run_->failure;
}

int MeasureEngine::Progress() const
{
    return run_->progress;
}

float MeasureEngine::PeakLevel() const
{
    const std::size_t span = kSampleRate / 10;
    const std::size_t end = Recorded(*run_);
    return PeakOf(*run_, end > span ? end - span : 0, end);
}

float MeasureEngine::RecordingPeak() const
{
    return PeakOf(*run_, 0, Recorded(*run_));
}

std::vector<double> MeasureEngine::ImpulseResponse() const
{
    std::lock_guard lock(run_->mutex);
    return run_->ir;
}

std::size_t MeasureEngine::LatencySamples() const
{
    std::lock_guard lock(run_->mutex);
    return run_->latency;
}

std::size_t MeasureEngine::SequenceLength() const
{
    std::lock_guard lock(run_->mutex);
    return run_->sequenceLength;
}

std::size_t MeasureEngine::IrStartIndex() const
{
    std::lock_guard lock(run_->mutex);
    return run_->irStart;
}

} // namespace audio

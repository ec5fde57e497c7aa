// The sweep measurement and the microphone test over one full-duplex stream.
#include "correction/audio/MeasureEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace audio {

MeasureEngine::MeasureEngine(AsioHost& host, const SweepSpec& sweep) : host_(host), sweep_(MakeSweep(sweep))
{
    play_.assign(sweep_.begin(), sweep_.end());
}

MeasureEngine::~MeasureEngine()
{
    Abort();
}

std::string MeasureEngine::StartMeasurement(int driver, int input, int output, int& sampleRate, int tailMs)
{
    const std::size_t tail = static_cast<std::size_t>(std::max(tailMs, 100)) * kSampleRate / 1000;
    return start(driver, input, output, sampleRate, sweep_.size() + tail, true);
}

std::string MeasureEngine::StartMicTest(int driver, int input, int output, int& sampleRate)
{
    return start(driver, input, output, sampleRate, sweep_.size(), false);
}

std::string MeasureEngine::start(int driver, int input, int output, int& sampleRate, std::size_t total,
                                 bool measure)
{
    if (state_ == 1 || state_ == 2 || micBusy_)
        return "A measurement is already running";
    Abort(); // joins the worker of a finished run
    sampleRate = kSampleRate;
    total_ = total;
    recording_.assign(total, 0.0f);
    position_ = 0;
    progress_ = 0;
    {
        std::lock_guard lock(resultMutex_);
        ir_.clear();
    }
    latency_ = 0;
    auto callback = [this](const float* in, float* out, std::size_t frames) {
        const std::size_t pos = position_.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t n = pos + i;
            out[i] = n < play_.size() ? play_[n] : 0.0f;
            if (n < total_)
                recording_[n] = in[i];
        }
        position_.store(std::min(pos + frames, total_ + frames), std::memory_order_release);
    };
    std::string error;
    auto stream = host_.OpenStream(driver, input, output, callback, error);
    if (!stream)
        return error.empty() ? std::string("The sound card could not be opened") : error;
    abort_ = false;
    if (measure)
        state_ = 1;
    else
        micBusy_ = true;
    worker_ = std::thread([this, s = std::move(stream), measure]() mutable { work(std::move(s), measure); });
    return {};
}

void MeasureEngine::work(std::unique_ptr<AudioStream> stream, bool measure)
{
    while (!abort_ && position_.load(std::memory_order_acquire) < total_) {
        progress_ =
            static_cast<int>(100.0 * static_cast<double>(position_.load()) / static_cast<double>(total_));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stream.reset();
    if (abort_) {
        state_ = 0;
        micBusy_ = false;
        return;
    }
    progress_ = 100;
    if (!measure) {
        micBusy_ = false;
        return;
    }
    state_ = 2;
    progress_ = 0;
    if (!deconvolver_ || deconvolver_->fftSize() != Fft::NextPow2(total_))
        deconvolver_ = std::make_unique<Deconvolver>(sweep_, total_);
    progress_ = 30;
    const std::vector<double> sequence = deconvolver_->Run(recording_.data(), total_);
    progress_ = 80;
    // The main peak lies within the recorded tail; distortion products wrap to the sequence's end.
    const std::size_t tail = total_ - sweep_.size();
    const ExtractedIr cut =
        ExtractIr(sequence, static_cast<std::size_t>(PreSeconds * kSampleRate),
                  static_cast<std::size_t>(PostSeconds * kSampleRate), sequence.size() - tail);
    {
        std::lock_guard lock(resultMutex_);
        ir_ = cut.ir;
        sequenceLength_ = sequence.size();
        irStart_ = cut.startIndex;
    }
    latency_ = cut.peakIndex;
    progress_ = 100;
    state_ = 3;
}

float MeasureEngine::PeakLevel() const
{
    const std::size_t end = std::min(position_.load(std::memory_order_acquire), total_);
    const std::size_t span = kSampleRate / 10;
    const std::size_t begin = end > span ? end - span : 0;
    float peak = 0.0f;
    for (std::size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::abs(recording_[i]));
    return peak;
}

std::vector<double> MeasureEngine::ImpulseResponse() const
{
    std::lock_guard lock(resultMutex_);
    return ir_;
}

void MeasureEngine::Abort()
{
    const bool running = state_ == 1 || state_ == 2 || micBusy_;
    abort_ = true;
    if (worker_.joinable())
        worker_.join();
    if (running)
        state_ = 0;
    micBusy_ = false;
}

} // namespace audio

// The sweep measurement and the microphone test over one full-duplex stream.
#pragma once

#include "correction/audio/AsioHost.h"
#include "correction/audio/Sweep.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio {

// Plays the sweep on the chosen output while recording the chosen input; then, on its own
// worker thread, turns the recording into the impulse response. The caller polls.
//
//   engine.StartMeasurement(driver, in, out, rate, 1000)  -> "" when running, else the reason
//   MeasureState(): 1 sweep running, 2 computing, 3 done (0 before a start or after Abort)
//   ImpulseResponse(): 0.2 s before the main peak to 1.5 s after it, at 48 kHz
class MeasureEngine
{
  public:
    static constexpr double PreSeconds = 0.2;
    static constexpr double PostSeconds = 1.5;

    explicit MeasureEngine(AsioHost& host, const SweepSpec& sweep = {});
    ~MeasureEngine();
    MeasureEngine(const MeasureEngine&) = delete;
    MeasureEngine& operator=(const MeasureEngine&) = delete;

    // tailMs: recording time after the sweep for the room's decay and the round trip.
    // sampleRate is set to the rate the engine runs at (48000).
    std::string StartMeasurement(int driver, int input, int output, int& sampleRate, int tailMs);
    // Plays the sweep once and tracks the level; nothing is computed.
    std::string StartMicTest(int driver, int input, int output, int& sampleRate);

    int MeasureState() const { return state_; }
    int MicTestBusy() const { return micBusy_ ? 1 : 0; }
    // Largest input magnitude over the last 100 ms (linear; 0 before anything arrived).
    float PeakLevel() const;
    int Progress() const { return progress_; }
    std::vector<double> ImpulseResponse() const;
    // Stops a measurement or test at once; the stream is closed when this returns.
    void Abort();

    // Found in the recording: frames from the first sweep sample to the response's main peak
    // (the whole round trip, converters and sound travel included).
    std::size_t LatencySamples() const { return latency_; }
    // Length of the deconvolved sequence the response was cut from, and where it was cut.
    std::size_t SequenceLength() const { return sequenceLength_; }
    std::size_t IrStartIndex() const { return irStart_; }

    const std::vector<double>& Sweep() const { return sweep_; }

  private:
    std::string start(int driver, int input, int output, int& sampleRate, std::size_t total, bool measure);
    void work(std::unique_ptr<AudioStream> stream, bool measure);

    AsioHost& host_;
    std::vector<double> sweep_;
    std::vector<float> play_;
    std::unique_ptr<Deconvolver> deconvolver_;

    std::vector<float> recording_;
    std::size_t total_ = 0;
    std::atomic<std::size_t> position_{0}; // frames played and recorded
    std::atomic<bool> abort_{false};
    std::atomic<int> state_{0};
    std::atomic<int> progress_{0};
    std::atomic<bool> micBusy_{false};
    std::thread worker_;

    mutable std::mutex resultMutex_;
    std::vector<double> ir_;
    std::atomic<std::size_t> latency_{0};
    std::size_t sequenceLength_ = 0;
    std::size_t irStart_ = 0;
};

} // namespace audio

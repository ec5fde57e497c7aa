// The sweep measurement and the microphone test over one full-duplex stream.
#pragma once

#include "correction/audio/AsioHost.h"
#include "correction/audio/Sweep.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace audio {

// Plays the sweep on the chosen output while recording the chosen input; then, on its own
// worker thread, turns the recording into the impulse response. The caller polls.
//
//   engine.StartMeasurement(driver, in, out, rate, 1000)  -> "" when running, else the reason
//   MeasureState(): 1 sweep running, 2 computing, 3 done, 4 failed (Failure() says why);
//                   0 before a start, and after an Abort that stopped a run (an Abort after
//                   the run ended keeps 3 or 4)
//   ImpulseResponse(): 0.2 s before the main peak to 1.5 s after it, at 48 kHz
//
// The caller's thread never waits on the audio host beyond a short bound: a stream whose device
// is gone may never return from its close, so the close runs on the worker, and a worker that
// does not finish in time is abandoned (it keeps what it uses alive until it returns).
class MeasureEngine
{
  public:
    static constexpr double PreSeconds = 0.2;
    static constexpr double PostSeconds = 1.5;
    enum State : int { Idle = 0, Sweeping = 1, Computing = 2, Done = 3, Failed = 4 };
    // A stream that delivered and then went quiet this long has lost its device.
    static constexpr int LostAfterMs = 2000;
    // How long Abort waits for the worker to close the stream before it abandons it.
    static constexpr int AbandonAfterMs = 500;

    explicit MeasureEngine(AsioHost& host, const SweepParams& sweep = {});
    ~MeasureEngine();
    MeasureEngine(const MeasureEngine&) = delete;
    MeasureEngine& operator=(const MeasureEngine&) = delete;

    // tailMs: recording time after the sweep for the room's decay and the round trip.
    // sampleRate is set to the rate the engine runs at (48000). With both paths given the sweep
    // played comes from sweepFile and the deconvolution uses inverseFile; a missing file is
    // written first (see SweepFiles.h), an unreadable one refuses the start.
    std::string StartMeasurement(int driver, int input, int output, int& sampleRate, int tailMs,
                                 const std::filesystem::path& sweepFile = {},
                                 const std::filesystem::path& inverseFile = {});
    // Plays the sweep once (from sweepFile when given) and tracks the level; nothing is computed.
    std::string StartMicTest(int driver, int input, int output, int& sampleRate,
                             const std::filesystem::path& sweepFile = {});

    int MeasureState() const;
    int MicTestBusy() const;
    // Why the last run failed (state 4, or a mic test that ended early); empty otherwise.
    std::string Failure() const;
    // Largest input magnitude over the last 100 ms (linear; 0 before anything arrived).
    float PeakLevel() const;
    // Largest input magnitude over the whole recording of the last run (linear).
    float RecordingPeak() const;
    int Progress() const;
    std::vector<double> ImpulseResponse() const;
    // Stops a measurement or test; returns once the stream is closed or, at the latest, after
    // AbandonAfterMs (the close then finishes on its own). A run that had ended keeps its state
    // and its response.
    void Abort();
    // Runs abandoned since this engine was made (their close never returned in time).
    int Abandoned() const { return abandoned_; }

    // Found in the recording: frames from the first sweep sample to the response's main peak
    // (the whole round trip, converters and sound travel included).
    std::size_t LatencySamples() const;
    // Length of the deconvolved sequence the response was cut from, and where it was cut.
    std::size_t SequenceLength() const;
    std::size_t IrStartIndex() const;

    // The engine's own sweep (a run started with a sweep file plays the file's).
    const std::vector<double>& Sweep() const { return sweep_; }

    struct Run;

  private:
    std::string start(int driver, int input, int output, int& sampleRate, std::size_t tail, bool measure,
                      const std::filesystem::path& sweepFile, const std::filesystem::path& inverseFile);
    void release();

    AsioHost& host_;
    SweepParams spec_;
    std::vector<double> sweep_;
    std::shared_ptr<Run> run_;
    std::thread worker_;
    int abandoned_ = 0;
};

} // namespace audio

// The audio host interface: devices with their channels, and a full-duplex stream at 48 kHz float32.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio {

struct AudioDevice
{
    std::string name;
    std::vector<std::string> inputs; // channel names
    std::vector<std::string> outputs;
};

// One run of a stream, shared by the stream and its owner: `play` leaves the chosen output from
// the first frame on (silence after it), and the chosen input of the first recording.size() frames
// is kept. Both are sized before the stream opens and only the stream writes `recording`.
struct Take
{
    std::vector<float> play;
    std::vector<float> recording;
    // Frames played and recorded so far (at most recording.size()); the recording up to it is final.
    std::atomic<std::size_t> frames{0};
    // Set when the stream ended before the run did (its device, server or process went away).
    std::atomic<bool> lost{false};
    // Why, when the stream knows better than "it stopped": written before `lost` is set, and read
    // only once it is.
    std::string failure;
};

// Called on a stream's own thread for every block: `in` holds the chosen input channel,
// `out` receives what the chosen output channel plays (the other outputs stay silent).
using DuplexCallback = std::function<void(const float* in, float* out, std::size_t frames)>;

// The block callback that plays and records a take, for streams that run in this process.
DuplexCallback TakeCallback(std::shared_ptr<Take> take);

// An open, running stream; destroying it stops and closes it.
class AudioStream
{
  public:
    virtual ~AudioStream() = default;
};

class AudioBackend
{
  public:
    virtual ~AudioBackend() = default;
    // Lists the devices anew (index order stays until the next call).
    virtual std::vector<AudioDevice> Devices() = 0;
    // Why the last listing could not be taken whole (its devices are missing from it); empty when
    // it was.
    virtual std::string ListingFailure() const { return {}; }
    // True when the device takes a full-duplex 48 kHz float32 stream.
    virtual bool CanOpen(std::size_t device) = 0;
    // Opens and starts a stream that runs `take`; nullptr with `error` set when it cannot.
    virtual std::unique_ptr<AudioStream> Open(std::size_t device, int input, int output,
                                              std::shared_ptr<Take> take, std::string& error) = 0;
    // Shows the device's own settings window; false when the device has none here.
    virtual bool ControlPanel(std::size_t) { return false; }
};

} // namespace audio

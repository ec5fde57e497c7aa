// The audio host interface: devices with their channels, and a full-duplex stream at 48 kHz float32.
#pragma once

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

// Called on the stream's own thread for every block: `in` holds the chosen input channel,
// `out` receives what the chosen output channel plays (the other outputs stay silent).
using DuplexCallback = std::function<void(const float* in, float* out, std::size_t frames)>;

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
    // True when the device takes a full-duplex 48 kHz float32 stream.
    virtual bool CanOpen(std::size_t device) = 0;
    // Opens and starts a stream; nullptr with `error` set when it cannot.
    virtual std::unique_ptr<AudioStream> Open(std::size_t device, int input, int output,
                                              DuplexCallback callback, std::string& error) = 0;
    // Shows the device's own settings window; false when the device has none here.
    virtual bool ControlPanel(std::size_t) { return false; }
};

} // namespace audio

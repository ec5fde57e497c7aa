// The simulated sound card "SIM": a loudspeaker in a room between its outputs and inputs.
#pragma once

#include "correction/audio/AudioBackend.h"
#include "correction/audio/ChannelChain.h"
#include "correction/audio/KnownRoom.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace audio {

// Holds the close of a lost stream until the test lets it go, as a driver whose server has gone
// may never return from its close.
class SimCloseGate
{
  public:
    void release();
    // True while a close waits at the gate.
    bool holding() const;
    void wait();

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int waiting_ = 0;
};

// How the simulated device behaves; tests change it before opening a stream.
struct SimSettings
{
    RoomModel room;             // the known response played through
    std::size_t latency = 1234; // round trip in samples, at least one block
    double noise = 1e-6;        // RMS of the white noise added to the input
    std::size_t block = 1024;   // frames per callback
    double speed = 0.0;         // 0 as fast as it can, 1 real time, 0.5 half speed...
    bool stalled = false;       // the stream opens but never calls back
    bool silent = false;        // the microphone hears nothing at all (no noise either)
    std::uint32_t noiseSeed = 7;
    // The device lost in the middle of a run: after loseAfter frames (0: never) the stream stops
    // calling back, and its close waits at closeGate (when set) until the gate is released.
    std::size_t loseAfter = 0;
    std::shared_ptr<SimCloseGate> closeGate;
    // The amplifier channel between the card's output and the loudspeaker, asked for once when a
    // stream opens and applied to everything played. None (or a chain that passes the sound
    // unchanged) leaves the signal as it is; nothing returned (the channel could not be read back)
    // refuses the stream.
    std::function<std::optional<ChannelChain>()> amplifier;

    void reset() { *this = SimSettings{}; }
};
SimSettings& simSettings();

// One device "SIM" with 2 inputs and 2 outputs. Output channel o sounds into input o through the
// room; the other input only hears noise.
class SimAudioDevice final : public AudioBackend
{
  public:
    static constexpr const char* Name = "SIM";

    std::vector<AudioDevice> Devices() override;
    bool CanOpen(std::size_t device) override;
    std::unique_ptr<AudioStream> Open(std::size_t device, int input, int output, std::shared_ptr<Take> take,
                                      std::string& error) override;
};

} // namespace audio

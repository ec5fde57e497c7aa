// The simulated sound card "SIM": a loudspeaker in a room between its outputs and inputs.
#pragma once

#include "correction/audio/AudioBackend.h"
#include "correction/audio/KnownRoom.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace audio {

// How the simulated device behaves; tests change it before opening a stream.
struct SimSettings
{
    RoomSpec room;              // the known response played through
    std::size_t latency = 1234; // round trip in samples, at least one block
    double noise = 1e-6;        // RMS of the white noise added to the input
    std::size_t block = 1024;   // frames per callback
    double speed = 0.0;         // 0 as fast as it can, 1 real time, 0.5 half speed...
    bool stalled = false;       // the stream opens but never calls back
    bool silent = false;        // the microphone hears nothing at all (no noise either)
    std::uint32_t noiseSeed = 7;
    // The amplifier between the card's output and the loudspeaker: its impulse response at 48 kHz,
    // asked once when a stream opens. None (or an empty response) passes the signal unchanged.
    std::function<std::vector<double>()> amplifier;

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
    std::unique_ptr<AudioStream> Open(std::size_t device, int input, int output, DuplexCallback callback,
                                      std::string& error) override;
};

} // namespace audio

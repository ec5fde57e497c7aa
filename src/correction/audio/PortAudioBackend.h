// Sound cards through PortAudio: full-duplex devices (ASIO devices on Windows).
#pragma once

#include "correction/audio/AudioBackend.h"

namespace audio {

class PortAudioBackend final : public AudioBackend
{
  public:
    PortAudioBackend();
    ~PortAudioBackend() override;
    PortAudioBackend(const PortAudioBackend&) = delete;
    PortAudioBackend& operator=(const PortAudioBackend&) = delete;

    // PortAudio keeps the device list of its initialisation, so this starts PortAudio afresh
    // when no stream is open (a server or card that appeared since then is then seen).
    std::vector<AudioDevice> Devices() override;
    bool CanOpen(std::size_t device) override;
    std::unique_ptr<AudioStream> Open(std::size_t device, int input, int output, DuplexCallback callback,
                                      std::string& error) override;
    bool ControlPanel(std::size_t device) override;

  private:
    bool initialised_ = false;
    std::vector<int> indexes_; // PortAudio device index of each listed device
};

} // namespace audio

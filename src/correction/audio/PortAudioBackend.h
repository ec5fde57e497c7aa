// Sound cards through PortAudio (ASIO devices on Windows), reached through the audio host process.
#pragma once

#include "correction/audio/AudioBackend.h"

#include <string>
#include <vector>

namespace audio {

// PortAudio never runs in this process: a server that goes away (a JACK server stopped or killed)
// leaves it unable to end or start afresh in the process that used it, and its termination then
// aborts that process. Each listing and each run is a short-lived xra-audio-host process instead,
// so a card whose server went away is simply not listed the next time, and one that came back is.
class PortAudioBackend final : public AudioBackend
{
  public:
    // The audio host program: `hostProgram` when given, else the one beside this program or the
    // one of the build.
    explicit PortAudioBackend(std::string hostProgram = {});

    // Lists the cards anew (an audio host that does not answer in time lists none).
    std::vector<AudioDevice> Devices() override;
    bool CanOpen(std::size_t device) override;
    std::unique_ptr<AudioStream> Open(std::size_t device, int input, int output, std::shared_ptr<Take> take,
                                      std::string& error) override;

    // How long an audio host may take to list or to start a run, and to stop after a whole run.
    static constexpr int AnswerWithinMs = 20000;
    static constexpr int StopWithinMs = 1000;

  private:
    std::string program_;
    std::vector<std::string> names_; // of the last listing
    std::vector<bool> opens_;
};

} // namespace audio

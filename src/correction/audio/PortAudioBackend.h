// Sound cards through PortAudio (ASIO devices on Windows), reached through the audio host process.
#pragma once

#include "correction/audio/AudioBackend.h"

#include <cstddef>
#include <string>
#include <vector>

namespace audio {

// How long the audio host may take, and how much it may write.
struct HostLimits
{
    // A listing: a driver or server that hangs holds the wizard's opening no longer than this.
    int listWithinMs = 5000;
    // The start of a run (opening a card on a busy audio server may take a while).
    int startWithinMs = 20000;
    // The end of a host that ran a whole take.
    int stopWithinMs = 1000;
    // A card list (names of cards and channels) is far below this.
    std::size_t listMaxBytes = std::size_t{2} << 20;
    // An answer line at a run's start: "started", or an error and its reason.
    std::size_t lineMaxBytes = 4096;
};

// PortAudio never runs in this process: a server that goes away (a JACK server stopped or killed)
// leaves it unable to end or start afresh in the process that used it, and its termination then
// aborts that process. Each listing and each run is a short-lived xra-audio-host process instead,
// so a card whose server went away is simply not listed the next time, and one that came back is.
//
// What the host sends is read as from any other program that may be wrong: every read has a size
// bound and a deadline, and a run's shared memory is read only where this side placed its samples.
class PortAudioBackend final : public AudioBackend
{
  public:
    // The audio host program: `hostProgram` when given, else the one beside this program or the
    // one of the build.
    explicit PortAudioBackend(std::string hostProgram = {}, HostLimits limits = {});
    // The audio host program looked for at `places`, in order (a place named twice is looked at
    // and named once).
    PortAudioBackend(std::vector<std::string> places, HostLimits limits);

    // Lists the cards anew (an audio host that is missing or does not answer in time lists none,
    // and ListingFailure() says why).
    std::vector<AudioDevice> Devices() override;
    std::string ListingFailure() const override { return failure_; }
    bool CanOpen(std::size_t device) override;
    std::unique_ptr<AudioStream> Open(std::size_t device, int input, int output, std::shared_ptr<Take> take,
                                      std::string& error) override;

  private:
    // The program to start, or empty with `error` saying why there is none to start.
    std::string program(std::string& error) const;

    std::vector<std::string> places_; // where the audio host program is looked for, in order
    HostLimits limits_;
    std::vector<std::string> names_; // of the last listing
    std::vector<bool> opens_;
    std::string failure_; // of the last listing
};

} // namespace audio

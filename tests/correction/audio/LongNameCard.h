// A sound card named as a sound server names its devices, longer than the card box; it never opens.
#pragma once

#include "correction/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <vector>

class LongNameCard final : public audio::AudioBackend
{
  public:
    std::vector<audio::AudioDevice> Devices() override
    {
        return {{"system (JACK Audio Connection Kit)", {"capture_1"}, {"playback_1"}}};
    }
    bool CanOpen(std::size_t) override { return true; }
    std::unique_ptr<audio::AudioStream> Open(std::size_t, int, int, std::shared_ptr<audio::Take>,
                                             std::string& error) override
    {
        error = "a card for its name only";
        return nullptr;
    }
};

// The simulated sound card "SIM" measures through the amplifier channel being corrected, as the
// amplifier reports it over the link at the start of each run.
#pragma once

#include "correction/audio/ChannelChain.h"

#include <functional>
#include <optional>

namespace SimCardChannel {

// The channel's image and FIR table read back from the amplifier (the program's own block reads,
// not the host copy, which a measurement's switching leaves alone), described. Nothing when a
// read failed (the link's failure road has then told the user).
std::optional<audio::ChannelChain> ReadChannelChain(int device, int channel);

// While it lives, every stream of the SIM card plays through the channel read back at its opening
// (straight to the loudspeaker while the slot has no amplifier on-line; refused when the read
// fails); then the card plays as it did before.
class Through
{
  public:
    Through(int device, int channel);
    ~Through();
    Through(const Through&) = delete;
    Through& operator=(const Through&) = delete;

  private:
    std::function<std::optional<audio::ChannelChain>()> previous_;
};

} // namespace SimCardChannel

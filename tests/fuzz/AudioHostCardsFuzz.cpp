// libFuzzer target: the audio host's card list as the program reads it. Whatever the host writes is
// read whole or refused; a list read whole keeps every card and channel on its own line when it is
// written again. Its finds go into tests/fixtures/audio-host/cards/, which every build replays.
#include "correction/audio/AudioHostProtocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace hp = audio::hostprotocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto cards = hp::ParseCards(text);
    if (!cards)
        return 0;
    const auto oneLine = [](const std::string& name) { return name.find('\n') == std::string::npos; };
    for (const hp::Card& c : *cards) {
        if (!oneLine(c.device.name) ||
            !std::all_of(c.device.inputs.begin(), c.device.inputs.end(), oneLine) ||
            !std::all_of(c.device.outputs.begin(), c.device.outputs.end(), oneLine))
            std::abort();
    }
    const auto again = hp::ParseCards(hp::FormatCards(*cards));
    if (!again || again->size() != cards->size())
        std::abort();
    for (std::size_t i = 0; i < cards->size(); ++i)
        if ((*again)[i].device.inputs.size() != (*cards)[i].device.inputs.size() ||
            (*again)[i].device.outputs.size() != (*cards)[i].device.outputs.size() ||
            (*again)[i].opens != (*cards)[i].opens)
            std::abort();
    return 0;
}

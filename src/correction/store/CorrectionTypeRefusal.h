// The message that refuses a correction type the channel cannot take, with the channel's reason.
#pragma once

#include "correction/store/AeqChannel.h"

#include <optional>
#include <string>

namespace CorrectionTypeRefusal {

struct Message
{
    std::string Text;
    std::string Title;
};

// Why the channel lacks the FIR or the IIR bands its capability leaves out (a locked block, an
// output's crossover mode), naming the channel; empty when it has both. The refusal alone would
// blame the device, while the edit window shows an FIR block on every output.
std::string Cause(const AeqChannel::Resources& r, int device, int channel);

// The refusal of `type` (0 FIR, 1 IIR, 2 FIR+IIR) on a channel of `capability`, the cause on a
// line of its own after it; nothing when the channel takes the type.
std::optional<Message> Refusal(int type, int capability, const std::string& cause);

} // namespace CorrectionTypeRefusal

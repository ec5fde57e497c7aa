// Reply time-outs per command, as the amplifier's clients expect them.
#include "sim/lib/SimReplyTable.h"

#include "core/DeviceCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Sim {

// Each listed command code has a fixed wait, and every other code waits 3000 ms.
int ReplyTimeoutMs(uint8_t command)
{
    using namespace ModRxTx;
    switch (command) {
    case CmdIdentify:
        return 300;
    case CmdEndSession:
        return 6000;
    case CmdLatencyApply:
    case CmdMemoryRead:
    case CmdMemoryWrite:
    case CmdRecallProgram:
    case CmdProgramLoaded:
    case CmdStoreProgram:
    case CmdFactoryRecall:
        return 10000;
    case CmdReadLanSettings:
    case CmdMeterPoll:
    case CmdUnsent41:
        return 5000;
    default:
        return 3000;
    }
}

double TimeoutScaleFromEnvironment()
{
    // The variable must be set and non-empty, strtod must consume at least one character, and the
    // value must be finite and above zero. Otherwise the scale stays 1.0. Text after the number is
    // not checked, so "0.5x" gives 0.5.
    if (const char* text = std::getenv("XRA_TIMEOUT_SCALE"); text && *text) {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        if (end != text && std::isfinite(value) && value > 0)
            return value;
    }
    return 1.0;
}

int ScaledReplyTimeoutMs(uint8_t command, double scale)
{
    const int ms = ReplyTimeoutMs(command);
    const int scaled = static_cast<int>(std::lround(ms * scale));
    // Only shrinking is floored. For example, 3000 ms at scale 0.01 rounds to 30 and is raised to
    // min(3000, 100) = 100, while a scale of 1 or more is returned unfloored.
    return scale < 1.0 ? std::max(scaled, std::min(ms, 100)) : scaled;
}

} // namespace Sim

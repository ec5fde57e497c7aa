// Reply time-outs per command, as the amplifier's clients expect them.
#include "sim/lib/SimReplyTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Sim {

int ReplyTimeoutMs(uint8_t command)
{
    switch (command) {
    case 0:
        return 300;
    case 15:
        return 6000;
    case 16:
    case 20:
    case 21:
    case 29:
    case 30:
    case 31:
    case 32:
        return 10000;
    case 22:
    case 27:
    case 41:
        return 5000;
    default:
        return 3000;
    }
}

double TimeoutScaleFromEnvironment()
{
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
    return scale < 1.0 ? std::max(scaled, std::min(ms, 100)) : scaled;
}

} // namespace Sim

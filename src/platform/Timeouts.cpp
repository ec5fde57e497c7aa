// Time-out scale factor from the environment.
#include "platform/Timeouts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Timeouts {

double Scale()
{
    const char* text = std::getenv("XRA_TIMEOUT_SCALE");
    if (!text || !*text)
        return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value) || value <= 0.0)
        return 1.0;
    return value;
}

// With a factor of 0.1, 3000 ms gives 300, 500 gives 50 raised to 100, and 80 gives 8 raised to
// 80. With a factor of 1 or more the result is at least 1, and ms <= 0 is returned unchanged.
int Scaled(int ms)
{
    if (ms <= 0)
        return ms;
    const double scale = Scale();
    const int scaled = static_cast<int>(std::lround(ms * scale));
    if (scale < 1.0)
        return std::max(scaled, std::min(ms, MinScaledMs));
    return std::max(scaled, 1);
}

} // namespace Timeouts

// The text of a delay counted in 96 kHz samples.
#include "core/DelayFormat.h"

#include "core/NumberText.h"

#include <algorithm>

namespace DelayFormat {

std::string Text(long long samples, bool metres)
{
    const long long k = metres ? MillimetresPerMs : 1000;
    const long long thousandths = k * std::max(samples, 0LL) / SamplesPerMs;
    return NumberText::FormatNumber(static_cast<double>(thousandths) / 1000.0);
}

} // namespace DelayFormat

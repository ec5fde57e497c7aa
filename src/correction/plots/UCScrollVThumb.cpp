// Thumb arithmetic of the kit's vertical scroll bar.
#include "correction/plots/UCScrollVThumb.h"

#include "core/Rounding.h"

#include <algorithm>

namespace ScrollThumb {

namespace {

// The top is first raised to trackTop and then lowered to trackBottom - height. When the thumb is
// taller than the track, the second clamp wins.
float KeepOnTrack(float top, float height, float trackTop, float trackBottom)
{
    if (top < trackTop)
        top = trackTop;
    if (top > trackBottom - height)
        top = trackBottom - height;
    return top;
}

} // namespace

std::optional<Place> PlaceFor(float trackTop, float trackBottom, int max, int value)
{
    if (max <= 0)
        return std::nullopt;
    // Computed in double. Example: a track of 7890 units with max 100 gives a height of about
    // 78.12.
    const float h = float((double(trackBottom) - trackTop) / (double(max) + 1.0));
    const float top = float(double(h) * value + trackTop);
    return Place{KeepOnTrack(top, h, trackTop, trackBottom), h};
}

Drag DragTo(float top, float height, float mouseY, float dragStartY, float trackTop, float trackBottom,
            int max)
{
    Drag d;
    d.top = KeepOnTrack(top + mouseY - dragStartY, height, trackTop, trackBottom);
    const double span = double(trackBottom) - trackTop;
    // When the span is 0 or less, or max is negative, the position stays 0 and only the clamped
    // top is meaningful.
    if (span <= 0 || max < 0)
        return d;
    const float p = float((double(d.top) - trackTop) / span * (double(max) + 1.0));
    // Rounds half to even, then limits the result to 0..min(max, 32767).
    d.position = std::clamp(RoundHalfEvenToInt(p), 0, std::max(0, std::min(max, 32767)));
    return d;
}

} // namespace ScrollThumb

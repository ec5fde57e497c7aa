// Thumb arithmetic of the kit's vertical scroll bar, in layout units (1/1440 inch).
#pragma once

#include <optional>

namespace ScrollThumb {

struct Place
{
    float top = 0;
    float height = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

// Where the thumb goes for value 0..max on the track between trackTop and trackBottom: height
// track / (max + 1), top at height x value, kept on the track. No value when max is 0 or less
// (the thumb keeps its last place).
std::optional<Place> PlaceFor(float trackTop, float trackBottom, int max, int value);

struct Drag
{
    float top = 0;    // the thumb's new top, on the track
    int position = 0; // the value that top stands for
};

// A thumb of the given height dragged from top by mouseY - dragStartY: the new top, kept on the
// track, and the value it stands for (rounded half to even, limited to 0..max).
Drag DragTo(float top, float height, float mouseY, float dragStartY, float trackTop, float trackBottom,
            int max);

} // namespace ScrollThumb

// Where a knob picture stands for a step value and which value a dragged knob gives.
#pragma once

namespace KnobTravel {

// A knob's travel in layout units within its frame: `topMin` shows the first value (the highest
// setting), `topMax` the last.
struct Travel
{
    int topMin = 390;
    int topMax = 2360;
};

// The channel page's knobs, the level page's gain knobs and the PEQ band gain knob.
inline constexpr Travel ShortTravel{390, 2360};
inline constexpr Travel LongTravel{460, 3400};
inline constexpr Travel PeqGainTravel{690, 1880};

// Top of the knob for `value` of minimum..maximum: the knob stands in steps along its travel.
int TopOf(const Travel& t, int value, int minimum, int maximum);
// The value a knob dragged to `top` shows: the top is kept within the travel, and the value is
// the step whose span the top lies in (the last value only at the end of the travel).
int ValueAt(const Travel& t, double top, int minimum, int maximum);

} // namespace KnobTravel

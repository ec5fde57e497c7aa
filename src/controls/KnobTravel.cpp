// Knob travel arithmetic.
#include "controls/KnobTravel.h"

#include <cmath>

namespace KnobTravel {

int TopOf(const Travel& t, int value, int minimum, int maximum)
{
    // An empty or inverted range puts the knob at the top of its travel and avoids a division by
    // zero.
    if (maximum <= minimum)
        return t.topMin;
    const int v = value < minimum ? minimum : (value > maximum ? maximum : value);
    // With ShortTravel and range 0..10, value 5 gives 5/10 × 1970 = 985, plus 390 = 1375. Values
    // outside the range are clamped first.
    return static_cast<int>(
               std::lround(static_cast<double>(v - minimum) / (maximum - minimum) * (t.topMax - t.topMin))) +
           t.topMin;
}

int ValueAt(const Travel& t, double top, int minimum, int maximum)
{
    if (maximum <= minimum || t.topMax <= t.topMin)
        return minimum;
    if (top > t.topMax)
        top = t.topMax;
    if (top < t.topMin)
        top = t.topMin;
    // Flooring gives each value an equal span. With ShortTravel and 0..10, top 1375 gives 10 × 985
    // / 1970 = 5, and only top 2360 reaches 10.
    return static_cast<int>(std::floor((maximum - minimum) * (top - t.topMin) / (t.topMax - t.topMin))) +
           minimum;
}

} // namespace KnobTravel

// The wizard's wheel target and panel strip step as pure functions.
#include "correction/kit/WizardWheel.h"

#include <algorithm>

namespace WizardWheel {

// Outside the column the result is a default Target: Grid -1 and OverPanel false, meaning nothing
// scrolls. Under hold the previous grid stands even if the pointer has left it.
Target Track(const Target& previous, bool hold, double x, double y, const Rect& panelColumn,
             const std::vector<GridArea>& grids)
{
    if (!panelColumn.contains(x, y))
        return {};
    Target t;
    if (hold) {
        t.Grid = previous.Grid;
    } else {
        for (std::size_t i = 0; i < grids.size(); ++i)
            if (grids[i].CanScroll && grids[i].Area.contains(x, y)) {
                t.Grid = static_cast<int>(i);
                break;
            }
    }
    // Inside the column the target is exactly one of a grid or the strip.
    t.OverPanel = t.Grid < 0;
    return t;
}

// Example: value 1 going up gives 0; value 9 with max 10 going down gives 10.
int StripStep(int value, int max, bool up)
{
    if (up)
        return value > 0 ? std::max(0, value - 2) : value;
    return value < max ? std::min(max, value + 2) : value;
}

} // namespace WizardWheel

// Where the correction wizard's mouse wheel goes: the target kept from the pointer's last position
// (a scrollable grid of the panel column, else the column itself), and the panel strip's step.
#pragma once

#include <vector>

namespace WizardWheel {

// A screen rectangle; the edges count as inside.
struct Rect
{
    double Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool contains(double x, double y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

// One scrollable grid of the page, in the page's fixed order.
struct GridArea
{
    bool CanScroll = false; // its panel is open, it is shown and it holds more rows than it shows
    Rect Area;
};

// What the wheel scrolls: one grid (its index in the page's order), the panel strip, or nothing.
struct Target
{
    bool OverPanel = false;
    int Grid = -1;
    bool operator==(const Target&) const = default;
};

// The target for a pointer at (x, y). Outside the panel column: nothing. Inside: the first grid
// that can scroll and holds the pointer, else the strip. While hold is set (the strip has just
// been scrolled) the grids are not looked at again and the previous grid choice stands.
Target Track(const Target& previous, bool hold, double x, double y, const Rect& panelColumn,
             const std::vector<GridArea>& grids);

// Panel strip scroll value after one wheel notch: two steps up or down, within 0..max.
int StripStep(int value, int max, bool up);

} // namespace WizardWheel

// Ordering, geometry and tool-tip rules of the plots' trace selectors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TraceSel {

// The three selector families differ only in row 2 and their tool tips.
enum class Family { Calc, Listen, Verify };

// Moves entry k to position 0 by single swaps with the entry one place above it; with a well
// formed order the entries above k move down one and those below stay. An index outside the list
// changes nothing.
void SelectTrace(std::vector<int>& order, int k);

inline constexpr int RowPitch = 220;
inline constexpr int FirstRowTop = 225;
inline constexpr int CollapsedHeight = 210;
inline constexpr int MaxRows = 12;

inline int RowTop(int position)
{
    return position * RowPitch + FirstRowTop;
}

// Row 2 has no curve outside TIME in the calculation family.
inline bool HidesRow2(Family family, bool timePlot)
{
    return family == Family::Calc && !timePlot;
}

// Height of the expanded selector for entries 0..lastIndex.
inline int FullHeight(int lastIndex, bool row2Hidden)
{
    return lastIndex * RowPitch + (row2Hidden ? 320 : 540);
}

// The long name shown as a row's tool tip; "" for a name outside the family's table.
std::string ToolTip(Family family, std::string_view name);

} // namespace TraceSel

// The parameter grid's geometry in twips: the row pitch, the row list's top, and each column's frame
// and cell within a row.
#pragma once

#include <array>

namespace GridGeometry {

inline constexpr double RowPitch = 330, BaseTop = 300, GapBelow = 120, StripHeight = 315;
inline constexpr std::array<double, 3> ShapeLefts{15, 1045, 2100}, ShapeWidths{1005, 1020, 1095};
inline constexpr std::array<double, 3> CellLefts{30, 1080, 2130}, CellTops{30, 45, 30},
    CellWidths{965, 965, 1035};
inline constexpr double CellHeight = 240;

} // namespace GridGeometry

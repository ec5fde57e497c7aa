// The eleven user trace colours of the correction plots: their type, their order and their defaults.
#pragma once

#include <array>
#include <cstdint>

namespace TraceColour {

// 0x00BBGGRR (red in the low byte), in the order of the plot settings dialog.
inline constexpr int Count = 11;
using List = std::array<std::uint32_t, Count>;
inline constexpr List Defaults{0xFF8080, 0xFF00FF, 0x0080FF, 0x0000FF, 0xFFFF00, 0xE0C1E0,
                               0x00FFFF, 0x80FFFF, 0x00FF00, 0xFF0000, 0x4080FF};

} // namespace TraceColour

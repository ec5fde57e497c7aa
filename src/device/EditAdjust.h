// The service adjust rows of the edit window: five DSP words of three bytes each, written to every
// DSP block of the amplifier.
#pragma once

#include <array>
#include <string>

namespace EditAdjust {

inline constexpr int RowCount = 5;
using Row = std::array<int, 3>;
using Rows = std::array<Row, RowCount>;

// The rows after a binding or "Load Default".
inline constexpr Rows Defaults{
    {{0x00, 0x02, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x02, 0x00}, {0x00, 0x00, 0x80}, {0x7F, 0xFF, 0x00}}};
// The largest value of each byte of a row (the first holds seven bits).
inline constexpr Row Maxima{127, 255, 255};

// A byte's slider runs top-down: position 0 is the byte's largest value. The mapping is its own
// inverse, so it also gives the position of a byte.
int ByteAtPosition(int column, int position);

// The row as its label shows it: "00 02 00".
std::string RowText(const Row& bytes);

// Writes row `row` (0..4) to DSP word 661 + row of each of the four DSP blocks; nothing for another
// row. The last exchange's result is kept as LastSendResult.
void SendRow(int device, int row, const Row& bytes);

} // namespace EditAdjust

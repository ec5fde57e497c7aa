// Readers of the response files a user imports: raw samples (.irw) and a measurement program's text export
// (.txt).
#pragma once

#include "correction/files/IrFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace IrFiles {

// ".irw": int32 N, then N + 1 float64 samples at 48 kHz. Refused when N is negative or the
// file is shorter than the samples it announces; counts are bounded by the file size only.
std::optional<std::vector<double>> ParseRawIr(std::span<const std::uint8_t> bytes);

// ".txt": two header lines, then TAB-separated rows whose first three cells are the frequency
// axis and the two value arrays (the fourth must be a number too and is dropped). Lines end in
// CR or CRLF; a file of LF-only lines is one line and refused. "." and "," both mark decimals.
// In rows after the first, a cell that is not a number repeats the cell above it. Refused with
// fewer than three lines or a first data row whose four cells are not all numbers. The name is
// left empty.
std::optional<IrResponse> ParseTextIr(std::span<const std::uint8_t> bytes);

} // namespace IrFiles

// Readers of the response files a user imports: raw samples (.irw) and a measurement program's text export
// (.txt).
#pragma once

#include "correction/files/IrFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace IrFiles {

// ".irw": int32 N, then N + 1 float64 samples at 48 kHz. Refused (with why) when N is negative,
// the file is shorter than the samples it announces, or a sample is not finite or past
// MaxRawSample; counts are bounded by the file size only.
std::optional<std::vector<double>> ParseRawIr(std::span<const std::uint8_t> bytes,
                                              std::string* why = nullptr);

// ".txt" as measurement and spreadsheet programs write it:
// - lines end in LF, CR LF or CR;
// - blank lines and comment lines (first character "*" or "#") are skipped, and so are header
//   lines before the first data row (a line whose first cell is not a number);
// - cells are separated by TAB; else by ";" (then "," is a decimal mark); else by blanks; else,
//   in a line of three or four comma-separated numbers with points, by ",";
// - numbers are read as every program text is (NumberText): "." and "," both mark decimals where
//   "," is no separator, and "nan" or "inf" are not numbers;
// - a data row holds frequency, level (dB) and phase (degrees), and may hold a fourth cell,
//   which is dropped. The first data row must hold three numbers; in later rows a cell that is
//   not a number repeats the cell above it.
// Refused, with the line and the cell that failed, when no data row is found, the first is
// incomplete, a value is past its bound (ValueProblem) or the frequencies do not rise. The name
// is left empty.
std::optional<IrResponse> ParseTextIr(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

} // namespace IrFiles

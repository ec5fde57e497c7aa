// The trace layout files of the plots: drawing positions and shown flags per plot type, int16 LE, no header.
//
// A file holds five groups (TIME, MAGNITUDE, PHASE, PHASE UNWRAP, GROUP DELAY), each with one
// value per curve of its type from curve 0, as signed 16-bit little-endian numbers from byte 0.
// Positions: 0 is the top row, drawn last. Shown flags: -1 shown, 0 hidden.
#pragma once

#include "correction/plots/PlotFamilies.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CorrPlot {

using LayoutGroups = PerType<std::int16_t>;

// <tmpFolder>/<stem><idx>.tmp, with the platform's separator.
std::string LayoutFilePath(const std::string& tmpFolder, const std::string& stem, int idx);

// The file's bytes for the groups.
std::vector<std::uint8_t> EncodeLayout(const LayoutGroups& groups);

// Writes the groups to a temporary name beside the file and renames it over the file. False,
// with the file as it was, when that fails.
bool WriteLayoutFile(const std::string& path, const LayoutGroups& groups);

// Reads a positions file for the family's curve counts. None when the file is missing, cannot
// be read or is shorter than the layout; a group that is not a permutation of 0..highest (nor
// the family's own default for that type) is replaced by that default. Bytes past the layout are
// ignored.
std::optional<LayoutGroups> ReadPositionsFile(const std::string& path, const FamilyDescription& family);

// Reads a shown-flags file: -1 for any non-zero value. None when missing, unreadable or short.
std::optional<LayoutGroups> ReadShownFile(const std::string& path, const FamilyDescription& family);

} // namespace CorrPlot

// Target and post-EQ preset files (text, one item a line): the lists, the tolerant reader with its
// limits, applying a preset to the rows and bands, and the writers.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/GridRows.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace TargetPresetFile {

inline constexpr int MaxSegmentLines = 65001;
inline constexpr int MaxBandLines = 31;
inline constexpr int AppliedSegments = 40;
inline constexpr int AppliedBands = 10;

struct Line
{
    std::array<double, 3> value{};
};

struct Preset
{
    int kind = 2;
    std::vector<Line> segments; // start, stop, slope
    std::vector<Line> bands;    // frequency, Q, gain
};

// Parses a preset text. `target` selects the target form (kind line, three-number segments);
// otherwise the post-EQ form. startKind is the kind a target file has without a kind line.
// Nothing for a file to refuse, with the line and the reason in why: a first line other than "TC"
// or "EQ", a field that is missing, not a finite number or out of its limits (AeqLimits: a slope
// within what the TARGET grid takes, bands within the PEQ grid's ranges).
std::optional<Preset> Parse(const std::string& text, bool target, bool decimalComma, int startKind = 2,
                            std::string* why = nullptr);

// Applies a target preset: segments to the segment rows and arrays ("no segment" when there is
// none), bands to the band rows, the kind to the target.
void ApplyTarget(const Preset& p, aeq::TargetParams& target, GridRowTable& segRows, GridRowTable& peqRows);
// Applies a post-EQ preset's bands to the band rows.
void ApplyPost(const Preset& p, GridRowTable& peqRows);

// The file texts, CR LF line ends, numbers in the locale's notation. A target without segments
// is written without a segment line; the bands are read from their rows.
std::string FormatTarget(const aeq::TargetParams& target, const GridRowTable& peqRows, int kindLine,
                         bool decimalComma);
std::string FormatPost(const GridRowTable& peqRows, bool decimalComma);

// A number as the files write it: up to 15 significant digits, no trailing zeros.
std::string NumberText(double v, bool decimalComma);

// "FLAT", "AUTO", then the preset files of the Target folder; "FLAT", then those of Post Target.
std::vector<std::string> ListTargets(const std::filesystem::path& aeqFolder);
std::vector<std::string> ListPostTargets(const std::filesystem::path& aeqFolder);

// Whole-file helpers; Read gives nothing for a missing or refused file.
std::optional<Preset> Read(const std::filesystem::path& path, bool target, bool decimalComma,
                           int startKind = 2, std::string* why = nullptr);
bool Write(const std::filesystem::path& path, const std::string& text, std::string* error = nullptr);

} // namespace TargetPresetFile

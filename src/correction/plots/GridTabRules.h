// The rules of the parameter grid as pure functions: the key filter of a typed cell, the hold to a
// column's limits, the commit of a row and the ADD and REMOVE rule; plus the menu columns' texts.
#pragma once

#include "correction/model/GridRows.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace GridRules {

// Texts of the bandwidth menu column (octaves) and of the smoothing menu column.
using ::BandwidthOctaveNames;
using ::SmoothingOctaveNames;

enum class Key { Keep, Enter, Refuse };

struct KeyOutcome
{
    Key action = Key::Refuse;
    char32_t character = 0; // the character to insert when kept (a separator becomes the locale's)
};

inline constexpr char32_t Backspace = 8, Return = 13;

// A character typed into a typed cell of column 1..3. segmentMode allows a minus in column 3.
KeyOutcome FilterKey(int column, char32_t key, bool segmentMode, bool decimalComma);

// A typed value held to min..max: the limit's text when the value is beyond it, no value when the
// text is within (or not a number).
std::optional<std::string> HoldToLimits(const std::string& text, double min, double max, bool decimalComma);

// What the commit needs of a grid.
struct Columns
{
    int type1 = 0, type2 = 0, type3 = 0; // 0 typed, 1 menu
    bool segmentMode = false;            // slope segments
};

// The three cells as the commit stores them (a start above its stop lowered to the stop), or no
// value when the row cannot be committed (an empty cell, a typed cell that is not a number).
std::optional<std::array<std::string, 3>> CommitCells(std::array<std::string, 3> cells,
                                                      const Columns& columns);

struct Buttons
{
    bool add = true;
    bool remove = true;
    friend bool operator==(const Buttons&, const Buttons&) = default;
};

// ADD and REMOVE for n = used rows - 1 (-1 for none).
Buttons AddRemove(int lastUsedIndex, bool row0Enabled, int itemMax);

} // namespace GridRules

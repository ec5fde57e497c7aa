// The rules of the parameter grid as pure functions.
#include "correction/plots/GridTabRules.h"

#include "core/NumberText.h"

namespace GridRules {

KeyOutcome FilterKey(int column, char32_t key, bool segmentMode, bool decimalComma)
{
    // Digits and backspace are always kept.
    if ((key >= U'0' && key <= U'9') || key == Backspace)
        return {Key::Keep, key};
    if (key == U'-') {
        // A minus is kept only in column 2, or in column 3 when segmentMode is set.
        if (column == 2 || (column == 3 && segmentMode))
            return {Key::Keep, key};
        return {Key::Refuse, 0};
    }
    // Either separator becomes the locale's: with decimalComma, a typed '.' inserts ','.
    if (key == U',' || key == U'.')
        return {Key::Keep, decimalComma ? U',' : U'.'};
    if (key == Return)
        return {Key::Enter, key};
    return {Key::Refuse, 0};
}

std::optional<std::string> HoldToLimits(const std::string& text, double min, double max, bool decimalComma)
{
    const auto v = NumberText::ParseNumber(text);
    if (!v)
        return std::nullopt;
    // The minimum is tested last, so if min were above max the result would be min. With limits 20
    // and 20000, "25000" gives the text of 20000, while "500" and unparsable text give no value.
    double held = *v;
    bool changed = false;
    if (held > max) {
        held = max;
        changed = true;
    }
    if (held < min) {
        held = min;
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return NumberText::FormatNumber(held, decimalComma);
}

namespace {

bool CellOk(const std::string& text, int type)
{
    if (text.empty())
        return false;
    // A menu column (type non-zero) needs only non-empty text; a typed column must also parse as a
    // number.
    return type != 0 || NumberText::IsNumber(text);
}

// Lowers a start above its stop to the stop (start column a, stop column b). False when either is
// not a number.
bool StartNotAboveStop(std::array<std::string, 3>& cells)
{
    const auto a = NumberText::ParseNumber(cells[0]);
    const auto b = NumberText::ParseNumber(cells[1]);
    if (!a || !b)
        return false;
    if (*b < *a)
        cells[0] = cells[1];
    return true;
}

} // namespace

std::optional<std::array<std::string, 3>> CommitCells(std::array<std::string, 3> cells, const Columns& c)
{
    // The cells are checked in order. Where the third column is a menu, the start is lowered after
    // both the first and the second check, so "500", "200" is stored as "200", "200". In segment
    // mode the same test runs after the third cell. The changed copy is returned.
    const bool ranges = c.type3 == 1;
    if (!CellOk(cells[0], c.type1))
        return std::nullopt;
    if (ranges && !StartNotAboveStop(cells))
        return std::nullopt;
    if (!CellOk(cells[1], c.type2))
        return std::nullopt;
    if (ranges && !StartNotAboveStop(cells))
        return std::nullopt;
    if (!CellOk(cells[2], c.type3))
        return std::nullopt;
    if (c.segmentMode && !StartNotAboveStop(cells))
        return std::nullopt;
    return cells;
}

// For example, with itemMax 10: n = 4 enables both buttons, n = 10 only REMOVE, and n <= 0 with
// row 0 disabled only ADD.
Buttons AddRemove(int n, bool row0Enabled, int itemMax)
{
    if (n <= 0 && !row0Enabled)
        return {true, false};
    if (n < itemMax)
        return {true, true};
    return {false, true};
}

} // namespace GridRules

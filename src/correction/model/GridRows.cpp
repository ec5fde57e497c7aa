// The rows behind the wizard's parameter grids.
#include "correction/model/GridRows.h"

#include "core/ModCommon.h"
#include "core/NumberText.h"

#include <cmath>
#include <span>

namespace GridCells {

namespace {

// A menu column's choices; none for a number column.
std::span<const std::string_view> ChoicesOf(GridColumn column)
{
    // A number column falls through to the empty span, so ChoiceName gives "" for it.
    switch (column) {
    case GridColumn::Bandwidth:
        return BandwidthOctaveNames;
    case GridColumn::Smoothing:
        return SmoothingOctaveNames;
    case GridColumn::Number:
        break;
    }
    return {};
}

} // namespace

std::string_view ChoiceName(GridColumn column, double index)
{
    const auto names = ChoicesOf(column);
    // An index counts only when it is whole and inside the menu: 2.0 in the bandwidth menu gives
    // "1/3", while 2.5, -1 or 4 give "". NaN fails every comparison and also gives "".
    return index >= 0 && index < double(names.size()) && index == std::floor(index)
               ? names[std::size_t(index)]
               : std::string_view();
}

std::string Text(GridColumn column, const GridCell& cell, bool decimalComma)
{
    // An empty cell writes as "" whatever the column kind.
    if (!cell)
        return {};
    if (column == GridColumn::Number)
        return NumberText::FormatNumber(*cell, decimalComma);
    // A menu cell whose index lies outside its menu also writes "", which Parse reads back as no
    // value.
    return std::string(ChoiceName(column, *cell));
}

std::string Text(GridColumn column, const GridCell& cell)
{
    // This form takes the decimal separator from the program-wide ModCommon::DecimalComma.
    return Text(column, cell, ModCommon::DecimalComma);
}

GridCell Parse(GridColumn column, std::string_view text)
{
    // Names match exactly, case and spacing included, and the first match's index is returned:
    // "1/3" in the smoothing menu gives 3.
    if (column != GridColumn::Number) {
        const auto names = ChoicesOf(column);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == text)
                return double(i);
        return std::nullopt;
    }
    const auto v = NumberText::ParseNumber(text);
    // A non-finite number the parser accepts still gives no value, so a number cell never holds
    // infinity or NaN.
    return v && std::isfinite(*v) ? GridCell(*v) : std::nullopt;
}

} // namespace GridCells

// A negative maxRow gives no rows and MaxRow -1, so valid() rejects every index; maxRow 9 gives
// ten rows, 0..9.
GridRowTable::GridRowTable(int maxRow)
    : Rows(std::size_t(maxRow < 0 ? 0 : maxRow + 1)), MaxRow(maxRow < 0 ? -1 : maxRow)
{
}

int GridRowTable::highestUsed() const
{
    // This reads the rows' Used flags, not LastRow, scanning from the top so the first used row
    // found is the highest.
    for (int i = int(Rows.size()) - 1; i >= 0; --i)
        if (Rows[std::size_t(i)].Used)
            return i;
    return -1;
}

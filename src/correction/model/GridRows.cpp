// The rows behind the wizard's parameter grids.
#include "correction/model/GridRows.h"

#include "core/ModCommon.h"
#include "core/NumberText.h"

#include <cmath>

namespace GridCells {

namespace {

template <std::size_t N> std::string_view Name(const std::array<std::string_view, N>& names, double index)
{
    return index >= 0 && index < double(N) && index == std::floor(index) ? names[std::size_t(index)]
                                                                         : std::string_view();
}

template <std::size_t N> GridCell IndexOf(const std::array<std::string_view, N>& names, std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return double(i);
    return std::nullopt;
}

} // namespace

std::string_view ChoiceName(GridColumn column, double index)
{
    switch (column) {
    case GridColumn::Bandwidth:
        return Name(BandwidthOctaveNames, index);
    case GridColumn::Smoothing:
        return Name(SmoothingOctaveNames, index);
    case GridColumn::Number:
        break;
    }
    return {};
}

std::string Text(GridColumn column, const GridCell& cell, bool decimalComma)
{
    if (!cell)
        return {};
    if (column == GridColumn::Number)
        return NumberText::FormatNumber(*cell, decimalComma);
    return std::string(ChoiceName(column, *cell));
}

std::string Text(GridColumn column, const GridCell& cell)
{
    return Text(column, cell, ModCommon::DecimalComma);
}

GridCell Parse(GridColumn column, std::string_view text)
{
    switch (column) {
    case GridColumn::Bandwidth:
        return IndexOf(BandwidthOctaveNames, text);
    case GridColumn::Smoothing:
        return IndexOf(SmoothingOctaveNames, text);
    case GridColumn::Number:
        break;
    }
    const auto v = NumberText::ParseNumber(text);
    return v && std::isfinite(*v) ? GridCell(*v) : std::nullopt;
}

} // namespace GridCells

GridRowTable::GridRowTable(int maxRow)
    : Rows(std::size_t(maxRow < 0 ? 0 : maxRow + 1)), MaxRow(maxRow < 0 ? -1 : maxRow)
{
}

int GridRowTable::highestUsed() const
{
    for (int i = int(Rows.size()) - 1; i >= 0; --i)
        if (Rows[std::size_t(i)].Used)
            return i;
    return -1;
}

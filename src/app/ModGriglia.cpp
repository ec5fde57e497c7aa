// The 60-cell tile grid and the cell rules of placing, dropping and swapping tiles.
#include "app/ModGriglia.h"

#include "core/DeviceTable.h"

namespace ModGriglia {
namespace {

// Built on first call. Cell (column, row) is stored at column * 6 + row: column 2, row 1 is index
// 13, top 100 + 1220 = 1320, left 100 + 2 * 3165 = 6430.
TileGrid& grid()
{
    static TileGrid g;
    static bool built = false;
    if (!built) {
        built = true;
        const TileGridParams p;
        g.params = p;
        for (int column = 0; column < GridColumns; ++column)
            for (int row = 0; row < GridRows; ++row)
                g.cells[static_cast<std::size_t>(CellIndex(column, row))] = {
                    p.OriginTop + row * p.CellHeight, p.OriginLeft + column * p.CellWidth};
    }
    return g;
}

} // namespace

void BuildTileGrid()
{
    grid();
}

const TileGrid& tileGrid()
{
    return grid();
}

// TileCell is set to 0 first, so when all cells are held by other used slots the device shares
// cell 0.
void FirstFreeCell(int device)
{
    DeviceTable& table = deviceTable();
    table[device].TileCell = 0;
    for (int c = 0; c < tileGrid().params.CellCount; ++c) {
        bool taken = false;
        for (int j = FirstDevice; j <= LastDevice && !taken; ++j)
            taken = j != device && table[j].Used && table[j].TileCell == c;
        if (!taken) {
            table[device].TileCell = static_cast<std::int16_t>(c);
            return;
        }
    }
}

// Row tops are read from column 0 (cells 0..5) and column lefts from row 0; the last boundary not
// above the position wins, e.g. top 2600 against tops 100, 1320, 2540, ... gives row 2, and
// anything above the first row gives row 0.
int CellAt(float top, float left)
{
    const TileGrid& g = tileGrid();
    int row = 0;
    for (int r = 0; r < GridRows; ++r)
        if (top >= g.cells[static_cast<std::size_t>(r)].Top)
            row = r;
    int column = 0;
    for (int k = 0; k < GridColumns; ++k)
        if (left >= g.cells[static_cast<std::size_t>(CellIndex(k, 0))].Left)
            column = k;
    return CellIndex(column, row);
}

Cell TilePlace(int device)
{
    DeviceListEntry& e = deviceTable()[device];
    // The fallback is written into the entry, not just used for this call.
    if (e.TileCell < 0 || e.TileCell >= tileGrid().params.CellCount)
        e.TileCell = FallbackCell;
    const Cell& cell = tileGrid().cells[static_cast<std::size_t>(e.TileCell)];
    return {cell.Top + TileOffsetTop, cell.Left + TileOffsetLeft};
}

// Swaps with the lowest-indexed other used slot on the drop cell; a drop onto the device's own
// cell finds no other slot, keeps the cell and returns 0.
int DropTile(int device, float top, float left)
{
    DeviceTable& table = deviceTable();
    const int dropCell = CellAt(top, left);
    for (int j = FirstDevice; j <= LastDevice; ++j) {
        if (j != device && table[j].Used && table[j].TileCell == dropCell) {
            table[j].TileCell = table[device].TileCell;
            table[device].TileCell = static_cast<std::int16_t>(dropCell);
            return j;
        }
    }
    table[device].TileCell = static_cast<std::int16_t>(dropCell);
    return 0;
}

} // namespace ModGriglia

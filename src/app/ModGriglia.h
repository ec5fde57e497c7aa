// The 60-cell grid the device tiles stand on: cell places, the first free cell, the cell of a position.
#pragma once

#include <array>

namespace ModGriglia {

// Positions in 1/1440 inch relative to the main window's client area.
struct TileGridParams
{
    float OriginTop = 100;
    float OriginLeft = 100;
    float CellWidth = 3165;
    float CellHeight = 1220;
    int CellCount = 60;
};
inline constexpr int GridColumns = 10;
inline constexpr int GridRows = 6;
// A tile stands this far below and right of its cell's corner.
inline constexpr float TileOffsetTop = 60;
inline constexpr float TileOffsetLeft = 100;
// Where a tile whose cell is not a cell goes (column 3, row 2).
inline constexpr int FallbackCell = 20;
// Size of a tile window.
inline constexpr float TileWidth = 3045;
inline constexpr float TileHeight = 1020;

struct Cell
{
    float Top = 0;
    float Left = 0;
};

struct TileGrid
{
    TileGridParams params;
    std::array<Cell, 60> cells{};
};

// Builds the grid (once, at start-up; tileGrid() builds it on first use too).
void BuildTileGrid();
const TileGrid& tileGrid();

// Cell index = column x 6 + row.
inline constexpr int CellIndex(int column, int row)
{
    return column * GridRows + row;
}

// Gives the slot the lowest cell no other used slot stands on (0 when all 60 are taken).
void FirstFreeCell(int device);

// The cell of a tile's window position: rows and columns clamp to the grid, so every
// position has a cell 0..59.
int CellAt(float top, float left);

// The tile position (top, left) of a slot's cell; a TileCell outside 0..59 becomes
// FallbackCell first (the entry keeps it).
Cell TilePlace(int device);

// The drop of a dragged tile at a window position: the slot takes the cell there, and a used
// slot already on that cell takes the dragged one's old cell. Returns the other slot (0 when
// the cell was free); the caller places both tiles.
int DropTile(int device, float top, float left);

} // namespace ModGriglia

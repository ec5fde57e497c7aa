// The rows behind the wizard's parameter grids.
#include "correction/model/GridRows.h"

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

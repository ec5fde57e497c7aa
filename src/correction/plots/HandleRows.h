// The calculation plots' editing handles follow the model's rows: an edit of a table the handles
// stand on, made anywhere, places that table's handles again from its rows.
#pragma once

#include "correction/model/WizardModel.h"

#include <array>

class CalcEditFrame;

namespace HandleRows {

// The handles of the table a Rows change names (of every table when it names none) placed again on
// each frame; a frame whose plot is dragging keeps its handles where the mouse holds them.
void Follow(const WizardModel::Change& change, const std::array<CalcEditFrame*, 3>& frames);

} // namespace HandleRows

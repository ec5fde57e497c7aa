// The target and post-EQ bands. A band's row is its one home: a typed cell, a handle drag and a
// preset or file load write the row, and the engine's band list is read from the rows.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/GridRows.h"

#include <array>

using PeqBandList = std::array<aeq::PeqFilterParams, aeq::kPeqItemCount>;

// The engine's bands from the rows: a used, committed row's band is on with its frequency, gain
// and Q; every other band is silent (0 dB) and keeps its frequency, Q and on flag.
void PeqBandsFromRows(const GridRowTable& rows, PeqBandList& bands);

// The target and post-EQ bands. A band's row is its one home: a typed cell, a handle drag and a
// preset or file load write the row, and the engine's band list is read from the rows when the
// request is built or a file is written; nothing keeps the list.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/GridRows.h"

#include <array>

using PeqBandList = std::array<aeq::PeqFilterParams, aeq::kPeqItemCount>;

// Where a band without a row stands (Hz, by item): the octaves the post EQ's FLAT preset shows.
inline constexpr std::array<double, aeq::kPeqItemCount> PeqOctaveFreqs{31,   63,   125,  250,  500,
                                                                       1000, 2000, 4000, 8000, 16000};

// The engine's bands from the rows: a used, committed row's band is on with its frequency, gain
// and Q; every other band is silent (on at 0 dB) at its octave with a Q of 1.
PeqBandList PeqBandsOf(const GridRowTable& rows);

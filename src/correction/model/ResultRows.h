// The rows a design's results fill: the IIR result grid's from the engine's IIR bands, and the
// automatic points' from the points the engine found. The model fills them when it takes a design.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/GridRows.h"

#include <vector>

// One row per designed band, at most min(50, filterCount) and never more than the shortest of the
// three arrays: frequency 20..20000 Hz, gain code 0..60 shown as code x 0.5 - 15 dB, Q index 0..100
// shown as its Q. The rows after the last band are empty.
GridRowTable IirResultRows(const std::vector<int>& freq, const std::vector<int>& gainCode,
                           const std::vector<int>& qIndex, int filterCount);
// The automatic rows from the engine's points, at most ten: used and enabled rows for the points,
// the rest free with the default texts. No row is selected afterwards.
void RowsFromAutoPoints(const std::vector<aeq::CorrectionPointParams>& points, GridRowTable& rows);

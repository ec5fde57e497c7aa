// The IIR result grid's rows from the engine's IIR bands.
#pragma once

#include "correction/model/GridRows.h"

#include <vector>

// One row per designed band, at most min(50, filterCount) and never more than the shortest of the
// three arrays: frequency 20..20000 Hz, gain code 0..60 shown as code x 0.5 - 15 dB, Q index 0..100
// shown as its Q. The rows after the last band are empty.
GridRowTable IirResultRows(const std::vector<int>& freq, const std::vector<int>& gainCode,
                           const std::vector<int>& qIndex, int filterCount);

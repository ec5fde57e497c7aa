// What the AEQ panel's FIR, IIR and boost editors accept, for the editors and for a restored state.
#pragma once

#include "correction/engine/AeqParams.h"

// The largest latency that may be typed for a tap count (ms, one decimal).
double FirLatencyLimit(int taps);

// Holds restored FIR, IIR and boost values to what their editors accept on a channel that takes
// at most maxTaps taps and maxIirFilters bands, so nothing designs from a value no box could hold.
void HoldToEditors(aeq::AeqSettings& settings, int maxTaps, int maxIirFilters);

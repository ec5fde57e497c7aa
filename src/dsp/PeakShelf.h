// Bell (peaking) and shelving section designs, with the shelves' equivalent-rate table.
#pragma once

#include "dsp/Sections.h"

#include <array>

// The Q the Bell design uses: Q scaled by a factor over the gain magnitude, capped at 1.9799.
double PeakingQCorrection(double q, double gainMagnitude);
// The Bell's design rate: 96000 at every frequency, whatever Rate48kFlag says.
double PeakingSampleRate(double frequency);
// Bell band; gain 0 gives the pass-through section. A cut is the exact inverse of the boost.
SectionCoefficients DesignPeakingBiquad(double frequency, double q, double gain);

namespace ModFilter {

// Shelf blocks of the equivalent-rate table.
enum ShelfBlock : int { ShelfBlockHSh1 = 0, ShelfBlockHSh2 = 1, ShelfBlockLSh1 = 2, ShelfBlockLSh2 = 3 };

// 120 Newton coefficients: index = 30 block + 15 sign + 5 row + j (sign 1 = cut; rows for the
// gain nodes 15, 12 and 9 dB; j = 0..4 over the frequency nodes 2, 7, 11, 16 kHz).
using ShelfRateTableType = std::array<double, 120>;
const ShelfRateTableType& BuildShelfRateTable();

// The rate (Hz) at which a first- or second-order shelf of this block is designed so that its
// curve matches the amplifier's. 96000 within +-6 dB. A gain below -6 dB is replaced by its
// magnitude in the caller's argument. A block outside 0..3 is treated as 96000.
double ShelfEquivalentRate(int block, double& gain, double frequency);

// Shelf of PeqFilterType 1..6 (HSh1, HSh2, HShQ, LSh1, LSh2, LShQ). Types 1, 2, 4 and 5 store
// their fixed Q (0.4 or 1.3081) into q. Gain 0, or a type outside 1..6, gives pass-through.
SectionCoefficients DesignShelf(int type, double frequency, double& q, double& gain);

} // namespace ModFilter

// How long a response rings in the third-octave bands of the bass, and how long a bell may ring
// there: a boost that rings on after the room has died away is heard as the bell's own tone.
#pragma once

#include "correction/engine/Fft.h"
#include "correction/engine/IirFit.h"

#include <vector>

namespace aeq {

// Third-octave bands with centres 1000 2^(k/3) Hz from kRingLowestHz to under kRingBelowHz.
constexpr double kRingLowestHz = 19.0;
constexpr double kRingBelowHz = 500.0;
std::vector<double> RingBandCentres();

// How long a response rings in the third-octave band at each centre (s): the response (its
// spectrum, n / 2 + 1 bins of a transform of n at `rate`), delayed by delaySeconds, through a
// sixth-order Butterworth band pass of a third of an octave run backwards in time (so that the band
// filter's own ringing falls before the response and not into its decay); from the band signal's
// largest sample on, its energy integrated backwards from the end (Schroeder); the line fitted to
// that decay between -5 and -25 dB extrapolated to -60 dB. 0: it falls past -25 dB at once. The
// delay must hold the band filter's ringing (1.5 s at 20 Hz), the rest of the transform the decay.
// measuredSeconds > 0: the response is a measurement that long (from the spectrum's time 0), whose
// noise would read as a decay that never ends: the decay is integrated only down to where it meets
// the noise, the noise's energy taken off, and a band whose noise lies less than 20 dB under its
// loudest part reads 0 (no decay to be read).
std::vector<double> BandDecaySeconds(const std::vector<cplx>& spectrum, int n, double rate,
                                     const std::vector<double>& centres, double delaySeconds = 1.5,
                                     double measuredSeconds = 0);

// What the band filter alone reads at each centre of RingBandCentres(): a response that does not
// ring reads this (about five periods of the centre).
const std::vector<double>& RingFloorSeconds();

// The room's decay in each band of RingBandCentres(), read from its whole measured response
// (impulse at `rate`, as long as it was recorded), and the longest a bell may ring in each. Where
// the noise hides the band's decay (it lies less than 20 dB under the band's loudest part), the
// room is taken to ring kUnreadRoomOverFloor times the band filter's floor: a band signal that
// falls 16 dB into such noise within two periods (the reader's blocks) decays by 60 dB in no more
// than about 7.5 periods, against the floor's five.
constexpr double kUnreadRoomOverFloor = 1.6;
RingLimit ReadRingLimit(const std::vector<double>& impulse, double rate);

// How long the bells ring in each band of RingBandCentres(), read as the room is.
std::vector<double> BellsDecaySeconds(const std::vector<IirBand>& bands);

// The bands of the room's limit in which the bells ring longer than the room (over
// kRingLongerBy times its reading and over kRingOverFloor times the band filter's own), the
// others without limit; empty when they ring longer in none. A fit held to this limit changes
// nothing where the bells ring no longer than the room.
constexpr double kRingLongerBy = 0.95;
RingLimit RingingBands(const RingLimit& room, const std::vector<IirBand>& bands);

} // namespace aeq

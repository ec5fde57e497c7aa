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
// noise would read as a decay that never ends: the decay is integrated up to where it meets the
// noise (ReadDecayTail), the tail past there taken from the decay's line, and a band whose integral
// does not fall 25 dB before that point reads 0 (its decay not read).
std::vector<double> BandDecaySeconds(const std::vector<cplx>& spectrum, int n, double rate,
                                     const std::vector<double>& centres, double delaySeconds = 1.5,
                                     double measuredSeconds = 0);

// Where a band signal's decay meets its noise, read as Lundeby, Vigran, Bietz and Vorlaender read
// a measured room response: the noise from the measurement's last tenth; a line fitted to the
// decay (its level in blocks from the peak) down to 10 dB over the noise; where the line meets the
// noise; then, in blocks of a fifth of the time the line takes to fall 10 dB, the noise again from
// 10 dB of decay past that point on (at least the last tenth), the late decay's line over the 20 dB
// above 5 dB over the noise, and its meeting with the noise, up to five times, until that point
// moves by less than a block. y: the band signal, peak its largest sample, end where the
// measurement ends, block the first blocks' length (samples). Not found: fewer than ten blocks,
// the decay not 10 dB over the noise, or no falling line.
struct DecayTail
{
    bool Found = false;
    double RangeDb = 0;       // the loudest first block over the first reading of the noise
    double Noise = 0;         // mean energy a sample
    std::size_t Crossing = 0; // where the line meets the noise (at most end)
    double DbPerSample = 0;   // the late decay's slope
    double TailEnergy = 0;    // the line's energy from the crossing on
};
DecayTail ReadDecayTail(const std::vector<double>& y, std::size_t peak, std::size_t end, std::size_t block);

// The time to decay by 60 dB read from a backward-integrated energy curve (Schroeder's) sampled
// dt seconds apart: a least-squares line through its -5..-25 dB stretch (relative to energy[from]),
// read from `from` up to `to`, extrapolated (a T20); 0 where it does not fall.
double T20Seconds(const std::vector<double>& energy, std::size_t from, std::size_t to, double dt);

// What the band filter alone reads at each centre of RingBandCentres(): a response that does not
// ring reads this (about five periods of the centre).
const std::vector<double>& RingFloorSeconds();

// The room's decay in each band of RingBandCentres() read from its whole measured response
// (impulse at `rate`, as long as it was recorded); 0 where the noise hides it (not read).
std::vector<double> ReadRoomDecay(const std::vector<double>& impulse, double rate);

// The room's decay in each band (ReadRoomDecay) and the longest a bell may ring in each. A band
// whose decay the noise hides is taken to ring as its read neighbours do (the room's absorption,
// which sets its decay, changes slowly with frequency): between two read bands, interpolated in
// band number; past the last one on either side, as that one. Where no band is read the room
// sets no limit (RoomSeconds and BellSeconds infinite).
RingLimit ReadRingLimit(const std::vector<double>& impulse, double rate);

// How long the bells ring in each band of RingBandCentres(), read as the room is.
std::vector<double> BellsDecaySeconds(const std::vector<IirBand>& bands);

// Holds the bells where they ring longer than the room (over kRingLongerBy times its reading and
// over kRingOverFloor times the band filter's own): `held` (empty: nothing held yet) takes the
// room's limit in such a band where it held nothing, and where it held the band already, so that
// every bell passes alone and the bells together still ring longer, the longest bell near the band
// is held shorter by as much as they overshoot. False, and `held` left as it was, where they ring
// longer in no band. A fit held to this limit changes nothing where the bells ring no longer than
// the room.
constexpr double kRingLongerBy = 0.95;
bool HoldWhereLonger(RingLimit& held, const RingLimit& room, const std::vector<IirBand>& bands);

} // namespace aeq

// What a correction adds, read from outside the engine: how wide its boosts are, the peaks it
// puts over the target where the room had none, and how long it rings against the room.
#pragma once

#include "tests/correction/support/DesignScore.h"
#include "tests/correction/support/SyntheticIr.h"

#include <complex>
#include <vector>

namespace synth {

// The bell's width in octaves between the two frequencies where its magnitude is half its gain in
// dB, read from the amplifier's own bell design (whose Q it corrects by the gain).
double BellWidthOctaves(const Bell& bell);

// A local maximum of a magnitude and its width in octaves at half its height in dB (where the
// magnitude first falls under HeightDb / 2 on either side; a side that never falls within the
// axis counts to the axis' end).
struct Boost
{
    double Hz = 0, HeightDb = 0, WidthOct = 0;
};

// The local maxima above minDb between lo and hi Hz of db, a magnitude on the linear axis
// f_k = k * kRate / (2 (size - 1)).
std::vector<Boost> Boosts(const std::vector<double>& db, double minDb, double lo, double hi);

// Complex response of taps (at kRate) times bells on the n / 2 + 1 bins of a transform of n, up
// to maxHz (0 above it: a reader of the bands below needs no more).
std::vector<std::complex<double>> CorrectionSpectrum(const std::vector<double>& taps,
                                                     const std::vector<Bell>& bells, int n,
                                                     double maxHz = kRate / 2.0);

// The third-octave centres 1000 * 2^(k/3) Hz from lo to under hi.
std::vector<double> ThirdOctaveCentres(double lo, double hi);

// How long a response rings in the third-octave band at each centre (s): the response (given as
// its spectrum, n / 2 + 1 bins of a transform of n at kRate), delayed by delaySeconds, through a
// sixth-order Butterworth band pass of a third of an octave run backwards in time (so that the
// band filter's own ringing falls before the response and not into its decay); from the
// envelope's peak on, its energy integrated backwards from the end (Schroeder), the line fitted to
// that decay between -5 and -25 dB extrapolated to 60 dB. 0: it falls past -25 dB at once. The
// delay must hold the band filter's ringing (1.5 s at 20 Hz), the rest of the transform the decay.
std::vector<double> BandDecaySeconds(const std::vector<std::complex<double>>& spectrum, int n,
                                     const std::vector<double>& centres, double delaySeconds = 1.5);

// The largest peak over the target that a correction adds where the uncorrected response had
// none: max over the points of (corrected - target) - max(0, uncorrected - target), all three on
// one frequency grid; and where it lies.
struct AddedPeak
{
    double Db = -300, Hz = 0;
};
AddedPeak LargestAddedPeak(const std::vector<double>& freqs, const std::vector<double>& uncorrected,
                           const std::vector<double>& corrected, const std::vector<double>& target);

// The deepest cut past the need (need - correction, the need being a cut of at most 0 dB) within
// `octaves` of any of the centres, between lo and hi Hz, on the linear axis freqs; and where.
struct CutPastNeed
{
    double Db = -300, Hz = 0;
};
CutPastNeed DeepestCutBeside(const std::vector<double>& freqs, const std::vector<double>& needDb,
                             const std::vector<double>& correctionDb, const std::vector<double>& centres,
                             double octaves, double lo, double hi);

} // namespace synth

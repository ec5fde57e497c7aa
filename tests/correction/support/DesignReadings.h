// The readings of CorrectionReadings.h taken of one engine design in one measured room: its boosts
// and their widths, the peaks it adds at 1/24 octave over the seat and the points around it, its
// ringing against the room's below 500 Hz, and its deepest cut past the need, beside its boosts too.
#pragma once

#include "correction/engine/Design.h"
#include "tests/correction/support/CorrectionReadings.h"
#include "tests/correction/support/RoomSet.h"

#include <vector>

namespace synth {

constexpr double kReadBoostDb = 3;           // a boost counted is higher than this
constexpr double kNarrowOctaves = 1.0 / 6;   // narrower than this at half its height: narrow
constexpr double kAddedSmoothing = 1.0 / 24; // the added peaks' smoothing (octaves)
constexpr double kBesideOctaves = 1.0 / 3;   // a cut this near a boost lies beside it
constexpr double kRingingBelowHz = 500;      // third-octave bands with centres under this
constexpr double kRingingMargin = 1.05;      // rings longer: by more than the reading's 5 %,
constexpr double kRingingFloor = 1.25;       // and over what a pass-through reads by this much

struct DesignReadings
{
    // The bells boosting by more than kReadBoostDb and their widths (octaves at half the gain).
    std::vector<Bell> BellBoosts;
    std::vector<double> BellWidths;
    // The local maxima above kReadBoostDb, 20 Hz-20 kHz, of the taps alone and of taps and bells
    // together, on a 0.37 Hz axis, with their widths at half their heights.
    std::vector<Boost> FirBoosts, WholeBoosts;
    int NarrowBells = 0, NarrowFir = 0, NarrowWhole = 0; // of those, narrower than kNarrowOctaves
    // At the seat and the four points around it: the largest peak the correction adds over the
    // target at kAddedSmoothing (the target placed at the corrected seat's mean 1/6-octave level over the
    // correction's range within 50 Hz-16 kHz).
    AddedPeak Added[5];
    // Decay times (s, to -60 dB from the -5..-25 dB slope) per third-octave band: the correction's
    // own impulse response (taps and bells), the room's at the seat, and what a pass-through reads
    // (the band filter's floor).
    std::vector<double> BandHz, CorrectionDecay, RoomDecay, FloorDecay;
    // The deepest cut past the 1/6-octave smoothed need inside the range, and the deepest within
    // kBesideOctaves of a boost (a bell or a maximum of taps and bells above kReadBoostDb).
    CutPastNeed Deepest, BesideBoost;
};

// All the readings, or the cuts alone with the boosts they are read beside (not the taps' own
// boosts, no added peaks, no ringing). An error result: all empty. The target is r's, or `target` where r
// carries none (a result from a cache that had sent it before).
enum class Reading { All, BoostsAndCuts };
DesignReadings ReadDesign(const RoomMeasurement& m, const aeq::DesignResult& r, Reading what = Reading::All,
                          const std::vector<double>* target = nullptr);

// The bands in which the correction rings longer than the room did: by more than kRingingMargin,
// and longer than kRingingFloor times the floor (a reading near the floor, whatever the room's,
// is the band filter's own: near it a response's slope across the band moves it by up to 15 %).
std::vector<double> BandsRingingLonger(const DesignReadings& d);

} // namespace synth

// Target and post-EQ curves on the design axis, the automatic correction range and the automatic
// correction points.
#pragma once

#include "correction/engine/AeqParams.h"

#include <array>
#include <vector>

namespace aeq {

constexpr int kDesignFftSize = 16384;                         // FIR design transform
constexpr std::size_t kDesignPoints = kDesignFftSize / 2 + 1; // design axis: 8193 points on 0..24000 Hz

// Sum of the enabled bells (dB), each designed as the amplifier designs its bells (96 kHz).
std::vector<double> BellsDb(const std::array<PeqFilterParams, kPeqItemCount>& bells,
                            const std::vector<double>& freqHz);

struct Range
{
    double Low = 300, High = 8000;
    bool operator==(const Range&) const = default;
};

// Automatic ranges from the 1/3-octave smoothing of the response S on the design axis: magnitude,
// and phase (the magnitude range capped at 8 kHz). Mode 0 (room) caps the magnitude range at
// 16 kHz, else 20 kHz.
struct AutoRanges
{
    Range Magn, Phase;
    double MidLevelDb = 0.0; // the response's median level over 200 Hz-5 kHz the edges are read against
    bool operator==(const AutoRanges&) const = default;
};
// With broad (the response smoothed over an octave, same length), the edges are found on it.
AutoRanges FindAutoRanges(const std::vector<double>& third, int mode, const std::vector<double>& broad = {});

// The level a fall at the low end is read against, at the design points up to top: the mid level,
// or, where the curve stays lower over the octave above a point, the highest it reaches there. A
// loudspeaker's roll-off falls away from that by 12-24 dB an octave; a baffle step's shelf falls at
// most 6 dB an octave and levels off, a room's dip comes back up within it, and a mode lifts it no
// higher than the mid level: read against it, neither is taken for the roll-off.
std::vector<double> FallReference(const std::vector<double>& level, double midLevelDb, std::size_t top);

// Where the loudspeaker stops playing, read off the octave mean (dB) of a design-axis curve up to
// index top: the highest point that lies more than kRollOffFromDb under its FallReference, with
// nothing lower (down to 20 Hz) back within kRollOffBackDb of that reference and nothing an octave
// lower or more within kRollOffOctaveDb of it. A roll-off keeps falling, 12-24 dB an octave; a
// room's dip comes back up under it, and a baffle step's shelf levels off 6 dB down (in a very
// dead room a dip on the shelf read as the roll-off at 67 Hz without the octave's test). None
// found: 20 Hz. LevelDb: the reference there, the level the loudspeaker keeps above its roll-off.
constexpr double kRollOffFromDb = 7.0, kRollOffBackDb = 3.5, kRollOffOctaveDb = 10.0;
struct RollOff
{
    std::size_t Index = 0;
    double Hz = 0.0, LevelDb = 0.0;
};
RollOff FindRollOff(const std::vector<double>& octaveDb, double midLevelDb, std::size_t top);

// What the wanted correction aims at on the design axis: the target, except at the low end where
// the loudspeaker rolls off. There, where the octave mean of s (dB) lies more than 7 dB under the
// level kept above the roll-off (FindRollOff), a boost is held to a few dB over s, fully from 14 dB
// under it (see Target.cpp).
// stretchTopHz, when given, receives where that low stretch ends (0: none).
std::vector<double> RollOffAim(const std::vector<double>& target, const std::vector<double>& s,
                               double midLevelDb, double* stretchTopHz = nullptr);

// Log-frequency weighted mean (dB) of a design-axis curve over a range.
double RangeMean(const std::vector<double>& curve, const Range& range);

// Target: reference level + Level + slope segments + bells; kind 1 adds the response's own slope
// over the range.
std::vector<double> TargetCurve(const TargetParams& target, const std::vector<double>& s, const Range& range);

// Up to 10 dips of S below its 1-octave smoothing (octave) by more than 6 dB inside the range, in
// frequency order.
std::vector<CorrectionPointParams> FindAutoPoints(const std::vector<double>& s,
                                                  const std::vector<double>& octave, const Range& range);

// Amount of correction 0..1 on the design axis: the range with 1/3-octave raised-cosine ramps
// outside its edges, times each point's reduction.
std::vector<double> AmountCurve(const Range& range, const std::vector<CorrectionPointParams>& points,
                                std::size_t n);

} // namespace aeq

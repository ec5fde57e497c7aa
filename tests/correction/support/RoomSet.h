// Shoebox rooms from first principles (image sources, absorption per band) with two-way
// loudspeakers, measured at a seat and at four points 10-30 cm around it, for the correction
// engine's tests and benchmarks.
#pragma once

#include "tests/correction/support/SyntheticIr.h"

#include <array>
#include <string>
#include <vector>

namespace synth {

using Point3 = std::array<double, 3>; // metres from the corner at the origin

struct ShoeboxRoom
{
    std::string Name;
    Point3 Size;     // length, width, height
    Point3 Source;   // the loudspeaker's acoustic centre
    Point3 Listener; // the design point
    Point3 Offset;   // from the design point to the second measuring point (15 cm)
    // Absorption coefficient of every surface below 250 Hz, from 250 Hz to 2 kHz, above 2 kHz
    // (bands joined by complementary Linkwitz-Riley splits).
    Point3 Absorption;
    Loudspeaker Speaker;
    // The direct sound's share: below 1 the loudspeaker faces away (into a corner), and a
    // reflection arrives stronger than the sound heard straight from it.
    double DirectGain = 1.0;
};

struct RoomMeasurement
{
    std::string Name;
    std::vector<double> Ir;       // at the design point, peak normalised to 1
    std::vector<double> IrSecond; // at the second point, with the same scale
    // At the points 10, 15, 20 and 30 cm from the design point (the second point among them),
    // with the same scale.
    std::vector<std::vector<double>> Around;
};

// Image sources up to maxSeconds after the direct sound (faded out over its last 15 %), each
// reflection taking its band's sqrt(1 - absorption); the direct sound arrives at kLeadIn.
RoomMeasurement MeasureShoebox(const ShoeboxRoom& room, int length, double maxSeconds = 0.35);

// About a dozen rooms: small, living, large, live, treated, a loudspeaker in a corner, a seat by a
// wall; closed and vented boxes. Then five more: a small sealed box rolling off at 100 Hz in a
// small office, a vented one with a port resonance, a hall of 14 x 9 m, a loudspeaker off the
// room's axis, a corner reflection stronger than the direct sound.
std::vector<ShoeboxRoom> ShoeboxRooms();
std::vector<RoomMeasurement> RoomSet(int length = 65536);

} // namespace synth

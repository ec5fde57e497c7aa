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
    // Measurement noise at the design point this far under the peak (white); 0: none.
    double NoiseDb = 0.0;
};

struct RoomMeasurement
{
    std::string Name;
    std::vector<double> Ir; // at the design point, peak normalised to 1
    // What the measurement at the design point records, which a design is made from: Ir with the
    // room's measurement noise (Ir itself where it has none). Scores read the responses without it.
    std::vector<double> Measured;
    std::vector<double> IrSecond; // at the second point, with the same scale
    // At the points 10, 15, 20 and 30 cm from the design point (the second point among them),
    // with the same scale.
    std::vector<std::vector<double>> Around;
};

// A subwoofer crossed to a satellite (fourth-order Linkwitz-Riley at CrossoverHz), both in one
// shoebox room, summed at every point. The nearer source is delayed so that both arrive at the seat
// together, and one of them by less than half a crossover period more so that their direct sounds
// are in phase at the crossover; SubDelayMs adds to the subwoofer's delay (half a crossover
// period: out of phase there) and SubInverted turns its polarity (out of phase across the
// crossover).
struct SubwooferRoom
{
    std::string Name;
    Point3 Size;
    Point3 Satellite; // where a loudspeaker usually stands
    Point3 Subwoofer; // in a corner or along a wall
    Point3 Listener;
    Point3 Offset; // to the second measuring point
    Point3 Absorption;
    double CrossoverHz = 80;
    bool SubInverted = false;
    double SubDelayMs = 0;
    double SubGainDb = 0; // the subwoofer's level over the satellite's at equal distance
    Loudspeaker SatelliteSpeaker{}, SubwooferSpeaker{};
};

// Image sources up to maxSeconds after the direct sound (faded out over its last 15 %), each
// reflection taking its band's sqrt(1 - absorption); the direct sound arrives at kLeadIn.
RoomMeasurement MeasureShoebox(const ShoeboxRoom& room, int length, double maxSeconds = 0.35);

// About a dozen rooms: small, living, large, live, treated, a loudspeaker in a corner, a seat by a
// wall; closed and vented boxes. Then five more: a small sealed box rolling off at 100 Hz in a
// small office, a vented one with a port resonance, a hall of 14 x 9 m, a loudspeaker off the
// room's axis, a corner reflection stronger than the direct sound. Then five the engine was not
// tuned on: two very dead rooms (RT60 0.1-0.2 s) with a vented loudspeaker rolling off at 42 Hz
// under a baffle step, measured with noise 50-60 dB down; a near-square room with the
// loudspeaker half a metre from a wall; a narrow room with it near two walls; a small office
// with a small sealed box near a corner.
std::vector<ShoeboxRoom> ShoeboxRooms();
std::vector<RoomMeasurement> RoomSet(int length = 65536);

RoomMeasurement MeasureSubwooferRoom(const SubwooferRoom& room, int length, double maxSeconds = 0.35);
// Six subwoofer + satellite systems, kept apart from RoomSet so that its figures stay comparable:
// the subwoofer in a front corner or along a wall, crossed at 60-120 Hz (two near 90 Hz); in phase
// at the seat, its polarity inverted, or half a crossover period late.
std::vector<SubwooferRoom> SubwooferRooms();
std::vector<RoomMeasurement> SubwooferRoomSet(int length = 65536);

} // namespace synth

// The validation rooms: made for this set alone, none a copy of a room in RoomSet.
#include "tests/correction/support/ValidationRoomSet.h"

#include <cmath>
#include <random>

namespace synth {

std::vector<ShoeboxRoom> ValidationShoeboxRooms()
{
    Loudspeaker bookshelf; // a sealed box rolling off at 60 Hz
    bookshelf.BoxHz = 60;
    bookshelf.BoxQ = 0.75;
    bookshelf.CrossoverHz = 2600;
    bookshelf.BaffleStepHz = 520;
    Loudspeaker desk; // a small sealed box for a desk, rolling off at 80 Hz
    desk.BoxHz = 80;
    desk.BoxQ = 0.85;
    desk.CrossoverHz = 3200;
    desk.BaffleStepHz = 750;
    desk.TweeterDelaySamples = 5;
    Loudspeaker tower; // a vented tower tuned to 36 Hz
    tower.Vented = true;
    tower.BoxHz = 36;
    tower.CrossoverHz = 2100;
    tower.BaffleStepHz = 320;
    tower.TweeterGainDb = 0.5;
    Loudspeaker monitor; // a sealed studio monitor, rolling off at 48 Hz with a higher Q
    monitor.BoxHz = 48;
    monitor.BoxQ = 1.0;
    monitor.CrossoverHz = 1800;
    monitor.BaffleStepHz = 400;
    monitor.TweeterDelaySamples = 9;
    Loudspeaker vented50 = tower; // a smaller vented box tuned to 50 Hz
    vented50.BoxHz = 50;
    vented50.BaffleStepHz = 480;
    vented50.TweeterGainDb = -2.0;
    // 15 cm, a head moved back and sideways (RoomSet's moves sideways and forwards).
    const Point3 behind{-0.1, 0.11, 0.02};
    return {
        {"v: attic 3.1 x 2.6, live",
         {3.1, 2.6, 2.3},
         {0.55, 0.8, 0.95},
         {2.2, 1.45, 1.05},
         behind,
         {0.06, 0.15, 0.25},
         bookshelf,
         1.0,
         -75.0},
        {"v: study, desk at wall",
         {3.8, 3.0, 2.45},
         {0.2, 1.0, 1.05},
         {1.15, 1.3, 1.15},
         behind,
         {0.12, 0.28, 0.4},
         desk,
         1.0,
         -70.0},
        {"v: lounge 6.3 x 4.6, free",
         {6.3, 4.6, 2.7},
         {1.4, 1.3, 1.0},
         {4.4, 2.6, 1.1},
         behind,
         {0.14, 0.3, 0.42},
         tower,
         1.0,
         -80.0},
        {"v: basement, corner",
         {5.4, 4.8, 2.2},
         {0.2, 0.22, 0.35},
         {3.3, 2.9, 1.05},
         behind,
         {0.08, 0.2, 0.3},
         vented50,
         1.0,
         -72.0},
        {"v: hall 16.5 x 11, live",
         {16.5, 11.2, 6.5},
         {1.5, 3.6, 1.3},
         {9.8, 6.1, 1.2},
         behind,
         {0.05, 0.1, 0.18},
         tower,
         1.0,
         -85.0},
        {"v: open plan 11 x 7",
         {11.0, 7.2, 2.8},
         {0.9, 2.1, 1.1},
         {6.2, 3.3, 1.15},
         behind,
         {0.2, 0.35, 0.45},
         monitor,
         1.0,
         -78.0},
        {"v: bay, free, sealed",
         {5.0, 3.7, 2.75},
         {1.6, 1.6, 1.0},
         {3.6, 2.05, 1.1},
         behind,
         {0.1, 0.25, 0.35},
         monitor,
         1.0,
         -65.0},
        // Very dead: the slowest (axial) bass decay about 0.2, 0.1 and 0.28 s to -60 dB.
        {"v: dead control room",
         {6.0, 4.8, 3.0},
         {0.9, 1.5, 1.2},
         {3.7, 2.6, 1.15},
         behind,
         {0.7, 0.85, 0.9},
         monitor,
         1.0,
         -52.0},
        {"v: dead booth 3 x 2.5",
         {3.0, 2.5, 2.4},
         {0.35, 0.75, 1.1},
         {1.9, 1.4, 1.1},
         behind,
         {0.6, 0.85, 0.9},
         desk,
         1.0,
         -58.0},
        {"v: dead cinema 7.5 x 5.5",
         {7.5, 5.5, 3.2},
         {0.5, 1.4, 1.0},
         {5.1, 2.9, 1.1},
         behind,
         {0.68, 0.85, 0.9},
         vented50,
         1.0,
         -55.0},
    };
}

std::vector<SubwooferRoom> ValidationSubwooferRooms()
{
    Loudspeaker satellite; // a small sealed box rolling off at 85 Hz
    satellite.BoxHz = 85;
    satellite.BoxQ = 0.75;
    satellite.CrossoverHz = 3000;
    satellite.BaffleStepHz = 700;
    Loudspeaker subwoofer; // a sealed subwoofer rolling off at 30 Hz
    subwoofer.BoxHz = 30;
    subwoofer.BoxQ = 0.7;
    subwoofer.BaffleStepHz = 250;
    const Point3 behind{-0.1, 0.11, 0.02};
    std::vector<SubwooferRoom> rooms = {
        {"v: sub wall 70 Hz, in phase",
         {5.8, 4.3, 2.55},
         {0.8, 1.2, 1.05},
         {0.3, 2.9, 0.3},
         {3.7, 2.3, 1.1},
         behind,
         {0.13, 0.28, 0.4},
         70},
        {"v: sub rear corner 100 Hz, inv",
         {4.9, 3.8, 2.5},
         {0.6, 0.9, 1.0},
         {4.6, 3.5, 0.3},
         {3.0, 1.7, 1.1},
         behind,
         {0.16, 0.32, 0.42},
         100},
    };
    for (SubwooferRoom& r : rooms) {
        r.SatelliteSpeaker = satellite;
        r.SubwooferSpeaker = subwoofer;
    }
    rooms[0].SubGainDb = 1.5;
    rooms[1].SubInverted = true;
    rooms[1].SubGainDb = 2.5;
    return rooms;
}

std::vector<RoomMeasurement> ValidationRoomSet(int length)
{
    std::vector<RoomMeasurement> set;
    for (const ShoeboxRoom& room : ValidationShoeboxRooms())
        set.push_back(MeasureShoebox(room, length));
    std::mt19937 gen(29);
    std::normal_distribution<double> noise(0.0, std::pow(10.0, kValidationSubwooferNoiseDb / 20));
    for (const SubwooferRoom& room : ValidationSubwooferRooms()) {
        set.push_back(MeasureSubwooferRoom(room, length));
        for (double& v : set.back().Measured)
            v += noise(gen);
    }
    return set;
}

} // namespace synth

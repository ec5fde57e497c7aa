// Rooms kept apart from RoomSet and SubwooferRoomSet to check the engine's rules on rooms they
// were not decided on: their own sizes, absorptions, loudspeakers, positions and measurement
// noise, measured the same way (the seat and four points 10-30 cm around it).
#pragma once

#include "tests/correction/support/RoomSet.h"

#include <vector>

namespace synth {

// Ten shoebox rooms: small, medium and large, live and dead (three very dead ones, RT60 0.1-0.3 s
// in the bass, measured with noise 52-58 dB under the peak), the loudspeaker near a wall, in a
// corner and standing free; every measurement with noise of its own (52-85 dB under the peak).
std::vector<ShoeboxRoom> ValidationShoeboxRooms();
// Two subwoofer + satellite systems crossed at 70 Hz (the subwoofer along the front wall, in
// phase) and 100 Hz (in a rear corner, its polarity inverted), a sealed subwoofer.
std::vector<SubwooferRoom> ValidationSubwooferRooms();
// All twelve measured, the shoebox rooms first; the subwoofer systems' measurements with noise
// NoiseDb under the peak added as RoomSet's are (the responses scored stay clean).
constexpr double kValidationSubwooferNoiseDb = -72.0;
std::vector<RoomMeasurement> ValidationRoomSet(int length = 65536);

} // namespace synth

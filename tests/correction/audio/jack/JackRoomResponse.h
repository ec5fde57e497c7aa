// The impulse response of the room the JACK test client plays through, known to both the client and
// the test.
#pragma once

#include "correction/audio/KnownRoom.h"

#include <vector>

inline std::vector<double> JackRoomResponse()
{
    audio::RoomModel s;
    s.directDelay = 150;
    s.reflectionDelay = 331;
    s.reflectionGain = -0.3;
    s.tailLevel = 0.03;
    s.tailRt60 = 0.3;
    s.highPassHz = 40.0;
    s.lowPassHz = 18000.0;
    s.seed = 5;
    return audio::LoudspeakerRoomIr(s);
}

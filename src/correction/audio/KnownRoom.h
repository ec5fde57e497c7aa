// A loudspeaker in a room as a known impulse response: the simulated device's and the JACK test room's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

struct RoomModel
{
    std::size_t length = 24000;        // samples at 48 kHz (0.5 s)
    std::size_t directDelay = 96;      // sound travel to the microphone (2 ms, 0.7 m)
    std::size_t reflectionDelay = 168; // after the direct sound
    double reflectionGain = 0.4;
    double tailLevel = 0.02;  // start level of the diffuse tail
    double tailRt60 = 0.25;   // seconds
    double highPassHz = 50.0; // the loudspeaker's band (second-order edges)
    double lowPassHz = 16000.0;
    std::uint32_t seed = 1;
};

// The direct sound, one reflection and an exponentially decaying diffuse tail, all through the
// loudspeaker's band-pass. Deterministic for a given model.
std::vector<double> LoudspeakerRoomIr(const RoomModel& room = {});

} // namespace audio

// A loudspeaker in a room as a known impulse response: the simulated device's and the JACK test room's.
#include "correction/audio/KnownRoom.h"

#include <cmath>
#include <numbers>

namespace audio {

namespace {

// Second-order Butterworth section by the bilinear transform (RBJ cookbook forms).
struct Biquad
{
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

Biquad Section(double hz, bool highPass)
{
    const double w = 2.0 * std::numbers::pi * hz / 48000.0;
    const double alpha = std::sin(w) / std::numbers::sqrt2; // sin(w) / 2Q with Q = 1/sqrt(2)
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad b{};
    if (highPass) {
        b.b0 = (1.0 + c) / 2.0 / a0;
        b.b1 = -(1.0 + c) / a0;
    } else {
        b.b0 = (1.0 - c) / 2.0 / a0;
        b.b1 = (1.0 - c) / a0;
    }
    b.b2 = b.b0;
    b.a1 = -2.0 * c / a0;
    b.a2 = (1.0 - alpha) / a0;
    return b;
}

} // namespace

std::vector<double> LoudspeakerRoomIr(const RoomModel& room)
{
    std::vector<double> e(room.length, 0.0);
    if (room.directDelay < room.length)
        e[room.directDelay] = 1.0;
    const std::size_t reflection = room.directDelay + room.reflectionDelay;
    if (reflection < room.length)
        e[reflection] += room.reflectionGain;
    // Diffuse tail from just after the reflection: uniform noise under a 60 dB / RT60 decay.
    std::uint32_t state = room.seed * 2654435761u + 12345u;
    const std::size_t tailStart = reflection + 48;
    const double decayPerSample = std::log(1000.0) / (room.tailRt60 * 48000.0);
    for (std::size_t n = tailStart; n < room.length; ++n) {
        state = state * 1664525u + 1013904223u;
        const double u = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        e[n] += room.tailLevel * u * std::exp(-decayPerSample * static_cast<double>(n - tailStart));
    }
    Biquad hp = Section(room.highPassHz, true);
    Biquad lp = Section(room.lowPassHz, false);
    for (double& v : e)
        v = lp.run(hp.run(v));
    return e;
}

} // namespace audio

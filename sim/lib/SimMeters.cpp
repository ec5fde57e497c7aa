// The simulated meter block: moving levels, temperatures, sources and the change flags.
#include "sim/lib/SimAmp.h"

#include "sim/lib/SimWire.h"

#include <algorithm>
#include <cmath>

namespace Sim {

void SimAmp::SetMeterByte(int i, int value)
{
    if (i < 0 || i >= 100)
        return;
    std::lock_guard lock(mutex_);
    meterHold_[static_cast<size_t>(i)] = value < 0 ? -1 : (value & 0xFF);
}

std::vector<uint8_t> SimAmp::MeterBlock() const
{
    std::lock_guard lock(mutex_);
    return meterBlockLocked();
}

std::vector<uint8_t> SimAmp::meterBlockLocked() const
{
    constexpr double Pi = 3.14159265358979323846;
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::vector<uint8_t> b(100, 0);
    // Standby (settings byte 105) and each channel's mute bit silence its levels to code 0.
    const bool standby = get(SettingsAddress + 105) == 1;
    const uint8_t inMutes = get(Img(74));
    const uint8_t outMutes = get(Img(935));
    for (int k = 0; k < 8; ++k) {
        const auto wave = [&](double phase, double speed) { return std::sin(2 * Pi * speed * t + phase); };
        // Level code c: level = c - 48 dB; music-like movement between about -30 and -6 dB.
        const int inCode = 30 + static_cast<int>(std::lround(12 * wave(k, 0.7)));
        // At t = 0 input channel 0 gives code 30, i.e. -18 dB; outputs run two codes lower, from
        // 16 to 40.
        const int outCode = 28 + static_cast<int>(std::lround(12 * wave(k + 0.5, 0.9)));
        const bool inSilent = standby || (inMutes >> k & 1);
        const bool outSilent = standby || (outMutes >> k & 1);
        const auto code = [](int c, bool silent) {
            return static_cast<uint8_t>(silent ? 0 : std::clamp(c, 0, 63));
        };
        b[static_cast<size_t>(0 + k)] = code(inCode, inSilent);
        b[static_cast<size_t>(16 + k)] = code(inCode - 1, inSilent);
        b[static_cast<size_t>(24 + k)] = code(inCode - 3, inSilent);
        b[static_cast<size_t>(32 + k)] = code(outCode, outSilent);
        b[static_cast<size_t>(40 + k)] = code(outCode - 1, outSilent);
        b[static_cast<size_t>(8 + k)] = code(outCode - 3, outSilent);
        // Activity: code 60 = no gain reduction; the outputs' limiters work a little now and then.
        b[static_cast<size_t>(48 + k)] = 60;
        // reduction stays in 0..4, so byte 56 + k reads 56 to 60 and, with integer halving, byte
        // 64 + k reads 58 to 60.
        const int reduction = outSilent ? 0 : std::max(0, static_cast<int>(std::lround(4 * wave(k, 0.3))));
        b[static_cast<size_t>(56 + k)] = static_cast<uint8_t>(60 - reduction);
        b[static_cast<size_t>(64 + k)] = static_cast<uint8_t>(60 - reduction / 2);
        // Near 36 + k, moving slowly by at most 2.
        b[static_cast<size_t>(73 + k)] = static_cast<uint8_t>(36 + k + std::lround(2 * wave(k, 0.05)));
        // Every channel reports source 3 while settings byte 63, set by the noise generator
        // command, is nonzero.
        b[static_cast<size_t>(81 + k)] = get(SettingsAddress + 63) != 0 ? 3 : get(Img(17 + k));
        b[static_cast<size_t>(89 + k)] = 0;
    }
    b[72] = 0;
    for (int i = 0; i < 97; ++i)
        if (meterHold_[static_cast<size_t>(i)] >= 0)
            b[static_cast<size_t>(i)] = static_cast<uint8_t>(meterHold_[static_cast<size_t>(i)]);
    return b;
}

// Takes no lock itself. Flags pending for all connections are cleared by the first reply to any
// connection, while this connection's own flags are ORed in and cleared for it alone.
std::vector<uint8_t> SimAmp::meterReply(int connection)
{
    std::vector<uint8_t> block = meterBlockLocked();
    std::array<uint8_t, 3> flags = pendingAll_;
    pendingAll_ = {};
    if (auto it = pendingFor_.find(connection); it != pendingFor_.end()) {
        for (size_t i = 0; i < 3; ++i)
            flags[i] |= it->second[i];
        it->second = {};
    }
    block[97] = flags[0];
    block[98] = flags[1];
    block[99] = flags[2];
    return reply(27, block);
}

} // namespace Sim

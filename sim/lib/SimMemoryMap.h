// The simulated amplifier's address space and its power-on contents.
#pragma once

#include "sim/lib/SimTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

constexpr uint32_t SettingsAddress = 0;
constexpr uint32_t SettingsSize = 192;
constexpr uint32_t ImageAddress = 192;
constexpr uint32_t ImageSize = 1920;
constexpr uint32_t FirAddress = 8192;
constexpr uint32_t FirChannelSize = 1536; // 512 taps of 3 bytes
constexpr int FirChannels = 16;
constexpr int ProgramCount = 50;
constexpr uint32_t ProgramStride = 0x8000;
constexpr uint32_t MemorySize = ProgramStride * (ProgramCount + 1);

// Base of stored program n (0..49); its image lies at base + 192, its FIR tables at base + 8192.
constexpr uint32_t ProgramBase(int n)
{
    return ProgramStride * static_cast<uint32_t>(n + 1);
}

constexpr uint32_t FirChannelAddress(int channel)
{
    return FirAddress + FirChannelSize * static_cast<uint32_t>(channel);
}

// Model name of a model type ("" for unknown types).
std::string ModelName(uint8_t modelType);

// Power-on settings record (device order): firmware version, name, network data of the
// amplifier's own address, operating (not in standby, master mute off), no locks.
std::vector<uint8_t> InitialSettings(const AmpConfig& config, const std::string& ipAddress);

// The factory channel parameter record in device order (the per-channel arrays stored channel
// by channel), as a factory recall leaves it.
std::vector<uint8_t> FactoryImage();

// The whole address space at power-on: settings, the factory image, unit-impulse FIR tables,
// and every stored program a copy of the factory program.
std::vector<uint8_t> InitialMemory(const AmpConfig& config, const std::string& ipAddress);

} // namespace Sim

// Frame bytes and address helpers shared by the simulator's request handling.
#pragma once

#include "sim/lib/SimMemoryMap.h"

#include <cstdint>

namespace Sim {

constexpr uint8_t FrameStart = 0xF0;
constexpr uint8_t FrameId = 0x70;
constexpr uint8_t FrameEnd = 0xF7;
constexpr int MaxWriteLength = 401; // data bytes one memory-write request may carry

// Device address of byte `offset` of the running channel parameter record.
constexpr uint32_t Img(int offset)
{
    return ImageAddress + static_cast<uint32_t>(offset);
}

} // namespace Sim

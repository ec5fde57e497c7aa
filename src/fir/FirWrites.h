// One memory write of image bytes, with the sender's meaning of success (an off-line slot counts).
#pragma once

#include <cstdint>
#include <span>

namespace FirWrites {

// Sends the bytes (at most 255) with one CmdMemoryWrite at device address 192 + imageOffset.
// True when written, or when nothing was sent because the slot is off-line or NoSendFlag is set.
// LastSendResult is left alone.
bool WriteImageBytes(int device, int imageOffset, std::span<const std::uint8_t> bytes);

} // namespace FirWrites

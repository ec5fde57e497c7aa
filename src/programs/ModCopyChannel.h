// Channel copy: the selected blocks of one channel copied onto another channel of the same side.
#pragma once

#include <array>

namespace ModFunc {

// Block indices: input side 0 gain, 1 mute, 2 polarity, 3 noise gate, 4 loudness filter, 5 PEQ,
// 6 RMS compressor, 7 FIR, 8 delay; output side the same but 3 peak limiter, 4 high pass and
// 9 low pass.
inline constexpr int CopyBlockCount = 10;
using CopyBlocks = std::array<bool, CopyBlockCount>;

// Copies the selected blocks from device channel `source` to `destination` (0..15, same side),
// in the host records and at once to the amplifier, then refreshes the edit window with
// sending suppressed. Channels on different sides copy nothing but still refresh.
void CopyChannel(int device, int source, int destination, const CopyBlocks& blocks);

} // namespace ModFunc

// Request frames of the amplifier protocol and the table of reply lengths and time-outs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace DeviceFrame {

// Sizes of the shared exchange buffers; every frame and reply must fit them.
inline constexpr int RxBufferSize = 2049;
inline constexpr int TxDataBufferSize = 401;
inline constexpr int MaxWriteLength = TxDataBufferSize; // data bytes of one memory write
inline constexpr int MaxReadLength = RxBufferSize - 5;  // data bytes of one memory read

inline constexpr int StandardLength = 13;
inline constexpr std::uint8_t Start0 = 0xF0;
inline constexpr std::uint8_t Start1 = 0x70;
inline constexpr std::uint8_t End = 0xF7;

// The eight parameter bytes d1..d8 of a command, d1 first.
using Params = std::array<std::uint8_t, 8>;

struct ReplySpec
{
    int length = 5;       // bytes to wait for
    int timeoutMs = 3000; // unscaled time-out
};

// 16-bit length carried in d4 (high) and d5 (low) of the memory commands.
constexpr int dataLength(const Params& d)
{
    return d[3] * 256 + d[4];
}

// Model types whose compressor command carries a ninth data byte.
constexpr bool hasLongCompressorForm(int modelType)
{
    return modelType == 8 || modelType == 9;
}

// Length and time-out of the reply to `command`; a memory read waits for its data plus 5.
ReplySpec replyFor(std::uint8_t command, const Params& d);

// True when the frame and its reply fit the shared buffers (memory write N <= 401,
// memory read N + 5 <= 2049); every other command always fits.
bool fitsBuffers(std::uint8_t command, const Params& d);

// Builds the request frame for one attempt. `txData` is the caller's data bytes, read by the
// compressor and memory-write forms. Returns an empty frame when the command does not fit
// the buffers or `txData` is too short for the form.
std::vector<std::uint8_t> build(std::uint8_t address, std::uint8_t command, const Params& d, int modelType,
                                std::span<const std::uint8_t> txData);

} // namespace DeviceFrame

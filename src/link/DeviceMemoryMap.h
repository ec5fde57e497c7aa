// Address space of the amplifier's memory and the planning of chunked transfers.
#pragma once

#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/Limits.h"

#include <cstdint>
#include <vector>

namespace DeviceMemoryMap {

inline constexpr std::int32_t SettingsAddress = 0;
inline constexpr int SettingsLength = DeviceSettings::Size;
inline constexpr std::int32_t ImageAddress = 192;
inline constexpr int ImageLength = DeviceImage::Size;
inline constexpr std::int32_t FirBase = 8192;
inline constexpr int FirTapCount = Limits::FirTaps;
inline constexpr int FirChannelLength = FirTapCount * 3; // 1536
inline constexpr int ChannelCount = 16;
inline constexpr int ProgramCount = 50;
inline constexpr std::int32_t ProgramStride = 0x8000;
inline constexpr int ProgramHeaderLength = 17;                             // name and flag
inline constexpr int ProgramLockLength = 8;                                // password and lock mask
inline constexpr int ProgramPasswordOffset = ImageOffset::ProgramPassword; // within the image

inline constexpr int ReadChunk = 384; // every block read, whatever the link
inline constexpr int TcpWriteChunk = 384;
inline constexpr int UsbWriteChunk = 48;

constexpr std::int32_t firAddress(int channel)
{
    return FirBase + FirChannelLength * channel;
}
constexpr std::int32_t programBase(int program)
{
    return ProgramStride * (program + 1);
}
constexpr std::int32_t programImageAddress(int program)
{
    return programBase(program) + ImageAddress;
}
constexpr std::int32_t programLockAddress(int program)
{
    return programImageAddress(program) + ProgramPasswordOffset;
}
constexpr std::int32_t programFirAddress(int program, int channel)
{
    return programBase(program) + firAddress(channel);
}

// Write chunk size by link kind (USB serial, anything else TCP).
constexpr int writeChunkFor(int linkKind)
{
    return linkKind == LinkKindUsb ? UsbWriteChunk : TcpWriteChunk;
}

struct Chunk
{
    std::int32_t address = 0; // device address of the chunk
    int offset = 0;           // offset within the block
    int length = 0;
    friend bool operator==(const Chunk&, const Chunk&) = default;
};

// Splits a block into whole chunks of `chunkSize` followed by one shorter rest, if any.
inline std::vector<Chunk> planChunks(std::int32_t start, int length, int chunkSize)
{
    std::vector<Chunk> chunks;
    if (length <= 0 || chunkSize <= 0)
        return chunks;
    chunks.reserve(static_cast<std::size_t>((length + chunkSize - 1) / chunkSize));
    for (int offset = 0; offset < length; offset += chunkSize) {
        const int n = length - offset < chunkSize ? length - offset : chunkSize;
        chunks.push_back({start + offset, offset, n});
    }
    return chunks;
}

} // namespace DeviceMemoryMap

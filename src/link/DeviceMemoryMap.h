// Address space of the amplifier's memory and the planning of chunked transfers.
#pragma once

#include <cstdint>
#include <vector>

namespace DeviceMemoryMap {

inline constexpr std::int32_t SettingsAddress = 0;
inline constexpr int SettingsLength = 192;
inline constexpr std::int32_t ImageAddress = 192;
inline constexpr int ImageLength = 1920;
inline constexpr std::int32_t FirBase = 8192;
inline constexpr int FirTapCount = 512;
inline constexpr int FirChannelLength = FirTapCount * 3; // 1536
inline constexpr int ChannelCount = 16;
inline constexpr int ProgramCount = 50;
inline constexpr std::int32_t ProgramStride = 0x8000;
inline constexpr int ProgramHeaderLength = 17;     // name and flag
inline constexpr int ProgramLockLength = 8;        // password and lock mask
inline constexpr int ProgramPasswordOffset = 1719; // within the image

inline constexpr int ReadPiece = 384; // every block read, whatever the link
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

// Write chunk size by link kind (0 USB serial, anything else TCP).
constexpr int writeChunkFor(int linkKind)
{
    return linkKind == 0 ? UsbWriteChunk : TcpWriteChunk;
}

struct Piece
{
    std::int32_t address = 0; // device address of the piece
    int offset = 0;           // offset within the block
    int length = 0;
    friend bool operator==(const Piece&, const Piece&) = default;
};

// Splits a block into whole pieces of `pieceSize` followed by one shorter rest, if any.
inline std::vector<Piece> planPieces(std::int32_t start, int length, int pieceSize)
{
    std::vector<Piece> pieces;
    if (length <= 0 || pieceSize <= 0)
        return pieces;
    pieces.reserve(static_cast<std::size_t>((length + pieceSize - 1) / pieceSize));
    for (int offset = 0; offset < length; offset += pieceSize) {
        const int n = length - offset < pieceSize ? length - offset : pieceSize;
        pieces.push_back({start + offset, offset, n});
    }
    return pieces;
}

} // namespace DeviceMemoryMap

// Encoder and decoder of the data blocks inside program, project, backup, FIR and correction files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// An encoded block: "XRPC", a version byte (1), the original length and the compressed length
// (32-bit little-endian each), the bytes compressed with zlib, and last the CRC-32 of everything
// before it (little-endian). The CRC covers the whole block, so no changed byte goes unnoticed,
// not even one in the unused bits that end a compressed stream.
namespace ParameterCodec {

constexpr uint8_t Version = 1;
constexpr size_t HeaderSize = 13;
constexpr size_t TrailerSize = 4;
// Decode refuses blocks claiming more than this, so a damaged length cannot exhaust memory.
constexpr uint32_t MaxDecodedSize = 64u * 1024u * 1024u;

std::vector<uint8_t> Encode(std::span<const uint8_t> bytes);

// The original bytes, or nothing when the block is not one this codec wrote intact: wrong
// magic or version, a length that disagrees with the block, truncated or extra bytes, data
// zlib cannot inflate, or a CRC mismatch. A reader that knows how long its blocks are passes that
// as maxSize, so a block claiming more is refused before anything is inflated.
std::optional<std::vector<uint8_t>> Decode(std::span<const uint8_t> encoded,
                                           uint32_t maxSize = MaxDecodedSize);

} // namespace ParameterCodec

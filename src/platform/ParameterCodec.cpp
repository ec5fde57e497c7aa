// zlib-compressed, CRC-checked data blocks.
#include "platform/ParameterCodec.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"

#include <zlib.h>

#include <algorithm>

namespace ParameterCodec {

namespace {

constexpr uint8_t Magic[4] = {'X', 'R', 'P', 'C'};

} // namespace

std::vector<uint8_t> Encode(std::span<const uint8_t> bytes)
{
    // compressBound is zlib's worst-case size, so compress2 has room for any input; it then sets
    // packedSize to the real length.
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(packedSize);
    const int status = compress2(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()),
                                 Z_BEST_COMPRESSION);
    if (status != Z_OK)
        return {}; // only on memory exhaustion; Decode refuses the empty block
    // Block layout: magic, version byte, original size, packed size, packed bytes, then a CRC-32
    // over everything before it.
    ByteWriter out;
    out.reserve(HeaderSize + packedSize + TrailerSize);
    out.raw(Magic, sizeof Magic);
    out.byte(Version);
    out.uint32(static_cast<uint32_t>(bytes.size()));
    out.uint32(static_cast<uint32_t>(packedSize));
    out.raw(packed.data(), packedSize);
    out.uint32(FileBytes::Crc32(out.bytes()));
    return out.take();
}

std::optional<std::vector<uint8_t>> Decode(std::span<const uint8_t> encoded, uint32_t maxSize)
{
    // Too short to hold even a header and a trailer.
    if (encoded.size() < HeaderSize + TrailerSize)
        return std::nullopt;
    const size_t body = encoded.size() - TrailerSize;
    // The CRC is checked over everything before the trailer first, so a damaged byte anywhere is
    // refused before the header is trusted.
    if (FileBytes::Crc32(encoded.first(body)) != ByteReader(encoded.data() + body, TrailerSize).uint32())
        return std::nullopt;
    ByteReader header(encoded.data(), HeaderSize);
    uint8_t magic[sizeof Magic] = {};
    header.raw(magic, sizeof magic);
    if (!std::equal(magic, magic + sizeof magic, Magic) || header.byte() != Version)
        return std::nullopt;
    const uint32_t size = header.uint32();
    const uint32_t packedSize = header.uint32();
    // The packed size must match the bytes between header and trailer exactly, and the decoded
    // size is capped by both MaxDecodedSize and the caller's maxSize before any memory is
    // allocated.
    if (size > MaxDecodedSize || size > maxSize || packedSize != body - HeaderSize)
        return std::nullopt;

    // One spare byte: a stream that inflates to more than the stated length fails below.
    std::vector<uint8_t> out(static_cast<size_t>(size) + 1);
    uLongf outSize = static_cast<uLongf>(out.size());
    const int status = uncompress(out.data(), &outSize, encoded.data() + HeaderSize, packedSize);
    // An outSize below size means the stream was short; a longer stream fills the spare byte or
    // stops with a buffer error, and either is refused.
    if (status != Z_OK || outSize != size)
        return std::nullopt;
    out.resize(size);
    return out;
}

} // namespace ParameterCodec

// zlib-compressed, CRC-checked data blocks.
#include "platform/ParameterCodec.h"

#include <zlib.h>

#include <algorithm>

namespace ParameterCodec {

namespace {

constexpr uint8_t Magic[4] = {'X', 'R', 'P', 'C'};

void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe32(std::span<const uint8_t> in, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
    return value;
}

uint32_t Crc(std::span<const uint8_t> bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a uInt length; feed large blocks in parts.
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t part = std::min<size_t>(bytes.size() - done, 1u << 30);
        crc = crc32(crc, bytes.data() + done, static_cast<uInt>(part));
        done += part;
    }
    return static_cast<uint32_t>(crc);
}

} // namespace

std::vector<uint8_t> Encode(std::span<const uint8_t> bytes)
{
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(HeaderSize + packedSize + TrailerSize);
    const int status = compress2(out.data() + HeaderSize, &packedSize, bytes.data(),
                                 static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    if (status != Z_OK)
        return {}; // only on memory exhaustion; Decode refuses the empty block
    out.resize(HeaderSize + packedSize + TrailerSize);
    for (size_t i = 0; i < 4; ++i)
        out[i] = Magic[i];
    out[4] = Version;
    PutLe32(out, 5, static_cast<uint32_t>(bytes.size()));
    PutLe32(out, 9, static_cast<uint32_t>(packedSize));
    const size_t body = out.size() - TrailerSize;
    PutLe32(out, body, Crc(std::span<const uint8_t>(out).first(body)));
    return out;
}

std::optional<std::vector<uint8_t>> Decode(std::span<const uint8_t> encoded, uint32_t maxSize)
{
    if (encoded.size() < HeaderSize + TrailerSize)
        return std::nullopt;
    const size_t body = encoded.size() - TrailerSize;
    if (Crc(encoded.first(body)) != GetLe32(encoded, body))
        return std::nullopt;
    for (size_t i = 0; i < 4; ++i)
        if (encoded[i] != Magic[i])
            return std::nullopt;
    if (encoded[4] != Version)
        return std::nullopt;
    const uint32_t size = GetLe32(encoded, 5);
    const uint32_t packedSize = GetLe32(encoded, 9);
    if (size > MaxDecodedSize || size > maxSize || packedSize != body - HeaderSize)
        return std::nullopt;

    // One spare byte: a stream that inflates to more than the stated length fails below.
    std::vector<uint8_t> out(static_cast<size_t>(size) + 1);
    uLongf outSize = static_cast<uLongf>(out.size());
    const int status = uncompress(out.data(), &outSize, encoded.data() + HeaderSize, packedSize);
    if (status != Z_OK || outSize != size)
        return std::nullopt;
    out.resize(size);
    return out;
}

} // namespace ParameterCodec

// Firmware container packing and checking, and boot-loader frame building.
#include "core/FirmwareImage.h"

#include "core/ByteStream.h"

#include <zlib.h>

#include <algorithm>

namespace FirmwareImage {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t part = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        crc = crc32(crc, bytes.data() + done, static_cast<uInt>(part));
        done += part;
    }
    return static_cast<std::uint32_t>(crc);
}

std::vector<std::uint8_t> Pack(const Image& image)
{
    ByteWriter w;
    w.reserve(HeaderSize + image.payload.size());
    w.raw(Magic.data(), Magic.size());
    w.uint16(ContainerVersion);
    w.byte(image.targetModel);
    w.byte(image.versionMajor);
    w.byte(image.versionMinor);
    w.byte(0);
    w.uint32(static_cast<std::uint32_t>(image.payload.size()));
    w.uint32(Crc32(image.payload));
    w.raw(image.payload.data(), image.payload.size());
    return w.take();
}

std::optional<Image> Parse(std::span<const std::uint8_t> bytes, ParseError* error)
{
    auto refuse = [&](ParseError why) -> std::optional<Image> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.size() < HeaderSize)
        return refuse(ParseError::TooShort);
    if (!std::equal(Magic.begin(), Magic.end(), bytes.begin()))
        return refuse(ParseError::BadMagic);
    ByteReader r(bytes.data(), bytes.size());
    r.skip(Magic.size());
    if (r.uint16() != ContainerVersion)
        return refuse(ParseError::BadVersion);
    Image image;
    image.targetModel = r.byte();
    image.versionMajor = r.byte();
    image.versionMinor = r.byte();
    r.byte();
    const std::uint32_t length = r.uint32();
    const std::uint32_t crc = r.uint32();
    if (length == 0 || length > MaxPayload || length != r.remaining())
        return refuse(ParseError::BadLength);
    image.payload.assign(bytes.begin() + static_cast<long>(HeaderSize), bytes.end());
    if (Crc32(image.payload) != crc)
        return refuse(ParseError::BadChecksum);
    if (error)
        *error = ParseError::None;
    return image;
}

} // namespace FirmwareImage

namespace BootProtocol {

std::uint8_t CheckByte(std::span<const std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return static_cast<std::uint8_t>(sum & 0xFF);
}

std::vector<std::uint8_t> Request(Op op, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(payload.size() + 5);
    frame.push_back(BootStart);
    frame.push_back(op);
    frame.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    for (std::uint8_t b : payload)
        frame.push_back(b);
    frame.push_back(CheckByte(frame));
    return frame;
}

std::vector<std::uint8_t> Reply(std::uint8_t op, std::uint8_t status)
{
    std::vector<std::uint8_t> reply{BootStart, static_cast<std::uint8_t>(op | 0x80), status};
    reply.push_back(CheckByte(reply));
    return reply;
}

std::size_t RequestLength(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return 0;
    return 4 + (static_cast<std::size_t>(bytes[2]) | static_cast<std::size_t>(bytes[3]) << 8) + 1;
}

} // namespace BootProtocol

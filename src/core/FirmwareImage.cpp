// Firmware container packing and checking, and boot-loader frame building.
#include "core/FirmwareImage.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"

#include <algorithm>

namespace FirmwareImage {

namespace {

// The CRC field is the header's last four bytes: 8 magic, 2 version, 4 single bytes and the 4-byte
// length come to 18, so the CRC sits at 18..21.
constexpr std::size_t CrcOffset = HeaderSize - 4;

// The check of a whole container: every header byte before the CRC, then the payload.
std::uint32_t ContainerCrc(std::span<const std::uint8_t> container)
{
    // Chains the CRC of header bytes 0..17 into the CRC of everything from byte 22 on, so the
    // stored CRC never feeds its own check; the container must hold at least HeaderSize bytes.
    return FileBytes::Crc32(container.subspan(HeaderSize), FileBytes::Crc32(container.first(CrcOffset)));
}

} // namespace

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
    // Placeholder for the CRC, which can only be computed once the whole container is laid out; it
    // is patched below.
    w.uint32(0);
    w.raw(image.payload.data(), image.payload.size());
    std::vector<std::uint8_t> bytes = w.take();
    const std::uint32_t crc = ContainerCrc(bytes);
    // Stores the CRC low byte first, like the header's other numbers.
    for (int i = 0; i < 4; ++i)
        bytes[CrcOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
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
    // The length must equal exactly what follows the header, so trailing or missing bytes are
    // refused: a 122-byte container passes only with a length of 100.
    if (length == 0 || length > MaxPayload || length != r.remaining())
        return refuse(ParseError::BadLength);
    if (ContainerCrc(bytes) != crc)
        return refuse(ParseError::BadChecksum);
    image.payload.assign(bytes.begin() + static_cast<long>(HeaderSize), bytes.end());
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
    // The check byte sums the frame so far, BootStart included; a Hello for model 5 is B5 01 01 00
    // 05 followed by BC.
    frame.push_back(CheckByte(frame));
    return frame;
}

std::vector<std::uint8_t> Reply(std::uint8_t op, std::uint8_t status)
{
    // A reply to Write (0x03) carries 0x83.
    std::vector<std::uint8_t> reply{BootStart, static_cast<std::uint8_t>(op | 0x80), status};
    reply.push_back(CheckByte(reply));
    return reply;
}

std::size_t RequestLength(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return 0;
    // Four header bytes, the little-endian payload length from bytes 2 and 3, and the check byte:
    // a length of 00 04 gives 4 + 1024 + 1 = 1029.
    return 4 + (static_cast<std::size_t>(bytes[2]) | static_cast<std::size_t>(bytes[3]) << 8) + 1;
}

} // namespace BootProtocol

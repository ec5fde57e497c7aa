// Firmware container files ("*.bxl") and the frames of the boot-loader protocol that carries them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace FirmwareImage {

// Container: an 8-byte magic, the container version, the model the image is built for, the
// firmware version it installs, a reserved byte, the payload length, a CRC-32 (zlib's), then the
// payload. The CRC covers the header's first 18 bytes and the payload, so a changed version or
// model byte is caught as surely as a changed payload byte. All numbers little-endian.
inline constexpr std::array<std::uint8_t, 8> Magic{'X', 'R', 'A', 'F', 'W', 'I', 'M', 'G'};
inline constexpr std::uint16_t ContainerVersion = 2; // 1 checked only the payload
inline constexpr std::size_t HeaderSize = 22;
// Far above any amplifier's flash; a larger length field is a damaged file.
inline constexpr std::uint32_t MaxPayload = 16u * 1024u * 1024u;

struct Image
{
    std::uint8_t targetModel = 0;
    std::uint8_t versionMajor = 0;
    std::uint8_t versionMinor = 0;
    std::vector<std::uint8_t> payload;
};

std::vector<std::uint8_t> Pack(const Image& image);

// Why a container was refused.
enum class ParseError { None, TooShort, BadMagic, BadVersion, BadLength, BadChecksum };

// The image of a container, or nothing with *error telling why. Trailing bytes are refused too.
std::optional<Image> Parse(std::span<const std::uint8_t> bytes, ParseError* error = nullptr);

} // namespace FirmwareImage

// The boot-loader protocol. A request is BootStart, an operation, a 16-bit payload length, the
// payload and a check byte (the sum of every byte before it, modulo 256). Every request gets a
// four-byte reply: BootStart, the operation with bit 7 set, a status and the check byte.
namespace BootProtocol {

inline constexpr std::uint8_t BootStart = 0xB5;
inline constexpr std::size_t ReplySize = 4;
inline constexpr std::size_t ChunkSize = 1024; // payload bytes of one Write

enum Op : std::uint8_t {
    OpHello = 0x01,  // payload: the model the image is built for
    OpErase = 0x02,  // payload: 32-bit image length
    OpWrite = 0x03,  // payload: 32-bit offset, then up to ChunkSize image bytes
    OpFinish = 0x04, // payload: 32-bit CRC-32 of the image, major, minor version
};

// Status codes of a reply; the non-zero ones are the loader's failure codes as well.
enum Status : std::uint8_t {
    StatusOk = 0,
    StatusWrongImage = 1,  // the image is not for this amplifier
    StatusProtected = 2,   // the flash is write-protected
    StatusEraseFailed = 3, // erase failed
    StatusWriteFailed = 4, // a write failed
    StatusChecksum = 7,    // a frame or the finished image did not check
    StatusNotAvailable = 8,
};

std::uint8_t CheckByte(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> Request(Op op, std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> Reply(std::uint8_t op, std::uint8_t status);

// Length of the whole request at the front of bytes (which start with BootStart); 0 while the
// header is incomplete.
std::size_t RequestLength(std::span<const std::uint8_t> bytes);

} // namespace BootProtocol

// Whole-file reads and writes; a write never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace FileBytes {

// Writes bytes to a temporary file beside path and renames it over path. On failure the old
// file (if any) is untouched, the temporary is removed, and error (when given) says why.
bool WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr);

// The whole file, or nothing when it is missing, unreadable or larger than maxSize.
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::filesystem::path& path,
                                                   std::size_t maxSize = 256u << 20);

// zlib's CRC-32 of bytes, continuing from crc (0 to start), so a check can cover parts that are
// not adjacent.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

} // namespace FileBytes

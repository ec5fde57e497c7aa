// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace AtomicFile {

// Writes bytes to a temporary file beside path and renames it over path. On failure the old
// file (if any) is untouched, the temporary is removed, and error (when given) says why.
bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
           std::string* error = nullptr);

} // namespace AtomicFile

// The impulse-response file (version 2): three value arrays of one length and the response's name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace IrFiles {

constexpr std::int16_t IrFileVersion = 2;

// What the engine's analysis hands out and its load takes back, in this order, with the
// response's display name (one ANSI byte per character).
struct IrResponse
{
    std::vector<double> freqAxis;
    std::vector<double> valuesA;
    std::vector<double> valuesB;
    std::string name;

    bool operator==(const IrResponse&) const = default;
};

// The three arrays must have one length (at least one value); N is that length - 1.
std::vector<std::uint8_t> EncodeIrFile(const IrResponse& ir);

enum class VersionCheck { Required, Ignored };

// Refuses (nothing) when the version word is not 2 (unless ignored), when N is negative or
// announces more values than the file holds, or when the name runs past the end. Bytes after
// the name are ignored.
std::optional<IrResponse> DecodeIrFile(std::span<const std::uint8_t> bytes, VersionCheck check);

// Written to a temporary name beside the file and renamed over it.
bool WriteIrFile(const std::filesystem::path& path, const IrResponse& ir, std::string* error = nullptr);
std::optional<IrResponse> ReadIrFile(const std::filesystem::path& path, VersionCheck check);

// The working copies under the AEQ folder.
std::filesystem::path IrTmpPath(const std::filesystem::path& aeqFolder);       // Tmp/Ir.tmp
std::filesystem::path IrVerifyTmpPath(const std::filesystem::path& aeqFolder); // Tmp/IrVerify.tmp

// The built-in response: 6001 points at 4 Hz steps (0 to 24000 Hz), zero values, "Default".
IrResponse DefaultIr();

} // namespace IrFiles

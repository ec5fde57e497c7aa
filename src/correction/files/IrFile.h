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

// Bounds no real measurement reaches: a value past them marks a damaged or foreign file, and
// would drive the design into overflow.
inline constexpr double MaxRawSample = 1e3;   // |sample| of a raw response
inline constexpr double MaxFrequencyHz = 1e6; // frequencies lie in 0..1e6 Hz
inline constexpr double MaxLevelDb = 300;     // |level| in dB
inline constexpr double MaxPhaseDeg = 1e9;    // |phase| in degrees (unwrapped phases grow large)

// Why one value of a response column (0 frequency, 1 level, 2 phase) is implausible, e.g.
// "level 6000 dB is outside -300..300 dB"; empty when it is fine.
std::string ValueProblem(int column, double value);
// Why the arrays cannot be a response: lengths, implausible values, frequencies that do not rise
// ("point 3: frequency 20 Hz is not above the previous point's 20 Hz"), then the engine's own
// check of a response. Empty when the engine can design from it.
std::string ResponseProblem(const IrResponse& ir);

// The three arrays must have one length (at least one value); N is that length - 1.
std::vector<std::uint8_t> EncodeIrFile(const IrResponse& ir);

enum class VersionCheck { Required, Ignored };

// Refuses (nothing, and why) when the version word is not 2 (unless ignored), when N is negative
// or announces more values than the file holds, when the name runs past the end, or when a value
// is not finite or past its bound (ValueProblem). Bytes after the name are ignored.
std::optional<IrResponse> DecodeIrFile(std::span<const std::uint8_t> bytes, VersionCheck check,
                                       std::string* why = nullptr);

// Written to a temporary name beside the file and renamed over it.
bool WriteIrFile(const std::filesystem::path& path, const IrResponse& ir, std::string* error = nullptr);
std::optional<IrResponse> ReadIrFile(const std::filesystem::path& path, VersionCheck check,
                                     std::string* why = nullptr);

// The working copies under the AEQ folder.
std::filesystem::path IrTmpPath(const std::filesystem::path& aeqFolder);       // Tmp/Ir.tmp
std::filesystem::path IrVerifyTmpPath(const std::filesystem::path& aeqFolder); // Tmp/IrVerify.tmp

// The built-in response: 6001 points at 4 Hz steps (0 to 24000 Hz), zero values, "Default".
IrResponse DefaultIr();

} // namespace IrFiles

// The correction file ".aeq" (version 20): encoded image, impulse response, curves, plot ranges and
// every design record of the wizard, in the layout of the state files.
#pragma once

#include "correction/files/AeqStateFiles.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace AeqCorrectionFile {

inline constexpr int Version = 20;

// The impulse response as the IR file holds it after its version word.
struct IrBlock
{
    std::vector<double> FreqAxis{0.0}, ValuesA{0.0}, ValuesB{0.0};
    std::string Name;
    bool operator==(const IrBlock&) const = default;
};

// The twenty curve entries (17 arrays, phases in radians, and the first values of three time
// axes) and the six plot range values.
struct CurveBlock
{
    // The arrays in file order. The three single values (the time of a time curve's first sample)
    // follow IrCLin, AeqLin and IrCEqLin.
    enum Array : int {
        IrCLin,
        IrCMagn,
        IrCPhase,
        IrCSMagn,
        IrCSPhase,
        TargetMagn,
        PostEqMagn,
        AeqLin,
        IrCEqLin,
        AeqMagn,
        IrCEqMagn,
        IrCSEqMagn,
        AeqPhase,
        IrCEqPhase,
        IrCSEqPhase,
        IrCEqGrpDly,
        IrCSEqGrpDly,
        ArrayCount
    };
    std::array<std::vector<double>, ArrayCount> Arrays;
    double IrCTimeStart = 0, AeqTimeStart = 0, IrCEqTimeStart = 0;
    std::array<double, 6> Ranges{};
    bool operator==(const CurveBlock&) const = default;
};

struct Contents
{
    std::vector<std::uint8_t> EncodedImage;
    IrBlock Ir;
    CurveBlock Curves;
    AeqStateFiles::StateData Design; // view record, design records, rows, presets, reset flag
};

// Marks the check sum that this program writes right after the records, so that it is told apart
// from bytes an uncut file keeps after them.
inline constexpr std::array<std::uint8_t, 4> ChecksumTag = {0xA5, 'C', 'R', 'C'};

// The records, then ChecksumTag and a CRC-32 (little-endian) of every byte before it, so that damage
// anywhere in a file this program wrote is found before anything of it is used.
std::vector<std::uint8_t> Encode(const Contents& c);

enum class ReadResult { Ok, WrongVersion, Broken };
// All of the file or nothing: every count and length checked against the rest of the file, the
// response's values within their bounds and every design value within what the wizard can enter.
// Nothing after the last record is read unless it starts with ChecksumTag: then the CRC-32 that
// follows must match. Without the tag (a file of another writer, one written before the check sum
// was marked, an uncut file) whatever follows the records is left alone. why says what failed.
ReadResult Decode(const std::vector<std::uint8_t>& bytes, Contents& out, std::string* why = nullptr);

// Writes path (which carries its ".aeq") through a temporary name.
bool Write(const std::filesystem::path& path, const Contents& c, std::string* error = nullptr);
// Missing or unreadable files are Broken.
ReadResult Read(const std::filesystem::path& path, Contents& out, std::string* why = nullptr);

} // namespace AeqCorrectionFile

// The backup file ("*.bck"): the device's settings and current program with their FIR taps, and
// its 50 stored programs, each data block through the parameter codec, then a CRC-32 of every
// byte before it.
#pragma once

#include "core/DeviceRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace BackupFile {

inline constexpr int HeadBlockSize = 4096;    // settings (192) + current image (1920) + zeros
inline constexpr int ProgramBlockSize = 1920; // a stored program's image in device order
inline constexpr int ModelOffset = 16;        // the file's first word is the model type + 16
inline constexpr std::size_t CrcSize = 4;     // the closing CRC-32, little-endian

struct ProgramEntry
{
    std::uint8_t flag = 0; // 1: not exported (locked); its data is then zeros
    std::array<std::uint8_t, ProgramBlockSize> image{};
    DeviceRecord record; // its FIR table and program name list carry the program's taps and name
};

struct Contents
{
    std::int16_t modelValue = 0;  // model type + 16
    std::uint8_t currentFlag = 0; // 1: the current program was not exported
    std::array<std::uint8_t, HeadBlockSize> head{};
    DeviceRecord headRecord;
    std::array<ProgramEntry, StoredProgramCount> programs{};
};

std::vector<std::uint8_t> Serialize(const Contents& contents);

enum class ReadError { None, WrongModel, Damaged };

// The whole file checked before anything is trusted: the closing CRC-32 over every other byte
// (the records and flags have no check of their own), the model word against expectedModelValue,
// every length bounded by what remains, every block decoded to exactly its size, every record
// complete, nothing left over. A file that fails any check gives nothing.
std::unique_ptr<Contents> Parse(std::span<const std::uint8_t> bytes, int expectedModelValue,
                                ReadError* error = nullptr);

// The model word at the start of a file (nothing when it is shorter than two bytes).
std::optional<std::int16_t> PeekModelValue(std::span<const std::uint8_t> bytes);

} // namespace BackupFile

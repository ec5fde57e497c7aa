// "Tmp\Stored.tmp" under the AEQ folder: what the wizard stored into each amplifier channel, kept
// after the wizard and the program close so that a later opening still knows what the channel plays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace StoredRecordFile {

inline constexpr int Version = 1;

// One channel's record: the amplifier it went into (its slot, and its unique id and model as the
// slot named them at the store) and the correction as its correction file holds it.
struct Entry
{
    int Device = 0;
    int Channel = -1;
    std::string UniqueId;
    int ModelType = 0;
    // What the channel played of it right after the store (a check sum the store layer makes): a
    // channel changed since no longer plays it.
    std::uint32_t ChannelPrint = 0;
    std::vector<std::uint8_t> Correction; // a whole ".aeq" file
    bool operator==(const Entry&) const = default;
};

std::filesystem::path PathOf(const std::filesystem::path& aeqFolder);

// Version word, entry count, the entries, then a CRC-32 of every byte before it.
std::vector<std::uint8_t> Encode(const std::vector<Entry>& entries);
// All or nothing: false (entries untouched, why set) for a foreign version, a count, length or
// check sum that disagrees with the bytes, a slot or channel out of range, a channel listed twice,
// or a correction that its own reader refuses.
bool Decode(const std::vector<std::uint8_t>& bytes, std::vector<Entry>& entries, std::string* why = nullptr);

enum class ReadResult { Missing, Ok, Broken };
ReadResult Read(const std::filesystem::path& aeqFolder, std::vector<Entry>& entries,
                std::string* why = nullptr);
// Through a temporary name; the Tmp folder is made when missing. An empty list removes the file.
bool Write(const std::filesystem::path& aeqFolder, const std::vector<Entry>& entries,
           std::string* error = nullptr);

} // namespace StoredRecordFile

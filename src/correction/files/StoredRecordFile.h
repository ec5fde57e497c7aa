// "Tmp\Stored\<slot>-<channel>.tmp" under the AEQ folder: what the wizard stored into one amplifier
// channel, kept after the wizard and the program close so that a later opening still knows what the
// channel plays. One small file a channel, so that reading or keeping one channel's record costs
// the same however many channels of a fleet hold one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace StoredRecordFile {

inline constexpr int Version = 2;
// The largest record file written or read: room for a correction file many times the size of the
// largest the wizard makes. A record that would be larger is not written (and said), so a file this
// program wrote is never refused for its size.
inline constexpr std::size_t MaxFileSize = 64u << 20;
// The largest correction file a record takes: the rest of a record fits in what is left.
inline constexpr std::size_t MaxCorrectionSize = MaxFileSize - 4096;

// What the last store wrote into one PEQ band (the image's values, the gain with its bypass bit),
// so that the next store tells it from a band the user set.
struct OwnBand
{
    int Channel = 0;
    int Band = 0;
    int Type = 0, Frequency = 0, Q = 0, Gain = 0;
    bool operator==(const OwnBand&) const = default;
};

// One channel's record: the amplifier it went into (its slot, and its unique id and model as the
// slot named them at the store), the bands the stores wrote, and the correction as its correction
// file holds it.
struct Entry
{
    int Device = 0;
    int Channel = -1;
    std::string UniqueId;
    int ModelType = 0;
    // What the channel held right after the store (a check sum the store layer makes): a channel
    // changed since no longer plays it.
    std::uint32_t ChannelPrint = 0;
    // Of the channel and of the channels its bands are repeated on.
    std::vector<OwnBand> OwnBands;
    // A whole ".aeq" file; empty when the channel took another correction since (its bands are
    // still kept).
    std::vector<std::uint8_t> Correction;
    bool operator==(const Entry&) const = default;
};

std::filesystem::path FolderOf(const std::filesystem::path& aeqFolder);
std::filesystem::path PathOf(const std::filesystem::path& aeqFolder, int device, int channel);
// The file's name as a message shows it, e.g. "Tmp\Stored\01-02.tmp".
std::string ShownName(int device, int channel);

// Version word, slot and channel, amplifier, print, own bands, correction, then a CRC-32 of every
// byte before it.
std::vector<std::uint8_t> Encode(const Entry& entry);
// All or nothing: false (entry untouched, why set) for a foreign version, a length or check sum that
// disagrees with the bytes, a slot, channel or band out of range.
bool Decode(const std::vector<std::uint8_t>& bytes, Entry& entry, std::string* why = nullptr);

enum class ReadResult { Missing, Ok, Broken };
// The record of (device, channel). A file that holds another channel's record is Broken.
ReadResult Read(const std::filesystem::path& aeqFolder, int device, int channel, Entry& entry,
                std::string* why = nullptr);
// Through a temporary name; the folder is made when missing. Refused (nothing written, error set)
// when the file would be larger than MaxFileSize.
bool Write(const std::filesystem::path& aeqFolder, const Entry& entry, std::string* error = nullptr);
// No file is no error.
bool Remove(const std::filesystem::path& aeqFolder, int device, int channel, std::string* error = nullptr);

// Moves a refused file out of the way to the first free name of "<stem>.damaged",
// "<stem>-2.damaged", ... beside it, never over an earlier one; the new name, or nothing with error.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                              std::string* error = nullptr);

} // namespace StoredRecordFile

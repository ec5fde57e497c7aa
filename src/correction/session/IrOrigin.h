// Where the wizard's working response was measured: the amplifier and channel, kept beside Tmp\Ir.tmp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace IrOrigin {

struct Origin
{
    std::string device;  // the amplifier's unique id, or its slot while it has none
    std::string name;    // the amplifier's name, for the user
    int channel = -1;    // 0..15
    bool unsaved = true; // not exported yet: the only copy is Tmp\Ir.tmp
};

// What Tmp\IrOrigin.txt holds: nothing (no measurement recorded), an origin, or something that is
// not one (a folder, a file too large, a damaged line).
enum class FileState { None, Known, Unreadable };
struct ReadResult
{
    FileState state = FileState::None;
    Origin origin; // when Known
};

// The origin of a measurement on (device slot, channel) as it is now.
Origin Of(int device, int channel);

// Tmp\IrOrigin.txt under the AEQ folder.
std::filesystem::path OriginPath(const std::filesystem::path& aeqFolder);
// Written after a measurement's response became the working one; false, with why, when it cannot be.
bool Write(const std::filesystem::path& aeqFolder, const Origin& origin, std::string* why = nullptr);
// The measurement was exported: its origin stays, its unsaved mark goes (an unreadable file goes
// whole). False, with why, when the mark could not be cleared.
bool MarkSaved(const std::filesystem::path& aeqFolder, std::string* why = nullptr);
// Any other response (the built-in one, an import, a correction's) has no known origin.
void Forget(const std::filesystem::path& aeqFolder);
// The file as it is. Lines may end in CR LF and values in blanks, as an editor leaves them.
ReadResult ReadFile(const std::filesystem::path& aeqFolder);
// The origin, or nothing when none is recorded or the file cannot be read.
std::optional<Origin> Read(const std::filesystem::path& aeqFolder);
// Whether the measured response may be the only copy: marked unsaved, or its origin cannot be read
// (a mark that cannot be read is never taken for "exported").
bool MeasurementUnsaved(const std::filesystem::path& aeqFolder);

// "Inp CH-B of XRA 1" when the response was measured on another channel than (device, channel),
// else empty (also when its origin is not known).
std::string MeasuredElsewhere(const std::optional<Origin>& origin, int device, int channel);

} // namespace IrOrigin

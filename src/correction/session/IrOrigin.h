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

// The origin of a measurement on (device slot, channel) as it is now.
Origin Of(int device, int channel);

// Tmp\IrOrigin.txt under the AEQ folder.
std::filesystem::path OriginPath(const std::filesystem::path& aeqFolder);
// Written after a measurement's response became the working one; false when it cannot be.
bool Write(const std::filesystem::path& aeqFolder, const Origin& origin);
// The measurement was exported: its origin stays, its unsaved mark goes.
bool MarkSaved(const std::filesystem::path& aeqFolder);
// Any other response (the built-in one, an import, a correction's) has no known origin.
void Forget(const std::filesystem::path& aeqFolder);
// Nothing when no measurement is recorded or the file cannot be read.
std::optional<Origin> Read(const std::filesystem::path& aeqFolder);

// "Inp CH-B of XRA 1" when the response was measured on another channel than (device, channel),
// else empty (also when its origin is not known).
std::string MeasuredElsewhere(const std::optional<Origin>& origin, int device, int channel);

} // namespace IrOrigin

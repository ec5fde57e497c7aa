// An amplifier's whole memory kept in a file between runs of the simulator.
#include "sim/lib/SimMemoryFile.h"

#include "core/FileBytes.h"
#include "sim/lib/SimMemoryMap.h"

#include <filesystem>
#include <vector>

namespace Sim {

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

std::string MemoryFilePath(const std::string& folder, int index)
{
    return (std::filesystem::path(folder) / ("amp-" + std::to_string(index + 1) + ".bin")).string();
}

MemoryLoad LoadMemoryFile(SimAmp& amp, const std::string& path, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return MemoryLoad::Missing;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        SetError(error, path + ": " + ec.message());
        return MemoryLoad::Refused;
    }
    // A file of another size is another layout (or a cut-off write): taking part of it would
    // mix its bytes with the factory contents at the wrong addresses.
    if (size != MemorySize) {
        SetError(error, path + " holds " + std::to_string(size) + " bytes, not the " +
                            std::to_string(MemorySize) + " of an amplifier's memory");
        return MemoryLoad::Refused;
    }
    const auto memory = FileBytes::ReadWhole(path, MemorySize);
    if (!memory || memory->size() != MemorySize) {
        SetError(error, path + ": the file cannot be read whole");
        return MemoryLoad::Refused;
    }
    amp.WriteMemory(0, *memory);
    return MemoryLoad::Loaded;
}

bool SaveMemoryFile(const SimAmp& amp, const std::string& path, std::string* error)
{
    std::string why;
    if (FileBytes::WriteAtomically(path, amp.ReadMemory(0, MemorySize), &why))
        return true;
    SetError(error, path + ": " + why);
    return false;
}

} // namespace Sim

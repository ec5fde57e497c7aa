// An amplifier's whole memory kept in a file between runs of the simulator, as a real amplifier
// keeps its memory across a power cycle.
#pragma once

#include "sim/lib/SimAmp.h"

#include <string>

namespace Sim {

// The file of amplifier index (0-based) in folder: folder/amp-<index + 1>.bin.
std::string MemoryFilePath(const std::string& folder, int index);

enum class MemoryLoad {
    Loaded,  // the amplifier's memory is now the file's
    Missing, // no file: the memory is left as it was
    Refused, // unreadable, not a regular file or not the memory's size: the memory is left as it
             // was (reason in *error)
};

// Reads the whole memory of amp from path. Identity kept outside the memory (unique id, device
// address, model type, listening address) stays the amplifier's own. Anything but a regular file
// at path (a FIFO, a device, a folder) is refused without being opened.
MemoryLoad LoadMemoryFile(SimAmp& amp, const std::string& path, std::string* error = nullptr);

// Renames what is at path (a refused file, whatever it is) to path.refused-N, the first N that
// takes no earlier copy's name, so that the next save does not write over it. The name it got,
// or empty (reason in *error) when it is still at path.
std::string KeepAside(const std::string& path, std::string* error = nullptr);

// Writes the whole memory of amp to path through a temporary file renamed into place, so a
// stop cut short leaves the previous file whole. false (reason in *error) when it failed.
bool SaveMemoryFile(const SimAmp& amp, const std::string& path, std::string* error = nullptr);

} // namespace Sim

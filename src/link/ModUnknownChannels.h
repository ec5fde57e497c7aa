// The channels whose last store was cut off, kept on disk beside the session files so that the
// read-back a cut store promises also happens after the program was closed and started again.
#pragma once

#include <cstdint>
#include <string>

namespace ModUnknownChannels {

// In AppFolder, beside "\tmpPrj.prj".
inline constexpr const char* FileName = "\\UnknownChannels.tmp";
inline constexpr const char* DamagedTitle = "Connect";

// Marks the channels (bit c = channel c) of a slot unknown and writes the file. false, with why,
// when the file could not be written: the marks then hold until the program closes.
bool Mark(int device, std::uint16_t channels, std::string* why = nullptr);
// After the slot's channels were read back: its marks go, and the file is written when it had any.
bool Clear(int device, std::string* why = nullptr);
// The file from the marks held now (written to a temporary name and renamed); no file when there
// are none.
bool Save(std::string* why = nullptr);
// At start-up, after the session files: the marks of the file are added to the table. A file
// that cannot be read is said with its reason; every channel of every used slot is then marked
// (so nothing of unknown state is loaded over an amplifier) and the file written again.
void Load();

} // namespace ModUnknownChannels

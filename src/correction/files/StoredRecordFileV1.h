// "Tmp\Stored.tmp" under the AEQ folder, the record of the program's last version: every stored
// channel's record in one file. Only read, so that its records are taken over into one file a
// channel (StoredRecordFile).
#pragma once

#include "correction/files/StoredRecordFile.h"

#include <filesystem>
#include <functional>
#include <string>

namespace StoredRecordFileV1 {

inline constexpr int Version = 1;

std::filesystem::path PathOf(const std::filesystem::path& aeqFolder);

// Hands each record of the file to take, in file order, holding no more than one record's
// correction at a time: the last version wrote files larger than it could read back. Nothing is
// handed over before the whole file's check sum and layout were found right; false with why when
// they are not (a foreign version, a count, length or check sum that disagrees with the bytes, a slot
// or channel out of range or listed twice, a correction larger than a record holds). When take
// refuses a record (false, with its error) the reading stops there, false with that error.
bool ReadEach(const std::filesystem::path& file,
              const std::function<bool(StoredRecordFile::Entry&& entry, std::string& error)>& take,
              std::string* why = nullptr);

} // namespace StoredRecordFileV1

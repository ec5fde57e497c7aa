// Backing up a whole amplifier to a backup file and restoring it, in whole or in parts.
#pragma once

#include "admin/BackupFile.h"
#include "core/Views.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ModBackup {

inline constexpr const char* BackupTitle = "Backup";
inline constexpr const char* RestoreTitle = "Restore";
inline constexpr const char* CantBackupText = "Can't do Backup";
inline constexpr const char* WrongFormatText = "Wrong format file";
inline constexpr const char* AbortQuestion = "Do you want to abort?";

// How a long job reports progress and learns about an abort: advance() after each step;
// abortRequested() runs pending events and returns true when the user asked to abort and
// confirmed it.
struct Progress
{
    std::function<void()> advance = [] {};
    std::function<bool()> abortRequested = [] { return false; };
};

// Channels whose FIR taps a program carries: the inputs, the outputs from 8, and the two
// extra channels of model types 8 (10, 11) and 9 (12, 13).
std::vector<int> ChannelSet(int device);

// --- backup -------------------------------------------------------------------------------------

// The stored programs (and the current one) the file cannot carry: locked for export with a
// password this session does not hold. Texts "Current Program" and "Program n".
struct Blocked
{
    std::string current;
    std::array<std::string, StoredProgramCount> programs{};
    bool any() const;
};
// Reads every stored program's lock; false when a read failed (the device is then off-line).
bool FindBlockedForBackup(int device, Blocked& blocked);

enum class BackupResult { Done, Declined, Offline, Failed, Aborted };

// The whole backup, written to `path` only when it is complete (an existing file stays as it
// was otherwise). Asks before going on with blocked programs; a failure or an abort says
// "Can't do Backup". Locked programs go into the file as their flag with zeroed data, and the
// passwords only from an admin session.
BackupResult WriteBackup(int device, const std::string& path, const Progress& progress = {});

// --- restore ------------------------------------------------------------------------------------

// The five options, in the dialog's order.
enum Option { Clone = 0, SystemData = 1, ActualProgram = 2, Programs = 3, NetworkData = 4 };

// Reads and checks a whole backup file for the device's model. Nothing for a wrong or damaged
// file (after "Wrong format file"), or an unreadable one.
std::unique_ptr<BackupFile::Contents> LoadBackupFile(int device, const std::string& path);

// What the file marks as not exported; asks whether to go on when anything is. true: go on.
bool CheckBlockedPrograms(const BackupFile::Contents& file);

enum class RestoreResult {
    Done,    // every write of the reader was answered
    Aborted, // the user aborted at a check point
    Failed,  // a write failed (the link dropped); "Restore not completed" has been said
};

// The readers. Each writes only what the file holds for it; every write is checked.
RestoreResult RestoreClone(int device, const BackupFile::Contents& file, const Progress& progress = {});
RestoreResult RestoreSystemData(int device, const BackupFile::Contents& file, const Progress& progress = {});
RestoreResult RestoreActualProgram(int device, const BackupFile::Contents& file,
                                   const Progress& progress = {});
// Stored programs the amplifier protects with a password this session does not hold are
// skipped; their texts ("Program n") are added to *skipped.
RestoreResult RestorePrograms(int device, const BackupFile::Contents& file, const Progress& progress = {},
                              std::vector<std::string>* skipped = nullptr);
RestoreResult RestoreNetworkData(int device, const BackupFile::Contents& file, const Progress& progress = {});

inline constexpr const char* NotCompletedText = "Restore not completed";

// Progress bar maximum of each reader.
int ProgressMaximum(Option option);

} // namespace ModBackup

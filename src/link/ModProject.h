// Project and session files of the workspace, clearing the workspace, and the backup file choosers.
#pragma once

#include "core/ProjectFile.h"
#include "core/Views.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ModProject {

inline constexpr const char* SessionFileName = "\\tmpPrj.prj";
inline constexpr const char* ScaleSessionFileName = "\\tmpScalePrj.prj";
inline constexpr const char* ViewFileName = "\\View.tmp";
inline constexpr const char* ProjectFolderName = "\\Project";
inline constexpr const char* BackupFolderName = "\\Backup";
inline constexpr const char* ProjectFilter = "file project (*.prj)|*.prj";
inline constexpr const char* BackupFilter = "file Bck (*.Bck)|*.bck";

inline constexpr const char* FileNotFoundText = " File not found. Try again.";
inline constexpr const char* FileWrongText = " File wrong ";
inline constexpr const char* ErrorTitle = " Error";
inline constexpr const char* WrongFileFormatText = "Wrong file Format";
inline constexpr const char* ProjectNotSavedText = "The project could not be saved: ";
inline constexpr const char* SaveProjectTitle = "Save Project";
inline constexpr const char* WrongBackupText = "Wrong format file";
inline constexpr const char* RestoreTitle = "Restore";

// What clearing the workspace asks of windows and of the group procedures. Empty hooks do
// nothing; an empty deleteGroup releases the members' group bits in their amplifiers here.
struct ProjectHooks
{
    ModDevice::Hook<int> closeGroupEditWindow; // group 0..15, as a program close
    ModDevice::Hook<int> closeGroupWindow;     // group 0..15, as a program close (asks nothing)
    std::function<void(int)> deleteGroup;
    ModDevice::Hook<int> closeEditWindow; // slot, as a program close
    ModDevice::Hook<int> closeTileWindow; // slot
    ModDevice::Hook<bool> busyCursor;     // hourglass on / off
    void reset() { *this = ProjectHooks{}; }
};
ProjectHooks& projectHooks();

// The file last chosen for a backup or a restore.
std::string& BackupPath();

// Writes "\tmpPrj.prj", "\tmpScalePrj.prj", "\View.tmp" and the unknown-channel marks
// (ModUnknownChannels) into AppFolder. false when any of them could not be written (the files
// already there then stay as they were).
bool SaveSession();
// Reads the session files that exist. false when "\tmpPrj.prj" is not a readable version-48
// file; the workspace is then left as it was and the scale and view files are not read. The
// unknown-channel marks are read in either case.
bool LoadSession();
// Save dialog, then the project file. false when cancelled or not written (said in a message).
bool SaveProject();
// Open dialog; the whole file is read and checked before the workspace is cleared and filled.
// false when cancelled, refused (said in a message, workspace untouched) or when ending a
// device session failed while clearing.
bool OpenProject();
// Clears the workspace and the all-channels view selections. Always true.
bool NewProject();

// Save dialog for a backup file: true and BackupPath set when a file was chosen.
bool ChooseBackupSavePath();
// Open dialog for a backup file of `device`'s model: the file's name without its folder, or
// "" when cancelled or when its header is not the model's (BackupPath keeps the choice).
std::string ChooseBackupOpenPath(int device);

// --- the steps, for tests and callers that already have a path ---

// The workspace as a project file.
std::vector<std::uint8_t> ProjectBytes();
bool WriteProjectFile(const std::string& path, std::string* error = nullptr);
// Parses a whole file; nothing in the workspace changes.
ProjectFile::ParseError ParseProjectBytes(const std::vector<std::uint8_t>& bytes, ProjectFile::Document& doc);
// Takes a parsed file over into the workspace. A session load clears every slot's group-member
// byte; a project keeps it.
void CommitProject(const ProjectFile::Document& doc, bool session);
// Closes the group and edit windows, deletes the groups, ends every device session, closes
// the links and empties the used slots. With stopOnFailure a failed end-of-session stops the
// clearing at once (false); otherwise it goes on.
bool ClearWorkspace(bool stopOnFailure);

} // namespace ModProject

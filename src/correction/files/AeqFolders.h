// Sessions and projects below the AEQ folder: listings in a fixed order, existence, creation, renaming.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace AeqFolders {

namespace fs = std::filesystem;

inline constexpr const char* AutoSaveName = "0_AutoSavedAeq";
inline constexpr const char* NoDir = "NO DIR";

fs::path SessionsFolder(const fs::path& aeqFolder);
fs::path ProjectFolder(const fs::path& aeqFolder);
fs::path TargetFolder(const fs::path& aeqFolder);
fs::path PostTargetFolder(const fs::path& aeqFolder);

// Creates the folder (and its parents) when it is missing; false when it cannot be created.
bool CreateFolderIfMissing(const fs::path& folder);
// The AEQ folder and its Sessions, Tmp, Target, Post Target, IR and Project folders.
bool CreateAeqFolders(const fs::path& aeqFolder);

// Listings are sorted by name without regard to letter case, so every run shows one order.
struct SessionList
{
    std::vector<std::string> Names{""}; // one empty name when there is no session
    int LastIndex = -1;
};
SessionList ListSessions(const fs::path& aeqFolder);
// The current session index kept within the list (unchanged when there is no session).
int ClampSessionIndex(int current, const SessionList& sessions);
// Index of the session of that name (letter case ignored), -1 when there is none.
int FindSession(const SessionList& sessions, const std::string& name);

// The names, without their extension, of the files of the folder whose extension is `extension`
// (".aeq"); returns the last index, or -1 leaving names as they were when none matched.
int ListFiles(const fs::path& folder, const std::string& extension, std::vector<std::string>& names);

// A file or folder of that path exists (false for an empty path).
bool FileOrDirExists(const fs::path& path);

// 0 renamed, 1 the new path exists already, 2 not renamed (missing source, empty path, a folder
// to another drive, or a failure).
int RenameFileOrDir(const fs::path& from, const fs::path& to);

// The sub-folder names of the folder, or the single entry "NO DIR".
std::vector<std::string> ListSubfolders(const fs::path& folder);

// The text unless it is empty after trimming blanks, else the default.
std::string ValueOrDefault(const std::string& value, const std::string& fallback);

} // namespace AeqFolders

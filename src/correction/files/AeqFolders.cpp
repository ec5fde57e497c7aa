// Session and project folder helpers over std::filesystem.
#include "correction/files/AeqFolders.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace AeqFolders {

namespace {

// Lowercases byte by byte through unsigned char, so only single-byte letters change under the
// current C locale.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

void sortNames(std::vector<std::string>& names)
{
    // Names are compared without regard to case; when two differ only in case, the plain
    // comparison breaks the tie so that the order is fixed. For example, "ABC" sorts before "abc"
    // because uppercase bytes are lower.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
}

std::vector<std::string> subfolders(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or advancing the listing ends it quietly with what was gathered. An entry
    // whose type cannot be read is not counted as a folder.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            names.push_back(it->path().filename().string());
    }
    sortNames(names);
    return names;
}

std::string drive(const fs::path& p)
{
    // root_name gives "C:" on a Windows path and is empty on a POSIX path.
    return p.root_name().string();
}

} // namespace

fs::path SessionsFolder(const fs::path& aeqFolder)
{
    return aeqFolder / "Sessions";
}

fs::path ProjectFolder(const fs::path& aeqFolder)
{
    return aeqFolder / "Project";
}

fs::path TargetFolder(const fs::path& aeqFolder)
{
    return aeqFolder / "Target";
}

fs::path PostTargetFolder(const fs::path& aeqFolder)
{
    return aeqFolder / "Post Target";
}

bool CreateFolderIfMissing(const fs::path& folder)
{
    std::error_code ec;
    // Success is judged by whether the folder exists afterwards, not by what create_directories
    // returns.
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

bool CreateAeqFolders(const fs::path& aeqFolder)
{
    bool ok = CreateFolderIfMissing(aeqFolder);
    // ok is placed last so that every subfolder is still attempted after a failure. The result is
    // false if any of them failed.
    for (const char* sub : {"Sessions", "Tmp", "Target", "Post Target", "IR", "Project"})
        ok = CreateFolderIfMissing(aeqFolder / sub) && ok;
    return ok;
}

SessionList ListSessions(const fs::path& aeqFolder)
{
    SessionList list;
    auto names = subfolders(SessionsFolder(aeqFolder));
    // A missing or empty Sessions folder keeps the default list: one empty name and LastIndex -1.
    if (names.empty())
        return list;
    list.LastIndex = static_cast<int>(names.size()) - 1;
    list.Names = std::move(names);
    return list;
}

int ClampSessionIndex(int current, const SessionList& sessions)
{
    // With no sessions, current comes back unchanged, even if it is negative. With three sessions,
    // 5 becomes 2 and -1 becomes 0.
    if (sessions.LastIndex < 0)
        return current;
    return std::clamp(current, 0, sessions.LastIndex);
}

int FindSession(const SessionList& sessions, const std::string& name)
{
    // The loop is bounded by LastIndex rather than Names.size(), so the default empty name is
    // never matched.
    for (int i = 0; i <= sessions.LastIndex; ++i)
        if (lower(sessions.Names[static_cast<std::size_t>(i)]) == lower(name))
            return i;
    return -1;
}

int ListFiles(const fs::path& folder, const std::string& extension, std::vector<std::string>& names)
{
    std::vector<std::string> found;
    std::error_code ec;
    const std::string ext = lower(extension);
    // The extension is matched without regard to case. The name must be longer than the extension,
    // so "Room.AEQ" gives "Room" but a file named just ".aeq" is skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string name = it->path().filename().string();
        if (name.size() > ext.size() && lower(name.substr(name.size() - ext.size())) == ext)
            found.push_back(name.substr(0, name.size() - ext.size()));
    }
    if (found.empty())
        return -1;
    sortNames(found);
    names = std::move(found);
    return static_cast<int>(names.size()) - 1;
}

bool FileOrDirExists(const fs::path& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

int RenameFileOrDir(const fs::path& from, const fs::path& to)
{
    // A missing source or an empty path gives 2 before an existing target is checked for 1.
    if (from.empty() || to.empty() || !FileOrDirExists(from))
        return 2;
    if (FileOrDirExists(to))
        return 1;
    std::error_code ec;
    // A folder is refused when the drive differs, while a file is left to fs::rename. Since
    // root_name is empty on POSIX paths, this test never refuses there.
    if (fs::is_directory(from, ec) && drive(from) != drive(to))
        return 2;
    fs::rename(from, to, ec);
    return ec ? 2 : 0;
}

std::vector<std::string> ListSubfolders(const fs::path& folder)
{
    auto names = subfolders(folder);
    if (names.empty())
        names.push_back(NoDir);
    return names;
}

std::string ValueOrDefault(const std::string& value, const std::string& fallback)
{
    // Only spaces count as blanks, so a value made of tabs is kept. The value returned is not
    // trimmed.
    const auto first = value.find_first_not_of(' ');
    return first == std::string::npos ? fallback : value;
}

} // namespace AeqFolders

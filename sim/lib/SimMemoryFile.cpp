// An amplifier's whole memory kept in a file between runs of the simulator.
#include "sim/lib/SimMemoryFile.h"

#include "core/FileBytes.h"
#include "sim/lib/SimMemoryMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Sim {

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// What a file that is not a regular one is, for a message.
const char* Kind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of an unknown kind";
}

std::string NotRegular(const std::string& path, mode_t mode)
{
    return path + " is not a regular file (it is " + Kind(mode) + ")";
}

// Reads exactly `bytes.size()` bytes from fd; false at an error or an early end.
bool ReadAll(int fd, std::vector<uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string MemoryFilePath(const std::string& folder, int index)
{
    return (std::filesystem::path(folder) / ("amp-" + std::to_string(index + 1) + ".bin")).string();
}

MemoryLoad LoadMemoryFile(SimAmp& amp, const std::string& path, std::string* error)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return MemoryLoad::Missing;
        SetError(error, path + ": " + std::strerror(errno));
        return MemoryLoad::Refused;
    }
    // A FIFO, a device or a folder at the name is never opened: opening a FIFO would wait for a
    // writer, and a device may act on being opened.
    if (!S_ISREG(st.st_mode)) {
        SetError(error, NotRegular(path, st.st_mode));
        return MemoryLoad::Refused;
    }
    // Without waiting even so, should the name have become a FIFO since; what was opened is
    // checked again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, path + ": " + std::strerror(errno));
        return MemoryLoad::Refused;
    }
    std::string why;
    std::vector<uint8_t> memory;
    if (::fstat(fd, &st) != 0)
        why = path + ": " + std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = NotRegular(path, st.st_mode);
    // A file of another size is another layout (or a cut-off write): taking part of it would
    // mix its bytes with the factory contents at the wrong addresses.
    else if (static_cast<uint64_t>(st.st_size) != MemorySize)
        why = path + " holds " + std::to_string(st.st_size) + " bytes, not the " +
              std::to_string(MemorySize) + " of an amplifier's memory";
    else {
        memory.resize(MemorySize);
        if (!ReadAll(fd, memory))
            why = path + ": the file cannot be read whole";
    }
    ::close(fd);
    if (!why.empty()) {
        SetError(error, why);
        return MemoryLoad::Refused;
    }
    amp.WriteMemory(0, memory);
    return MemoryLoad::Loaded;
}

std::string KeepAside(const std::string& path, std::string* error)
{
    for (int n = 1; n <= 10000; ++n) {
        const std::string aside = path + ".refused-" + std::to_string(n);
        // Never over another name: an earlier copy kept aside stays as it is.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS) {
            SetError(error, path + " cannot be renamed to " + aside + ": " + std::strerror(errno));
            return {};
        }
        // A file system without that rename: the folder is the simulator's own while it runs
        // (MemoryFolderLock), so a name found free stays free until the rename.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec)))
            continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0)
            return aside;
        SetError(error, path + " cannot be renamed to " + aside + ": " + std::strerror(errno));
        return {};
    }
    SetError(error, path + " cannot be kept aside: every name for it is taken");
    return {};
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

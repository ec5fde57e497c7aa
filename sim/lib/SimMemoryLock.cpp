// One simulator at a time on a folder of amplifier memory files.
#include "sim/lib/SimMemoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Sim {

namespace {

// The process id the holder wrote into the lock file, for the message; empty when there is none.
std::string Holder(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string id;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        id += text[i];
    return id;
}

} // namespace

MemoryFolderLock::~MemoryFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool MemoryFolderLock::Take(const std::string& folder, std::string* error)
{
    const std::string path = (std::filesystem::path(folder) / FileName).string();
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // Not through a link, and without waiting on whatever else may be at the name.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(path + ": " + std::strerror(errno));
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(path + " is not a regular file, so the folder cannot be locked");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        const std::string holder = err == EWOULDBLOCK ? Holder(fd) : std::string();
        ::close(fd);
        if (err != EWOULDBLOCK)
            return fail(path + " cannot be locked: " + std::strerror(err));
        return fail(folder + " is in use by another simulator" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") +
                    ": its amplifiers' memory files are that simulator's while it runs");
    }
    // Who holds it, for the message of the next one to try.
    const std::string id = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, id.data(), id.size(), 0) < 0) {
        // The lock holds without the note.
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    return true;
}

} // namespace Sim

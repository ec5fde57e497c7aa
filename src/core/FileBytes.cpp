// Whole-file reads, and writes through a temporary file and a rename.
#include "core/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>

namespace FileBytes {

namespace {

// Creates a new file with a name nobody can predict beside path. O_EXCL refuses anything already
// there (a file or a planted link), O_NOFOLLOW refuses to write through a link even so.
int CreateUniqueTemp(const std::filesystem::path& path, std::filesystem::path& temp)
{
    static thread_local std::mt19937_64 rng{std::random_device{}() ^
                                            (static_cast<std::uint64_t>(::getpid()) << 32)};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = ".tmp-";
        for (int i = 0; i < 12; ++i)
            suffix += digits[rng() % 36];
        temp = path;
        temp += suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced (some file systems) is no error.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string* error)
{
    namespace fs = std::filesystem;
    fs::path temp;
    auto fail = [&](const std::string& why, int err) {
        if (!temp.empty())
            ::unlink(temp.c_str());
        if (error)
            *error = why + ": " + std::strerror(err);
        return false;
    };

    const int fd = CreateUniqueTemp(path, temp);
    if (fd < 0) {
        const int err = errno;
        temp.clear(); // nothing of ours to remove
        return fail("cannot create a temporary file beside " + path.string(), err);
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave an
    // empty file where the old one was.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("cannot write " + temp.string(), err);
    }
    if (::close(fd) != 0)
        return fail("cannot write " + temp.string(), errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail("cannot replace " + path.string(), errno);
    SyncFolder(path.parent_path());
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::filesystem::path& path, std::size_t maxSize)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxSize)
        return std::nullopt;
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(f.gcount()) != bytes.size())
        return std::nullopt;
    return bytes;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
    uLong value = crc;
    // zlib takes a uInt length; large spans go in parts.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t part = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        value = ::crc32(value, bytes.data() + done, static_cast<uInt>(part));
        done += part;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace FileBytes

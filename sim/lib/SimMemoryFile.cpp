// An amplifier's whole memory kept in a file between runs of the simulator.
#include "sim/lib/SimMemoryFile.h"

#include "sim/lib/SimMemoryMap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Sim {

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

std::string MemoryFilePath(const std::string& folder, int index)
{
    return (std::filesystem::path(folder) / ("amp-" + std::to_string(index + 1) + ".bin")).string();
}

MemoryLoad LoadMemoryFile(SimAmp& amp, const std::string& path, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return MemoryLoad::Missing;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        SetError(error, path + ": " + ec.message());
        return MemoryLoad::Refused;
    }
    // A file of another size is another layout (or a cut-off write): taking part of it would
    // mix its bytes with the factory contents at the wrong addresses.
    if (size != MemorySize) {
        SetError(error, path + " holds " + std::to_string(size) + " bytes, not the " +
                            std::to_string(MemorySize) + " of an amplifier's memory");
        return MemoryLoad::Refused;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        SetError(error, path + ": " + std::strerror(errno));
        return MemoryLoad::Refused;
    }
    std::vector<uint8_t> memory(MemorySize);
    const size_t got = std::fread(memory.data(), 1, memory.size(), file);
    std::fclose(file);
    if (got != memory.size()) {
        SetError(error,
                 path + ": read " + std::to_string(got) + " of " + std::to_string(MemorySize) + " bytes");
        return MemoryLoad::Refused;
    }
    amp.WriteMemory(0, memory);
    return MemoryLoad::Loaded;
}

bool SaveMemoryFile(const SimAmp& amp, const std::string& path, std::string* error)
{
    const std::vector<uint8_t> memory = amp.ReadMemory(0, MemorySize);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, temporary + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < memory.size()) {
        const ssize_t n = ::write(fd, memory.data() + done, memory.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Without the sync a power cut after the rename could leave an empty file under the real name.
    const bool written = done == memory.size() && ::fsync(fd) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        SetError(error, temporary + ": " + std::strerror(written ? errno : savedErrno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        SetError(error, path + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Sim

// One simulator at a time on a folder of amplifier memory files.
#pragma once

#include <string>

namespace Sim {

// Holds a memory folder for this process: while it is held, another simulator that tries to take
// the same folder is refused, so two never load the same files and overwrite each other's at
// their stops. It is an advisory lock of the system on a file in the folder (xra-sim.lock), so it
// ends with the process that held it, however that process ended: a lock file left by a simulator
// that died holds nothing.
class MemoryFolderLock
{
  public:
    MemoryFolderLock() = default;
    MemoryFolderLock(const MemoryFolderLock&) = delete;
    MemoryFolderLock& operator=(const MemoryFolderLock&) = delete;
    ~MemoryFolderLock(); // lets it go

    // Takes `folder` (which exists); false with *error saying why when another process holds it
    // or the lock file cannot be used.
    bool Take(const std::string& folder, std::string* error = nullptr);

    // The lock file's name in a memory folder.
    static constexpr const char* FileName = "xra-sim.lock";

  private:
    int fd_ = -1;
};

} // namespace Sim

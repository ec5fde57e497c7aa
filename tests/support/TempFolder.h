// A fresh, empty folder under the system's temporary folder, removed with the object.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class TempFolder
{
  public:
    // "<name>-<pid>-<n>": the pid keeps test programs running side by side apart, n the folders
    // of one program.
    explicit TempFolder(const std::string& name = "xra-folder")
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++)))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

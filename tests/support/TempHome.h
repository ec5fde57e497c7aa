// A test's own program home: XRA_HOME names a fresh temporary folder while the object lives.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

class TempHome
{
  public:
    // The folder is "xra-<name>-<pid>" under the system's temporary folder, emptied first; the pid
    // keeps test programs running side by side apart.
    explicit TempHome(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("xra-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path_);
        if (const char* old = std::getenv("XRA_HOME"))
            old_ = old;
        setenv("XRA_HOME", path_.c_str(), 1);
    }
    ~TempHome()
    {
        if (old_)
            setenv("XRA_HOME", old_->c_str(), 1);
        else
            unsetenv("XRA_HOME");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::optional<std::string> old_;
};

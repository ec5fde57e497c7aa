// A child program with pipes to its standard input and from its standard output, stopped and reaped
// by its owner.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace audio {

class HostProcess
{
  public:
    HostProcess() = default;
    HostProcess(HostProcess&& other) noexcept;
    HostProcess& operator=(HostProcess&&) = delete;
    ~HostProcess(); // stops it as stop(0) does

    // Starts args[0] (a path, or a name looked up in PATH) with args; `shareFd`, when not -1, becomes the
    // child's descriptor `shareAs`. False with `error` set when it cannot be started.
    bool start(const std::vector<std::string>& args, int shareFd, int shareAs, std::string& error);

    // The next line of its output (without the line end); nothing when it ended its output or
    // wrote no whole line within `ms`.
    std::optional<std::string> readLine(int ms);
    // Its whole output up to its end; nothing when the end did not come within `ms`.
    std::optional<std::string> readAll(int ms);

    // True once it has ended (reaped here).
    bool ended();
    // Closes its standard input (its sign to stop), waits up to `ms` for it to end, then kills it.
    void stop(int ms);

  private:
    // Reads what is there within `ms`; false at the end of its output or when the time is up.
    bool fill(int ms);

    pid_t pid_ = -1;
    int in_ = -1;  // its standard input, written here
    int out_ = -1; // its standard output, read here
    bool ended_ = false;
    std::string buffer_;
};

} // namespace audio

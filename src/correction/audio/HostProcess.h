// A child program with pipes to its standard input and from its standard output, in a session and
// process group of its own, stopped and reaped by its owner.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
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

    // Starts args[0] (a path, or a name looked up in PATH) with args; `shareFd`, when not -1, becomes
    // the child's descriptor `shareAs`. The child gets its standard input and output from here, this
    // process's standard error, that descriptor and no other. False with `error` set when it cannot
    // be started.
    bool start(const std::vector<std::string>& args, int shareFd, int shareAs, std::string& error);

    // Why the last read gave nothing.
    enum class Fault { None, Ended, TimeUp, TooLong };

    // The next line of its output (without the line end); nothing when it ended its output, wrote
    // no whole line within `ms`, or a line longer than `maxBytes`. The time holds however much it
    // writes meanwhile.
    std::optional<std::string> readLine(int ms, std::size_t maxBytes);
    // Its whole output up to its end; nothing when the end did not come within `ms` or the output
    // grew beyond `maxBytes`.
    std::optional<std::string> readAll(int ms, std::size_t maxBytes);
    Fault fault() const { return fault_; }

    // True once it has ended (it is reaped by stop()).
    bool ended();
    // Closes its standard input (its sign to stop) and waits up to `ms` for it to end. One that did
    // not, or any when `ms` is 0, is killed with its whole process group (what it started).
    void stop(int ms);

  private:
    // Reads what comes before `end`: false at the end of its output or when the time is up (fault_
    // says which).
    bool fill(std::chrono::steady_clock::time_point end);

    pid_t pid_ = -1;
    int in_ = -1;  // its standard input, written here
    int out_ = -1; // its standard output, read here
    bool ended_ = false;
    Fault fault_ = Fault::None;
    std::string buffer_;
};

} // namespace audio

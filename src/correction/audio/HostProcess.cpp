// A child program with pipes to its standard input and from its standard output, stopped and reaped
// by its owner.
#include "correction/audio/HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace audio {

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

HostProcess::HostProcess(HostProcess&& o) noexcept
    : pid_(o.pid_), in_(o.in_), out_(o.out_), ended_(o.ended_), fault_(o.fault_),
      buffer_(std::move(o.buffer_))
{
    o.pid_ = -1;
    o.in_ = o.out_ = -1;
}

HostProcess::~HostProcess()
{
    stop(0);
}

bool HostProcess::start(const std::vector<std::string>& args, int shareFd, int shareAs, std::string& error)
{
    // Close-on-exec everywhere: a child started meanwhile by another thread must not hold our ends,
    // or the host would never see its standard input close.
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    int share = shareFd;
    if (share >= 0 && share == shareAs) // dup2 onto itself would keep close-on-exec
        share = fcntl(shareFd, F_DUPFD_CLOEXEC, shareAs + 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    if (share >= 0)
        posix_spawn_file_actions_adddup2(&actions, share, shareAs);
    // Whatever else this process holds open without close-on-exec (a library's, another
    // thread's) is none of the host's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, share >= 0 ? shareAs + 1 : STDERR_FILENO + 1);
    // A session (and so a process group) of its own, led by the host: whatever it starts stays in
    // that group unless it leaves it, so a host that is killed takes its children with it, and no
    // process of this program is ever in the group that is killed.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (share != shareFd)
        close(share);
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    buffer_.clear();
    fault_ = Fault::None;
    if (rc != 0) {
        pid_ = -1;
        CloseFd(in_);
        CloseFd(out_);
        error = args[0] + ": " + std::strerror(rc);
        return false;
    }
    ended_ = false;
    return true;
}

bool HostProcess::fill(Clock::time_point end)
{
    for (;;) {
        if (out_ < 0) {
            fault_ = Fault::Ended;
            return false;
        }
        // Checked before every read: a child that never stops writing must not hold the reader.
        const int ms = MsLeft(end);
        if (ms <= 0) {
            fault_ = Fault::TimeUp;
            return false;
        }
        pollfd p{out_, POLLIN, 0};
        const int ready = poll(&p, 1, ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue; // the time is up: said above
        char chunk[16384];
        const ssize_t n = ready > 0 ? read(out_, chunk, sizeof chunk) : -1;
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            CloseFd(out_);
            fault_ = Fault::Ended;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

std::optional<std::string> HostProcess::readLine(int ms, std::size_t maxBytes)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    fault_ = Fault::None;
    for (;;) {
        const std::size_t eol = buffer_.find('\n');
        if (eol != std::string::npos && eol <= maxBytes) {
            std::string line = buffer_.substr(0, eol);
            buffer_.erase(0, eol + 1);
            return line;
        }
        if (buffer_.size() > maxBytes) {
            fault_ = Fault::TooLong;
            return std::nullopt;
        }
        if (!fill(end))
            return std::nullopt;
    }
}

std::optional<std::string> HostProcess::readAll(int ms, std::size_t maxBytes)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    fault_ = Fault::None;
    while (fill(end)) {
        if (buffer_.size() > maxBytes) {
            fault_ = Fault::TooLong;
            return std::nullopt;
        }
    }
    if (fault_ != Fault::Ended) // the time was up first
        return std::nullopt;
    fault_ = Fault::None;
    return std::exchange(buffer_, {});
}

bool HostProcess::ended()
{
    if (pid_ > 0 && !ended_) {
        // Left unreaped until stop(): while it is, its process id (and so its group's) cannot be
        // given to another process.
        siginfo_t info{};
        info.si_pid = 0;
        ended_ = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                 info.si_pid == pid_;
    }
    return pid_ <= 0 || ended_;
}

void HostProcess::stop(int ms)
{
    CloseFd(in_);
    if (pid_ > 0) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!ended() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // One held by a server that went away, or given no time because its owner gave up on it,
        // is ended with everything it started: nothing of their state is needed any more, and a
        // child of a hung host would otherwise hold the sound card (or its output pipe) on.
        if (ms <= 0 || !ended())
            killpg(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    ended_ = false;
    CloseFd(out_);
}

} // namespace audio

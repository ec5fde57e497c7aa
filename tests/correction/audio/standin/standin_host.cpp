// A stand-in for the audio host program that misbehaves as it is told, for tests of the program's
// side of the boundary.
//
// It is started through a link named after its behaviour; the link's folder holds what it replays
// ("cards", "steps") and gets a line per start ("calls"). Behaviours, by the link's name:
//   hang      lists nothing and ignores its standard input
//   fork-hang   starts a child that hangs, then hangs itself (its ids and group in "pids")
//   fork-leave  starts a child that hangs holding its output, then ends itself (the same "pids")
//   flood     lists cards without end
//   noend     lists without a line end, without end
//   trickle   lists channel after channel, a few bytes a millisecond, without end
//   run-hang, run-noend, run-fork-hang, run-fork-leave   the same at the start of a run
//   fds       names its open descriptors (as its card's name, or as a run's error)
//   nan, inf  records that from the middle of the run on
//   play0, hugeplay, record0   changes the run's head in the middle of the run and stops there
//   shrink    tries to cut the run's shared memory to nothing before it runs
//   replay    lists "cards" as it is (one card when there is none), and runs the steps of "steps"
//             (RunSteps.h)
//   anything else lists one card and records what it plays, at half the level
#include "correction/audio/AudioHostProtocol.h"
#include "tests/correction/audio/standin/RunSteps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace hp = audio::hostprotocol;

namespace {

std::string folder, mode;

void Say(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void HangForever()
{
    for (;;)
        pause();
}

// Starts a child that hangs (holding this host's output, as a child of a library may), writes
// "HOST CHILD GROUP" to "pids", then hangs as well or, for `leave`, ends.
[[noreturn]] void ForkThenHang(bool leave)
{
    const pid_t child = fork();
    if (child == 0)
        HangForever();
    {
        std::ofstream pids(folder + "/pids.part", std::ios::trunc);
        pids << getpid() << " " << child << " " << getpgrp() << "\n";
    }
    std::rename((folder + "/pids.part").c_str(), (folder + "/pids").c_str());
    if (leave)
        _exit(0);
    HangForever();
}

// Until the program closes our standard input.
void AwaitStop()
{
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
}

std::optional<std::string> Input(const char* name)
{
    std::ifstream in(folder + "/" + name, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string OpenDescriptors()
{
    std::vector<int> fds;
    DIR* d = opendir("/proc/self/fd");
    if (!d)
        return "none";
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const int fd = std::atoi(e->d_name);
        if (fd != dirfd(d))
            fds.push_back(fd);
    }
    closedir(d);
    std::sort(fds.begin(), fds.end());
    std::string out = "fds";
    for (int fd : fds)
        out += " " + std::to_string(fd);
    return out;
}

int List()
{
    if (mode == "hang")
        HangForever();
    if (mode == "fork-hang" || mode == "fork-leave")
        ForkThenHang(mode == "fork-leave");
    // Large writes keep the pipe full: the reader always finds more waiting.
    if (mode == "flood") {
        std::string lines;
        while (lines.size() < 65536)
            lines += "card\t1\tFlood\nin\tIn 1\nout\tOut 1\n";
        for (;;)
            Say(lines);
    }
    if (mode == "trickle") {
        Say("card\t1\tTrickle\n");
        for (;;) {
            Say("in\tIn\n");
            usleep(1000);
        }
    }
    if (mode == "noend") {
        Say("card\t1\t");
        const std::string xs(65536, 'x');
        for (;;)
            Say(xs);
    }
    if (const auto cards = mode == "replay" ? Input("cards") : std::nullopt) {
        Say(*cards);
        return 0;
    }
    const std::string name = mode == "fds" ? OpenDescriptors() : "Stand-in";
    Say("card\t1\t" + name + "\nin\tIn 1\nout\tOut 1\nend\n");
    return 0;
}

struct Shared
{
    hp::SharedRun* head = nullptr;
    std::uint64_t play = 0, record = 0; // as the program set them
    float* playSamples = nullptr;
    float* recording = nullptr;
};

// Records frames [from, to) as the given value, or as half of what is played.
void Write(Shared& s, std::uint64_t from, std::uint64_t to, const float* value = nullptr)
{
    to = std::min(to, s.record);
    for (std::uint64_t n = from; n < to; ++n)
        s.recording[n] = value ? *value : (n < s.play ? 0.5f * s.playSamples[n] : 0.0f);
}

// The same, and says so.
void Record(Shared& s, std::uint64_t from, std::uint64_t to, const float* value = nullptr)
{
    Write(s, from, to, value);
    s.head->frames.store(std::max(std::min(to, s.record), from), std::memory_order_release);
}

// Replays the steps of "steps" (RunSteps.h); the host ends after the last.
void RunSteps(Shared& s)
{
    std::istringstream lines(Input("steps").value_or(""));
    std::string line;
    std::uint64_t done = 0;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    while (std::getline(lines, line)) {
        const auto step = runsteps::Parse(line, s.play, s.record);
        if (!step)
            continue;
        const float* v = step->value == runsteps::Value::NaN   ? &nan
                         : step->value == runsteps::Value::Inf ? &inf
                                                               : nullptr;
        Write(s, done, std::max(done, step->frames), v);
        done = std::max(done, std::min(step->frames, s.record));
        s.head->playFrames.store(step->play);
        s.head->recordFrames.store(step->record);
        s.head->frames.store(step->frames, std::memory_order_release);
    }
}

int Run()
{
    if (mode == "run-hang")
        HangForever();
    if (mode == "run-fork-hang" || mode == "run-fork-leave")
        ForkThenHang(mode == "run-fork-leave");
    if (mode == "run-noend") {
        const std::string xs(65536, 'x');
        for (;;)
            Say(xs);
    }
    if (mode == "fds") {
        Say(std::string(hp::ErrorPrefix) + OpenDescriptors() + "\n");
        return 1;
    }
    if (mode == "shrink" && ftruncate(hp::RunFd, 0) == 0) {
        // The program left its memory open to this: what it reads there now is gone.
    }
    struct stat st
    {
    };
    if (fstat(hp::RunFd, &st) != 0 || static_cast<std::size_t>(st.st_size) < sizeof(hp::SharedRun)) {
        Say(std::string(hp::ErrorPrefix) + "no run handed over\n");
        return 1;
    }
    void* memory =
        mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, hp::RunFd, 0);
    if (memory == MAP_FAILED) {
        Say(std::string(hp::ErrorPrefix) + "no run handed over\n");
        return 1;
    }
    Shared s;
    s.head = static_cast<hp::SharedRun*>(memory);
    s.play = s.head->playFrames.load();
    s.record = s.head->recordFrames.load();
    s.playSamples = hp::SharedRun::Play(s.head);
    s.recording = hp::SharedRun::Recording(s.head, static_cast<std::size_t>(s.play));
    Say(std::string(hp::StartedLine) + "\n");
    if (mode == "replay") {
        RunSteps(s);
        return 0;
    }
    const std::uint64_t half = s.record / 2;
    Record(s, 0, half);
    if (mode == "play0" || mode == "hugeplay" || mode == "record0") {
        if (mode == "play0")
            s.head->playFrames.store(0);
        else if (mode == "hugeplay")
            s.head->playFrames.store(std::uint64_t{1} << 40);
        else
            s.head->recordFrames.store(0);
        AwaitStop();
        return 0;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Record(s, half, s.record, mode == "nan" ? &nan : mode == "inf" ? &inf : nullptr);
    AwaitStop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string self = argv[0];
    const std::size_t slash = self.rfind('/');
    folder = slash == std::string::npos ? "." : self.substr(0, slash);
    mode = self.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string command = argc > 1 ? argv[1] : "";
    {
        std::ofstream calls(folder + "/calls", std::ios::app);
        calls << command << "\n";
    }
    int status = 2;
    if (command == "list")
        status = List();
    else if (command == "run" && argc == 5)
        status = Run();
    std::fflush(stdout);
    _exit(status);
}

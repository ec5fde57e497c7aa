// One measurement through PortAudio on a real JACK server (dummy back end) with a known room between output
// and input.
#include "correction/audio/AsioHost.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/audio/PortAudioBackend.h"
#include "tests/correction/audio/MeasureOracle.h"
#include "tests/correction/audio/jack/JackRoomResponse.h"
#include "tests/support/WaitFor.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

extern char** environ;

namespace {

// A guard against a hang, not a speed check: a loaded machine (the whole suite in parallel) may take
// several times the sweep's own 6.5 s to play, record and deconvolve.
constexpr int MeasureGuardMs = 90000;

// A child process, stopped by its pid when it goes out of scope.
struct Child
{
    pid_t pid = -1;
    int out = -1; // its standard output, when captured

    ~Child() { Stop(); }

    // Stops it (SIGTERM, then SIGKILL when it does not end) and reaps it.
    void Stop()
    {
        if (out >= 0)
            close(out);
        out = -1;
        if (pid > 0) {
            // Its end is an event on a descriptor of the process; SIGKILL when it has not come
            // within the guard.
            const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
            kill(pid, SIGTERM);
            if (ended >= 0) {
                pollfd p{ended, POLLIN, 0};
                while (poll(&p, 1, 2000) < 0 && errno == EINTR) {
                }
                close(ended);
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        pid = -1;
    }
};

bool Spawn(Child& child, const std::vector<std::string>& args, bool captureOut)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (captureOut) {
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (captureOut) {
        close(pipeFds[1]);
        child.out = pipeFds[0];
    }
    if (rc != 0)
        child.pid = -1;
    return rc == 0;
}

// Waits for a line from the child's output.
bool ReadsLine(const Child& child, const std::string& line, int ms)
{
    std::string got;
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        pollfd p{child.out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            continue;
        char c;
        if (read(child.out, &c, 1) != 1)
            return false;
        if (c == '\n') {
            if (got == line)
                return true;
            got.clear();
        } else {
            got.push_back(c);
        }
    }
    return false;
}

std::optional<std::string> FindJackd()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/jackd";
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::nullopt;
}

class ScopedEnv
{
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { old_ ? void(setenv(name_, old_->c_str(), 1)) : void(unsetenv(name_)); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// A server killed by an earlier run of these tests stays in JACK's table of servers, which holds
// only a few, until a server of the same name takes its place over and stops cleanly: done here for
// every server of ours whose process is gone, so that runs never fill the table.
void ReclaimKilledServers(const std::string& jackd)
{
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    std::error_code ignored;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", options)) {
        const std::string file = entry.path().filename().string();
        const std::size_t at = file.find("_xra-");
        if (file.rfind("jack_sem.", 0) != 0 || at == std::string::npos)
            continue;
        const std::string rest = file.substr(at + 1);
        const std::size_t dash = rest.rfind('-', rest.find('_'));
        const std::size_t end = rest.find('_');
        if (dash == std::string::npos || end == std::string::npos || end <= dash + 1)
            continue;
        const pid_t pid = static_cast<pid_t>(std::atoi(rest.substr(dash + 1, end - dash - 1).c_str()));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            names.insert(rest.substr(0, end));
    }
    for (const std::string& name : names) {
        {
            ScopedEnv serverName("JACK_DEFAULT_SERVER", name);
            Child jack;
            if (!Spawn(jack, {jackd, "-n", name, "-r", "-S", "-d", "dummy", "-r", "48000", "-p", "256"},
                       false))
                continue;
            Child probe;
            if (Spawn(probe, {XRA_JACK_ROOM}, true))
                ReadsLine(probe, "ready", 8000);
        } // the server stops cleanly here, before its leftovers go
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", options)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("jack_sem.", 0) == 0 && file.find("_" + name + "_") != std::string::npos)
                std::filesystem::remove(entry.path(), ignored);
        }
    }
}

// One JACK server at a time on this machine, among all test processes: servers started side by side
// now and then refuse every new client of one of them (PortAudio's among them) for as long as it
// runs. Held from before a test's server starts until after it stops.
class JackServerTurn
{
  public:
    JackServerTurn() = default;
    JackServerTurn(const JackServerTurn&) = delete;
    JackServerTurn& operator=(const JackServerTurn&) = delete;
    ~JackServerTurn()
    {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    // Waits for the turn; false when another test's server holds it past the guard.
    bool Take()
    {
        const std::string path = (std::filesystem::temp_directory_path() / "xra-jack-server.lock").string();
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        return fd_ >= 0 && WaitFor([&] { return flock(fd_, LOCK_EX | LOCK_NB) == 0; });
    }

  private:
    int fd_ = -1;
};

// A JACK server of the test's own (dummy back end, stopped by its pid), the room client between its
// ports, and PortAudio's driver for that client.
class JackEndToEndTest : public ::testing::Test
{
  protected:
    // The server "<prefix>-<pid>" and the room client; driver_ is the client's driver in host_.
    void StartServerAndRoom(const std::string& prefix)
    {
        jackd_ = FindJackd();
        if (!jackd_)
            GTEST_SKIP() << "jackd (Debian package jackd2) is not installed; scripts/setup.sh installs it";
        ASSERT_TRUE(turn_.Take()) << "another test's JACK server did not stop";
        ReclaimKilledServers(*jackd_);
        server_ = prefix + "-" + std::to_string(getpid());
        serverName_.emplace("JACK_DEFAULT_SERVER", server_);
        noAutoStart_.emplace("JACK_NO_START_SERVER", "1");
        ASSERT_NO_FATAL_FAILURE(StartServer());

        std::vector<std::unique_ptr<audio::AudioBackend>> backends;
        backends.push_back(std::make_unique<audio::PortAudioBackend>());
        host_ = std::make_unique<audio::AsioHost>(std::move(backends));
        driver_ = RoomDriver();
        ASSERT_GE(driver_, 0) << "PortAudio does not list the room client";
    }
    // The server and the room client between its ports (again, after StopServer).
    void StartServer()
    {
        ASSERT_TRUE(Spawn(jack_, ServerArgs(), false));
        ASSERT_TRUE(Spawn(room_, {XRA_JACK_ROOM}, true));
        ASSERT_TRUE(ReadsLine(room_, "ready", 8000))
            << "the room client did not reach the JACK server " << server_;
    }
    // Stops the server as a user (SIGTERM) or a crash (SIGKILL) would, then its orphaned room client.
    void StopServer(int signal)
    {
        kill(jack_.pid, signal);
        int status = 0;
        waitpid(jack_.pid, &status, 0);
        jack_.pid = -1;
        room_.Stop();
    }
    // The room client's driver in a fresh card list; -1 when it is not listed.
    int RoomDriver()
    {
        const auto names = host_->DriverNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].rfind("jack_room", 0) == 0)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> ServerArgs() const
    {
        return {*jackd_, "-n", server_, "-r", "-S", "-d", "dummy", "-r", "48000", "-p", "256"};
    }

    JackServerTurn turn_; // first, so that it is given up last
    std::optional<std::string> jackd_;
    std::string server_;
    std::optional<ScopedEnv> serverName_, noAutoStart_;
    Child jack_, room_;
    std::unique_ptr<audio::AsioHost> host_;
    int driver_ = -1;
};

TEST_F(JackEndToEndTest, MeasuresTheKnownRoomThroughPortAudioOnAJackServer)
{
    ASSERT_NO_FATAL_FAILURE(StartServerAndRoom("xra-measure"));
    if (IsSkipped())
        return;
    audio::AsioHost& host = *host_;
    const int driver = driver_;
    EXPECT_TRUE(host.OpenDriver(driver));

    audio::MeasureEngine engine(host);
    int rate = 0;
    ASSERT_EQ(engine.StartMeasurement(driver, 0, 0, rate, 1000), "");
    ASSERT_TRUE(WaitFor([&] { return engine.MeasureState() == 3; }, MeasureGuardMs)) << engine.Failure();

    const auto known = JackRoomResponse();
    const auto ir = engine.ImpulseResponse();
    const auto reference = oracle::BandLimited(known, engine.SequenceLength());
    // The round trip through the server, found in the recording: whole JACK periods.
    const std::size_t roundTrip = engine.LatencySamples() - oracle::PeakIndex(reference);
    EXPECT_EQ(roundTrip % 256, 0u) << roundTrip;
    EXPECT_LE(roundTrip, 4u * 256) << roundTrip;
    const auto aligned = oracle::Aligned(reference, engine.IrStartIndex(), roundTrip, ir.size());
    EXPECT_LT(oracle::ErrorDb(ir, aligned), -90.0);

    const std::size_t zero =
        (roundTrip + engine.SequenceLength() - engine.IrStartIndex()) % engine.SequenceLength();
    const auto e = oracle::CompareSpectra(ir, zero, known, std::size_t{1} << 17);
    EXPECT_LT(e.magnitudeRmsDb, 0.25);
    EXPECT_LT(e.phaseRmsDeg, 1.0);
}

// The server killed mid-run, as when an audio server crashes: the run fails with the reason instead
// of waiting for the time-out, and stopping it returns however the driver's close behaves.
TEST_F(JackEndToEndTest, AServerKilledMidRunFailsTheRunAndStoppingItReturns)
{
    ASSERT_NO_FATAL_FAILURE(StartServerAndRoom("xra-lost"));
    if (IsSkipped())
        return;
    audio::AsioHost& host = *host_;
    const int driver = driver_;

    audio::MeasureEngine engine(host);
    int rate = 0;
    ASSERT_EQ(engine.StartMeasurement(driver, 0, 0, rate, 1000), "");
    // About 1.5 s into the sweep (guards against a hang, not speed checks).
    ASSERT_TRUE(WaitFor([&] { return engine.Progress() >= 23; }));
    kill(jack_.pid, SIGKILL);
    int status = 0;
    waitpid(jack_.pid, &status, 0);
    jack_.pid = -1;

    ASSERT_TRUE(WaitFor([&] { return engine.MeasureState() != audio::MeasureEngine::Sweeping; }));
    ASSERT_EQ(engine.MeasureState(), audio::MeasureEngine::Failed);
    EXPECT_NE(engine.Failure().find("stopped delivering sound"), std::string::npos) << engine.Failure();
    engine.Abort();
    EXPECT_EQ(engine.MeasureState(), 0);
    EXPECT_EQ(engine.Abandoned(), 0); // the stream's process was stopped, however its server went

    // The server comes back: the card is listed again and measures as before.
    room_.Stop();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const int again = RoomDriver();
    ASSERT_GE(again, 0) << "the card is not listed again";
    ASSERT_EQ(engine.StartMeasurement(again, 0, 0, rate, 1000), "");
    ASSERT_TRUE(WaitFor([&] { return engine.MeasureState() == 3; }, MeasureGuardMs)) << engine.Failure();
    const auto reference = oracle::BandLimited(JackRoomResponse(), engine.SequenceLength());
    EXPECT_EQ((engine.LatencySamples() - oracle::PeakIndex(reference)) % 256, 0u);
}

// The server stopped by its user or killed while the program lists its cards: the list is read again
// without harm to the program, the card is gone from it (a start on the old list says so), and it is
// back once its server is.
TEST_F(JackEndToEndTest, TheCardListAfterItsServerStopsOrDiesShowsTheCardGoneThenBack)
{
    ASSERT_NO_FATAL_FAILURE(StartServerAndRoom("xra-list"));
    if (IsSkipped())
        return;
    audio::MeasureEngine engine(*host_);
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "stopped" : "killed");
        const int driver = RoomDriver();
        ASSERT_GE(driver, 0);
        StopServer(signal);
        int rate = 0;
        const std::string refused = engine.StartMeasurement(driver, 0, 0, rate, 1000);
        EXPECT_NE(refused.find("jack_room"), std::string::npos) << refused;
        EXPECT_NE(refused.find("is no longer there"), std::string::npos) << refused;
        EXPECT_EQ(RoomDriver(), -1);
        ASSERT_NO_FATAL_FAILURE(StartServer());
        EXPECT_GE(RoomDriver(), 0);
    }
}

} // namespace

// The program's side of the audio host boundary, against a stand-in host that misbehaves: whatever
// it writes, lists, records or does to the run's shared memory, the program stays up, every wait
// ends at its bound, and the reason reaches the caller.
#include "correction/audio/AsioHost.h"
#include "correction/audio/AudioHostProtocol.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/audio/PortAudioBackend.h"
#include "correction/audio/SimAudioDevice.h"
#include "tests/correction/audio/StandInHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace audio;
namespace fs = std::filesystem;

namespace {

// Bounds short enough for a test, long enough for a loaded machine to start a process.
HostLimits TestLimits()
{
    HostLimits l;
    l.listWithinMs = 1500;
    l.startWithinMs = 1500;
    return l;
}

// SIM, then the cards of the audio host looked for at `places`.
std::unique_ptr<AsioHost> HostAt(std::vector<std::string> places, HostLimits limits = TestLimits())
{
    std::vector<std::unique_ptr<AudioBackend>> b;
    b.push_back(std::make_unique<SimAudioDevice>());
    b.push_back(std::make_unique<PortAudioBackend>(std::move(places), limits));
    return std::make_unique<AsioHost>(std::move(b));
}

// SIM, then the cards of the audio host at `program`.
std::unique_ptr<AsioHost> HostWith(const std::string& program, HostLimits limits = TestLimits())
{
    return HostAt({program}, limits);
}

// True once the process `pid` has ended (or is gone), waited on through a process descriptor for
// at most the guard. One still running then is killed, so that a failing test leaves nothing behind.
bool Ends(pid_t pid)
{
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return errno == ESRCH;
    pollfd p{fd, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&p, 1, WaitGuardMs)) < 0 && errno == EINTR) {
    }
    if (ready == 0)
        syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
    close(fd);
    return ready > 0;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> Corpus(const char* kind)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(XRA_FIXTURES) / "audio-host" / kind))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Runs a measurement on the stand-in's card (driver 1) to its end; the engine's state.
int MeasureOn(MeasureEngine& engine)
{
    int rate = 0;
    const std::string refused = engine.StartMeasurement(1, 0, 0, rate, 1000);
    EXPECT_EQ(refused, "");
    if (!refused.empty())
        return -1;
    EXPECT_TRUE(WaitFor([&] {
        const int s = engine.MeasureState();
        return s == MeasureEngine::Done || s == MeasureEngine::Failed;
    }));
    return engine.MeasureState();
}

TEST(AudioHostBoundaryTest, ACardListThatDoesNotComeSaysWhyAndTheOtherCardsStay)
{
    const TempFolder folder("xra-nohost");
    const fs::path missing = folder.path() / "xra-audio-host";
    const fs::path notExecutable = folder.path() / "not-executable";
    std::ofstream(notExecutable) << "#!/bin/sh\necho end\n";
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    const StandInHost hang("hang"), trickle("trickle"), flood("flood"), noEnd("noend"), cut("replay"),
        fineHost("fine");
    cut.setCards("card\t1\tCut short\nin\tIn 1\n");
    struct Case
    {
        const char* what;
        std::string program;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases{
        {"missing", missing.string(), {"audio host program is missing", missing.string()}},
        {"not executable", notExecutable.string(), {notExecutable.string(), "not executable"}},
        {"hangs", hang.path(), {"did not list the sound cards within 1.5 s"}},
        {"writes on and on, slowly", trickle.path(), {"did not list the sound cards within 1.5 s"}},
        {"floods", flood.path(), {"card list longer than 2048 KiB"}},
        {"writes without a line end", noEnd.path(), {"card list longer than 2048 KiB"}},
        {"ends without its end line", cut.path(), {"card list is incomplete or garbled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto host = HostWith(c.program);
        EXPECT_EQ(host->DriverNames(), std::vector<std::string>{"SIM"});
        const std::string why = host->ListingFailure();
        for (const std::string& part : c.said)
            EXPECT_TRUE(Contains(why, part)) << why;
        // The next listing of a host that answers is whole again.
        const auto fine = HostWith(fineHost.path());
        EXPECT_EQ(fine->DriverNames(), (std::vector<std::string>{"SIM", "Stand-in"}));
        EXPECT_EQ(fine->ListingFailure(), "");
    }
}

// The program is often run from its build folder, where the build also puts the host: that place
// (however it is spelt) is named once, and the places keep their order.
TEST(AudioHostBoundaryTest, AMissingHostNamesEachPlaceItWasLookedForOnce)
{
    const TempFolder folder("xra-nohost");
    const fs::path beside = folder.path() / "xra-audio-host";
    fs::create_directory(folder.path() / "bin");
    fs::create_directory_symlink(folder.path(), folder.path() / "link");
    const std::string built = (folder.path() / "bin" / "xra-audio-host").string();
    const std::string said = "The audio host program is missing: it was looked for at " + beside.string();
    struct Case
    {
        const char* what;
        std::vector<std::string> places;
        std::string said;
    };
    const std::vector<Case> cases{
        {"the same twice", {beside.string(), beside.string()}, said},
        {"through a link", {beside.string(), (folder.path() / "link" / "xra-audio-host").string()}, said},
        {"through ..", {beside.string(), (folder.path() / "bin" / ".." / "xra-audio-host").string()}, said},
        {"two places, one again", {beside.string(), built, beside.string()}, said + " and at " + built},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto host = HostAt(c.places);
        EXPECT_EQ(host->DriverNames(), std::vector<std::string>{"SIM"});
        EXPECT_EQ(host->ListingFailure(), c.said);
    }
}

// A host that hangs is killed with what it started: a child of it (a library's, holding the card or
// the host's output) does not outlive it, whether the host hangs too or has already ended. The
// host leads a group of its own, so the kill reaches nothing else of the program's.
TEST(AudioHostBoundaryTest, AKilledHostTakesTheProcessesItStartedWithIt)
{
    struct Case
    {
        const char* mode;
        bool run; // hangs at a run's start, else at the listing
    };
    for (const Case& c : {Case{"fork-hang", false}, Case{"fork-leave", false}, Case{"run-fork-hang", true},
                          Case{"run-fork-leave", true}}) {
        SCOPED_TRACE(c.mode);
        const StandInHost standIn(c.mode);
        const auto host = HostWith(standIn.path());
        if (c.run) {
            ASSERT_EQ(host->DriverNames().size(), 2u);
            MeasureEngine engine(*host);
            int rate = 0;
            const std::string refused = engine.StartMeasurement(1, 0, 0, rate, 1000);
            EXPECT_TRUE(Contains(refused, "did not answer")) << refused;
        } else {
            EXPECT_EQ(host->DriverNames(), std::vector<std::string>{"SIM"});
            EXPECT_TRUE(Contains(host->ListingFailure(), "did not list the sound cards"))
                << host->ListingFailure();
        }
        std::istringstream pids(standIn.read("pids"));
        pid_t hostPid = 0, child = 0, group = 0;
        ASSERT_TRUE(pids >> hostPid >> child >> group) << "the host started its child";
        EXPECT_EQ(group, hostPid) << "the host leads a process group of its own";
        EXPECT_NE(group, getpgrp());
        EXPECT_TRUE(Ends(child)) << "the host's child outlived it";
        EXPECT_TRUE(Ends(hostPid));
    }
}

TEST(AudioHostBoundaryTest, ARunWhoseStartIsNotAnsweredIsRefusedWithItsReason)
{
    struct Case
    {
        const char* mode;
        std::string said;
    };
    for (const Case& c : {Case{"run-hang", "did not answer"}, Case{"run-noend", "longer than 4096 bytes"}}) {
        SCOPED_TRACE(c.mode);
        const StandInHost standIn(c.mode);
        const auto host = HostWith(standIn.path());
        ASSERT_EQ(host->DriverNames(), (std::vector<std::string>{"SIM", "Stand-in"}));
        MeasureEngine engine(*host);
        int rate = 0;
        const std::string refused = engine.StartMeasurement(1, 0, 0, rate, 1000);
        EXPECT_TRUE(Contains(refused, c.said)) << refused;
        EXPECT_EQ(engine.MeasureState(), MeasureEngine::Idle);
    }
}

// The host may write anything into the head of the run's shared memory: the program reads its
// samples where it placed them, and a head that no longer says what the program wrote fails the
// run. Memory the host tries to cut short stays whole.
TEST(AudioHostBoundaryTest, AHeadChangedMidRunFailsTheRunWithItsReason)
{
    struct Case
    {
        const char* mode;
        int state;
        std::string said;
    };
    const std::vector<Case> cases{
        {"play0", MeasureEngine::Failed, "changed the run's shared memory (0 play and"},
        {"hugeplay", MeasureEngine::Failed, "changed the run's shared memory (1099511627776 play and"},
        {"record0", MeasureEngine::Failed, "changed the run's shared memory"},
        {"shrink", MeasureEngine::Done, ""},
        {"fine", MeasureEngine::Done, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const StandInHost standIn(c.mode);
        const auto host = HostWith(standIn.path());
        ASSERT_EQ(host->DriverNames().size(), 2u);
        MeasureEngine engine(*host);
        EXPECT_EQ(MeasureOn(engine), c.state);
        EXPECT_TRUE(Contains(engine.Failure(), c.said)) << engine.Failure();
        if (c.state == MeasureEngine::Done) {
            EXPECT_EQ(engine.Failure(), "");
            const auto ir = engine.ImpulseResponse();
            EXPECT_FALSE(ir.empty());
            EXPECT_TRUE(std::all_of(ir.begin(), ir.end(), [](double v) { return std::isfinite(v); }));
        }
    }
}

TEST(AudioHostBoundaryTest, ARecordingOfNonNumbersFailsTheRunWithThatReason)
{
    for (const char* mode : {"nan", "inf"}) {
        SCOPED_TRACE(mode);
        const StandInHost standIn(mode);
        const auto host = HostWith(standIn.path());
        ASSERT_EQ(host->DriverNames().size(), 2u);
        MeasureEngine engine(*host);
        EXPECT_EQ(MeasureOn(engine), MeasureEngine::Failed);
        EXPECT_TRUE(Contains(engine.Failure(), "samples that are not numbers (NaN or infinity)"))
            << engine.Failure();
        EXPECT_TRUE(engine.ImpulseResponse().empty());
        // What was recorded before is still a level; the non-numbers are none.
        EXPECT_TRUE(std::isfinite(engine.RecordingPeak()));
        EXPECT_GT(engine.RecordingPeak(), 0.0f);

        // The microphone test ends with the same reason.
        int rate = 0;
        ASSERT_EQ(engine.StartMicTest(1, 0, 0, rate), "");
        ASSERT_TRUE(WaitFor([&] { return engine.MicTestBusy() == 0; }));
        EXPECT_TRUE(Contains(engine.Failure(), "not numbers")) << engine.Failure();
    }
}

// Descriptors the program holds without close-on-exec (as a library or another thread may) do not
// reach the host: it holds its standard streams and, for a run, the run's memory.
TEST(AudioHostBoundaryTest, TheHostHoldsOnlyTheDescriptorsItNeeds)
{
    const int leakyFile = ::open("/dev/null", O_RDONLY);
    int leakyPipe[2];
    ASSERT_GE(leakyFile, 0);
    ASSERT_EQ(::pipe(leakyPipe), 0);
    const StandInHost standIn("fds");
    const auto host = HostWith(standIn.path());
    EXPECT_EQ(host->DriverNames(), (std::vector<std::string>{"SIM", "fds 0 1 2"}));
    MeasureEngine engine(*host);
    int rate = 0;
    EXPECT_EQ(engine.StartMeasurement(1, 0, 0, rate, 1000), "fds 0 1 2 3");
    ::close(leakyFile);
    ::close(leakyPipe[0]);
    ::close(leakyPipe[1]);
}

// Card lists and run heads that once went wrong, replayed through the back end by a host that
// writes them as they are. A list is taken when it reads whole and refused with a reason when not;
// a run ends as the first line of its file says.
TEST(AudioHostBoundaryTest, TheKeptCardListsAndRunHeadsReplayThroughTheBackEnd)
{
    const StandInHost standIn("replay"), runner("replay");
    for (const fs::path& file : Corpus("cards")) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = ReadFile(file);
        standIn.setCards(text);
        const auto host = HostWith(standIn.path());
        const std::vector<std::string> names = host->DriverNames();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), "SIM");
        const auto cards = hostprotocol::ParseCards(text);
        if (cards) {
            EXPECT_EQ(host->ListingFailure(), "");
            ASSERT_EQ(names.size(), cards->size() + 1);
            for (std::size_t i = 0; i < cards->size(); ++i) {
                EXPECT_EQ(names[i + 1], (*cards)[i].device.name);
                EXPECT_EQ(host->InputNames(static_cast<int>(i + 1)), (*cards)[i].device.inputs);
                EXPECT_EQ(host->OutputNames(static_cast<int>(i + 1)), (*cards)[i].device.outputs);
            }
        } else {
            EXPECT_EQ(names.size(), 1u);
            EXPECT_NE(host->ListingFailure(), "");
        }
    }

    // "# ends: done", "# ends: lost", "# ends: head" or "# ends: nonnumbers".
    const std::vector<std::pair<std::string, std::string>> endings{
        {"lost", "stopped delivering sound"},
        {"head", "changed the run's shared memory"},
        {"nonnumbers", "not numbers (NaN or infinity)"},
    };
    for (const fs::path& file : Corpus("runs")) {
        SCOPED_TRACE(file.filename().string());
        const std::string steps = ReadFile(file);
        const std::string ending = steps.substr(0, steps.find('\n'));
        ASSERT_EQ(ending.rfind("# ends: ", 0), 0u) << "the file says how the run ends";
        const std::string expected = ending.substr(8);
        runner.setSteps(steps);
        const auto host = HostWith(runner.path());
        ASSERT_EQ(host->DriverNames().size(), 2u);
        MeasureEngine engine(*host);
        const int state = MeasureOn(engine);
        if (expected == "done") {
            EXPECT_EQ(state, MeasureEngine::Done) << engine.Failure();
            continue;
        }
        EXPECT_EQ(state, MeasureEngine::Failed);
        const auto said =
            std::find_if(endings.begin(), endings.end(), [&](const auto& e) { return e.first == expected; });
        ASSERT_NE(said, endings.end()) << expected;
        EXPECT_TRUE(Contains(engine.Failure(), said->second)) << engine.Failure();
    }
}

} // namespace

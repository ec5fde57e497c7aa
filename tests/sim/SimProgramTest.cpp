// The xra-sim program: help text, amplifiers on their addresses, clean stop on SIGTERM.
#include "SimTestFrames.h"

#include "sim/lib/SimMemoryMap.h"
#include "tests/support/SimFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace SimTest;
namespace fs = std::filesystem;

namespace {

// The program is built beside the tests' folder; a build without it skips these tests.
QString ProgramPath()
{
    const QString path = QCoreApplication::applicationDirPath() + "/../xra-sim";
    return QFileInfo::exists(path) ? path : QString();
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An xra-sim process with one amplifier and its memory in `folder`, on a TCP port of its own.
class MemorySim
{
  public:
    MemorySim(const QString& program, const fs::path& folder, int port)
    {
        process_.start(program, {"--amps", "1", "--port", QString::number(port), "--no-announce", "--memory",
                                 QString::fromStdString(folder.string())});
    }
    ~MemorySim()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(WaitGuardMs);
        }
    }

    // True once it serves its amplifier; false when it ended first or the guard passed.
    bool runs()
    {
        while (!out_.contains("amp 1:") && process_.waitForReadyRead(WaitGuardMs))
            out_ += QString::fromUtf8(process_.readAllStandardOutput());
        return out_.contains("amp 1:");
    }
    // Its exit code once it has ended (after `signal`, when given): -1 when it did not end, -2
    // when a signal ended it.
    int end(int signal = 0)
    {
        if (process_.state() != QProcess::NotRunning) {
            if (signal != 0 && process_.processId() > 0)
                ::kill(static_cast<pid_t>(process_.processId()), signal);
            if (!process_.waitForFinished(WaitGuardMs))
                return -1;
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }
    std::string errors()
    {
        return (err_ += QString::fromUtf8(process_.readAllStandardError())).toStdString();
    }
    qint64 pid() const { return process_.processId(); }

  private:
    QProcess process_;
    QString out_, err_;
};

// Two TCP ports free at the moment of the call, for two simulators side by side.
std::pair<int, int> TwoFreePorts()
{
    SimRunner a(1), b(1);
    return {a.port(), b.port()};
}

TEST(SimProgram, HelpExplainsTheOptions)
{
    const QString program = ProgramPath();
    if (program.isEmpty())
        GTEST_SKIP() << "xra-sim not built";
    QProcess process;
    process.start(program, {"--help"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* option : {"--amps", "--port", "--serial", "--fault", "SIGTERM"})
        EXPECT_TRUE(text.contains(option)) << option;

    process.start(program, {"--amps", "zero"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
}

TEST(SimProgram, RunsAmplifiersUntilTerminated)
{
    const QString program = ProgramPath();
    if (program.isEmpty())
        GTEST_SKIP() << "xra-sim not built";
    // A free port: a simulator of our own finds one, then gives it up for the program.
    int port = 0;
    {
        SimRunner probe(2);
        ASSERT_TRUE(probe.ok());
        port = probe.port();
    }
    QProcess process;
    process.start(program, {"--amps", "2", "--port", QString::number(port), "--discovery-port",
                            QString::number(SimRunner::FreeUdpPort())});
    QString output;
    while (!output.contains("amp 2:") && process.waitForReadyRead(10000))
        output += QString::fromUtf8(process.readAllStandardOutput());
    ASSERT_TRUE(output.contains("127.0.0.11:" + QString::number(port))) << output.toStdString();

    TcpLink link;
    ASSERT_EQ(link.Connect(1, "127.0.0.11", port, 2000), TcpLink::Ok);
    const auto reply = Exchange(link, 1, Frame(0, {}, 0), 30);
    ASSERT_EQ(reply.size(), 30u);
    EXPECT_EQ(reply[12], 12);
    EXPECT_EQ(std::string(reply.begin() + 13, reply.begin() + 22), "SIM-AMP-2");

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace

namespace {

// A memory file the simulator refuses is renamed out of the way of the stop's write and said; a
// second one is kept beside the first, which stays as it was.
TEST(SimProgram, ARefusedMemoryFileIsKeptAsideAndSaid)
{
    const QString program = ProgramPath();
    if (program.isEmpty())
        GTEST_SKIP() << "xra-sim not built";
    const TempFolder folder("xra-sim-memory");
    const fs::path file = folder.path() / "amp-1.bin";
    const int port = TwoFreePorts().first;
    for (const std::string content : {"the first refused file", "the second"}) {
        SCOPED_TRACE(content);
        std::ofstream(file, std::ios::binary) << content;
        const int n = content == "the second" ? 2 : 1;
        const fs::path aside = folder.path() / ("amp-1.bin.refused-" + std::to_string(n));
        MemorySim sim(program, folder.path(), port);
        ASSERT_TRUE(sim.runs()) << sim.errors();
        const std::string said = sim.errors();
        EXPECT_NE(
            said.find("amplifier 1 starts in its factory state, and the file is kept as " + aside.string()),
            std::string::npos)
            << said;
        EXPECT_EQ(ReadFile(aside), content);
        EXPECT_EQ(sim.end(SIGTERM), 0) << sim.errors();
        EXPECT_EQ(fs::file_size(file), Sim::MemorySize);
        EXPECT_EQ(ReadFile(aside), content);
    }
    EXPECT_EQ(ReadFile(folder.path() / "amp-1.bin.refused-1"), "the first refused file");
}

// A FIFO at the memory file's name is refused for what it is, without the simulator waiting on it.
TEST(SimProgram, AFifoAtTheMemoryFilesNameIsRefusedAsNotARegularFile)
{
    const QString program = ProgramPath();
    if (program.isEmpty())
        GTEST_SKIP() << "xra-sim not built";
    const TempFolder folder("xra-sim-memory");
    const fs::path file = folder.path() / "amp-1.bin";
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    MemorySim sim(program, folder.path(), TwoFreePorts().first);
    ASSERT_TRUE(sim.runs()) << sim.errors();
    const std::string said = sim.errors();
    EXPECT_NE(said.find(file.string() + " is not a regular file (it is a FIFO)"), std::string::npos) << said;
    EXPECT_EQ(said.find("not supported"), std::string::npos) << said;
    EXPECT_EQ(sim.end(SIGTERM), 0) << sim.errors();
    EXPECT_TRUE(fs::is_fifo(folder.path() / "amp-1.bin.refused-1"));
    EXPECT_EQ(fs::file_size(file), Sim::MemorySize);
}

// While one simulator keeps its amplifiers' memory in a folder, a second one on that folder is
// refused with the reason; once the first has stopped (cleanly, or killed and leaving its lock
// file behind), the folder is free.
TEST(SimProgram, ASecondSimulatorOnTheSameMemoryFolderIsRefusedWhileTheFirstRuns)
{
    const QString program = ProgramPath();
    if (program.isEmpty())
        GTEST_SKIP() << "xra-sim not built";
    const TempFolder folder("xra-sim-memory");
    const auto [firstPort, secondPort] = TwoFreePorts();
    {
        MemorySim first(program, folder.path(), firstPort);
        ASSERT_TRUE(first.runs()) << first.errors();
        MemorySim second(program, folder.path(), secondPort);
        EXPECT_FALSE(second.runs());
        EXPECT_EQ(second.end(), 1);
        const std::string said = second.errors();
        EXPECT_NE(said.find(folder.path().string() + " is in use by another simulator (process " +
                            std::to_string(first.pid()) + ")"),
                  std::string::npos)
            << said;
        EXPECT_EQ(first.end(SIGTERM), 0) << first.errors();
    }
    {
        MemorySim second(program, folder.path(), secondPort);
        ASSERT_TRUE(second.runs()) << second.errors();
        EXPECT_EQ(second.end(SIGKILL), -2);
        EXPECT_TRUE(fs::exists(folder.path() / "xra-sim.lock"));
    }
    MemorySim third(program, folder.path(), firstPort);
    ASSERT_TRUE(third.runs()) << third.errors();
    EXPECT_EQ(third.end(SIGTERM), 0) << third.errors();
}

} // namespace

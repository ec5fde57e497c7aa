// The xra-sim program: help text, amplifiers on their addresses, clean stop on SIGTERM.
#include "SimTestFrames.h"

#include "tests/support/SimFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace SimTest;

namespace {

// The program is built beside the tests' folder; a build without it skips these tests.
QString ProgramPath()
{
    const QString path = QCoreApplication::applicationDirPath() + "/../xra-sim";
    return QFileInfo::exists(path) ? path : QString();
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

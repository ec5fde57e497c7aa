// An amplifier's memory kept in a file between runs of the simulator.
#include "sim/lib/SimMemoryFile.h"
#include "sim/lib/SimAmp.h"
#include "sim/lib/SimMemoryMap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string Ip = "127.0.0.10";

std::vector<uint8_t> WholeMemory(const Sim::SimAmp& amp)
{
    return amp.ReadMemory(0, Sim::MemorySize);
}

TEST(SimMemoryFile, SavedMemoryComesBackWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = Sim::MemoryFilePath(dir.path().toStdString(), 0);
    EXPECT_EQ(std::filesystem::path(path).filename(), "amp-1.bin");

    // What a user stores: a name in the settings, FIR taps in a channel, a stored program; the
    // last byte proves the file reaches the end of the memory.
    Sim::SimAmp used(0, Sim::AmpConfig{}, Ip);
    used.SetName("STAGE LEFT");
    used.WriteMemory(Sim::FirChannelAddress(5), std::vector<uint8_t>{0x12, 0x34, 0x56});
    used.WriteMemory(Sim::ProgramBase(49) + Sim::ImageAddress + 7, std::vector<uint8_t>{0xAB});
    used.WriteMemoryByte(Sim::MemorySize - 1, 0x5C);
    std::string error;
    ASSERT_TRUE(Sim::SaveMemoryFile(used, path, &error)) << error;
    // Saved a second time over the first, as every stop after the first does.
    ASSERT_TRUE(Sim::SaveMemoryFile(used, path, &error)) << error;
    EXPECT_EQ(std::filesystem::file_size(path), Sim::MemorySize);
    // Nothing but the amplifier's file is left in the folder: no temporary of either write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator{}),
              1);

    Sim::SimAmp restarted(0, Sim::AmpConfig{}, Ip);
    ASSERT_NE(WholeMemory(restarted), WholeMemory(used));
    ASSERT_EQ(Sim::LoadMemoryFile(restarted, path, &error), Sim::MemoryLoad::Loaded) << error;
    EXPECT_EQ(WholeMemory(restarted), WholeMemory(used));
    EXPECT_EQ(restarted.Name(), "STAGE LEFT");
    EXPECT_EQ(restarted.UniqueId(), used.UniqueId());
}

TEST(SimMemoryFile, FileOfTheWrongSizeIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = Sim::MemoryFilePath(dir.path().toStdString(), 1);
    std::ofstream(path, std::ios::binary) << std::string(Sim::MemorySize - 1, '\x7F');

    Sim::SimAmp amp(1, Sim::AmpConfig{}, "127.0.0.11");
    const std::vector<uint8_t> factory = WholeMemory(amp);
    std::string error;
    EXPECT_EQ(Sim::LoadMemoryFile(amp, path, &error), Sim::MemoryLoad::Refused);
    EXPECT_NE(error.find(std::to_string(Sim::MemorySize - 1) + " bytes"), std::string::npos) << error;
    EXPECT_EQ(WholeMemory(amp), factory);
}

// Nothing but a regular file is read; the rest is refused for what it is, and the memory stays as
// it was. (A FIFO, which must not be waited on, is tried on the program.)
TEST(SimMemoryFile, OnlyARegularFileIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = Sim::MemoryFilePath(dir.path().toStdString(), 0);
    struct Case
    {
        const char* what;
        void (*make)(const std::string& path);
        std::string said;
    };
    const std::vector<Case> cases{
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "(it is a folder)"},
        {"a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); },
         "(it is a character device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(path);
        Sim::SimAmp amp(0, Sim::AmpConfig{}, Ip);
        const std::vector<uint8_t> factory = WholeMemory(amp);
        std::string error;
        EXPECT_EQ(Sim::LoadMemoryFile(amp, path, &error), Sim::MemoryLoad::Refused);
        EXPECT_EQ(error, path + " is not a regular file " + c.said);
        EXPECT_EQ(WholeMemory(amp), factory);
        std::filesystem::remove(path);
    }
}

// A refused file is renamed out of the way, each time under a name of its own: an earlier copy
// stays as it was.
TEST(SimMemoryFile, ARefusedFileIsKeptAsideUnderANameOfItsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = Sim::MemoryFilePath(dir.path().toStdString(), 2);
    std::ofstream(path + ".refused-2", std::ios::binary) << "kept by hand";
    std::vector<std::string> asides;
    for (const char* content : {"first", "second"}) {
        std::ofstream(path, std::ios::binary) << content;
        std::string error;
        asides.push_back(Sim::KeepAside(path, &error));
        EXPECT_EQ(error, "");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(asides, (std::vector<std::string>{path + ".refused-1", path + ".refused-3"}));
    for (const auto& [file, content] :
         std::vector<std::pair<std::string, std::string>>{{path + ".refused-1", "first"},
                                                          {path + ".refused-2", "kept by hand"},
                                                          {path + ".refused-3", "second"}}) {
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), content)
            << file;
    }
}

TEST(SimMemoryFile, NoFileLeavesTheFactoryMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Sim::SimAmp amp(0, Sim::AmpConfig{}, Ip);
    const std::vector<uint8_t> factory = WholeMemory(amp);
    EXPECT_EQ(Sim::LoadMemoryFile(amp, Sim::MemoryFilePath(dir.path().toStdString(), 0)),
              Sim::MemoryLoad::Missing);
    EXPECT_EQ(WholeMemory(amp), factory);
}

} // namespace

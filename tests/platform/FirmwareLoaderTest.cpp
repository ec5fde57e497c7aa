// The firmware loader against the simulator's boot loader, over TCP and a pseudo-terminal.
#include "platform/FirmwareLoader.h"
#include "core/FirmwareImage.h"
#include "tests/support/SimFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <stdlib.h>

namespace {

// One FwLoadProgress signal as SetUp's connection records it. Tests check the code of every event
// and the percent of the last one.
struct Event
{
    int code;
    QString status;
    int percent;
};

// Each test gets a fresh temporary directory, loader and event list. SetUp must succeed before any
// file is written, because WriteFile places files in dir_.
class FirmwareLoaderTest : public SimFixture
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The lambda captures this, so events_ fills only for this fixture's loader. The failure
        // test clears the list before each case, so events_.back() always belongs to the current
        // load.
        QObject::connect(&loader_, &FirmwareLoader::FwLoadProgress,
                         [this](int code, const QString& status, int percent) {
                             events_.push_back({code, status, percent});
                         });
    }

    // The counter gives every call a new name (fw1.bxl, fw2.bxl, ...), so files written within one
    // test never overwrite each other. The stream is flushed and closed when out leaves scope,
    // before the caller hands the path to the loader.
    QString WriteFile(const std::vector<std::uint8_t>& bytes)
    {
        const QString path = dir_.filePath(QString("fw%1.bxl").arg(++files_));
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Builds version 9.4 with a 5000-byte payload, where byte i is (i*13+1) mod 256. For example,
    // byte 0 is 1, byte 1 is 14 and byte 20 is 261 mod 256 = 5. Model 12 is the default; the
    // failure cases pass 5 to build an image for another model.
    static FirmwareImage::Image Image(std::uint8_t model = 12)
    {
        FirmwareImage::Image image;
        image.targetModel = model;
        image.versionMajor = 9;
        image.versionMinor = 4;
        for (int i = 0; i < 5000; ++i)
            image.payload.push_back(static_cast<std::uint8_t>(i * 13 + 1));
        return image;
    }

    QString GoodFile() { return WriteFile(FirmwareImage::Pack(Image())); }

    // A complete load shows four things. The flash holds exactly Image()'s payload. Memory bytes 1
    // and 2 hold the 9 and 4 written as the version. The amplifier has left its boot loader. Every
    // progress event has code 0, and the last one reaches 100 percent.
    void ExpectLoadedEverything()
    {
        EXPECT_EQ(Amp().FlashImage(), Image().payload);
        EXPECT_EQ(Amp().MemoryByte(1), 9);
        EXPECT_EQ(Amp().MemoryByte(2), 4);
        EXPECT_FALSE(Amp().InBootloader());
        // Stops here on an empty list so that events_.back() is never read from it.
        ASSERT_FALSE(events_.empty());
        for (const Event& e : events_)
            EXPECT_EQ(e.code, 0);
        EXPECT_EQ(events_.back().percent, 100);
    }

    QTemporaryDir dir_;
    int files_ = 0;
    FirmwareLoader loader_;
    std::vector<Event> events_;
};

TEST_F(FirmwareLoaderTest, LoadsOverTcpAndTheAmplifierReportsTheNewVersion)
{
    StartSim();
    EXPECT_EQ(loader_.LoadTcp(GoodFile(), QString::fromStdString(AmpAddress())), FirmwareLoader::Loaded);
    ExpectLoadedEverything();
}

TEST_F(FirmwareLoaderTest, LoadsOverASerialPort)
{
    Sim::AmpConfig config;
    config.serial = true;
    config.tcp = false;
    StartSim(1, config);
    // LoadSerial resolves COM1 through XRA_SERIAL_PORTS, pointed at the simulator's
    // pseudo-terminal. The variable is removed right after the load so later tests see only the
    // system's ports.
    setenv("XRA_SERIAL_PORTS", Amp().PtyPath().c_str(), 1);
    EXPECT_EQ(loader_.LoadSerial(GoodFile(), "COM1", 115200), FirmwareLoader::Loaded);
    unsetenv("XRA_SERIAL_PORTS");
    ExpectLoadedEverything();
}

// All cases share one simulator session. The erase count is compared against its value before each
// case, so earlier erases don't count. Only the write failure erases, because file and link checks
// and erase all come before writing.
TEST_F(FirmwareLoaderTest, FailuresStopWithTheirCodeAndEraseNothingBeforeTheChecks)
{
    struct Case
    {
        const char* what;
        Sim::BootFault fault;
        int fileKind; // 0 good, 1 damaged payload, 2 another model, 3 damaged header
        int code;
        // Whether the amplifier's erase count must rise during this case.
        bool erased;
    };
    const Case cases[] = {
        {"damaged file", Sim::BootFault::None, 1, FirmwareLoader::WrongFile, false},
        {"another model", Sim::BootFault::None, 2, FirmwareLoader::WrongFile, false},
        {"damaged version byte", Sim::BootFault::None, 3, FirmwareLoader::WrongFile, false},
        {"link dropped", Sim::BootFault::Drop, 0, FirmwareLoader::Timeout, false},
        {"no reply", Sim::BootFault::NoReply, 0, FirmwareLoader::Timeout, false},
        {"flash protected", Sim::BootFault::Protected, 0, FirmwareLoader::FlashProtected, false},
        {"erase fails", Sim::BootFault::EraseFails, 0, FirmwareLoader::EraseFailed, false},
        {"write fails", Sim::BootFault::WriteFails, 0, FirmwareLoader::WriteFailed, true},
    };
    StartSim();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events_.clear();
        const int erasesBefore = Amp().EraseCount();
        Amp().SetBootFault(c.fault);
        // Kind 2 packs an image for model 5 instead of 12. Kind 1 inverts every bit of payload
        // byte 10. Kind 3 flips the lowest bit of packed byte 11, which the table calls the
        // version byte.
        auto bytes = FirmwareImage::Pack(Image(c.fileKind == 2 ? 5 : 12));
        if (c.fileKind == 1)
            bytes[FirmwareImage::HeaderSize + 10] ^= 0xFF;
        if (c.fileKind == 3)
            bytes[11] ^= 0x01;
        EXPECT_EQ(loader_.LoadTcp(WriteFile(bytes), QString::fromStdString(AmpAddress())), c.code);
        EXPECT_EQ(Amp().EraseCount() > erasesBefore, c.erased);
        EXPECT_EQ(Amp().MemoryByte(1), 8); // still the old firmware
        ASSERT_FALSE(events_.empty());
        // The final progress event carries the same failure code that LoadTcp returned.
        EXPECT_EQ(events_.back().code, c.code);
        Amp().SetBootFault(Sim::BootFault::None);
    }
}

TEST_F(FirmwareLoaderTest, NoAmplifierMeansCantConnect)
{
    EXPECT_EQ(loader_.LoadTcp(GoodFile(), "127.0.0.250"), FirmwareLoader::CantConnect);
    EXPECT_EQ(loader_.LoadSerial(GoodFile(), "COM0", 115200), FirmwareLoader::CantConnect);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].code, FirmwareLoader::CantConnect);
}

} // namespace

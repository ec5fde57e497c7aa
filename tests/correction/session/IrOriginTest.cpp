// Where the working response was measured: written, read back, and nothing trusted from a bad file.
#include "correction/session/IrOrigin.h"
#include "core/DeviceTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class IrOriginTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        deviceTable().reset();
        deviceTable()[2].Used = true;
        deviceTable()[2].UniqueId = "A1B2";
        deviceTable()[2].Name = "Stage left";
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Tmp");
    }
    void TearDown() override
    {
        fs::remove_all(folder_);
        deviceTable().reset();
    }
    void WriteRaw(const std::string& text) { std::ofstream(IrOrigin::OriginPath(folder_)) << text; }

    const fs::path folder_ = fs::temp_directory_path() / ("xra-irorigin-" + std::to_string(::getpid()));
};

TEST_F(IrOriginTest, AMeasurementIsKnownByItsAmplifierAndChannel)
{
    ASSERT_TRUE(IrOrigin::Write(folder_, IrOrigin::Of(2, 3)));
    const auto o = IrOrigin::Read(folder_);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->device, "A1B2");
    EXPECT_EQ(o->channel, 3);
    EXPECT_EQ(IrOrigin::MeasuredElsewhere(o, 2, 3), "");
    EXPECT_EQ(IrOrigin::MeasuredElsewhere(o, 2, 9), "Inp CH-D of Stage left");
    // The same amplifier in another slot is still the same amplifier; another one is not.
    deviceTable()[5] = deviceTable()[2];
    EXPECT_EQ(IrOrigin::MeasuredElsewhere(o, 5, 3), "");
    deviceTable()[5].UniqueId = "FFFF";
    EXPECT_EQ(IrOrigin::MeasuredElsewhere(o, 5, 3), "Inp CH-D of Stage left");

    IrOrigin::Forget(folder_);
    EXPECT_FALSE(IrOrigin::Read(folder_));
    EXPECT_EQ(IrOrigin::MeasuredElsewhere(IrOrigin::Read(folder_), 2, 9), "");
}

TEST_F(IrOriginTest, AFileThatDoesNotReadNamesNoOrigin)
{
    for (const char* text : {"", "device=A1B2\nchannel=x\n", "device=A1B2\nchannel=16\n", "channel=3\n",
                             "device=A1B2\nchannel=99999999999999999999\n", "device=A1B2\nchannel=3x\n",
                             "device=A1B2\nchannel= 3\n", "device=A1B2\nchannel=\n"}) {
        SCOPED_TRACE(text);
        WriteRaw(text);
        EXPECT_FALSE(IrOrigin::Read(folder_));
    }
}

} // namespace

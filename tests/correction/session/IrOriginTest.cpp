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

// The forms a user's editor leaves are read as written; anything else at the name cannot say that
// the measurement was exported, so it counts as not exported (and IMPORT asks).
TEST_F(IrOriginTest, EditorFormsReadAndAnUnreadableOriginCountsAsUnsaved)
{
    struct Case
    {
        const char* form;
        std::string text; // written as the file, unless a folder or an oversize file is asked for
        int channel;      // -1: no origin can be read
        bool unsaved;     // what MeasurementUnsaved answers
    };
    const std::string body = "device=A1B2\nname=Stage left\nchannel=3\nunsaved=1\n";
    const std::vector<Case> cases = {
        {"as written", body, 3, true},
        {"CR LF", "device=A1B2\r\nname=Stage left\r\nchannel=3\r\nunsaved=1\r\n", 3, true},
        {"CR LF, exported", "device=A1B2\r\nname=Stage left\r\nchannel=3\r\nunsaved=0\r\n", 3, false},
        {"trailing blanks", "device=A1B2 \nname=Stage left\t\nchannel=3  \nunsaved=1 \n", 3, true},
        {"byte-order mark, no last line end",
         "\xEF\xBB\xBF"
         "device=A1B2\nchannel=3\nunsaved=1",
         3, true},
        {"earlier version, no mark", "device=A1B2\nname=Stage left\nchannel=3\n", 3, false},
        {"damaged channel line", "device=A1B2\nchannel=3x\nunsaved=0\n", -1, true},
        {"channel out of range", "device=A1B2\nchannel=16\nunsaved=0\n", -1, true},
        {"damaged mark", "device=A1B2\nchannel=3\nunsaved=yes\n", -1, true},
        {"empty file", "", -1, true},
        {"oversize", body + std::string(4096, '#'), -1, true},
        {"folder", "", -1, true},
        {"nothing", "", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        fs::remove_all(IrOrigin::OriginPath(folder_));
        const std::string form = c.form;
        if (form == "folder")
            fs::create_directories(IrOrigin::OriginPath(folder_) / "inside");
        else if (form != "nothing")
            WriteRaw(c.text);
        const auto o = IrOrigin::Read(folder_);
        EXPECT_EQ(o ? o->channel : -1, c.channel);
        if (o) {
            EXPECT_EQ(o->device, "A1B2");
            EXPECT_EQ(IrOrigin::MeasuredElsewhere(o, 2, 3), "");
        }
        EXPECT_EQ(IrOrigin::MeasurementUnsaved(folder_), c.unsaved);
        // An export clears the mark whatever the file held, and the origin stays where it was read.
        std::string why;
        if (form == "folder") {
            EXPECT_FALSE(IrOrigin::MarkSaved(folder_, &why));
            EXPECT_NE(why.find("IrOrigin.txt"), std::string::npos) << why;
            continue;
        }
        EXPECT_TRUE(IrOrigin::MarkSaved(folder_, &why)) << why;
        EXPECT_FALSE(IrOrigin::MeasurementUnsaved(folder_));
        EXPECT_EQ(IrOrigin::Read(folder_).has_value(), c.channel >= 0);
    }
}

// A write that fails says why and leaves nothing that reads as exported.
TEST_F(IrOriginTest, AFailedWriteSaysWhy)
{
    fs::create_directories(IrOrigin::OriginPath(folder_) / "inside");
    std::string why;
    EXPECT_FALSE(IrOrigin::Write(folder_, IrOrigin::Of(2, 3), &why));
    EXPECT_NE(why.find("IrOrigin.txt"), std::string::npos) << why;
    EXPECT_TRUE(IrOrigin::MeasurementUnsaved(folder_));
}

} // namespace

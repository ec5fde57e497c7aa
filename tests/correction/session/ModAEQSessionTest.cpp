// Correction files written from the wizard's state and read back by the project load, with its checks.
#include "correction/session/ModAEQSession.h"
#include "core/FileBytes.h"
#include "correction/files/IrFile.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace ModAEQSession;

namespace {

class ProjectFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("aeqsession-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Tmp");
        ASSERT_TRUE(IrFiles::WriteIrFile(IrFiles::IrTmpPath(folder_), {{0, 4}, {1, 2}, {3, 4}, "Room \xE9"}));
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A FIR+IIR correction of `taps` taps and `bands` bands of the given type, saved as "p.aeq".
    fs::path Save(int type, int taps, int bands)
    {
        CorrectionToSave c;
        c.design.Settings.CorrectionType = type;
        c.design.Settings.Target.SegStart = {100, 200, 300};
        c.design.Settings.Target.SegStop = {200, 300, 400};
        c.design.Settings.Target.SegSlope = {1, 2, 3};
        c.design.TargetPresetName = "Warm";
        c.modelType = 7;
        c.firLatencySamples = 240.4;
        c.firTaps.assign(static_cast<std::size_t>(taps), 0.0);
        c.firTaps[0] = 1.0;
        c.iirBands = {std::vector<int>(static_cast<std::size_t>(bands), 1000),
                      std::vector<int>(static_cast<std::size_t>(bands), 36),
                      std::vector<int>(static_cast<std::size_t>(bands), 20)};
        std::string error;
        EXPECT_TRUE(SaveCorrectionFile(folder_ / "p", c, folder_, {1, 2, 2026, 3, 4}, &error)) << error;
        return folder_ / "p.aeq";
    }

    fs::path folder_;
    ScriptedDialogs dialogs_;
};

} // namespace

TEST_F(ProjectFileTest, SavedCorrectionLoadsBackForAChannelThatFits)
{
    const auto path = Save(2, 300, 5);
    const auto p = LoadAEQFromPrj(path, {2, 512, 8});
    ASSERT_TRUE(p);
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(p->aeqType, 2);
    EXPECT_EQ(p->firTaps, 300);
    EXPECT_EQ(p->iirCount, 5);
    EXPECT_EQ(p->iirBands.Gain, std::vector<int>(5, 36));
    EXPECT_EQ(p->ir.Name, "Room é");
    EXPECT_EQ(p->ir.ValuesB, (std::vector<double>{3, 4}));
    EXPECT_EQ(p->design.View.FirLatency, 240);
    EXPECT_EQ(p->design.View.DeviceModelType, 7);
    EXPECT_EQ(p->design.Settings.Target.SegStart.size(), 3u);
    EXPECT_EQ(p->design.TargetPresetName, "Warm");

    // A FIR correction carries no bands: one 0 each.
    const auto fir = LoadAEQFromPrj(Save(0, 64, 5), {0, 512, 0});
    ASSERT_TRUE(fir);
    EXPECT_EQ(fir->iirBands.Frequency, std::vector<int>{0});
    EXPECT_EQ(fir->iirCount, 0);
}

TEST_F(ProjectFileTest, ChannelMismatchesAndBrokenFilesAreRefusedWithTheirMessage)
{
    struct Case
    {
        int type, taps, bands;
        ChannelFit fit;
        const char* message;
    };
    const Case cases[] = {
        {0, 64, 0, {1, 512, 8}, "FIR not available"},
        {1, 1, 4, {0, 512, 8}, "IIR not available"},
        {2, 64, 4, {1, 512, 8}, "IIR or FIR not available"},
        {2, 600, 4, {2, 512, 8}, "Nr. Taps max mismatch"},
        {1, 1, 10, {2, 512, 8}, "Nr. PEQ filter max mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs_.clear();
        EXPECT_FALSE(LoadAEQFromPrj(Save(c.type, c.taps, c.bands), c.fit));
        ASSERT_EQ(dialogs_.messages().size(), 1u);
        EXPECT_EQ(dialogs_.messages()[0].text, c.message);
        EXPECT_EQ(dialogs_.messages()[0].title, "Can't Load AEQ");
    }
    EXPECT_TRUE(LoadAEQFromPrj(Save(1, 1, 8), {2, 512, 8}));
    // An uncut file (another writer left it longer than its records) opens as well.
    auto uncut = *FileBytes::ReadWhole(Save(1, 1, 8));
    uncut.resize(uncut.size() - 8); // its records alone, then what an older, longer file left
    uncut.insert(uncut.end(), 100, 0x41);
    ASSERT_TRUE(FileBytes::WriteAtomically(folder_ / "uncut.aeq", uncut));
    EXPECT_TRUE(LoadAEQFromPrj(folder_ / "uncut.aeq", {2, 512, 8}));

    // A version of 19, an image the codec refuses, a missing file.
    auto bytes = *FileBytes::ReadWhole(Save(2, 64, 4));
    auto wrongVersion = bytes;
    wrongVersion[0] = 19;
    auto badImage = bytes;
    badImage[20] ^= 0x40;
    int n = 0;
    for (const auto& b : {wrongVersion, badImage}) {
        const fs::path p = folder_ / ("bad" + std::to_string(n++) + ".aeq");
        ASSERT_TRUE(FileBytes::WriteAtomically(p, b));
        dialogs_.clear();
        EXPECT_FALSE(LoadAEQFromPrj(p, {2, 512, 12}));
        EXPECT_EQ(dialogs_.countMessages("Wrong file format\n\n"), 1); // with the reason under it
        EXPECT_TRUE(dialogs_.sawMessage("Can't load File"));
    }
    EXPECT_FALSE(LoadAEQFromPrj(folder_ / "none.aeq", {2, 512, 12}));

    // A well-formed file whose response the engine would refuse, and damaged ones: each with why.
    const std::pair<const char*, const char*> damaged[] = {
        {"room-repeated-frequency.aeq", "point 2: frequency 0 Hz is not above the previous point's 0 Hz"},
        {"room-damaged.aeq", "the check sum does not match the contents: the file is damaged"},
    };
    for (const auto& [fixture, reason] : damaged) {
        SCOPED_TRACE(fixture);
        dialogs_.clear();
        EXPECT_FALSE(LoadAEQFromPrj(FixturePath(std::string("correction/damaged/") + fixture), {2, 512, 12}));
        ASSERT_EQ(dialogs_.messages().size(), 1u);
        EXPECT_EQ(dialogs_.messages()[0].text, QStringLiteral("Wrong file format\n\n") + reason);
        EXPECT_EQ(dialogs_.messages()[0].title, "Can't load File");
    }
}

TEST_F(ProjectFileTest, NoResponseNoFile)
{
    fs::remove(IrFiles::IrTmpPath(folder_));
    CorrectionToSave c;
    std::string error;
    EXPECT_FALSE(SaveCorrectionFile(folder_ / "q", c, folder_, Now(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(folder_ / "q.aeq"));
}

TEST_F(ProjectFileTest, TapsTheChannelMustNotGetAreNotSaved)
{
    // A NaN design would be saved as the most negative word in every tap, an empty one as a single
    // zero tap that mutes the channel.
    struct Case
    {
        int type;
        std::vector<double> taps;
        const char* error;
    };
    const Case cases[] = {
        {0, std::vector<double>(512, std::nan("")), "FIR tap 1 is not a finite number"},
        {2, {}, "the FIR design holds no taps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        CorrectionToSave save;
        save.design.Settings.CorrectionType = c.type;
        save.firTaps = c.taps;
        std::string error;
        EXPECT_FALSE(SaveCorrectionFile(folder_ / "nan", save, folder_, Now(), &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(fs::exists(folder_ / "nan.aeq"));
    }
}

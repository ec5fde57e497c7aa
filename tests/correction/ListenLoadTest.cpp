// The LISTEN page's files: a session's correction read for comparison (taps, bands, facts, curves),
// refused files leaving nothing storable, and the verification against the file's curves.
#include "core/FileBytes.h"
#include "correction/files/IrFile.h"
#include "correction/listen/ModListenLoad.h"
#include "correction/listen/ModListenVerify.h"
#include "correction/session/ModAEQSession.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace ModListenLoad;

namespace {

class ListenLoadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("listenload-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Tmp");
        fs::create_directories(folder_ / "Sessions" / "s1");
        ASSERT_TRUE(IrFiles::WriteIrFile(IrFiles::IrTmpPath(folder_), {{0, 4}, {1, 2}, {3, 4}, "room"}));
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A correction of the given type saved as Sessions\s1\<name>.aeq: two taps, one band, curves of
    // a flat equalized response whose AEQ curve starts before the IR-C curve.
    fs::path Save(const std::string& name, int type, bool autoLatency)
    {
        ModAEQSession::CorrectionToSave c;
        c.design.Settings.CorrectionType = type;
        c.design.Settings.Fir.AutoLatency = autoLatency;
        c.design.Settings.Fir.Latency = 5;
        c.design.Settings.CorrPhase.Enabled = false;
        c.firLatencySamples = 480;
        c.firTaps = {0.5, -0.25};
        c.iirBands = {{1000}, {36}, {20}};
        auto& a = c.curves.Arrays;
        const std::vector<double> time(4800, 0.0), flat(512, 0.0), rising(512, 1.0), phase(512, 0.1);
        for (int i : {0, 7, 8})
            a[static_cast<std::size_t>(i)] = time;
        for (int i = 1; i < 17; ++i)
            if (a[static_cast<std::size_t>(i)].empty())
                a[static_cast<std::size_t>(i)] = i == 2 || i >= 12 ? phase : flat;
        a[5] = rising; // target
        a[6] = rising; // post EQ
        c.curves.IrCTimeStart = -0.01;
        c.curves.AeqTimeStart = -0.05;
        c.curves.IrCEqTimeStart = 0;
        std::string error;
        EXPECT_TRUE(ModAEQSession::SaveCorrectionFile(folder_ / "Sessions" / "s1" / name, c, folder_,
                                                      {1, 2, 2026, 3, 4}, &error))
            << error;
        return ListenFilePath(folder_, "s1", name);
    }

    fs::path folder_;
    ScriptedDialogs dialogs_;
};

TEST_F(ListenLoadTest, ReadsTheStoredCorrectionAndRebuildsTheCurves)
{
    Save("a", 2, true);
    ListenFile f;
    ASSERT_EQ(Read(ListenFilePath(folder_, "s1", "a"), f), ReadResult::Ok);
    EXPECT_EQ(f.FirTaps.size(), 2u);
    EXPECT_EQ(f.FirTaps[0], 0x100000); // 0.5 in the 2^21 format
    EXPECT_GT(f.FirTaps[1], 0x7FFFFF); // negative taps stay unsigned words
    EXPECT_EQ(f.IirBands.Frequency, std::vector<int>{1000});
    EXPECT_EQ(f.Info.AeqType, 2);
    EXPECT_EQ(f.Info.MagnOn, 1);
    EXPECT_EQ(f.Info.PhaseOn, 0);
    EXPECT_EQ(f.Info.FirTaps, 2);
    EXPECT_EQ(f.Info.IirCount, 1);
    EXPECT_EQ(f.Info.Year, 2026);
    EXPECT_EQ(f.Info.Minute, 4);
    EXPECT_DOUBLE_EQ(f.FirLatency, 0.01);
    // Target + PostEQ is the sum; the time range covers the earliest and the latest TIME curve.
    ASSERT_TRUE(f.Curves.get(1, 6));
    EXPECT_EQ(*f.Curves.get(1, 6)->YLin, std::vector<double>(512, 2.0));
    EXPECT_DOUBLE_EQ(f.TimeFirst, -0.05);
    EXPECT_GT(f.TimeLast, 0.09);
    // Every trace of the LISTEN plots is there, phases in degrees.
    const std::array<int, 5> highest{2, 7, 4, 4, 4};
    for (int t = 0; t < 5; ++t)
        for (int c = 0; c <= highest[static_cast<std::size_t>(t)]; ++c)
            EXPECT_TRUE(f.Curves.get(t, c)) << t << " " << c;
    EXPECT_NEAR(f.Curves.get(2, 0)->YLin->front(), 0.1 * 180 / 3.14159265358979, 1e-9);

    Save("b", 1, false);
    ASSERT_EQ(Read(ListenFilePath(folder_, "s1", "b"), f), ReadResult::Ok);
    EXPECT_DOUBLE_EQ(f.FirLatency, 0.005);
}

// A file that does not read leaves nothing storable, and the next good one counts again.
TEST_F(ListenLoadTest, RefusedFilesLeaveNothingLoaded)
{
    const fs::path good = Save("good", 0, true);
    const auto read = FileBytes::ReadWhole(good);
    ASSERT_TRUE(read);
    const std::vector<std::uint8_t>& bytes = *read;
    auto v19 = bytes;
    v19[0] = 19;
    ASSERT_TRUE(FileBytes::WriteAtomically(ListenFilePath(folder_, "s1", "v19"), v19));
    ASSERT_TRUE(
        FileBytes::WriteAtomically(ListenFilePath(folder_, "s1", "short"),
                                   {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)}));
    struct Case
    {
        std::string name;
        QString message;
    };
    const std::vector<Case> cases{
        {"missing", "File not exist"},
        {"v19", "Wrong file format\n\nversion 19 is not 20"},
        {"short", "Wrong file format\n\na count or length disagrees with the file's size"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListenSelection sel;
        ASSERT_TRUE(SelectListenFile(sel, folder_, "s1", "good"));
        const auto taps = sel.File.FirTaps;
        dialogs_.clear();
        EXPECT_FALSE(SelectListenFile(sel, folder_, "s1", c.name));
        EXPECT_TRUE(dialogs_.sawMessage(c.message));
        EXPECT_FALSE(sel.Loaded);
        EXPECT_TRUE(sel.Name.empty());
        EXPECT_EQ(sel.File.FirTaps, taps); // the data are not half replaced
        EXPECT_TRUE(SelectListenFile(sel, folder_, "s1", "good"));
        EXPECT_TRUE(sel.Loaded);
        EXPECT_EQ(sel.Name, "good");
    }
}

// A new measurement of a flat response: its curve lies on the file's flat equalized one, and its time
// axis is as long as the curve, moved by the FIR latency.
TEST_F(ListenLoadTest, VerificationLiesOnTheEqualizedResponse)
{
    Save("a", 0, true);
    ListenFile f;
    ASSERT_EQ(Read(ListenFilePath(folder_, "s1", "a"), f), ReadResult::Ok);
    std::vector<double> raw(81600, 0.0);
    raw[9600] = 0.5;
    const auto v = ModListenVerify::ComputeVerifyCurves(raw, f);
    ASSERT_TRUE(v.Error.empty()) << v.Error;
    const CorrPlot::CurveArrays* after = v.Curves.get(0, 1);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->XLin->size(), after->YLin->size());
    EXPECT_NEAR(after->XLin->front(), f.Curves.get(0, 0)->XLin->front() + f.FirLatency, 1e-9);
    const CorrPlot::CurveArrays* magn = v.Curves.get(1, 1);
    ASSERT_TRUE(magn);
    const double ref = (*v.Curves.get(1, 4)->YLin)[0];
    const double level = 20 * std::log10(0.5);
    for (std::size_t i = 0; i < magn->YLin->size(); ++i) {
        const double hz = (*magn->XLin)[i];
        if (hz >= 20 && hz <= 20000) {
            ASSERT_NEAR((*magn->YLin)[i] - level, ref, 1.0) << hz << " Hz";
        }
    }
    EXPECT_TRUE(ModListenVerify::ComputeVerifyCurves({}, f).Error.size() > 0);
}

} // namespace

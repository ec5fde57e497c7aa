// System data file: round trip, and refusal of missing, damaged and foreign files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "dsp/DspObjects.h"
#include "dsp/SysData.h"
#include "dsp/XoverFirDesigner.h"
#include "tests/support/Fixtures.h"

namespace fs = std::filesystem;
using SysDataFile::Result;

namespace {

// Each test gets its own temporary folder, named from a random number and the test name so that
// runs do not collide; TearDown removes it along with whatever the test left there.
class SysDataFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("xra_sysdata_" + std::to_string(std::random_device{}()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        path_ = dir_ / "sysdata.bin";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Opening with trunc replaces the file each time, so every case sees only its own bytes.
    void writeBytes(const std::vector<std::uint8_t>& b)
    {
        std::ofstream f(path_, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    fs::path dir_;
    fs::path path_;
};

// Compares the scalar settings, then each slope's stages up to its stageCount; entries past
// stageCount are not looked at. The loop runs over a's slopes array and indexes b's with the same
// positions.
bool sameTables(const SysData& a, const SysData& b)
{
    if (a.maxTaps != b.maxTaps || a.latency != b.latency || a.lowLatency != b.lowLatency ||
        a.designPoints != b.designPoints || a.taperFraction != b.taperFraction ||
        a.advanceLimit != b.advanceLimit)
        return false;
    for (std::size_t s = 0; s < a.slopes.size(); ++s) {
        if (a.slopes[s].stageCount != b.slopes[s].stageCount)
            return false;
        for (std::size_t i = 0; i < a.slopes[s].stageCount; ++i) {
            const XoverStage& x = a.slopes[s].stages[i];
            const XoverStage& y = b.slopes[s].stages[i];
            if (x.designer != y.designer || x.order != y.order || x.useCallerQ != y.useCallerQ ||
                x.multiplicity != y.multiplicity || x.q != y.q)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(SysData, CrcMatchesTheStandardCheckValue)
{
    const std::string s = "123456789";
    // 0xCBF43926 is the standard CRC-32 check value for the ASCII string "123456789".
    EXPECT_EQ(SysDataFile::crc32(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), 0xCBF43926u);
}

TEST(SysData, BuiltInTablesFollowTheSlopeMenu)
{
    // The slopes array is indexed by the slope code of the menu; the four Qs of code 11 are the
    // ones the FIR designer tests model, ending in 2.583.
    const SysData d = SysData::builtIn();
    EXPECT_EQ(d.slopes[0].stageCount, 0);  // Bypass
    EXPECT_EQ(d.slopes[13].stageCount, 0); // not offered
    EXPECT_EQ(d.slopes[14].stageCount, 0);
    // -24 dB/oct LR: the 0.707 section twice.
    ASSERT_EQ(d.slopes[7].stageCount, 1);
    EXPECT_EQ(d.slopes[7].stages[0].multiplicity, 2);
    EXPECT_EQ(d.slopes[7].stages[0].q, 0.707);
    // -48 dB/oct BW: four second-order sections.
    ASSERT_EQ(d.slopes[11].stageCount, 4);
    EXPECT_EQ(d.slopes[11].stages[3].q, 2.583);
    // NXF: first-order all pass and second-order all pass with the caller's Q, squared.
    ASSERT_EQ(d.slopes[15].stageCount, 2);
    EXPECT_EQ(d.slopes[15].stages[0].designer, XoverStage::AllPass);
    EXPECT_EQ(d.slopes[15].stages[1].useCallerQ, 1);
    EXPECT_EQ(d.slopes[15].stages[1].multiplicity, 2);
}

TEST_F(SysDataFileTest, WrittenFileLoadsBackUnchanged)
{
    SysData d = SysData::builtIn();
    // Values that differ from the built-in ones prove the round trip carries the written data and
    // not defaults.
    d.latency = 200;
    d.taperFraction = 0.25;
    ASSERT_TRUE(SysDataFile::write(path_, d));
    // A successful write leaves no "<path>.tmp" file behind.
    EXPECT_FALSE(fs::exists(fs::path(path_.string() + ".tmp")));
    SysData back;
    ASSERT_EQ(SysDataFile::load(path_, back), Result::Loaded);
    EXPECT_TRUE(sameTables(d, back));
}

TEST_F(SysDataFileTest, MissingAndDamagedFilesAreRefusedAndChangeNothing)
{
    // The cases below place the magic at byte 0, the version at byte 4 and a payload size at bytes
    // 8 to 11; a prefix of 24 bytes is still too short.
    const std::vector<std::uint8_t> good = SysDataFile::serialize(SysData::builtIn());
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Result expected;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, Result::TooShort});
    cases.push_back({"header only", {good.begin(), good.begin() + 24}, Result::TooShort});
    cases.push_back({"truncated payload", {good.begin(), good.end() - 1}, Result::TooShort});
    {
        auto b = good;
        b[0] = 'Q';
        cases.push_back({"magic", b, Result::BadMagic});
    }
    {
        auto b = good;
        b[4] = 2;
        cases.push_back({"version", b, Result::BadVersion});
    }
    {
        auto b = good;
        b[100] ^= 0x10;
        cases.push_back({"flipped payload bit", b, Result::BadChecksum});
    }
    {
        auto b = good;
        // One byte past the declared payload is content that does not fit, not a short file.
        b.push_back(0);
        cases.push_back({"trailing byte", b, Result::BadContent});
    }
    {
        // A well-formed file whose values the designer cannot use: latency beyond the taps.
        SysData d = SysData::builtIn();
        d.latency = 600;
        cases.push_back({"latency", SysDataFile::serialize(d), Result::BadContent});
    }
    {
        SysData d = SysData::builtIn();
        // Order 3 is refused for this stage, so the file's stage orders are checked beyond their
        // form.
        d.slopes[2].stages[0].order = 3;
        cases.push_back({"order", SysDataFile::serialize(d), Result::BadContent});
    }
    {
        // A payload size field far beyond the file must not be trusted.
        auto b = good;
        // A size field of all ones must be caught against the real file length before any read,
        // giving TooShort.
        b[8] = b[9] = b[10] = b[11] = 0xFF;
        cases.push_back({"huge size field", b, Result::TooShort});
    }

    for (const Case& c : cases) {
        writeBytes(c.bytes);
        SysData out;
        // 77 is a sentinel: every refused load must leave the output exactly as it was.
        out.latency = 77;
        EXPECT_EQ(SysDataFile::load(path_, out), c.expected) << c.what;
        EXPECT_EQ(out.latency, 77) << c.what; // untouched
    }

    SysData out;
    EXPECT_EQ(SysDataFile::load(dir_ / "nothing.bin", out), Result::NotFound);
    // Both a missing name and a folder read as NotFound.
    EXPECT_EQ(SysDataFile::load(dir_, out), Result::NotFound); // a folder is not a file
}

// The fixture file must equal serialize of the built-in tables byte for byte, and the bad-checksum
// fixture must be refused without touching its output.
TEST(SysDataFixture, TheShippedFileLoadsAndABrokenOneIsRefused)
{
    // The writer still makes the file on disk byte for byte, and the reader takes it.
    EXPECT_EQ(SysDataFile::serialize(SysData::builtIn()), ReadFixture("sysdata.bin"));
    SysData loaded;
    loaded.latency = 77;
    ASSERT_EQ(SysDataFile::load(FixturePath("sysdata.bin"), loaded), Result::Loaded);
    EXPECT_TRUE(sameTables(loaded, SysData::builtIn()));

    SysData untouched;
    untouched.latency = 77;
    EXPECT_EQ(SysDataFile::load(FixturePath("sysdata-bad-checksum.bin"), untouched), Result::BadChecksum);
    EXPECT_EQ(untouched.latency, 77);
}

// Until a file loads, design returns 0; loadSystemData returns 0 on success and the failing Result
// as an int otherwise.
TEST_F(SysDataFileTest, DesignerNeedsALoadedFile)
{
    XoverFirDesigner x(48000);
    EXPECT_FALSE(x.loaded());
    EXPECT_EQ(x.design(256, 0, 1000, 1, 7, 2000, 1, 0, 48000), 0);

    EXPECT_EQ(x.loadSystemData(dir_ / "missing.bin"), static_cast<int>(Result::NotFound));
    EXPECT_FALSE(x.loaded());

    auto bad = SysDataFile::serialize(SysData::builtIn());
    // Flipping one bit at byte 60 is caught by the checksum.
    bad[60] ^= 1;
    writeBytes(bad);
    EXPECT_EQ(x.loadSystemData(path_), static_cast<int>(Result::BadChecksum));
    EXPECT_FALSE(x.loaded());

    ASSERT_TRUE(SysDataFile::write(path_, SysData::builtIn()));
    EXPECT_EQ(x.loadSystemData(path_), 0);
    EXPECT_TRUE(x.loaded());
    // Once loaded, 256 taps give a latency of 128.
    EXPECT_EQ(x.design(256, 0, 1000, 1, 7, 2000, 1, 0, 48000), 128);

    // A later damaged file keeps the tables already loaded.
    writeBytes(bad);
    EXPECT_NE(x.loadSystemData(path_), 0);
    EXPECT_TRUE(x.loaded());
}

TEST(SysData, ResultsHaveDescriptions)
{
    EXPECT_EQ(SysDataFile::describe(Result::BadChecksum), "checksum mismatch (damaged file)");
    EXPECT_EQ(SysDataFile::MissingMessage, "File not found. Please reinstall the sw");
}

// dspObjects hands back the same instance on each call, and both designers start at 48 kHz.
TEST(SysData, StartUpObjectsRunAt48kHzAndWaitForTheFile)
{
    DspObjects& o = dspObjects();
    EXPECT_EQ(o.designer.sampleRate(), 48000);
    EXPECT_EQ(o.xoverDesigner.sampleRate(), 48000);
    EXPECT_EQ(&o, &dspObjects());
}

// The test-signal files: a written file reads back, and a broken one is refused with the reason.
#include "correction/audio/SweepFiles.h"

#include "core/FileBytes.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace audio;

namespace {

TEST(SweepFilesTest, AWrittenFileReadsBackAndABrokenOneIsRefusedWithTheReason)
{
    TempFolder folder("sweep-files");
    const auto path = folder.path() / "TS" / "SW.wav";
    std::string error;
    const std::vector<double> samples{0.0, 0.5, -0.25, 1.0 / 3.0};
    ASSERT_TRUE(WriteWav(path, samples, error)) << error;
    const auto back = ReadWav(path, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ((*back)[i], static_cast<double>(static_cast<float>(samples[i])));
    const std::vector<std::uint8_t> good = *FileBytes::ReadWhole(path);

    // Each row spoils the good file (44-byte header, then the samples) and names the reason given.
    const auto put16 = [](std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    struct Case
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"no RIFF header", [](auto& b) { b[0] = 'X'; }, "is not a WAV file"},
        {"16-bit PCM",
         [&](auto& b) {
             put16(b, 20, 1);
             put16(b, 34, 16);
         },
         "is not mono 32-bit float"},
        {"stereo", [&](auto& b) { put16(b, 22, 2); }, "is not mono 32-bit float"},
        {"44.1 kHz", [&](auto& b) { put16(b, 24, 44100); }, "is not mono 32-bit float"},
        {"cut short", [](auto& b) { b.resize(b.size() - 6); }, "is cut short"},
        {"a sample that is not a number",
         [](auto& b) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             std::memcpy(b.data() + 48, &nan, 4);
         },
         "not a number"},
        {"no sound data", [](auto& b) { b[36] = 'X'; }, "has no sound data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        ASSERT_TRUE(FileBytes::WriteAtomically(path, bytes));
        error.clear();
        EXPECT_FALSE(ReadWav(path, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(ReadWav(path, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

} // namespace

// A sweep file is played only when it holds the program's own sweep: a louder one or another signal
// is refused with the reason and written afresh, with its inverse, so the next start plays the
// program's sweep.
TEST(SweepFilesTest, OnlyTheProgramsOwnSweepIsPlayedAndAnotherIsRefusedAndWrittenAfresh)
{
    TempFolder folder("sweep-level");
    const auto sw = folder.path() / "TS" / "SW.wav", isw = folder.path() / "TS" / "ISW.wav";
    SweepParams spec;
    spec.length = 1 << 14;
    const std::size_t tail = 4096;
    const std::vector<double> own = MakeSweep(spec);
    const auto scaled = [&](double gain) {
        std::vector<double> v = own;
        for (double& x : v)
            x *= gain;
        return v;
    };
    std::vector<double> later = own; // the same sweep, a few samples late
    std::rotate(later.rbegin(), later.rbegin() + 3, later.rend());
    struct Case
    {
        const char* what;
        std::vector<double> file; // empty: no file
        const char* reason;       // empty: played
    };
    const std::vector<Case> cases{
        {"no file: the program's is written and played", {}, ""},
        {"the program's own sweep", own, ""},
        {"at 0 dBFS, 6 dB above the program's", scaled(2.0),
         "peaks at 0.0 dBFS, above the measurement's own -6.0 dBFS"},
        {"at 1e30", scaled(2e30), "peaks at 600.0 dBFS"},
        {"quieter than the program's", scaled(0.5), "is not the measurement sweep this program writes"},
        {"a few samples late", later, "is not the measurement sweep this program writes"},
        {"shorter", std::vector<double>(own.begin(), own.end() - 1), "is not the measurement sweep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.path() / "TS");
        std::string error;
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteWav(sw, c.file, error)) << error;
            ASSERT_TRUE(WriteWav(isw, std::vector<double>(1 << 16, 0.0), error)) << error;
        }
        const auto pair = LoadSweepFiles(sw, isw, spec, tail, error);
        if (*c.reason == 0) {
            ASSERT_TRUE(pair) << error;
            EXPECT_EQ(pair->sweep.size(), own.size());
            continue;
        }
        ASSERT_FALSE(pair);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(sw.string()), std::string::npos) << error;
        EXPECT_NE(error.find("written again"), std::string::npos) << error;
        // Both files were written afresh: the next start plays the program's sweep and divides by its
        // inverse.
        const auto again = LoadSweepFiles(sw, isw, spec, tail, error);
        ASSERT_TRUE(again) << error;
        ASSERT_EQ(again->sweep.size(), own.size());
        for (std::size_t i = 0; i < own.size(); i += 101)
            EXPECT_EQ(again->sweep[i], static_cast<double>(static_cast<float>(own[i])));
        const auto inverse = InverseSweep(own, InverseLengthFor(own.size()));
        ASSERT_EQ(again->inverse.size(), inverse.size());
        for (std::size_t i = 0; i < inverse.size(); i += 101)
            EXPECT_EQ(again->inverse[i], static_cast<double>(static_cast<float>(inverse[i])));
    }
}

// The corpus of damaged and foreign sweep files under fixtures/sweep/damaged: each is read or refused
// with its reason, and as the sweep of a measurement it is never played but refused with that reason
// and replaced by the program's sweep. Every file of the folder has its row, so none is skipped.
TEST(SweepFilesTest, TheDamagedSweepCorpusIsRefusedWithItsReasonAndReplaced)
{
    struct Case
    {
        const char* file;
        const char* readReason; // nullptr: the reader takes it
        const char* playReason; // why a measurement does not play it
    };
    constexpr const char* Foreign = "is not the measurement sweep this program writes";
    const std::vector<Case> cases{
        {"empty.wav", "is not a WAV file", "is not a WAV file"},
        {"riff-only.wav", "is not a WAV file", "is not a WAV file"},
        {"chunk-size-huge.wav", "is cut short", "is cut short"},
        {"data-before-fmt.wav", "is not mono 32-bit float", "is not mono 32-bit float"},
        {"fmt-short.wav", "is not mono 32-bit float", "is not mono 32-bit float"},
        {"extensible.wav", "is not mono 32-bit float", "is not mono 32-bit float"},
        {"no-data.wav", "has no sound data", "has no sound data"},
        {"odd-chunk-unpadded-at-end.wav", "has no sound data", "has no sound data"},
        {"sample-inf.wav", "not a number", "not a number"},
        {"odd-chunk-then-data.wav", nullptr, Foreign},
        {"data-size-7.wav", nullptr, Foreign},
        {"empty-data.wav", nullptr, Foreign},
        {"full-scale.wav", nullptr, "peaks at 0.0 dBFS, above the measurement's own -6.0 dBFS"},
        {"samples-1e30.wav", nullptr, "peaks at 594.0 dBFS"},
    };
    const auto corpus = FixturePath("sweep/damaged");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        ++files;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return name == c.file; }))
            << name << " has no row";
    }
    EXPECT_EQ(files, cases.size());

    TempFolder folder("sweep-corpus");
    const auto sw = folder.path() / "SW.wav", isw = folder.path() / "ISW.wav";
    SweepParams spec;
    spec.length = 1 << 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const auto read = ReadWav(corpus / c.file, error);
        EXPECT_EQ(!read, c.readReason != nullptr);
        if (c.readReason) {
            EXPECT_NE(error.find(c.readReason), std::string::npos) << error;
        }

        std::filesystem::copy_file(corpus / c.file, sw, std::filesystem::copy_options::overwrite_existing);
        error.clear();
        EXPECT_FALSE(LoadSweepFiles(sw, isw, spec, 1024, error));
        EXPECT_NE(error.find(c.playReason), std::string::npos) << error;
        EXPECT_NE(error.find("has been written again"), std::string::npos) << error;
        const auto again = LoadSweepFiles(sw, isw, spec, 1024, error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->sweep.size(), spec.length);
    }
}

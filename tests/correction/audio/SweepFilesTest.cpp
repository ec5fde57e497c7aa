// The test-signal files: a written file reads back, and a broken one is refused with the reason.
#include "correction/audio/SweepFiles.h"

#include "core/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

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

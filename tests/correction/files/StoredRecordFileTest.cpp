// The record of what was stored into each channel: round trip through its file, and every damage
// refused whole with its reason, leaving the caller's records as they were.
#include "correction/files/StoredRecordFile.h"

#include "core/FileBytes.h"
#include "correction/files/AeqCorrectionFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

using StoredRecordFile::Entry;

namespace {

std::vector<std::uint8_t> ACorrection()
{
    AeqCorrectionFile::Contents c;
    c.EncodedImage = {1, 2, 3};
    c.Ir = {{0, 100, 200}, {0, -1, -2}, {0, 10, 20}, "Room"};
    return AeqCorrectionFile::Encode(c);
}

// The bytes again with their check sum made right, so that a test reaches the check behind it.
std::vector<std::uint8_t> Resealed(std::vector<std::uint8_t> b)
{
    b.resize(b.size() - 4);
    const std::uint32_t crc = FileBytes::Crc32(b);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return b;
}

} // namespace

TEST(StoredRecordFile, RoundTripAndEveryDamageRefusedWhole)
{
    const std::vector<Entry> two{{1, 2, "0A1B2C3D4E5F", 7, 0x12345678, ACorrection()},
                                 {3, 9, "", 12, 0xCAFE, ACorrection()}};
    const auto good = StoredRecordFile::Encode(two);
    std::vector<Entry> read;
    ASSERT_TRUE(StoredRecordFile::Decode(good, read));
    EXPECT_EQ(read, two);

    struct Case
    {
        const char* what;
        std::function<std::vector<std::uint8_t>()> bytes;
        const char* why;
    };
    const Case cases[] = {
        {"a flipped byte",
         [&] {
             auto b = good;
             b[30] ^= 0x40;
             return b;
         },
         "its check sum does not match: the file is damaged"},
        {"cut short", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 8); },
         "the file is too short"},
        {"another version",
         [&] {
             auto b = good;
             b[0] = 2;
             return Resealed(b);
         },
         "version 2 is not 1"},
        {"a channel out of range",
         [&] {
             return StoredRecordFile::Encode({{1, 16, "", 7, 0, ACorrection()}});
         },
         "slot 1, channel 16 is no amplifier channel"},
        {"a slot out of range",
         [&] {
             return StoredRecordFile::Encode({{33, 0, "", 7, 0, ACorrection()}});
         },
         "slot 33, channel 0 is no amplifier channel"},
        {"a channel twice",
         [&] {
             return StoredRecordFile::Encode(
                 {{1, 2, "", 7, 0, ACorrection()}, {1, 2, "", 7, 0, ACorrection()}});
         },
         "slot 1, channel 2 is listed twice"},
        {"a correction its reader refuses",
         [&] {
             return StoredRecordFile::Encode({{1, 2, "", 7, 0, {20, 0, 1}}});
         },
         "the correction of slot 1, channel 2 is refused: "},
        {"more entries than it holds",
         [&] {
             auto b = good;
             b[2] = 3;
             return Resealed(b);
         },
         "an entry runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Entry> kept = two;
        std::string why;
        EXPECT_FALSE(StoredRecordFile::Decode(c.bytes(), kept, &why));
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        EXPECT_EQ(kept, two);
    }

    // Written through a temporary name and read back; an empty list leaves no file.
    const auto folder =
        std::filesystem::temp_directory_path() / ("stored-record-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(StoredRecordFile::Read(folder, read), StoredRecordFile::ReadResult::Missing);
    ASSERT_TRUE(StoredRecordFile::Write(folder, two));
    read.clear();
    EXPECT_EQ(StoredRecordFile::Read(folder, read), StoredRecordFile::ReadResult::Ok);
    EXPECT_EQ(read, two);
    ASSERT_TRUE(StoredRecordFile::Write(folder, {}));
    EXPECT_FALSE(std::filesystem::exists(StoredRecordFile::PathOf(folder)));
    std::filesystem::remove_all(folder);
}

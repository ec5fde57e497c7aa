// The record of what was stored into a channel: round trip through its file, every damage refused
// whole with its reason, the same size bound on writing as on reading, refused files kept aside
// without replacing one another, and the last version's record of every channel read one record at
// a time.
#include "correction/files/StoredRecordFile.h"
#include "correction/files/StoredRecordFileV1.h"

#include "core/FileBytes.h"
#include "correction/files/AeqCorrectionFile.h"
#include "tests/correction/support/StoredRecordV1Bytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using StoredRecordFile::Entry;

using synth::StoredRecordV1Bytes;

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ACorrection()
{
    AeqCorrectionFile::Contents c;
    c.EncodedImage = {1, 2, 3};
    c.Ir = {{0, 100, 200}, {0, -1, -2}, {0, 10, 20}, "Room"};
    return AeqCorrectionFile::Encode(c);
}

Entry AnEntry(int device = 1, int channel = 2)
{
    return {device,         channel,
            "0A1B2C3D4E5F", 7,
            0x12345678,     {{2, 0, 0, 1000, 28, 38}, {3, 11, 4, 80, 10, 158}},
            ACorrection()};
}

// A damaged form of a file: what was done to it, its bytes, and the reason its reading gives.
struct DamageCase
{
    const char* what;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* why;
};

// A byte of the file's body flipped: its check sum no longer matches.
DamageCase FlippedByte(const std::vector<std::uint8_t>& good)
{
    return {"a flipped byte",
            [good] {
                auto b = good;
                b[30] ^= 0x40;
                return b;
            },
            "its check sum does not match: the file is damaged"};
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

std::vector<std::uint8_t> FileOf(const fs::path& p)
{
    return FileBytes::ReadWhole(p, 1u << 30).value_or(std::vector<std::uint8_t>{});
}

} // namespace

TEST(StoredRecordFile, RoundTripAndEveryDamageRefusedWhole)
{
    const Entry entry = AnEntry();
    const auto good = StoredRecordFile::Encode(entry);
    Entry read;
    ASSERT_TRUE(StoredRecordFile::Decode(good, read));
    EXPECT_EQ(read, entry);

    const DamageCase cases[] = {
        FlippedByte(good),
        {"cut short", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 12); },
         "the file is too short"},
        {"another version",
         [&] {
             auto b = good;
             b[0] = 1;
             return Resealed(b);
         },
         "version 1 is not 2"},
        {"a channel out of range",
         [&] {
             Entry e = AnEntry();
             e.Channel = 16;
             return StoredRecordFile::Encode(e);
         },
         "slot 1, channel 16 is no amplifier channel"},
        {"a slot out of range",
         [&] {
             Entry e = AnEntry();
             e.Device = 33;
             return StoredRecordFile::Encode(e);
         },
         "slot 33, channel 2 is no amplifier channel"},
        {"an output's ninth band",
         [&] {
             Entry e = AnEntry();
             e.OwnBands[0] = {9, 8, 0, 1000, 28, 38};
             return StoredRecordFile::Encode(e);
         },
         "band 8 of channel 9 is no PEQ band"},
        {"a correction longer than the file",
         [&] {
             auto b = good;
             const std::size_t sizeAt = b.size() - 4 - entry.Correction.size() - 4;
             b[sizeAt + 2] = 1;
             return Resealed(b);
         },
         "its correction runs past the end of the file"},
        {"bytes after the correction",
         [&] {
             auto b = good;
             b.insert(b.end() - 4, 0);
             return Resealed(b);
         },
         "its length does not match what it holds"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        Entry kept = entry;
        std::string why;
        EXPECT_FALSE(StoredRecordFile::Decode(c.bytes(), kept, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(kept, entry);
    }

    // One file a channel, written through a temporary name; a file copied to another channel's name
    // is refused; removing a missing file is no error.
    TempFolder folder("stored-record");
    EXPECT_EQ(StoredRecordFile::Read(folder.path(), 1, 2, read), StoredRecordFile::ReadResult::Missing);
    ASSERT_TRUE(StoredRecordFile::Write(folder.path(), entry));
    EXPECT_EQ(StoredRecordFile::PathOf(folder.path(), 1, 2), folder.path() / "Tmp" / "Stored" / "01-02.tmp");
    EXPECT_EQ(StoredRecordFile::ShownName(1, 2), "Tmp\\Stored\\01-02.tmp");
    read = {};
    EXPECT_EQ(StoredRecordFile::Read(folder.path(), 1, 2, read), StoredRecordFile::ReadResult::Ok);
    EXPECT_EQ(read, entry);
    fs::copy_file(StoredRecordFile::PathOf(folder.path(), 1, 2),
                  StoredRecordFile::PathOf(folder.path(), 4, 9));
    std::string why;
    EXPECT_EQ(StoredRecordFile::Read(folder.path(), 4, 9, read, &why), StoredRecordFile::ReadResult::Broken);
    EXPECT_EQ(why, "it holds the record of slot 1, channel 2");
    fs::create_directories(StoredRecordFile::PathOf(folder.path(), 5, 0));
    EXPECT_EQ(StoredRecordFile::Read(folder.path(), 5, 0, read, &why), StoredRecordFile::ReadResult::Broken);
    EXPECT_EQ(why, "it is not a regular file");
    EXPECT_EQ(read, entry);
    ASSERT_TRUE(StoredRecordFile::Remove(folder.path(), 1, 2));
    EXPECT_FALSE(fs::exists(StoredRecordFile::PathOf(folder.path(), 1, 2)));
    EXPECT_TRUE(StoredRecordFile::Remove(folder.path(), 1, 2));
}

// What is written is what can be read: the largest correction a record takes is written and read
// back, a larger one is not written at all (and said), and only a file larger than any the program
// writes is refused for its size.
TEST(StoredRecordFile, TheSameSizeBoundOnWritingAsOnReading)
{
    TempFolder folder("stored-record-size");
    Entry largest = AnEntry();
    largest.Correction.assign(StoredRecordFile::MaxCorrectionSize, 0x5A);
    ASSERT_TRUE(StoredRecordFile::Write(folder.path(), largest));
    Entry read;
    ASSERT_EQ(StoredRecordFile::Read(folder.path(), 1, 2, read), StoredRecordFile::ReadResult::Ok);
    EXPECT_EQ(read.Correction.size(), StoredRecordFile::MaxCorrectionSize);

    Entry larger = AnEntry(3, 4);
    larger.Correction.assign(StoredRecordFile::MaxFileSize, 0x5A);
    std::string error;
    EXPECT_FALSE(StoredRecordFile::Write(folder.path(), larger, &error));
    EXPECT_EQ(error.rfind("the record would be ", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(StoredRecordFile::PathOf(folder.path(), 3, 4)));

    {
        std::ofstream f(StoredRecordFile::PathOf(folder.path(), 3, 4), std::ios::binary);
    }
    fs::resize_file(StoredRecordFile::PathOf(folder.path(), 3, 4), StoredRecordFile::MaxFileSize + 1);
    std::string why;
    EXPECT_EQ(StoredRecordFile::Read(folder.path(), 3, 4, read, &why), StoredRecordFile::ReadResult::Broken);
    EXPECT_EQ(why, "it is 67108865 bytes long, more than the 67108864 a record holds");
}

// A refused file goes to the first free ".damaged" name beside it: a second never replaces the first.
TEST(StoredRecordFile, ASetAsideNeverReplacesAnEarlierOne)
{
    TempFolder folder("stored-record-aside");
    const fs::path file = StoredRecordFile::PathOf(folder.path(), 1, 2);
    std::vector<fs::path> asides;
    for (std::uint8_t n : {1, 2, 3}) {
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(FileBytes::WriteAtomically(file, std::vector<std::uint8_t>(5, n)));
        const auto aside = StoredRecordFile::SetAside(file);
        ASSERT_TRUE(aside);
        asides.push_back(*aside);
        EXPECT_FALSE(fs::exists(file));
    }
    const fs::path dir = file.parent_path();
    EXPECT_EQ(asides, (std::vector<fs::path>{dir / "01-02.damaged", dir / "01-02-2.damaged",
                                             dir / "01-02-3.damaged"}));
    for (std::uint8_t n : {1, 2, 3})
        EXPECT_EQ(FileOf(asides[n - 1u]), std::vector<std::uint8_t>(5, n));
}

// The last version's file is read one record at a time, each handed on only after the whole file
// was found right; a record the taker refuses stops the reading with its reason.
TEST(StoredRecordFileV1, EveryRecordHandedOnOnlyFromAFileFoundRight)
{
    TempFolder folder("stored-record-v1");
    const fs::path file = StoredRecordFileV1::PathOf(folder.path());
    EXPECT_EQ(file, folder.path() / "Tmp" / "Stored.tmp");
    fs::create_directories(file.parent_path());
    Entry a = AnEntry(1, 2), b = AnEntry(3, 9);
    a.OwnBands.clear();
    b.OwnBands.clear();
    b.UniqueId.clear();
    const auto good = StoredRecordV1Bytes({a, b});

    const auto readFrom = [&](const std::vector<std::uint8_t>& bytes, std::vector<Entry>& taken,
                              std::string& why, int refuseAt = -1) {
        EXPECT_TRUE(FileBytes::WriteAtomically(file, bytes));
        return StoredRecordFileV1::ReadEach(
            file,
            [&](Entry&& e, std::string& error) {
                if (static_cast<int>(taken.size()) == refuseAt) {
                    error = "no room";
                    return false;
                }
                taken.push_back(std::move(e));
                return true;
            },
            &why);
    };
    std::vector<Entry> taken;
    std::string why;
    ASSERT_TRUE(readFrom(good, taken, why)) << why;
    EXPECT_EQ(taken, (std::vector<Entry>{a, b}));

    const DamageCase cases[] = {
        FlippedByte(good),
        {"the next version",
         [&] {
             return Resealed([&] {
                 auto c = good;
                 c[0] = 2;
                 return c;
             }());
         },
         "version 2 is not 1"},
        {"a channel twice",
         [&] {
             return StoredRecordV1Bytes({a, a});
         },
         "slot 1, channel 2 is listed twice"},
        {"a slot out of range",
         [&] {
             Entry e = b;
             e.Device = 40;
             return StoredRecordV1Bytes({a, e});
         },
         "slot 40, channel 9 is no amplifier channel"},
        {"more records than it holds",
         [&] {
             auto c = good;
             c[2] = 3;
             return Resealed(c);
         },
         "an entry runs past the end of the file"},
        {"fewer records than it holds",
         [&] {
             auto c = good;
             c[2] = 1;
             return Resealed(c);
         },
         "its length does not match its entries"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        taken.clear();
        EXPECT_FALSE(readFrom(c.bytes(), taken, why));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(taken.empty());
    }
    taken.clear();
    EXPECT_FALSE(readFrom(good, taken, why, 1));
    EXPECT_EQ(why, "no room");
    EXPECT_EQ(taken, std::vector<Entry>{a});
}

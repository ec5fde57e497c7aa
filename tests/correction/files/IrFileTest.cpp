// The impulse-response file and the import readers: round trips, fixtures, refusals.
#include "correction/files/IrFile.h"
#include "core/ByteStream.h"
#include "correction/files/IrImport.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace IrFiles;

namespace {

IrResponse Room()
{
    // This response has four points 4 Hz apart, with the name "room".
    return {{0.0, 4.0, 8.0, 12.0}, {-3.5, 0.25, 1.0, 2.0}, {0.0, -1.5, 3.25, -0.125}, "room"};
}

TEST(IrFileTest, WritesTheLayoutAndReadsItBack)
{
    struct Case
    {
        IrResponse ir;
        std::size_t size;
    };
    // Sizes are 8 bytes, plus 24 per point (three float64 values), plus 8 bytes for a
    // four-character name. Room gives 8 + 96 + 8 = 112; one point with an empty name gives 32.
    const std::vector<Case> cases{
        {Room(), 8 + 24 * 4 + 2 * 4},
        {{{1.0}, {2.0}, {3.0}, ""}, 8 + 24}, // N = 0, empty name
        {{{1.0}, {2.0}, {3.0}, "caf\xE9"}, 8 + 24 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ir.name);
        const auto bytes = EncodeIrFile(c.ir);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(DecodeIrFile(bytes, VersionCheck::Required), c.ir);
    }
    // The fixture is this writer's output plus trailing bytes, which readers ignore.
    const auto fixture = ReadFixture("ir/room.air");
    const auto written = EncodeIrFile(Room());
    // The fixture must be strictly longer than the writer's output, so that its trailing bytes are
    // really exercised.
    ASSERT_GT(fixture.size(), written.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), fixture.begin()));
    EXPECT_EQ(DecodeIrFile(fixture, VersionCheck::Required), Room());
}

TEST(IrFileTest, RefusesFilesWhoseCountsDisagreeWithTheirSize)
{
    EXPECT_FALSE(DecodeIrFile(ReadFixture("ir/bad-version.air"), VersionCheck::Required));
    // bad-version.air fails only the version check: with the check ignored it decodes.
    EXPECT_TRUE(DecodeIrFile(ReadFixture("ir/bad-version.air"), VersionCheck::Ignored));
    for (const char* name : {"ir/truncated.air", "ir/name-past-end.air"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DecodeIrFile(ReadFixture(name), VersionCheck::Ignored));
    }
    // A count that would overflow a 32-bit size, and a negative one.
    for (std::int32_t n : {0x7FFFFFFF, -1}) {
        ByteWriter w;
        w.int16(2);
        w.int32(n);
        w.float64(1.0);
        // Only one float64 follows the header, so either count has to be refused before any points
        // are read.
        EXPECT_FALSE(DecodeIrFile(w.bytes(), VersionCheck::Ignored)) << n;
    }
}

TEST(IrFileTest, WriteReplacesTheFileWholeAndCreatesTheTmpFolder)
{
    // The process id keeps parallel runs apart, and remove_all clears whatever an earlier run left
    // behind.
    const auto folder = std::filesystem::temp_directory_path() / ("irfile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto path = IrTmpPath(folder);
    ASSERT_TRUE(WriteIrFile(path, DefaultIr()));
    // This second write must replace the default response whole.
    ASSERT_TRUE(WriteIrFile(path, Room()));
    EXPECT_EQ(ReadIrFile(path, VersionCheck::Required), Room());
    // Arrays of different lengths are refused and leave the file as it was.
    IrResponse bad = Room();
    bad.valuesB.pop_back();
    std::string error;
    EXPECT_FALSE(WriteIrFile(path, bad, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadIrFile(path, VersionCheck::Required), Room());
    // Exactly one entry remains in the tmp folder after the refused write, so no leftover file
    // sits beside the response.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
    std::filesystem::remove_all(folder);

    const IrResponse d = DefaultIr();
    // The default has 6001 points, with the second at 4 Hz and the last at 24000 Hz, as a 4 Hz
    // step from 0 gives (6000 × 4 = 24000).
    EXPECT_EQ(d.freqAxis.size(), 6001u);
    EXPECT_EQ(d.freqAxis.back(), 24000.0);
    EXPECT_EQ(d.freqAxis[1], 4.0);
    EXPECT_EQ(d.name, "Default");
}

TEST(IrImportTest, RawSamplesAreCheckedAgainstTheFileSizeWithoutA16BitLimit)
{
    EXPECT_EQ(ParseRawIr(ReadFixture("ir/pulse.irw")), (std::vector<double>{0.0, 1.0, -0.5, 0.25, 0.125}));
    EXPECT_FALSE(ParseRawIr(ReadFixture("ir/truncated.irw")));
    EXPECT_FALSE(ParseRawIr(ReadFixture("ir/negative-count.irw")));
    // Two bytes cannot hold the 32-bit count that precedes the samples.
    EXPECT_FALSE(ParseRawIr(std::vector<std::uint8_t>{1, 0}));
    // Two seconds at 48 kHz: far beyond what a 16-bit counter takes.
    ByteWriter w;
    // The count field is one less than the number of samples, so 95999 announces the 96000 that
    // follow, more than 65535.
    w.int32(95999);
    for (int i = 0; i < 96000; ++i)
        w.float64(i / 100.0);
    const auto long_ = ParseRawIr(w.bytes());
    ASSERT_TRUE(long_);
    EXPECT_EQ(long_->size(), 96000u);
    // The last sample is 95999 / 100.0 = 959.99.
    EXPECT_EQ(long_->back(), 959.99);
}

TEST(IrImportTest, TextExportRowsWithBothDecimalMarksAndRepeatedCells)
{
    const auto ir = ParseTextIr(ReadFixture("ir/smaart.txt"));
    ASSERT_TRUE(ir);
    EXPECT_EQ(ir->freqAxis, (std::vector<double>{20, 40.5, 80, 160}));
    EXPECT_EQ(ir->valuesA, (std::vector<double>{-3.5, -2, -2, 1.25}));
    EXPECT_EQ(ir->valuesB, (std::vector<double>{10.25, 10.25, -45.5, -90}));

    EXPECT_EQ(ParseTextIr(ReadFixture("ir/lf-only.txt")), ir); // LF line ends read as CR LF ones
    std::string why;
    EXPECT_FALSE(ParseTextIr(ReadFixture("ir/bad-first-row.txt"), &why)); // "x" in the first data row
    EXPECT_EQ(why, "line 3: phase \"x\" is not a number");
    EXPECT_FALSE(ParseTextIr(std::vector<std::uint8_t>{'a'}));
    // The last row needs no line end: two header lines and one unterminated row give one point.
    const std::string three = "h\r\nh\r\n1\t2\t3\t4";
    const auto one =
        ParseTextIr(std::span(reinterpret_cast<const std::uint8_t*>(three.data()), three.size()));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->freqAxis.size(), 1u);

    // More rows than a 16-bit counter holds.
    std::string big = "h\r\nh\r\n";
    // 40000 rows is more than 32767, the largest signed 16-bit value.
    for (int i = 0; i < 40000; ++i)
        big += std::to_string(i) + "\t1\t2\t3\r\n";
    const auto many = ParseTextIr(std::span(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
    ASSERT_TRUE(many);
    EXPECT_EQ(many->freqAxis.size(), 40000u);
}

} // namespace

// Trace layout files: bytes, round trip, and damaged files falling back to the defaults.
#include "correction/plots/PlotLayoutFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using namespace CorrPlot;

namespace {

// Reads the whole file as raw bytes, so tests can check its exact length and byte values.
std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes exactly as given, truncating whatever was there, to plant stale or damaged
// content before a write or read.
void WriteRaw(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// Each position is stored in two bytes, low byte first, and the groups follow one another. TIME
// holds 1, 2, 0 in bytes 0..5, so MAGNITUDE starts at byte 6. Twenty-one entries later, GROUP
// DELAY starts at byte 42.
TEST(PlotLayoutFile, DefaultListenLayoutIsFiftyTwoBytesInGroupOrder)
{
    const FamilyDescription& listen = Describe(Family::Listen);
    const auto bytes = EncodeLayout(listen.DefaultPositions);
    ASSERT_EQ(bytes.size(), 52u);
    EXPECT_EQ(bytes[0], 1); // TIME 1, 2, 0
    EXPECT_EQ(bytes[4], 0);
    EXPECT_EQ(bytes[6], 3);  // MAGNITUDE from byte 6
    EXPECT_EQ(bytes[42], 3); // GROUP DELAY from byte 42

    // A shown entry is encoded as -1, which is two 0xFF bytes, and a hidden one as 0.
    LayoutGroups shown;
    for (std::size_t t = 0; t < shown.size(); ++t)
        for (bool s : listen.DefaultShown[t])
            shown[t].push_back(s ? -1 : 0);
    const auto sb = EncodeLayout(shown);
    EXPECT_EQ(sb[6], 0x00);
    EXPECT_EQ(sb[8], 0xFF); // MAGNITUDE "IR-CS" shown
    EXPECT_EQ(sb[9], 0xFF);
}

// The path is made from the folder, the stem and the plot index, for example "PlotPosTraces2.tmp".
// The 90 bytes of 0x7F written first must not survive past the 72 new bytes, so the write has to
// replace the file rather than overwrite it in place.
TEST(PlotLayoutFile, RoundTripAndReplacingAnOlderLongerFile)
{
    QTemporaryDir dir;
    const FamilyDescription& calc = Describe(Family::Calculation);
    const std::string path = LayoutFilePath(dir.path().toStdString(), calc.PositionsStem, 2);
    EXPECT_EQ(std::filesystem::path(path).filename(), "PlotPosTraces2.tmp");
    WriteRaw(path, std::vector<std::uint8_t>(90, 0x7F));

    LayoutGroups pos = calc.DefaultPositions;
    pos[1] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    ASSERT_TRUE(WriteLayoutFile(path, pos));
    EXPECT_EQ(Bytes(path).size(), 72u);
    const auto back = ReadPositionsFile(path, calc);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, pos); // the phase defaults (not a permutation) are accepted as they are

    // Each group is sized HighestCurve + 1. With five TIME entries taking bytes 0..9, MAGNITUDE
    // entry 5 lands on bytes 20 and 21.
    LayoutGroups shown;
    for (std::size_t t = 0; t < shown.size(); ++t)
        shown[t].assign(static_cast<std::size_t>(calc.HighestCurve[t] + 1), 0);
    shown[1][5] = -1; // MAGNITUDE "AEQ"
    const std::string spath = LayoutFilePath(dir.path().toStdString(), calc.ShownStem, 0);
    ASSERT_TRUE(WriteLayoutFile(spath, shown));
    const auto raw = Bytes(spath);
    EXPECT_EQ(static_cast<unsigned char>(raw[20]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(raw[21]), 0xFF);
    EXPECT_EQ(*ReadShownFile(spath, calc), shown);
}

// A symbolic link waits at the path with ".part" appended. Writing the layout must leave the
// link's target unchanged and still produce a readable file at the path.
TEST(PlotLayoutFile, ALinkAtTheOldTemporaryNameIsNotFollowed)
{
    QTemporaryDir dir;
    const FamilyDescription& calc = Describe(Family::Calculation);
    const std::string path = LayoutFilePath(dir.path().toStdString(), calc.PositionsStem, 1);
    const std::string victim = dir.path().toStdString() + "/victim.txt";
    WriteRaw(victim, std::vector<std::uint8_t>{'k', 'e', 'e', 'p'});
    std::filesystem::create_symlink(victim, path + ".part");
    ASSERT_TRUE(WriteLayoutFile(path, calc.DefaultPositions));
    EXPECT_EQ(Bytes(victim), (std::vector<char>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(*ReadPositionsFile(path, calc), calc.DefaultPositions);
}

// XRA_FIXTURES names the folder of fixture files given to the build.
TEST(PlotLayoutFile, FixturesGoodAndBroken)
{
    const std::string folder = std::string(XRA_FIXTURES) + "/correction";
    const FamilyDescription& listen = Describe(Family::Listen);
    const auto good = ReadPositionsFile(folder + "/PlotPosTracesListen_good.tmp", listen);
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)[1], (std::vector<std::int16_t>{4, 2, 5, 0, 3, 6, 7, 1}));
    // The broken file repeats a position in MAGNITUDE and has a position out of range in TIME.
    const auto broken = ReadPositionsFile(folder + "/PlotPosTracesListen_broken.tmp", listen);
    // Validation is done group by group. A group with a repeated or out-of-range position falls
    // back to its default, while the other groups keep the values read from the file.
    ASSERT_TRUE(broken);
    EXPECT_EQ((*broken)[0], listen.DefaultPositions[0]);
    EXPECT_EQ((*broken)[1], listen.DefaultPositions[1]);
    EXPECT_EQ((*broken)[2], (std::vector<std::int16_t>{0, 1, 2, 3, 4})); // good groups are kept
}

// A missing file and a 50-byte file are both rejected, since 50 bytes is fewer than the 52 a
// Listen layout needs. Sixty bytes are enough. Entry 0 is bytes 0 and 1, read as 1, so it comes
// back as -1 (shown).
TEST(PlotLayoutFile, ShortOrMissingFilesAreMissing)
{
    QTemporaryDir dir;
    const FamilyDescription& listen = Describe(Family::Listen);
    const std::string path = dir.filePath("PlotTracesListen0.tmp").toStdString();
    EXPECT_FALSE(ReadShownFile(path, listen));
    WriteRaw(path, std::vector<std::uint8_t>(50, 0xFF));
    EXPECT_FALSE(ReadShownFile(path, listen));
    std::vector<std::uint8_t> ones(60, 0);
    ones[0] = 1; // any non-zero value counts as shown
    WriteRaw(path, ones);
    const auto shown = ReadShownFile(path, listen);
    ASSERT_TRUE(shown);
    EXPECT_EQ((*shown)[0][0], -1);
    EXPECT_EQ((*shown)[0][1], 0);
}

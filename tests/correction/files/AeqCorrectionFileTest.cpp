// Correction image and correction file: byte layout, saturation, round trips and refused files.
#include "correction/files/AeqCorrectionFile.h"
#include "core/FileBytes.h"
#include "correction/files/AeqImage.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace AeqCorrectionFile;

namespace {

// Copies n bytes starting at from. The caller keeps from + n within b.size().
std::vector<std::uint8_t> At(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t n)
{
    return {b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n)};
}

// True when every byte in [from, to) is zero. An empty span also gives true.
bool ZeroFrom(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to)
{
    return std::all_of(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to),
                       [](std::uint8_t x) { return x == 0; });
}

} // namespace

TEST(AeqImage, LayoutScalingAndSaturation)
{
    // The same date must come back from Parse in the test below.
    const AeqImage::Date date{13, 12, 2015, 23, 5};
    // Three parallel lists of five bands each.
    AeqImage::Bands bands{{1000, 20000, 20, 440, 63}, {36, 60, 0, 30, 10}, {20, 100, 0, 5, 7}};

    // Only the first two taps are nonzero, so the rest of the tap area holds zero words.
    std::vector<double> taps(300, 0.0);
    taps[0] = -1.0;
    taps[1] = 0.5;
    // Type 0 builds a FIR image. The ZeroFrom check below shows a ten-byte header followed by
    // three bytes per tap.
    auto fir = AeqImage::Build(0, taps, bands, 7, date);
    ASSERT_EQ(fir.size(), AeqImage::Size);
    EXPECT_EQ(At(fir, 0, 10), (std::vector<std::uint8_t>{33, 7, 13, 12, 0x07, 0xDF, 23, 5, 0x01, 0x2C}));
    EXPECT_EQ(At(fir, 10, 6), (std::vector<std::uint8_t>{0xE0, 0, 0, 0x10, 0, 0}));
    EXPECT_TRUE(ZeroFrom(fir, 10 + 3 * 300, AeqImage::Size)); // no IIR half in a FIR image

    // Type 1 leaves the tap area from byte 8 empty. The band data sits from byte 12298 on, with
    // byte 12299 holding the count that the manyBands case later raises.
    auto iir = AeqImage::Build(1, taps, bands, 7, date);
    EXPECT_TRUE(ZeroFrom(iir, 8, 12298));
    EXPECT_EQ(At(iir, 12298, 2), (std::vector<std::uint8_t>{0, 5}));
    EXPECT_EQ(iir[12300], 0x03);
    EXPECT_EQ(iir[12350], 0xE8);
    EXPECT_EQ(iir[12401], 100);
    EXPECT_EQ(iir[12451], 60);
    EXPECT_TRUE(ZeroFrom(iir, 12305, 12350));
    EXPECT_TRUE(ZeroFrom(iir, 12500, AeqImage::Size));

    // Peak handling: (taps, expected words of the first two taps).
    struct Case
    {
        std::vector<double> taps;
        std::uint32_t first, second;
    };
    // Each case builds a type 2 image and reads back its first two tap words. tapWords holds the
    // raw 24-bit patterns, so negative taps show as values from 0x800000 up.
    const Case cases[] = {
        {{-8.0, 2.0}, 0x800000, 0x200000}, // halved: -4.0 has its word
        {{8.0, -2.0}, 0x7FFFFF, 0xE00000}, // +4.0 saturates, never wraps to -4.0
        {{4.0, -4.0}, 0x7FFFFF, 0x800000}, // exactly 4.0 is not scaled
        {{1.0, -0.25}, 0x200000, 0xF80000},
    };
    for (const Case& c : cases) {
        const auto parsed = AeqImage::Parse(AeqImage::Build(2, c.taps, bands, 7, date));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->tapWords,
                  (std::vector<std::int32_t>{std::int32_t(c.first), std::int32_t(c.second)}));
    }

    // Sixty bands and 5000 taps, more than the image holds. Parse gets back 4096 taps and 50
    // bands.
    const AeqImage::Bands many{std::vector<int>(60, 100), std::vector<int>(60, 30), std::vector<int>(60, 1)};
    const auto whole = AeqImage::Parse(AeqImage::Build(2, std::vector<double>(5000, 0.1), many, 9, date));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->tapWords.size(), 4096u);
    EXPECT_EQ(whole->bands.Frequency.size(), 50u);
    EXPECT_EQ(whole->date, date);
    EXPECT_EQ(whole->modelType, 9);
}

TEST(AeqImage, ImagesThatDoNotFitTheirLayoutAreRefused)
{
    // A minimal type 2 image: one tap, one band and a default date.
    const auto good = AeqImage::Build(2, std::vector<double>{0.5}, AeqImage::Bands{{100}, {30}, {1}}, 7, {});
    auto shortImage = std::vector<std::uint8_t>(good.begin(), good.begin() + 12500);
    auto manyBands = good;
    // Band count set to 51, one more than the 50 that Build keeps.
    manyBands[12299] = 51;
    auto manyTaps = good;
    // Tap count bytes raised past the 4096 words the layout holds.
    manyTaps[8] = 0x10;
    manyTaps[9] = 0x01;
    for (const auto& bad : {shortImage, manyBands, manyTaps})
        EXPECT_FALSE(AeqImage::Parse(bad));
    EXPECT_TRUE(AeqImage::Parse(good));
}

TEST(AeqCorrectionFile, FixturePinsTheLayoutAndWritesBackAlike)
{
    // The expected values below pin each field's place. Encode must then give the file back byte
    // for byte.
    const auto bytes = ReadFixture("correction/room_good.aeq");
    Contents c;
    ASSERT_EQ(Decode(bytes, c), ReadResult::Ok);
    EXPECT_EQ(c.EncodedImage, (std::vector<std::uint8_t>{'I', 'M', 'G', '!'}));
    EXPECT_EQ(c.Ir.Name, "Room A");
    EXPECT_EQ(c.Ir.ValuesB, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(c.Curves.Arrays[0], (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(c.Curves.AeqTimeStart, -0.002);
    EXPECT_EQ(c.Curves.IrCEqTimeStart, 0.003);
    EXPECT_EQ(c.Curves.Ranges[2], 180);
    const auto& d = c.Design;
    EXPECT_EQ(d.View.FirLatency, 240);
    EXPECT_EQ(d.Settings.CorrectionType, 2);
    EXPECT_EQ(d.Settings.Target.Level, -1.5);
    EXPECT_EQ(d.Settings.Target.Peq[2].Gain, 2.5);
    EXPECT_EQ(d.TargetSegRows.Rows[0].Col3, -2.0);
    EXPECT_EQ(d.Settings.Target.SegStart, (std::vector<double>{200}));
    EXPECT_EQ(d.Settings.SmoothMagn.Octaves, (std::vector<double>{0.5}));
    EXPECT_EQ(d.Settings.CorrPhase.HighFreq, 5000);
    EXPECT_TRUE(d.ResetUnusedFilters);
    EXPECT_EQ(Encode(c), bytes);
    // The same records without the marked check sum, as files were written before it (with nothing,
    // or with the unmarked check sum after them): read alike.
    const auto records = At(bytes, 0, bytes.size() - 8);
    auto unmarked = records;
    // CRC-32 of the records, appended lowest byte first, to make the unmarked form.
    const std::uint32_t crc = FileBytes::Crc32(records);
    for (int i = 0; i < 4; ++i)
        unmarked.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    // Both older forms decode and re-encode to the current file, marked check sum included.
    for (const auto& legacyBytes : {records, unmarked}) {
        Contents legacy;
        ASSERT_EQ(Decode(legacyBytes, legacy), ReadResult::Ok);
        EXPECT_EQ(Encode(legacy), bytes);
    }
}

TEST(AeqCorrectionFile, DamageIsRefusedAndBytesLeftAfterTheRecordsAreNot)
{
    Contents c;
    c.EncodedImage = {1, 2, 3};
    c.Ir = {{0, 100, 200}, {0, -1, -2}, {0, 10, 20}, "Room"};
    // Makes the file larger than 1 MiB so that the damaged bytes at offset 1 << 20 fall inside the
    // curve.
    c.Curves.Arrays[3].assign(160000, 0.25); // 1.28 MB of curve
    const auto good = Encode(c);
    ASSERT_GT(good.size(), (1u << 20) + 8);
    const auto records = At(good, 0, good.size() - 8);
    // Appends more bytes to a copy of bytes.
    auto with = [](std::vector<std::uint8_t> bytes, std::vector<std::uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };

    auto damaged = good;
    for (std::size_t i = 0; i < 8; ++i)
        damaged[(1u << 20) + i] ^= 0x5A; // inside the curve: every count still fits
    auto wrongSum = good;
    wrongSum.back() ^= 1;
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason; // nullptr: read as the good file
    };
    const Case cases[] = {
        {"changed inside the records", damaged, "the check sum does not match the contents"},
        {"changed check sum", wrongSum, "the check sum does not match the contents"},
        {"check sum cut short", At(good, 0, good.size() - 2), "the check sum is cut short"},
        {"one byte after the records", with(records, {7}), nullptr},
        {"an uncut file: 100 bytes after the records", with(records, std::vector<std::uint8_t>(100, 'A')),
         nullptr},
        {"bytes after the marked check sum", with(good, {1, 2, 3, 4, 5}), nullptr},
        {"the tag's first byte alone after the records", with(records, {0xA5}), nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Contents read;
        // Set before decoding, so a refused file can be seen to leave the target untouched.
        read.Ir.Name = "kept";
        std::string why;
        const ReadResult result = Decode(k.bytes, read, &why);
        if (k.reason) {
            EXPECT_EQ(result, ReadResult::Broken);
            EXPECT_NE(why.find(k.reason), std::string::npos) << why;
            EXPECT_EQ(read.Ir.Name, "kept");
        } else {
            ASSERT_EQ(result, ReadResult::Ok) << why;
            // Bytes after the records are ignored: re-encoding gives the good file.
            EXPECT_EQ(Encode(read), good);
        }
    }
}

TEST(AeqCorrectionFile, BrokenFilesChangeNothing)
{
    const auto good = ReadFixture("correction/room_good.aeq");
    // An empty input counts as a wrong version, not as a broken file.
    std::vector<std::pair<std::vector<std::uint8_t>, ReadResult>> cases = {
        {ReadFixture("correction/room_broken.aeq"), ReadResult::Broken},
        {{}, ReadResult::WrongVersion},
    };
    // Byte 0 is the version. Both 19 and 21 are refused as wrong versions.
    for (std::uint8_t version : {19, 21}) {
        auto v = good;
        v[0] = version;
        cases.emplace_back(v, ReadResult::WrongVersion);
    }
    // Cuts from four bytes up to one byte short of the whole file. Each must read as broken.
    for (std::size_t cut :
         {std::size_t{4}, std::size_t{20}, good.size() / 3, good.size() / 2, good.size() - 1})
        cases.emplace_back(At(good, 0, cut), ReadResult::Broken);
    auto hugeImage = good;
    hugeImage[5] = 0x7F; // image upper index past the end
    cases.emplace_back(hugeImage, ReadResult::Broken);

    Contents before;
    before.Ir.Name = "kept";
    // Preset values that every refused decode must leave as they are.
    before.Design.Settings.Target.SegStart = {1, 2, 3, 4, 5};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Contents c = before;
        EXPECT_EQ(Decode(cases[i].first, c), cases[i].second);
        EXPECT_EQ(c.Ir.Name, "kept");
        EXPECT_EQ(c.Design.Settings.Target.SegStart.size(), 5u);
    }
}

TEST(AeqCorrectionFile, RoundTripThroughTheDiskKeepsEveryBlockInPlace)
{
    Contents c;
    c.EncodedImage.assign(777, 0x5A);
    c.Ir = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, "Spkr"};
    c.Curves.Arrays[16] = {1, 2, 3};
    c.Curves.Ranges = {1, 2, 3, 4, 5, 6};
    c.Design.Settings.Target.SegStart = {10, 20, 30};
    c.Design.Settings.Target.SegStop = {20, 30, 40};
    c.Design.Settings.Target.SegSlope = {1, 2, 3};
    c.Design.Settings.SmoothPhase.Octaves = {0.25};
    c.Design.PostPresetName = "Post";
    c.Design.ResetUnusedFilters = true;
    // A per-process name in the temp directory, so concurrent test processes do not share one
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("aeqfile-" + std::to_string(::getpid()) + ".aeq");
    ASSERT_TRUE(Write(path, c));

    Contents read;
    // A longer list than the one written, so Read must replace it with the three values from the
    // file.
    read.Design.Settings.Target.SegStart = {1, 2, 3, 4, 5};
    ASSERT_EQ(Read(path, read), ReadResult::Ok);
    // Removed before the expectations, so a failing one does not leave the file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(read.EncodedImage, c.EncodedImage);
    EXPECT_EQ(read.Ir, c.Ir);
    EXPECT_EQ(read.Curves, c.Curves);
    EXPECT_EQ(read.Design.Settings, c.Design.Settings);
    EXPECT_EQ(read.Design.PostPresetName, "Post");
    EXPECT_TRUE(read.Design.ResetUnusedFilters);
    // The read contents re-encode to the same bytes as the written ones.
    EXPECT_EQ(Encode(read), Encode(c));
}

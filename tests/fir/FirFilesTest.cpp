// FIR coefficient files: text and CSV layouts in both locales, .kwt round trips and broken headers.
#include "fir/FirFiles.h"
#include "core/FirTapWord.h"
#include "platform/ParameterCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace FirFile;

namespace {

// Copies the characters byte for byte, so escapes such as the byte-order mark reach the parser
// exactly as written.
std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

std::filesystem::path Fixture(const char* name)
{
    // XRA_FIXTURES is a macro holding the fixture root; the FIR fixtures sit in its "fir" folder.
    return std::filesystem::path(XRA_FIXTURES) / "fir" / name;
}

// Prints the values with a space after each one. It is only used as the failure message when the
// number of parsed values differs from the expected count.
std::string Values(const std::vector<double>& v)
{
    std::string s;
    for (double d : v)
        s += std::to_string(d) + " ";
    return s;
}

// Repeats value followed by br, count times. Lines(2, "0.1", "\r\n") gives "0.1\r\n0.1\r\n", and
// Lines(2, "0.1;", "") gives "0.1;0.1;", which is how the separated CSV cases are built.
std::string Lines(int count, const char* value, const char* br)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += std::string(value) + br;
    return s;
}

// One input text and its expected outcome. The values are compared only when no error is expected.
struct TextCase
{
    const char* what;
    std::string text;
    std::vector<double> values; // expected when error is empty
    std::string error;
};

// Runs every case twice, once with comma false and once with it true, and expects the same result
// both times. Point and comma decimal marks must therefore parse alike whichever locale flag is
// passed. The ASSERT on the count returns from RunCases, so the remaining cases of that run are
// skipped.
void RunCases(const std::vector<TextCase>& cases, bool csv)
{
    for (bool comma : {false, true}) {
        for (const TextCase& c : cases) {
            const auto bytes = Bytes(c.text);
            // The csv flag picks the parser, and comma is passed to it unchanged.
            const ReadResult r = csv ? ParseCsv(bytes, comma) : ParseText(bytes, comma);
            SCOPED_TRACE(std::string(c.what) + (comma ? " (comma locale)" : " (point locale)"));
            EXPECT_EQ(r.error, c.error);
            if (c.error.empty()) {
                ASSERT_EQ(r.coefficients.size(), c.values.size()) << Values(r.coefficients);
                for (std::size_t i = 0; i < c.values.size(); ++i)
                    EXPECT_DOUBLE_EQ(r.coefficients[i], c.values[i]);
            }
        }
    }
}

} // namespace

TEST(FirTextFile, LayoutsAndRefusals)
{
    // TooManyTaps() is called to get its message, while WrongFile and OutOfRange are used directly
    // as values.
    const std::string tooMany = TooManyTaps();
    // These cases show that 512 lines are accepted and 513 are refused, and that blank lines and
    // CR, LF or CR LF breaks are allowed only after the first value. Values must lie strictly
    // between -4 and 4. When a line is both unreadable and out of range ("x" then "9"), the
    // earlier line decides the error.
    RunCases(
        {
            {"CR LF, point marks", "0.5\r\n-0.25\r\n", {0.5, -0.25}, ""},
            {"comma marks", "0,5\r\n-0,25\r\n", {0.5, -0.25}, ""},
            {"LF only, no final break", "0.5\n-0.25", {0.5, -0.25}, ""},
            {"CR only and blank lines between", "1\r\r\n\n2\r3", {1, 2, 3}, ""},
            {"exponent and blanks", " 1e-3 \n+2.5E-1\n", {0.001, 0.25}, ""},
            {"limits just inside", "3.9999\n-3.9999", {3.9999, -3.9999}, ""},
            {"512 values", Lines(512, "0.1", "\r\n"), std::vector<double>(512, 0.1), ""},
            {"513 values", Lines(513, "0.1", "\r\n"), {}, tooMany},
            {"leading blank line", "\r\n0.5\r\n", {}, WrongFile},
            {"separators only", "\r\n\r\n", {}, WrongFile},
            {"byte-order mark",
             "\xEF\xBB\xBF"
             "0.5\r\n",
             {},
             WrongFile},
            {"letters", "0.5\nabc\n", {}, WrongFile},
            {"two values on a line", "0.5 0.25\n", {}, WrongFile},
            {"4 itself", "0.5\n4\n", {}, OutOfRange},
            {"-4 itself", "-4\n", {}, OutOfRange},
            {"4.5", "4.5", {}, OutOfRange},
            {"first bad value decides", "x\n9\n", {}, WrongFile},
        },
        false);
}

TEST(FirCsvFile, LayoutsAndRefusals)
{
    // Detection needs a consistent separator: a comma or semicolon ending each line, bare lines,
    // or one separated row.
    EXPECT_EQ(DetectCsvLayout(Bytes("0.1,\r\n0.2,\r\n0.3,\r\n")), CsvLayout::CommaLines);
    EXPECT_EQ(DetectCsvLayout(Bytes("0.1;\n0.2;\n0.3;\n0.4;\n")), CsvLayout::SemicolonLines);
    EXPECT_EQ(DetectCsvLayout(Bytes("0.125\n0.25\n0.5\n")), CsvLayout::Lines);
    EXPECT_EQ(DetectCsvLayout(Bytes("0,125;0,25;0,5;0,75")), CsvLayout::Semicolons);
    EXPECT_EQ(DetectCsvLayout(Bytes("0.125,0.25,0.5,0.75")), CsvLayout::Commas);
    // Integers joined by commas give no layout, because the commas could be decimal marks as well
    // as separators.
    EXPECT_EQ(DetectCsvLayout(Bytes("1,2,3,1,2,3,1")), CsvLayout::None);
    // The last nine bytes are never examined: a lone break there does not make a layout.
    EXPECT_EQ(DetectCsvLayout(Bytes("1234567890,\n2345678")), CsvLayout::None);
    EXPECT_EQ(DetectCsvLayout(Bytes("0.5;0.25")), CsvLayout::None); // under 10 bytes

    // Cases whose layout is None, such as integers with commas or text under 10 bytes, come back
    // as WrongFile rather than as a parse attempt.
    RunCases(
        {
            {"comma-terminated lines", "0.5,\r\n-0.25,\r\n0.125,\r\n", {0.5, -0.25, 0.125}, ""},
            {"semicolon-terminated lines", "0,5;\n-0,25;\n0,125;\n", {0.5, -0.25, 0.125}, ""},
            {"one value per line", "0.5\n-0.25\n0.125\n", {0.5, -0.25, 0.125}, ""},
            {"semicolons, comma marks", "0,5;-0,25;0,125;1", {0.5, -0.25, 0.125, 1}, ""},
            {"semicolons, point marks", "0.5;-0.25;0.125;1", {0.5, -0.25, 0.125, 1}, ""},
            {"commas with point marks", "0.5,-0.25,0.125,1.0", {0.5, -0.25, 0.125, 1}, ""},
            {"integers with commas only", "1,2,3,1,2,3,1,2", {}, WrongFile},
            {"two values per line", "0.5,0.25\n0.5,0.25\n0.5,0.25\n", {}, WrongFile},
            {"shorter than 10 bytes", "0.5\n0.25\n", {}, WrongFile},
            {"leading semicolon", ";0.5;0.25;0.125", {}, WrongFile},
            {"out of range", "0.5;-0.25;7.0;0.125", {}, OutOfRange},
            {"513 separated values", Lines(512, "0.1;", "") + "0.1", {}, TooManyTaps()},
            // The last value of a separated file is range-tested before it is counted.
            {"513th value out of range", Lines(512, "0.1;", "") + "9", {}, OutOfRange},
        },
        true);
}

// Tap words are 24-bit two's complement with 0x200000 meaning 1.0, so one step is 1/2097152.
// 0x800000 reads as -4.0 and 0x7FFFFF as 4 minus one step.
TEST(KwtFile, RoundTripKeepsEveryWord)
{
    const std::vector<std::int32_t> words = {0x200000, 0xE00000, 0x7FFFFF, 0x800000,
                                             0xFFFFFF, 1,        0,        0x123456};
    // Each origin tag that is written comes back in r.origin.
    for (char origin : {OriginStandard, OriginCorrection}) {
        const auto file = EncodeKwt(words, origin);
        const ReadResult r = ParseKwt(file);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.origin, origin);
        ASSERT_EQ(r.coefficients.size(), words.size());
        for (std::size_t i = 0; i < words.size(); ++i)
            EXPECT_EQ(FirTapWord::fromValue(r.coefficients[i]).word, static_cast<std::uint32_t>(words[i]));
        EXPECT_DOUBLE_EQ(r.coefficients[3], -4.0);
        EXPECT_DOUBLE_EQ(r.coefficients[2], 4.0 - 1.0 / 2097152.0);
    }
    // 512 taps pass; bytes after the block are ignored.
    auto full = EncodeKwt(std::vector<std::int32_t>(512, 0x100000));
    full.push_back(0xAA);
    const ReadResult r = ParseKwt(full);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.coefficients.size(), 512u);
}

TEST(KwtFile, BrokenHeadersAreRefused)
{
    // Ten taps of 0x100000, which is 0.5 each.
    const std::vector<std::int32_t> ten(10, 0x100000);
    const auto good = EncodeKwt(ten);
    // Replaces the header: bytes 0 and 1 hold n and bytes 2 and 3 hold u, each low byte first.
    // Negative values are written as their 16-bit two's complement patterns.
    auto withHeader = [&](int n, int u) {
        auto f = good;
        f[0] = static_cast<std::uint8_t>(n & 0xFF);
        f[1] = static_cast<std::uint8_t>((n >> 8) & 0xFF);
        f[2] = static_cast<std::uint8_t>(u & 0xFF);
        f[3] = static_cast<std::uint8_t>((u >> 8) & 0xFF);
        return f;
    };
    // Builds a file around an arbitrary raw block. n is stored as the byte count of the taps
    // (three per tap), and u is stored as the encoded length minus one. The raw block is one tag
    // byte followed by three bytes per tap.
    auto rawBlock = [](std::vector<std::uint8_t> raw, int n) {
        const auto enc = ParameterCodec::Encode(raw);
        std::vector<std::uint8_t> f(4 + enc.size());
        f[0] = static_cast<std::uint8_t>(n & 0xFF);
        f[1] = static_cast<std::uint8_t>(n >> 8 & 0xFF);
        f[2] = static_cast<std::uint8_t>((enc.size() - 1) & 0xFF);
        f[3] = static_cast<std::uint8_t>((enc.size() - 1) >> 8);
        std::copy(enc.begin(), enc.end(), f.begin() + 4);
        return f;
    };
    // The header's u for the good file: its size minus the 4 header bytes minus 1. Adding one
    // points past the end of the file.
    const int u = static_cast<int>(good.size()) - 5;
    auto flipped = good;
    // A single flipped bit inside the encoded block is enough to make the file refused.
    flipped[10] ^= 0x40;
    // Tag 'S' followed by 513 zero taps, so the count check is reached before any range check.
    std::vector<std::uint8_t> tooMany(1 + 3 * 513, 0);
    tooMany[0] = 'S';

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> file;
        std::string error;
    };
    // n = 2 is below one three-byte tap. The last case claims 15 bytes, which is 5 taps, while its
    // block carries only 2.
    const Case cases[] = {
        {"count below one tap", withHeader(2, u), WrongFile},
        {"negative count", withHeader(-30, u), WrongFile},
        {"negative length", withHeader(30, -1), WrongFile},
        {"length beyond the file", withHeader(30, u + 1), WrongFile},
        {"header only", {30, 0, 0, 0}, WrongFile},
        {"three bytes", {30, 0, 0}, WrongFile},
        {"damaged block", flipped, WrongFile},
        {"other origin tag", rawBlock({'X', 0x20, 0, 0}, 3), WrongFile},
        {"513 taps", rawBlock(tooMany, 3 * 513), TooManyTaps()},
        {"block shorter than its count", rawBlock({'S', 0x20, 0, 0, 0x10, 0, 0}, 3 * 5), WrongFile},
    };
    for (const Case& c : cases) {
        const ReadResult r = ParseKwt(c.file);
        EXPECT_EQ(r.error, c.error) << c.what;
        // A refused file never hands back partial coefficients.
        EXPECT_TRUE(r.coefficients.empty()) << c.what;
    }
}

// The same 32-tap low pass is stored as text, CSV and .kwt. The .kwt copy is quantised, so it may
// differ from the text values by up to half a step, 0.5/2097152, plus a little slack.
TEST(FirFiles, FixturesReadTheSameFilterInEveryForm)
{
    const ReadResult txt = ReadFile(Fixture("lowpass32.txt"), false);
    const ReadResult csv = ReadFile(Fixture("lowpass32.csv"), true);
    const ReadResult kwt = ReadFile(Fixture("lowpass32.kwt"), false);
    ASSERT_TRUE(txt.ok()) << txt.error;
    ASSERT_TRUE(csv.ok()) << csv.error;
    ASSERT_TRUE(kwt.ok()) << kwt.error;
    ASSERT_EQ(txt.coefficients.size(), 32u);
    ASSERT_EQ(csv.coefficients.size(), 32u);
    ASSERT_EQ(kwt.coefficients.size(), 32u);
    for (std::size_t i = 0; i < 32; ++i) {
        EXPECT_NEAR(csv.coefficients[i], txt.coefficients[i], 1e-12);
        EXPECT_NEAR(kwt.coefficients[i], txt.coefficients[i], 0.5 / 2097152.0 + 1e-9);
    }

    EXPECT_EQ(ReadFile(Fixture("out-of-range.txt"), false).error, OutOfRange);
    EXPECT_EQ(ReadFile(Fixture("two-per-line.csv"), false).error, WrongFile);
    EXPECT_EQ(ReadFile(Fixture("broken-length.kwt"), false).error, WrongFile);
    // A missing file and an unknown extension both report WrongFile rather than an error of their
    // own.
    EXPECT_EQ(ReadFile(Fixture("missing.txt"), false).error, WrongFile);
    EXPECT_EQ(ReadFile(Fixture("lowpass32.kwt").replace_extension(".bin"), false).error, WrongFile);
}

TEST(FirFiles, KwtFileWrittenAndReadBack)
{
    const auto path = std::filesystem::temp_directory_path() / "xra-fir-roundtrip.KWT";
    std::vector<std::int32_t> words(512, 0);
    // 0x200000 at tap 7 must read back exactly 1.0, with the other 511 taps zero.
    words[7] = 0x200000;
    std::string error;
    ASSERT_TRUE(WriteKwtFile(path, words, OriginStandard, &error)) << error;
    const ReadResult r = ReadFile(path, false); // the kind is read from the upper-cased extension
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.coefficients.size(), 512u);
    EXPECT_EQ(r.coefficients[7], 1.0);
    std::filesystem::remove(path);
}

TEST(FirFiles, NamesFromFileTitles)
{
    // The extension is dropped and names are limited to 16 characters. A longer title keeps its
    // first 13 characters and is padded with three blanks, and ".csv" alone leaves an empty name.
    const std::pair<const char*, const char*> rows[] = {
        {"Sub48.txt", "Sub48"},
        {"0123456789ABCDEF.kwt", "0123456789ABCDEF"},  // 16 characters stay whole
        {"0123456789ABCDEFG.kwt", "0123456789ABC   "}, // 17 become 13 and three blanks
        {".csv", ""},
    };
    for (const auto& [title, name] : rows)
        EXPECT_EQ(FirNameFromTitle(title), name) << title;
    // Spaces, hyphens, underscores and parentheses are allowed, while a non-ASCII UTF-8 sequence
    // is refused.
    EXPECT_TRUE(FileNameSupported("Sub 48-b_(1)"));
    EXPECT_FALSE(FileNameSupported("Sub\xC3\xA9"));
    // The extension is matched regardless of case, and an unsupported one yields an empty result.
    EXPECT_EQ(KindOfPath("/x/y.TxT"), Kind::Text);
    EXPECT_EQ(KindOfPath("/x/y.csv"), Kind::Csv);
    EXPECT_FALSE(KindOfPath("/x/y.wav"));
}

// FIR coefficient files: parsing of the text forms and the checked .kwt reader and writer.
#include "fir/FirFiles.h"

#include "core/FileBytes.h"
#include "core/FirTapWord.h"
#include "core/NumberText.h"
#include "platform/ParameterCodec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace FirFile {

namespace {

constexpr std::uint8_t Cr = 13;
constexpr std::uint8_t Lf = 10;

bool isBreak(std::uint8_t b)
{
    return b == Cr || b == Lf;
}

// A refused result carries no coefficients and a non-empty message, so ok() is false. Coefficients
// gathered before a failure are dropped this way.
ReadResult refuse(std::string message)
{
    ReadResult r;
    r.error = std::move(message);
    return r;
}

// A token as a number: blanks (and line breaks, which only the last token of a separated CSV can
// hold) around it are allowed; the whole rest must be one decimal number.
std::optional<double> toNumber(const std::string& token)
{
    return NumberText::ParseNumber(token);
}

// Walks the bytes with a pending token: a separator marks the token complete, the next other
// byte takes it as a value. Either decimal mark reaches the token as the locale's own.
ReadResult splitValues(std::span<const std::uint8_t> bytes, bool decimalComma, int maxTaps,
                       const std::string& separators, bool lastCountedAfterRange)
{
    ReadResult result;
    std::string token;
    // Any separator byte sets this flag, and a run of separators keeps it set, so consecutive
    // breaks or blank lines give a single split. Separators at the end never trigger a take.
    bool separated = false;

    auto take = [&](bool last) -> bool {
        // In the single-separator CSV layouts the last token is parsed and range-checked before
        // the count check. With maxTaps 2 and "0.1;0.2;9", the 9 reports OutOfRange instead of the
        // tap-count message.
        const bool countFirst = !(last && lastCountedAfterRange);
        if (countFirst && static_cast<int>(result.coefficients.size()) >= maxTaps) {
            result.error = TooManyTaps(maxTaps);
            return false;
        }
        const auto value = toNumber(token);
        if (!value) {
            result.error = WrongFile;
            return false;
        }
        // The test is negated so that NaN is refused too; exactly -4 and 4 are also out of range.
        if (!(*value > -4.0 && *value < 4.0)) {
            result.error = OutOfRange;
            return false;
        }
        if (!countFirst && static_cast<int>(result.coefficients.size()) >= maxTaps) {
            result.error = TooManyTaps(maxTaps);
            return false;
        }
        result.coefficients.push_back(*value);
        token.clear();
        return true;
    };

    for (std::uint8_t b : bytes) {
        // Separators are matched before the decimal-mark swap, so a comma that separates values is
        // never turned into a decimal mark.
        if (separators.find(static_cast<char>(b)) != std::string::npos) {
            separated = true;
            continue;
        }
        if (separated) {
            if (!take(false))
                return refuse(result.error);
            separated = false;
        }
        char c = static_cast<char>(b);
        // Both marks become the locale's own mark: with decimalComma false, "1,5" reaches the
        // parser as "1.5".
        if (decimalComma && c == '.')
            c = ',';
        else if (!decimalComma && c == ',')
            c = '.';
        token.push_back(c);
    }
    // The final token is taken even without a trailing separator. A file holding only separators
    // hands an empty token to the parser.
    if (!take(true))
        return refuse(result.error);
    return result;
}

void putLe16(std::vector<std::uint8_t>& out, int v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

int getLe16(std::span<const std::uint8_t> b, std::size_t at)
{
    // The low byte comes first, and the result is read as signed: bytes FF FF give -1, which the
    // header checks of ParseKwt refuse.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | b[at + 1] << 8));
}

} // namespace

std::string TooManyTaps(int maxTaps)
{
    return "Wrong File, max num of Taps should be " + std::to_string(maxTaps);
}

std::optional<Kind> KindOfPath(const std::string& path)
{
    // Only the last three characters count and no dot is required, so "notes.Txt" and "abctxt"
    // both read as Text.
    if (path.size() < 3)
        return std::nullopt;
    std::string ext = path.substr(path.size() - 3);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == "TXT")
        return Kind::Text;
    if (ext == "CSV")
        return Kind::Csv;
    if (ext == "KWT")
        return Kind::Kwt;
    return std::nullopt;
}

ReadResult ParseText(std::span<const std::uint8_t> bytes, bool decimalComma, int maxTaps)
{
    return splitValues(bytes, decimalComma, maxTaps, "\r\n", false);
}

CsvLayout DetectCsvLayout(std::span<const std::uint8_t> bytes)
{
    // A file of fewer than ten bytes gives a negative bound and so is None, which ParseCsv
    // refuses.
    const std::ptrdiff_t lastExamined = static_cast<std::ptrdiff_t>(bytes.size()) - 10;
    if (lastExamined < 0)
        return CsvLayout::None;
    auto pairTest = [&](std::uint8_t first) {
        for (std::ptrdiff_t i = 1; i <= lastExamined; ++i)
            if (bytes[static_cast<std::size_t>(i - 1)] == first &&
                isBreak(bytes[static_cast<std::size_t>(i)]))
                return true;
        return false;
    };
    auto anyByte = [&](auto pred) {
        for (std::ptrdiff_t i = 0; i <= lastExamined; ++i)
            if (pred(bytes[static_cast<std::size_t>(i)]))
                return true;
        return false;
    };
    // The order settles overlapping tests, because a file of comma-terminated rows also holds
    // breaks and dots. Example: "0.5,0.25,0.125" (14 bytes) examines bytes 0..4, finds no break
    // and no ';', and reaches the '.' test, giving Commas.
    if (pairTest(','))
        return CsvLayout::CommaLines;
    if (pairTest(';'))
        return CsvLayout::SemicolonLines;
    if (anyByte(isBreak))
        return CsvLayout::Lines;
    if (anyByte([](std::uint8_t b) { return b == ';'; }))
        return CsvLayout::Semicolons;
    if (anyByte([](std::uint8_t b) { return b == '.'; }))
        return CsvLayout::Commas;
    return CsvLayout::None;
}

ReadResult ParseCsv(std::span<const std::uint8_t> bytes, bool decimalComma, int maxTaps)
{
    switch (DetectCsvLayout(bytes)) {
    case CsvLayout::CommaLines:
        return splitValues(bytes, decimalComma, maxTaps, ",\r\n", false);
    case CsvLayout::SemicolonLines:
        return splitValues(bytes, decimalComma, maxTaps, ";\r\n", false);
    case CsvLayout::Lines:
        return splitValues(bytes, decimalComma, maxTaps, "\r\n", false);
    case CsvLayout::Semicolons:
        return splitValues(bytes, decimalComma, maxTaps, ";", true);
    case CsvLayout::Commas:
        return splitValues(bytes, decimalComma, maxTaps, ",", true);
    case CsvLayout::None:
        break;
    }
    return refuse(WrongFile);
}

ReadResult ParseKwt(std::span<const std::uint8_t> bytes, int maxTaps)
{
    if (bytes.size() < 4)
        return refuse(WrongFile);
    const int n = getLe16(bytes, 0);
    const int upper = getLe16(bytes, 2);
    // An N under 3 holds no tap. The encoded block runs from byte 4 through byte 4 + U, so U + 1
    // bytes must follow the header; bytes past it are ignored.
    if (n < 3 || upper < 0 || 4 + static_cast<std::size_t>(upper) + 1 > bytes.size())
        return refuse(WrongFile);
    const auto raw = ParameterCodec::Decode(bytes.subspan(4, static_cast<std::size_t>(upper) + 1));
    if (!raw || raw->empty())
        return refuse(WrongFile);
    const char origin = static_cast<char>((*raw)[0]);
    if (origin != OriginStandard && origin != OriginCorrection)
        return refuse(WrongFile);
    // Any remainder in N is dropped: N = 10 gives 3 taps.
    const int count = n / 3;
    // This is checked before the raw size, so a file claiming too many taps gets the tap-count
    // message even when its block is also too short.
    if (count > maxTaps)
        return refuse(TooManyTaps(maxTaps));
    // The raw block needs one origin byte plus three per tap; raw bytes beyond that are ignored.
    if (raw->size() < 3 * static_cast<std::size_t>(count) + 1)
        return refuse(WrongFile);
    ReadResult result;
    result.origin = origin;
    result.coefficients.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* b = raw->data() + 1 + 3 * i;
        result.coefficients.push_back(FirTapWord::fromBytes(b[0], b[1], b[2]).value());
    }
    return result;
}

std::vector<std::uint8_t> EncodeKwt(std::span<const std::int32_t> words, char origin)
{
    std::vector<std::uint8_t> raw;
    raw.reserve(1 + 3 * words.size());
    raw.push_back(static_cast<std::uint8_t>(origin));
    for (std::int32_t w : words) {
        const FirTapWord tap(w);
        raw.push_back(tap.high());
        raw.push_back(tap.middle());
        raw.push_back(tap.low());
    }
    const std::vector<std::uint8_t> encoded = ParameterCodec::Encode(raw);
    std::vector<std::uint8_t> out;
    out.reserve(4 + encoded.size());
    // N is three times the word count and U is the encoded length minus one, matching what
    // ParseKwt checks. Both pass through putLe16, which keeps only their low 16 bits.
    putLe16(out, static_cast<int>(3 * words.size()));
    putLe16(out, static_cast<int>(encoded.size()) - 1);
    out.insert(out.end(), encoded.begin(), encoded.end());
    return out;
}

ReadResult ReadFile(const std::filesystem::path& path, bool decimalComma, int maxTaps)
{
    const auto kind = KindOfPath(path.string());
    if (!kind)
        return refuse(WrongFile);
    // The largest sensible coefficient list is a few kilobytes; a huge file is not one.
    const auto bytes = FileBytes::ReadWhole(path, 16u << 20);
    // A failed read and any file under two bytes are refused alike as Wrong File.
    if (!bytes || bytes->size() < 2)
        return refuse(WrongFile);
    switch (*kind) {
    case Kind::Text:
        return ParseText(*bytes, decimalComma, maxTaps);
    case Kind::Csv:
        return ParseCsv(*bytes, decimalComma, maxTaps);
    case Kind::Kwt:
        return ParseKwt(*bytes, maxTaps);
    }
    return refuse(WrongFile);
}

bool WriteKwtFile(const std::filesystem::path& path, std::span<const std::int32_t> words, char origin,
                  std::string* error)
{
    // The cap here is the fixed MaxTaps, whatever limit a reader was given.
    if (words.size() > static_cast<std::size_t>(MaxTaps)) {
        if (error)
            *error = TooManyTaps();
        return false;
    }
    return FileBytes::WriteAtomically(path, EncodeKwt(words, origin), error);
}

bool FileNameSupported(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes are compared as unsigned, so every byte of a UTF-8 multibyte character (128 and
        // up) fails, while 127 passes.
        return u >= 32 && u <= 127;
    });
}

std::string FirNameFromTitle(const std::string& title)
{
    // A title of four characters or fewer yields an empty name.
    if (title.size() < 4)
        return {};
    std::string name = title.substr(0, title.size() - 4);
    // Example: "VeryLongFilterName.kwt" loses ".kwt" and is left with 18 characters, then becomes
    // "VeryLongFilte" followed by three blanks, 16 characters in all.
    if (name.size() > 16)
        name = name.substr(0, 13) + "   ";
    return name;
}

} // namespace FirFile

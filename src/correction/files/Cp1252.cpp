// Windows-1252 conversion table: 0x80..0x9F differ from Latin-1, the rest are the same code points.
#include "correction/files/Cp1252.h"

#include <array>
#include <cstdint>

namespace Cp1252 {

namespace {

// Stands for the byte positions 0x80..0x9F that carry no character. codePoint returns it for them,
// and toByte never matches it, so it turns back into '?'.
constexpr char32_t kUndefined = 0xFFFD;

constexpr std::array<char32_t, 32> kHigh = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178};

// Only 0x80..0x9F go through the table, indexed from 0x80. Every other byte is its own code point,
// e.g. 0xE9 gives U+00E9.
char32_t codePoint(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t(b);
}

// One to three bytes are enough because codePoint never returns more than U+FFFF; e.g. U+20AC
// gives 0xE2 0x82 0xAC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Code points U+0080..U+009F are not taken as Latin-1 here: they find no table entry and become
// '?'.
char toByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c && c != kUndefined)
            return char(0x80 + i);
    return '?';
}

} // namespace

std::string FromUtf8(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte announces its continuation bytes: 110xxxxx one, 1110xxxx two, 11110xxx
        // three. A stray continuation byte or 0xF8..0xFF gets -1.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A bad lead byte, or a sequence cut off by the end of the text, gives one '?' and moves
        // on a single byte.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            good = good && (t & 0xC0) == 0x80;
            c = c << 6 | (t & 0x3F);
        }
        out += good ? toByte(c) : '?';
        // After a broken continuation only the lead byte is used up, so the bytes after it are
        // read again as possible leads.
        i += good ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

std::string ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes)
        appendUtf8(out, codePoint(static_cast<unsigned char>(ch)));
    return out;
}

} // namespace Cp1252

// FIR coefficient files: the binary .kwt form and the .txt / .csv coefficient lists.
#pragma once

#include "core/Limits.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace FirFile {

// Most coefficients a channel FIR (and so a file) may hold.
inline constexpr int MaxTaps = Limits::FirTaps;

inline constexpr const char* LoadTitle = "Load";
inline constexpr const char* WrongFile = "Wrong File";
inline constexpr const char* OutOfRange = "Wrong File, coefficients out of range (<=-4 or >=+4)";
// "Wrong File, max num of Taps should be " followed by the limit.
std::string TooManyTaps(int maxTaps = MaxTaps);

// Origin letters of a .kwt raw block: an FIR saved from a channel, and one saved from a channel
// that holds a room correction.
inline constexpr char OriginStandard = 'S';
inline constexpr char OriginCorrection = 'A';

enum class Kind { Text = 1, Csv = 2, Kwt = 3 }; // also the file dialog's filter index

// The outcome of a read: coefficients in file order, or the message that refuses the file.
struct ReadResult
{
    std::vector<double> coefficients;
    char origin = 0; // .kwt only
    std::string error;
    bool ok() const { return error.empty(); }
};

// Kind from the last three characters of a path, upper-cased (TXT, CSV, KWT).
std::optional<Kind> KindOfPath(const std::string& path);

// One value per line: CR and LF end lines in any mix, runs of breaks count as one. "." and ","
// are both read as the decimal mark. Values must lie strictly inside -4..4.
ReadResult ParseText(std::span<const std::uint8_t> bytes, bool decimalComma, int maxTaps = MaxTaps);

// CSV layouts, recognised on bytes 0..L-10 (the last nine bytes are never examined), first test
// that matches: "," before a line break; ";" before a line break; any line break; any ";";
// any "." (then values are separated by ","). None: "Wrong File".
enum class CsvLayout { None, CommaLines, SemicolonLines, Lines, Semicolons, Commas };
CsvLayout DetectCsvLayout(std::span<const std::uint8_t> bytes);
ReadResult ParseCsv(std::span<const std::uint8_t> bytes, bool decimalComma, int maxTaps = MaxTaps);

// .kwt: int16 N = 3 x taps, int16 U = encoded length - 1 (little-endian), then the codec block of
// the raw block: origin letter, then 3 bytes per tap (FirTapWord, high first). Every header
// value is checked against the file before use; anything that does not add up is "Wrong File".
ReadResult ParseKwt(std::span<const std::uint8_t> bytes, int maxTaps = MaxTaps);
// The file form of a channel's tap words (the low 24 bits of each entry are kept).
std::vector<std::uint8_t> EncodeKwt(std::span<const std::int32_t> words, char origin = OriginStandard);

// Reads a whole file by the kind its path names: a file shorter than 2 bytes, missing or of
// another kind is "Wrong File".
ReadResult ReadFile(const std::filesystem::path& path, bool decimalComma, int maxTaps = MaxTaps);

// Writes a .kwt file of the words through the atomic writer; false with error set on failure.
bool WriteKwtFile(const std::filesystem::path& path, std::span<const std::int32_t> words,
                  char origin = OriginStandard, std::string* error = nullptr);

// True when every character of the name has a code from 32 to 127 (an empty name passes).
bool FileNameSupported(const std::string& name);
inline constexpr const char* FileNameRefused = "Didn\xE2\x80\x99t support the character of the file name.\r\n"
                                               "Please change the file name.";
inline constexpr const char* CantLoadTitle = "Can't load the file.";

// The FIR name shown for a chosen file title ("Sub48.txt" -> "Sub48"): the title without its
// last four characters, cut to 13 characters and three blanks when longer than 16.
std::string FirNameFromTitle(const std::string& title);

} // namespace FirFile

// The system data file "\data\sysdata.bin": the crossover FIR designer's tables, its format and its checked
// loader.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One stage of a crossover slope: a section design and how often its denominator occurs.
struct XoverStage
{
    static constexpr std::uint8_t HpLp = 1;    // ModFilter::DesignHpLp(order, kind, f, q)
    static constexpr std::uint8_t AllPass = 2; // ModFilter::DesignAllPass(order, f, q)

    std::uint8_t designer = HpLp;
    std::uint8_t order = 2;        // 1 or 2
    std::uint8_t useCallerQ = 0;   // 1: the Q handed to the designer instead of q
    std::uint8_t multiplicity = 1; // 1..4: cascaded copies (a squared all-pass pair counts 2)
    double q = 0.707;
};

// The stages of one crossover slope code; an empty list means no filter (Bypass, and the codes
// that are not offered).
struct XoverSlopeTable
{
    std::uint8_t stageCount = 0;
    std::array<XoverStage, 4> stages{};
};

// Everything the crossover FIR designer reads from the system data file.
struct SysData
{
    static constexpr int SlopeCount = 16; // slope codes 0..15 (15 stands for every NXF slope)

    std::uint16_t maxTaps = 512;        // longest FIR the designer makes
    std::uint16_t latency = 128;        // position of the main tap, samples
    std::uint16_t lowLatency = 64;      // the same with the output's "Low Latency" option
    std::uint32_t designPoints = 16384; // transform length of the design (power of two)
    double taperFraction = 0.1;         // share of each side of the main tap that is faded out
    double advanceLimit = 0.5;          // largest phase advance, as a share of the latency
    std::array<XoverSlopeTable, SlopeCount> slopes{};

    // The tables the program ships with: the crossover slopes of the slope menu.
    static SysData builtIn();
};

// File layout, every number little-endian:
//   header (24 bytes)
//     0  4 bytes  magic "XRSD"
//     4  u16      format version (1)
//     6  u16      header size (24)
//     8  u32      payload size in bytes
//    12  u32      CRC-32 (IEEE, as zlib) of the payload
//    16  u16      slope count (16)
//    18  u16      stages per slope (4)
//    20  u32      reserved, 0
//   payload
//     u16 maxTaps, u16 latency, u16 lowLatency, u32 designPoints, f64 taperFraction,
//     f64 advanceLimit,
//     then per slope: u8 stage count, then 4 stages of
//       u8 designer, u8 order, u8 useCallerQ, u8 multiplicity, f64 q
namespace SysDataFile {

inline constexpr std::array<char, 4> Magic{'X', 'R', 'S', 'D'};
inline constexpr std::uint16_t Version = 1;
inline constexpr std::uint16_t HeaderSize = 24;

// Where the program looks for it, relative to its folder.
inline constexpr std::string_view RelativePath = "data/sysdata.bin";
// What the program shows (title "KEQ", critical icon) before it ends when the file cannot be used.
inline constexpr std::string_view MissingMessage = "File not found. Please reinstall the sw";

enum class Result : int {
    Loaded = 0,
    NotFound = 1, // missing or unreadable
    TooShort = 2, // shorter than its header or than the sizes it states
    BadMagic = 3,
    BadVersion = 4,  // another format version or header size
    BadChecksum = 5, // payload damaged
    BadContent = 6,  // sizes or values outside what the designer can use
};

// A short English description of a result, for logs and tests.
std::string_view describe(Result r);

std::vector<std::uint8_t> serialize(const SysData& data);
// Checks everything before it trusts anything: on any result other than Loaded `out` is left
// unchanged.
Result parse(const std::vector<std::uint8_t>& bytes, SysData& out);

// Writes to a temporary name beside the target and renames it over the target.
bool write(const std::filesystem::path& path, const SysData& data);
Result load(const std::filesystem::path& path, SysData& out);

// CRC-32 (IEEE 802.3, reflected, as zlib's crc32).
std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

} // namespace SysDataFile

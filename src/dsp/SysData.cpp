// System data file: built-in tables, writer and checked reader.
#include "dsp/SysData.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

// A stage takes four bytes (designer, order, useCallerQ, multiplicity) and the 8-byte q, in the
// order serialize writes them.
constexpr std::size_t StageBytes = 4 + 8;
constexpr std::size_t StagesPerSlope = 4;
// The settings are maxTaps, latency and lowLatency as 16-bit values, designPoints as 32-bit, then
// taperFraction and advanceLimit as doubles: 2 + 2 + 2 + 4 + 8 + 8 = 26 bytes.
constexpr std::size_t SettingsBytes = 2 + 2 + 2 + 4 + 8 + 8;
// Each slope writes its count byte and all StagesPerSlope stage slots, used or not, so the payload
// size is fixed and parse rejects any other.
constexpr std::size_t PayloadBytes = SettingsBytes + SysData::SlopeCount * (1 + StagesPerSlope * StageBytes);

// Copies the stages in the order given and counts them in stageCount; the remaining slots keep
// their default values and are still written out.
XoverSlopeTable slope(std::initializer_list<XoverStage> stages)
{
    XoverSlopeTable t;
    for (const XoverStage& s : stages)
        t.stages[t.stageCount++] = s;
    return t;
}

// An HpLp stage that uses its own q (useCallerQ 0); times sets multiplicity, so hplp(2, 0.707, 2)
// is one entry standing for two equal second-order stages.
XoverStage hplp(int order, double q, int times = 1)
{
    return {XoverStage::HpLp, static_cast<std::uint8_t>(order), 0, static_cast<std::uint8_t>(times), q};
}

// v & (v - 1) clears the lowest set bit, so only a single set bit leaves 0: 4096 & 4095 = 0, but
// 3072 & 3071 = 2048. Zero is excluded separately because 0 & anything is 0.
bool isPowerOfTwo(std::uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// Range checks on freshly decoded data; any failure makes parse return BadContent without touching
// the caller's SysData.
bool valid(const SysData& d)
{
    if (d.maxTaps < 16 || d.maxTaps > 4096)
        return false;
    // Both latencies must lie below maxTaps, and lowLatency may not exceed latency.
    if (d.latency >= d.maxTaps || d.lowLatency >= d.maxTaps || d.lowLatency > d.latency)
        return false;
    if (!isPowerOfTwo(d.designPoints) || d.designPoints < 1024 || d.designPoints > (1u << 20) ||
        d.designPoints < d.maxTaps)
        return false;
    // Written as a negated range test so that a NaN, for which every comparison is false, is
    // rejected too.
    if (!(d.taperFraction >= 0.0 && d.taperFraction <= 1.0))
        return false;
    if (!(d.advanceLimit > 0.0 && d.advanceLimit <= 1.0))
        return false;
    // Only the first stageCount stages are checked; the unused slots may hold anything.
    for (const XoverSlopeTable& s : d.slopes) {
        if (s.stageCount > StagesPerSlope)
            return false;
        for (std::size_t i = 0; i < s.stageCount; ++i) {
            const XoverStage& st = s.stages[i];
            if (st.designer != XoverStage::HpLp && st.designer != XoverStage::AllPass)
                return false;
            if (st.order != 1 && st.order != 2)
                return false;
            if (st.useCallerQ > 1 || st.multiplicity < 1 || st.multiplicity > 4)
                return false;
            if (!(std::isfinite(st.q) && st.q > 0.0 && st.q < 100.0))
                return false;
        }
    }
    return true;
}

} // namespace

SysData SysData::builtIn()
{
    SysData d;
    auto& s = d.slopes;
    s[0] = {};                                                                  // Bypass
    s[1] = slope({hplp(1, 1.0)});                                               // -6 dB/oct BW
    s[2] = slope({hplp(2, 0.707)});                                             // -12 BW
    s[3] = slope({hplp(1, 1.0, 2)});                                            // -12 LR
    s[4] = slope({hplp(2, 0.48)});                                              // -12 BS
    s[5] = slope({hplp(1, 1.0), hplp(2, 1.0)});                                 // -18 BW
    s[6] = slope({hplp(2, 0.54), hplp(2, 1.3)});                                // -24 BW
    s[7] = slope({hplp(2, 0.707, 2)});                                          // -24 LR
    s[8] = slope({hplp(2, 0.54), hplp(2, 0.806)});                              // -24 BS
    s[9] = slope({hplp(2, 0.518), hplp(2, 0.7), hplp(2, 1.932)});               // -36 BW
    s[10] = slope({hplp(2, 0.54), hplp(2, 0.707), hplp(2, 1.3)});               // -36 LR
    s[11] = slope({hplp(2, 0.51), hplp(2, 0.6), hplp(2, 0.9), hplp(2, 2.583)}); // -48 BW
    s[12] = slope({hplp(2, 0.54, 2), hplp(2, 1.3, 2)});                         // -48 LR
    s[13] = {};                                                                 // not offered
    s[14] = {};
    // NXF: the squared sum or difference of a first- and a second-order all pass; the second
    // all pass takes the Q the caller hands over.
    s[15] =
        slope({XoverStage{XoverStage::AllPass, 1, 0, 2, 1.0}, XoverStage{XoverStage::AllPass, 2, 1, 2, 1.0}});
    return d;
}

namespace SysDataFile {

std::string_view describe(Result r)
{
    switch (r) {
    case Result::Loaded:
        return "loaded";
    case Result::NotFound:
        return "file not found or unreadable";
    case Result::TooShort:
        return "file too short";
    case Result::BadMagic:
        return "not a system data file";
    case Result::BadVersion:
        return "unsupported format version";
    case Result::BadChecksum:
        return "checksum mismatch (damaged file)";
    case Result::BadContent:
        return "values out of range";
    }
    return "unknown";
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    return static_cast<std::uint32_t>(::crc32(0L, data, static_cast<uInt>(size)));
}

// The payload is built first so that its length and CRC-32 can go into the header, which is then
// followed by the payload bytes.
std::vector<std::uint8_t> serialize(const SysData& data)
{
    ByteWriter p;
    p.uint16(data.maxTaps);
    p.uint16(data.latency);
    p.uint16(data.lowLatency);
    p.uint32(data.designPoints);
    p.float64(data.taperFraction);
    p.float64(data.advanceLimit);
    for (const XoverSlopeTable& s : data.slopes) {
        p.byte(s.stageCount);
        for (const XoverStage& st : s.stages) {
            p.byte(st.designer);
            p.byte(st.order);
            p.byte(st.useCallerQ);
            p.byte(st.multiplicity);
            p.float64(st.q);
        }
    }

    ByteWriter h;
    for (char c : Magic)
        h.byte(static_cast<std::uint8_t>(c));
    h.uint16(Version);
    h.uint16(HeaderSize);
    h.uint32(static_cast<std::uint32_t>(p.bytes().size()));
    h.uint32(crc32(p.bytes().data(), p.bytes().size()));
    h.uint16(SysData::SlopeCount);
    h.uint16(StagesPerSlope);
    // A zero word that parse never reads; the payload is located by HeaderSize instead.
    h.uint32(0);
    h.raw(p.bytes().data(), p.bytes().size());
    return h.take();
}

// The order of the checks decides which Result a bad file gets: size, magic, version, length,
// checksum, then shape and values. out is changed only on Loaded.
Result parse(const std::vector<std::uint8_t>& bytes, SysData& out)
{
    if (bytes.size() < HeaderSize)
        return Result::TooShort;
    if (std::memcmp(bytes.data(), Magic.data(), Magic.size()) != 0)
        return Result::BadMagic;
    // Starts after the four magic bytes, which the memcmp above has already compared.
    ByteReader h(bytes.data() + 4, bytes.size() - 4);
    const std::uint16_t version = h.uint16();
    const std::uint16_t headerSize = h.uint16();
    const std::uint32_t payloadSize = h.uint32();
    const std::uint32_t crc = h.uint32();
    const std::uint16_t slopeCount = h.uint16();
    const std::uint16_t stagesPerSlope = h.uint16();
    if (version != Version || headerSize != HeaderSize)
        return Result::BadVersion;
    // The subtraction cannot wrap, since bytes.size() >= HeaderSize was checked first.
    if (bytes.size() - HeaderSize < payloadSize)
        return Result::TooShort;
    if (bytes.size() - HeaderSize != payloadSize)
        return Result::BadContent; // trailing bytes: not what this writer makes
    // The checksum is tested before the counts, so a damaged file reports BadChecksum rather than
    // BadContent.
    if (crc32(bytes.data() + HeaderSize, payloadSize) != crc)
        return Result::BadChecksum;
    if (slopeCount != SysData::SlopeCount || stagesPerSlope != StagesPerSlope || payloadSize != PayloadBytes)
        return Result::BadContent;

    // Decoded into a local and copied to out only after valid(d) passes.
    SysData d;
    ByteReader p(bytes.data() + HeaderSize, bytes.size() - HeaderSize);
    d.maxTaps = p.uint16();
    d.latency = p.uint16();
    d.lowLatency = p.uint16();
    d.designPoints = p.uint32();
    d.taperFraction = p.float64();
    d.advanceLimit = p.float64();
    for (XoverSlopeTable& s : d.slopes) {
        s.stageCount = p.byte();
        for (XoverStage& st : s.stages) {
            st.designer = p.byte();
            st.order = p.byte();
            st.useCallerQ = p.byte();
            st.multiplicity = p.byte();
            st.q = p.float64();
        }
    }
    if (!valid(d))
        return Result::BadContent;
    out = d;
    return Result::Loaded;
}

bool write(const std::filesystem::path& path, const SysData& data)
{
    return FileBytes::WriteAtomically(path, serialize(data));
}

// A missing file, a failed open and a short read all give NotFound; files above 1 MiB are refused
// before any read.
Result load(const std::filesystem::path& path, SysData& out)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Result::NotFound;
    // The real file is well under a kilobyte; anything huge is not ours.
    if (size > (1u << 20))
        return Result::BadContent;
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return Result::NotFound;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A count below the size reported earlier, for instance when the file shrank between file_size
    // and read, counts as unreadable.
    if (static_cast<std::uintmax_t>(f.gcount()) != size)
        return Result::NotFound;
    return parse(bytes, out);
}

} // namespace SysDataFile

// System data file: built-in tables, writer and checked reader.
#include "dsp/SysData.h"

#include "core/FileBytes.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

constexpr std::size_t StageBytes = 4 + 8;
constexpr std::size_t StagesPerSlope = 4;
constexpr std::size_t SettingsBytes = 2 + 2 + 2 + 4 + 8 + 8;
constexpr std::size_t PayloadBytes =
    SettingsBytes + SysData::SlopeCount * (1 + StagesPerSlope * StageBytes);

XoverSlopeTable slope(std::initializer_list<XoverStage> stages)
{
    XoverSlopeTable t;
    for (const XoverStage& s : stages)
        t.stages[t.stageCount++] = s;
    return t;
}

XoverStage hplp(int order, double q, int times = 1)
{
    return {XoverStage::HpLp, static_cast<std::uint8_t>(order), 0, static_cast<std::uint8_t>(times), q};
}

class Writer {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v)
    {
        for (int i = 0; i < 2; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes;
};

// Reads inside a range whose size was checked before.
class Reader {
public:
    explicit Reader(const std::uint8_t* p) : p_(p) {}
    std::uint8_t u8() { return *p_++; }
    std::uint16_t u16()
    {
        const std::uint16_t v = static_cast<std::uint16_t>(p_[0] | p_[1] << 8);
        p_ += 2;
        return v;
    }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
        p_ += 4;
        return v;
    }
    double f64()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
        p_ += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const std::uint8_t* p_;
};

bool isPowerOfTwo(std::uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

bool valid(const SysData& d)
{
    if (d.maxTaps < 16 || d.maxTaps > 4096)
        return false;
    if (d.latency >= d.maxTaps || d.lowLatency >= d.maxTaps || d.lowLatency > d.latency)
        return false;
    if (!isPowerOfTwo(d.designPoints) || d.designPoints < 1024 || d.designPoints > (1u << 20) ||
        d.designPoints < d.maxTaps)
        return false;
    if (!(d.taperFraction >= 0.0 && d.taperFraction <= 1.0))
        return false;
    if (!(d.advanceLimit > 0.0 && d.advanceLimit <= 1.0))
        return false;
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
    s[0] = {};                                                   // Bypass
    s[1] = slope({hplp(1, 1.0)});                                // -6 dB/oct BW
    s[2] = slope({hplp(2, 0.707)});                              // -12 BW
    s[3] = slope({hplp(1, 1.0, 2)});                             // -12 LR
    s[4] = slope({hplp(2, 0.48)});                               // -12 BS
    s[5] = slope({hplp(1, 1.0), hplp(2, 1.0)});                  // -18 BW
    s[6] = slope({hplp(2, 0.54), hplp(2, 1.3)});                 // -24 BW
    s[7] = slope({hplp(2, 0.707, 2)});                           // -24 LR
    s[8] = slope({hplp(2, 0.54), hplp(2, 0.806)});               // -24 BS
    s[9] = slope({hplp(2, 0.518), hplp(2, 0.7), hplp(2, 1.932)}); // -36 BW
    s[10] = slope({hplp(2, 0.54), hplp(2, 0.707), hplp(2, 1.3)}); // -36 LR
    s[11] = slope({hplp(2, 0.51), hplp(2, 0.6), hplp(2, 0.9), hplp(2, 2.583)}); // -48 BW
    s[12] = slope({hplp(2, 0.54, 2), hplp(2, 1.3, 2)});          // -48 LR
    s[13] = {};                                                  // not offered
    s[14] = {};
    // NXF: the squared sum or difference of a first- and a second-order all pass; the second
    // all pass takes the Q the caller hands over.
    s[15] = slope({XoverStage{XoverStage::AllPass, 1, 0, 2, 1.0},
                   XoverStage{XoverStage::AllPass, 2, 1, 2, 1.0}});
    return d;
}

namespace SysDataFile {

std::string_view describe(Result r)
{
    switch (r) {
    case Result::Loaded: return "loaded";
    case Result::NotFound: return "file not found or unreadable";
    case Result::TooShort: return "file too short";
    case Result::BadMagic: return "not a system data file";
    case Result::BadVersion: return "unsupported format version";
    case Result::BadChecksum: return "checksum mismatch (damaged file)";
    case Result::BadContent: return "values out of range";
    }
    return "unknown";
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    return static_cast<std::uint32_t>(::crc32(0L, data, static_cast<uInt>(size)));
}

std::vector<std::uint8_t> serialize(const SysData& data)
{
    Writer p;
    p.u16(data.maxTaps);
    p.u16(data.latency);
    p.u16(data.lowLatency);
    p.u32(data.designPoints);
    p.f64(data.taperFraction);
    p.f64(data.advanceLimit);
    for (const XoverSlopeTable& s : data.slopes) {
        p.u8(s.stageCount);
        for (const XoverStage& st : s.stages) {
            p.u8(st.designer);
            p.u8(st.order);
            p.u8(st.useCallerQ);
            p.u8(st.multiplicity);
            p.f64(st.q);
        }
    }

    Writer h;
    for (char c : Magic)
        h.u8(static_cast<std::uint8_t>(c));
    h.u16(Version);
    h.u16(HeaderSize);
    h.u32(static_cast<std::uint32_t>(p.bytes.size()));
    h.u32(crc32(p.bytes.data(), p.bytes.size()));
    h.u16(SysData::SlopeCount);
    h.u16(StagesPerSlope);
    h.u32(0);
    h.bytes.insert(h.bytes.end(), p.bytes.begin(), p.bytes.end());
    return h.bytes;
}

Result parse(const std::vector<std::uint8_t>& bytes, SysData& out)
{
    if (bytes.size() < HeaderSize)
        return Result::TooShort;
    if (std::memcmp(bytes.data(), Magic.data(), Magic.size()) != 0)
        return Result::BadMagic;
    Reader h(bytes.data() + 4);
    const std::uint16_t version = h.u16();
    const std::uint16_t headerSize = h.u16();
    const std::uint32_t payloadSize = h.u32();
    const std::uint32_t crc = h.u32();
    const std::uint16_t slopeCount = h.u16();
    const std::uint16_t stagesPerSlope = h.u16();
    if (version != Version || headerSize != HeaderSize)
        return Result::BadVersion;
    if (bytes.size() - HeaderSize < payloadSize)
        return Result::TooShort;
    if (bytes.size() - HeaderSize != payloadSize)
        return Result::BadContent;  // trailing bytes: not what this writer makes
    if (crc32(bytes.data() + HeaderSize, payloadSize) != crc)
        return Result::BadChecksum;
    if (slopeCount != SysData::SlopeCount || stagesPerSlope != StagesPerSlope ||
        payloadSize != PayloadBytes)
        return Result::BadContent;

    SysData d;
    Reader p(bytes.data() + HeaderSize);
    d.maxTaps = p.u16();
    d.latency = p.u16();
    d.lowLatency = p.u16();
    d.designPoints = p.u32();
    d.taperFraction = p.f64();
    d.advanceLimit = p.f64();
    for (XoverSlopeTable& s : d.slopes) {
        s.stageCount = p.u8();
        for (XoverStage& st : s.stages) {
            st.designer = p.u8();
            st.order = p.u8();
            st.useCallerQ = p.u8();
            st.multiplicity = p.u8();
            st.q = p.f64();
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
    if (static_cast<std::uintmax_t>(f.gcount()) != size)
        return Result::NotFound;
    return parse(bytes, out);
}

} // namespace SysDataFile

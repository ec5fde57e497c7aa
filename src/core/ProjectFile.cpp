// Writer and checking reader of project and session files.
#include "core/ProjectFile.h"
#include "core/ByteStream.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ProjectFile {

namespace {

// Booleans are stored as int16 -1 or 0; ReadEntry accepts any non-zero value as true.
std::int16_t Flag(bool b)
{
    return b ? -1 : 0;
}

// The format has no field tags, so this order must match ReadEntry exactly; moving one field on
// one side shifts every field after it.
void WriteEntry(ByteWriter& w, const DeviceListEntry& e)
{
    w.int16(Flag(e.Connected));
    w.int16(Flag(e.EditWindowOpen));
    w.int16(e.SlotIndex);
    w.string(e.Address);
    w.int16(e.LinkKind);
    w.int16(e.ModelType);
    w.int16(Flag(e.Used));
    w.string(e.Name);
    w.string(e.UniqueId);
    w.byte(e.Standby);
    w.byte(e.NoBridgeMode);
    w.byte(e.HasAutoswitch);
    w.int16(e.TileCell);
    w.int16(e.MonitorCell);
    w.int32(e.TileWindowHandle);
    w.int32(e.EditWindowHandle);
}

void ReadEntry(ByteReader& r, DeviceListEntry& e)
{
    e.Connected = r.int16() != 0;
    e.EditWindowOpen = r.int16() != 0;
    e.SlotIndex = r.int16();
    e.Address = r.string();
    e.LinkKind = r.int16();
    e.ModelType = r.int16();
    e.Used = r.int16() != 0;
    e.Name = r.string();
    e.UniqueId = r.string();
    e.Standby = r.byte();
    e.NoBridgeMode = r.byte();
    e.HasAutoswitch = r.byte();
    e.TileCell = r.int16();
    e.MonitorCell = r.int16();
    e.TileWindowHandle = r.int32();
    e.EditWindowHandle = r.int32();
}

// The record's own reader checks its lengths; a refusal fails this reader too.
bool ReadRecord(ByteReader& r, DeviceRecord& d)
{
    if (!r.ok())
        return false;
    std::size_t pos = r.position();
    // The device record reader works on the whole buffer and advances pos by reference; skip then
    // moves this reader by the same amount, so both stay at the same offset.
    auto rec = ModVar::ReadDeviceRecord(std::span<const std::uint8_t>(r.data(), r.size()), pos);
    if (!rec) {
        r.fail();
        return false;
    }
    d = std::move(*rec);
    r.skip(pos - r.position());
    return true;
}

void WriteExtIr(ByteWriter& w, const ExtIrState& x)
{
    // No counts are written: the array sizes fixed by ExtIrState tell ReadExtIr how many values to
    // read, in the order Loaded, On, Names.
    for (auto v : x.Loaded)
        w.int16(v);
    for (auto v : x.On)
        w.int16(v);
    for (const auto& s : x.Names)
        w.string(s);
}

void ReadExtIr(ByteReader& r, ExtIrState& x)
{
    for (auto& v : x.Loaded)
        v = r.int16();
    for (auto& v : x.On)
        v = r.int16();
    for (auto& s : x.Names)
        s = r.string();
}

// A curve with fewer stored points than the grid is padded with zeros; it is always written
// with the full grid so that readers can insist on it.
void WriteCurve(ByteWriter& w, const std::vector<float>& c)
{
    // The header is one dimension, CurvePoints points and lower bound 0; ReadCurve accepts only
    // this exact header.
    w.int16(1);
    w.int32(CurvePoints);
    w.int32(0);
    for (int i = 0; i < CurvePoints; ++i)
        w.single(i < static_cast<int>(c.size()) ? c[i] : 0.0f);
}

bool ReadCurve(ByteReader& r, std::vector<float>& c)
{
    const std::int16_t dims = r.int16();
    const std::int32_t count = r.int32();
    const std::int32_t lower = r.int32();
    // A truncated header returns true so that the caller's later r.ok() check reports Truncated
    // rather than BadCurve.
    if (!r.ok())
        return true; // reported as truncation by the caller
    // Any other header, such as a count of 6000, is refused and the caller reports BadCurve.
    if (dims != 1 || count != CurvePoints || lower != 0)
        return false;
    c.resize(CurvePoints);
    for (auto& v : c)
        v = r.single();
    return true;
}

void WriteGroup(ByteWriter& w, const GroupBlock& g)
{
    w.string(g.name);
    w.int16(g.inUse);
    w.int16(g.editWindowOpen);
    w.int32(g.groupWindowHandle);
    w.int32(g.editWindowHandle);
    w.raw(g.params.data(), g.params.size());
    // The member area is padded with zeros or cut to exactly GroupMemberWords words, the count
    // ReadGroup always reads.
    for (int i = 0; i < GroupMemberWords; ++i)
        w.int16(i < static_cast<int>(g.memberArea.size()) ? g.memberArea[i] : 0);
    w.single(g.windowTop);
    w.single(g.windowLeft);
}

void ReadGroup(ByteReader& r, GroupBlock& g)
{
    g.name = r.string();
    g.inUse = r.int16();
    g.editWindowOpen = r.int16();
    g.groupWindowHandle = r.int32();
    g.editWindowHandle = r.int32();
    r.raw(g.params.data(), g.params.size());
    g.memberArea.assign(GroupMemberWords, 0);
    for (auto& v : g.memberArea)
        v = r.int16();
    g.windowTop = r.single();
    g.windowLeft = r.single();
}

} // namespace

std::vector<std::uint8_t> Serialize(const Document& doc, const Encoder& encode)
{
    ByteWriter w;
    // 30 MiB are reserved up front so that appending to a large project does not keep reallocating
    // the buffer.
    w.reserve(30u << 20);
    w.int16(Version);
    w.int16(SlotCount);
    for (const SlotBlock& s : doc.slotBlocks) {
        WriteEntry(w, s.entry);
        // The data block is padded with zeros or cut to DataBlockSize before it is encoded.
        std::vector<std::uint8_t> block(DataBlockSize, 0);
        for (std::size_t i = 0; i < s.dataBlock.size() && i < block.size(); ++i)
            block[i] = s.dataBlock[i];
        const std::vector<std::uint8_t> encoded = encode(block);
        // An encoded block must be 1..32768 bytes so that size - 1 fits in int16 (at most 32767).
        // Anything else makes the whole result empty, which signals failure.
        if (encoded.empty() || encoded.size() > 32768)
            return {};
        // The size is stored as an upper index; for example 100 encoded bytes are written as 99.
        w.int16(static_cast<std::int16_t>(encoded.size() - 1));
        w.int16(DataBlockSize - 1);
        w.raw(encoded.data(), encoded.size());
        ModVar::AppendDeviceRecord(s.record, w);
        w.int16(s.meterPointIn);
        w.int16(s.meterPointOut);
        WriteExtIr(w, s.extIr);
        for (const auto& c : s.curves)
            WriteCurve(w, c);
    }
    w.int16(GroupCount - 1);
    for (const GroupBlock& g : doc.groups)
        WriteGroup(w, g);
    w.single(doc.monitorWidth);
    w.single(doc.monitorHeight);
    return w.take();
}

std::optional<std::int16_t> PeekVersion(const std::vector<std::uint8_t>& file)
{
    if (file.size() < 2)
        return std::nullopt;
    // The first two bytes are read as a little-endian int16 without parsing the rest; for example
    // 05 00 gives 5.
    return static_cast<std::int16_t>(file[0] | (file[1] << 8));
}

ParseError Parse(const std::vector<std::uint8_t>& file, const Decoder& decode, Document& out)
{
    if (file.empty())
        return ParseError::Empty;
    ByteReader r(file);
    const std::int16_t version = r.int16();
    if (!r.ok())
        return ParseError::Truncated;
    if (version != Version)
        return ParseError::WrongVersion;

    const std::int16_t n = r.int16();
    if (!r.ok())
        return ParseError::Truncated;
    if (n < 0)
        return ParseError::BadCount;
    // A count above SlotCount is limited to SlotCount slots; a negative count has already been
    // refused.
    out.slotCount = n > SlotCount ? SlotCount : n;

    // badLength separates a damaged length field (BadCount) from data that simply ends early
    // (Truncated).
    const auto failed = [&r] { return r.badLength() ? ParseError::BadCount : ParseError::Truncated; };
    for (int s = 0; s < out.slotCount; ++s) {
        SlotBlock& b = out.slotBlocks[s];
        ReadEntry(r, b.entry);
        const std::int16_t u = r.int16();
        r.int16(); // upper index of the block before encoding: not needed
        if (!r.ok())
            return failed();
        if (u < 0)
            return ParseError::BadCount;
        // The stored length is checked against the remaining bytes before the buffer is allocated.
        if (static_cast<std::size_t>(u) + 1 > r.remaining())
            return ParseError::Truncated;
        std::vector<std::uint8_t> encoded(static_cast<std::size_t>(u) + 1);
        r.raw(encoded.data(), encoded.size());
        // The writer's blocks are DataBlockSize long; a longer one is damage (or a padded file
        // that would keep megabytes per slot), not a newer form.
        auto decoded = decode(encoded);
        // A decoded block must be DataBlockUsed..DataBlockSize bytes long; shorter or longer
        // blocks give BadBlock.
        if (!decoded || decoded->size() < static_cast<std::size_t>(DataBlockUsed) ||
            decoded->size() > static_cast<std::size_t>(DataBlockSize))
            return ParseError::BadBlock;
        b.dataBlock = std::move(*decoded);
        if (!ReadRecord(r, b.record))
            return failed();
        b.meterPointIn = r.int16();
        b.meterPointOut = r.int16();
        ReadExtIr(r, b.extIr);
        // Each curve header must match; a curve cut short in its body is caught by the r.ok()
        // check after the loop.
        for (auto& c : b.curves)
            if (!ReadCurve(r, c))
                return ParseError::BadCurve;
        if (!r.ok())
            return failed();
    }

    const std::int16_t m = r.int16();
    if (!r.ok())
        return ParseError::Truncated;
    // -1 means zero groups. Larger values are limited so that groupCount = m + 1 never exceeds
    // GroupCount.
    if (m < -1)
        return ParseError::BadCount;
    out.groupCount = (m > GroupCount - 1 ? GroupCount - 1 : m) + 1;
    for (int g = 0; g < out.groupCount; ++g)
        ReadGroup(r, out.groups[g]);
    out.monitorWidth = r.single();
    out.monitorHeight = r.single();
    if (!r.ok())
        return failed();
    // Bytes left after the monitor size make the whole file invalid, even when everything before
    // them parsed.
    if (!r.atEnd())
        return ParseError::TrailingBytes;
    return ParseError::None;
}

void BlankPasswords(std::uint8_t* packedSettings)
{
    // Six bytes at offsets 39..44 and six at 48..53 are zeroed, so the buffer must hold at least
    // 54 bytes.
    for (int i = 0; i < 6; ++i) {
        packedSettings[39 + i] = 0;
        packedSettings[48 + i] = 0;
    }
}

std::vector<std::uint8_t> SerializeScale(std::int16_t outputUnit)
{
    ByteWriter w;
    w.int16(outputUnit);
    return w.take();
}

std::optional<std::int16_t> ParseScale(const std::vector<std::uint8_t>& file)
{
    // Only a file of exactly two bytes is accepted.
    if (file.size() != 2)
        return std::nullopt;
    ByteReader r(file);
    return r.int16();
}

std::vector<std::uint8_t> SerializeView(const ViewFileForm& views)
{
    ByteWriter w;
    for (const auto& rec : views)
        for (auto v : rec)
            w.int16(v);
    return w.take();
}

std::optional<ViewFileForm> ParseView(const std::vector<std::uint8_t>& file)
{
    // The size must match exactly, so the loop below cannot run past the end and needs no
    // per-value check.
    if (file.size() != static_cast<std::size_t>(ViewRecordCount * ViewRecordWords * 2))
        return std::nullopt;
    ByteReader r(file);
    ViewFileForm views{};
    for (auto& rec : views)
        for (auto& v : rec)
            v = r.int16();
    return views;
}

bool FileExists(const std::string& path)
{
    // With the error_code form, a failed check such as a permission error gives false instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace ProjectFile

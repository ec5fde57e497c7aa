// Project file format: byte layout of the writer, round trip, and a table of damaged files the reader
// refuses.
#include "core/ProjectFile.h"
#include "core/ByteStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ProjectFile;

namespace {

// A stand-in codec for the format tests: a marker byte, then the block reversed. Decoding
// refuses anything without the marker, as the real codec refuses a failed check.
std::vector<std::uint8_t> TestEncode(const std::vector<std::uint8_t>& in)
{
    // The output is one byte longer and prefilled with the marker; reverse_copy overwrites bytes
    // 1..n, so only byte 0 keeps 0xC5. Example: {1, 2} becomes {C5, 2, 1}.
    std::vector<std::uint8_t> out(in.size() + 1, 0xC5);
    std::reverse_copy(in.begin(), in.end(), out.begin() + 1);
    return out;
}

std::optional<std::vector<std::uint8_t>> TestDecode(const std::vector<std::uint8_t>& in)
{
    if (in.empty() || in[0] != 0xC5)
        return std::nullopt;
    // Stopping at rend() - 1 leaves out the marker at index 0 and reverses the rest back, so {C5,
    // 2, 1} gives {1, 2}.
    return std::vector<std::uint8_t>(in.rbegin(), in.rend() - 1);
}

// Size of one slot block with the test codec, for a slot whose strings are given.
std::size_t EntrySize(const DeviceListEntry& e)
{
    // The 33 fixed bytes are three 16-bit flags, the address length, three more 16-bit fields, the
    // name and id lengths, three single bytes, two 16-bit cells and two 32-bit handles
    // (6+2+6+2+2+3+4+8).
    return 33 + e.Address.size() + e.Name.size() + e.UniqueId.size();
}

// Only slots 1, 5 and 32 (indices 0, 4, 31) carry data; every slot still gets full-length curves
// and a DataBlockSize block, so the file layout is the same for used and empty slots.
Document SampleDocument()
{
    Document d;
    for (int s = 0; s < SlotCount; ++s) {
        SlotBlock& b = d.slotBlocks[s];
        b.entry.SlotIndex = static_cast<std::int16_t>(s + 1);
        // The block is zeroed to DataBlockUsed and later resized to DataBlockSize, so bytes past
        // the used part are zero in every slot.
        b.dataBlock.assign(DataBlockUsed, 0);
        if (s == 0 || s == 4 || s == 31) {
            b.entry.Used = true;
            b.entry.Connected = true;
            b.entry.Address = "192.168.0." + std::to_string(100 + s);
            b.entry.LinkKind = LinkKindLan;
            b.entry.ModelType = 12;
            b.entry.Name = "Amp " + std::to_string(s + 1);
            b.entry.UniqueId = "00A0B1C2D3E" + std::to_string(s % 10);
            b.entry.Standby = 0;
            b.entry.TileCell = static_cast<std::int16_t>(s);
            for (int i = 0; i < DataBlockUsed; ++i)
                b.dataBlock[i] = static_cast<std::uint8_t>(i * 7 + s);
            b.record.LinkStates[0] = 1;
            b.record.AdminSession = 1;
            b.record.DelayUnit = -3;
            b.record.ProgramNames[49] = "LAST PROGRAM    ";
            b.record.ProgramFlags[3] = 5;
            b.record.FirNames[15] = "FLAT";
            b.record.ChannelNames[0] = "InA";
            b.record.FirTable[16 * 0 + 8] = 0x200000;
            b.record.FirTable[8191] = 0xFFFFFF;
            b.meterPointIn = 1;
            b.meterPointOut = 2;
            b.extIr.Loaded[3] = 1;
            b.extIr.On[3] = 1;
            b.extIr.Names[3] = "room.txt";
            b.curves[6].assign(CurvePoints, -3.5f);
            b.curves[7].assign(CurvePoints, 0.25f);
        }
        for (auto& c : b.curves)
            c.resize(CurvePoints);
        b.dataBlock.resize(DataBlockSize);
    }
    for (int g = 0; g < ProjectFile::GroupCount; ++g) {
        d.groups[g].windowTop = 100.0f * g;
        d.groups[g].windowLeft = 50.5f * g;
    }
    d.groups[2].name = "Front";
    d.groups[2].inUse = -1;
    d.groups[2].params[62] = 131;
    d.groups[2].memberArea[512 + 3] = -1;
    d.groups[2].memberArea[8193] = 1;
    d.monitorWidth = 12000.0f;
    d.monitorHeight = 7000.0f;
    return d;
}

std::vector<std::uint8_t> SampleFile()
{
    // The file is serialized once and returned by copy, so each test can damage its own copy
    // without touching the others.
    static const std::vector<std::uint8_t> file = Serialize(SampleDocument(), TestEncode);
    return file;
}

constexpr std::size_t PinnedSize = 29433995;
constexpr std::uint64_t PinnedHash = 7247754206256906623ull;

// Writes low byte first, the byte order the tests read back everywhere in the file.
void PutInt16(std::vector<std::uint8_t>& f, std::size_t at, std::int16_t v)
{
    f[at] = static_cast<std::uint8_t>(v & 0xFF);
    f[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

} // namespace

TEST(ProjectFile, BeginsWithVersionAndSlotCount)
{
    const auto f = SampleFile();
    ASSERT_GE(f.size(), 4u);
    // Two little-endian 16-bit values: version 48, then slot count 32.
    EXPECT_EQ(f[0], 48);
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[2], 32);
    EXPECT_EQ(f[3], 0);
    EXPECT_EQ(PeekVersion(f), 48);
}

TEST(ProjectFile, SlotBlockLayout)
{
    const Document d = SampleDocument();
    const auto f = SampleFile();
    const DeviceListEntry& e = d.slotBlocks[0].entry;
    // Entry: Connected -1, EditWindowOpen 0, SlotIndex 1, then the address as a String.
    std::size_t p = 4;
    EXPECT_EQ(f[p], 0xFF);
    EXPECT_EQ(f[p + 1], 0xFF);
    EXPECT_EQ(f[p + 4], 1);
    EXPECT_EQ(f[p + 6], e.Address.size());
    EXPECT_EQ(std::string(f.begin() + p + 8, f.begin() + p + 8 + e.Address.size()), e.Address);
    p += EntrySize(e);
    // Encoded upper index, then 4095, then the encoded bytes.
    const std::size_t encoded = 1 + DataBlockSize;
    // The length field holds the last index of the encoded bytes, one less than their count.
    EXPECT_EQ(f[p] | (f[p + 1] << 8), static_cast<int>(encoded - 1));
    EXPECT_EQ(f[p + 2] | (f[p + 3] << 8), 4095);
    EXPECT_EQ(f[p + 4], 0xC5);
    p += 4 + encoded;
    // DeviceRecord: 63 Integers first.
    EXPECT_EQ(f[p], 1);
    // HeadAdminSession indexes 16-bit integers, so its byte offset is twice the index.
    EXPECT_EQ(f[p + 2 * HeadAdminSession], 1);
    // Byte 124 is the 63rd and last integer, where the sample's DelayUnit of -3 lands.
    EXPECT_EQ(static_cast<std::int16_t>(f[p + 124] | (f[p + 125] << 8)), -3);
}

TEST(ProjectFile, SizeOfAnEmptySlotAndGroup)
{
    Document d;
    const auto f = Serialize(d, TestEncode);
    const std::size_t record = 33158 + 0; // no string characters
    // Per slot: the 33-byte entry, the 4-byte block header, the encoded block, the record, 4 bytes
    // of meter points, 96 bytes of ExtIr state with empty names, and 32 curves of 27318 bytes.
    const std::size_t slot = 33 + 4 + (1 + DataBlockSize) + record + 4 + 96 + 32 * 27318;
    // 16468 is the name length, 12 bytes of flags and handles, 66 parameter bytes and 8194 member
    // words; the 8 are the two window floats.
    const std::size_t group = 16468 + 8;
    // Header, 32 slots, the 2-byte last group index, 16 groups and the 8-byte monitor size.
    EXPECT_EQ(f.size(), 4 + 32 * slot + 2 + 16 * group + 8);
}

TEST(ProjectFile, RoundTripGivesIdenticalDocument)
{
    const Document d = SampleDocument();
    Document back;
    ASSERT_EQ(Parse(SampleFile(), TestDecode, back), ParseError::None);
    EXPECT_EQ(back.slotCount, 32);
    // The file stores the last group index, 15, and the reader turns it into a count of 16.
    EXPECT_EQ(back.groupCount, 16);
    for (int s = 0; s < SlotCount; ++s)
        EXPECT_EQ(back.slotBlocks[s], d.slotBlocks[s]) << "slot " << s + 1;
    for (int g = 0; g < ProjectFile::GroupCount; ++g)
        EXPECT_EQ(back.groups[g], d.groups[g]) << "group " << g;
    EXPECT_EQ(back.monitorWidth, 12000.0f);
    EXPECT_EQ(back.monitorHeight, 7000.0f);
}

TEST(ProjectFile, CountsAboveTheTablesReadAsTheTables)
{
    // A slot count above 32 reads as 32; the rest of the file is unchanged.
    auto f = SampleFile();
    // Offset 2 is the slot count in the header.
    PutInt16(f, 2, 40);
    Document back;
    ASSERT_EQ(Parse(f, TestDecode, back), ParseError::None);
    EXPECT_EQ(back.slotCount, 32);

    // A last group index above 15 reads as 15: find it 8 + 16 groups from the end.
    f = SampleFile();
    std::size_t groupsSize = 8;
    for (const auto& g : SampleDocument().groups)
        groupsSize += 16468 + 8 + g.name.size();
    // groupsSize covers all 16 groups plus the monitor size, so the 16-bit index sits just before
    // it; 99 clamps to 15.
    PutInt16(f, f.size() - groupsSize - 2, 99);
    ASSERT_EQ(Parse(f, TestDecode, back), ParseError::None);
    EXPECT_EQ(back.groupCount, 16);
}

TEST(ProjectFile, WriterOutputIsPinned)
{
    // A project file is too large to keep as a fixture (32 slots of curves), so the writer's
    // output for the sample document is pinned by its size and a 64-bit FNV-1a hash. A change
    // here is a change of the file format: old files must still open.
    const auto file = SampleFile();
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t b : file)
        hash = (hash ^ b) * 0x100000001b3ull;
    EXPECT_EQ(file.size(), PinnedSize);
    EXPECT_EQ(hash, PinnedHash) << std::hex << hash;
}

TEST(ProjectFile, DamagedFilesAreRefused)
{
    const auto good = SampleFile();
    const Document d = SampleDocument();
    // Offset of the first slot's block length field, just after the header and the first entry.
    const std::size_t slot1 = 4 + EntrySize(d.slotBlocks[0].entry); // its encoded upper index
    // The header plus Connected, EditWindowOpen and SlotIndex precede the address length.
    const std::size_t addressLength = 4 + 6;                        // first String's length
    // Re-encodes a block of another size in place of the first slot's.
    const auto replaceBlock = [&](std::vector<std::uint8_t>& f, std::size_t size) {
        auto enc = TestEncode(std::vector<std::uint8_t>(size, 1));
        const std::size_t oldLen = 1 + DataBlockSize;
        PutInt16(f, slot1, static_cast<std::int16_t>(enc.size() - 1));
        f.erase(f.begin() + slot1 + 4, f.begin() + slot1 + 4 + oldLen);
        f.insert(f.begin() + slot1 + 4, enc.begin(), enc.end());
    };

    struct Case
    {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        ParseError expected;
    };
    // Any version other than 48 is refused; a cut anywhere, even one byte, reads as Truncated,
    // while negative counts and lengths read as BadCount before any bytes are taken.
    const Case cases[] = {
        {"empty", [](auto& f) { f.clear(); }, ParseError::Empty},
        {"one byte", [](auto& f) { f.resize(1); }, ParseError::Truncated},
        {"version 47", [](auto& f) { PutInt16(f, 0, 47); }, ParseError::WrongVersion},
        {"version 0", [](auto& f) { PutInt16(f, 0, 0); }, ParseError::WrongVersion},
        {"header only", [](auto& f) { f.resize(4); }, ParseError::Truncated},
        {"cut in the first entry", [](auto& f) { f.resize(20); }, ParseError::Truncated},
        {"cut in the first block", [&](auto& f) { f.resize(slot1 + 100); }, ParseError::Truncated},
        {"cut in the middle", [](auto& f) { f.resize(f.size() / 2); }, ParseError::Truncated},
        {"cut in the monitor size", [](auto& f) { f.erase(f.end() - 3, f.end()); }, ParseError::Truncated},
        {"one byte missing at the end", [](auto& f) { f.pop_back(); }, ParseError::Truncated},
        {"negative slot count", [](auto& f) { PutInt16(f, 2, -1); }, ParseError::BadCount},
        {"negative string length", [&](auto& f) { PutInt16(f, addressLength, -5); }, ParseError::BadCount},
        {"string longer than the file",
         [&](auto& f) {
             // A length of 32000 in a 30000-byte file must end as Truncated rather than reading
             // past the end.
             PutInt16(f, addressLength, 32000);
             f.resize(30000);
         },
         ParseError::Truncated},
        {"negative block length", [&](auto& f) { PutInt16(f, slot1, -2); }, ParseError::BadCount},
        {"block that does not decode", [&](auto& f) { f[slot1 + 4] = 0x00; }, ParseError::BadBlock},
        {"block shorter than 2112 bytes", [&](auto& f) { replaceBlock(f, 2000); }, ParseError::BadBlock},
        {"block one byte longer than written", [&](auto& f) { replaceBlock(f, DataBlockSize + 1); },
         ParseError::BadBlock},
        {"padded block", [&](auto& f) { replaceBlock(f, 30000); }, ParseError::BadBlock},
        {"block length beyond the file",
         [&](auto& f) {
             // 32767 is the largest 16-bit length, far past the shortened file.
             PutInt16(f, slot1, 32767);
             f.resize(slot1 + 4 + 100);
         },
         ParseError::Truncated},
        {"curve with another point count",
         [&](auto& f) {
             // First curve header of slot 1: after the block, record, meter points and ExtIrState.
             const auto& b = d.slotBlocks[0];
             // Start after the block header and encoded bytes; the record and ExtIr sizes then add
             // each of their String characters.
             std::size_t p = slot1 + 4 + 1 + DataBlockSize;
             std::size_t rec = 33158;
             for (auto& s : b.record.ProgramNames)
                 rec += s.size();
             for (auto& s : b.record.FirNames)
                 rec += s.size();
             for (auto& s : b.record.ChannelNames)
                 rec += s.size();
             std::size_t ext = 96;
             for (auto& s : b.extIr.Names)
                 ext += s.size();
             p += rec + 4 + ext;
             ASSERT_EQ(f[p], 1); // dimensions
             // The point count follows the 16-bit dimension count; zeroing its low byte leaves
             // 0x1A00.
             f[p + 2] = 0x00;    // 6827 -> 6656
         },
         ParseError::BadCurve},
        {"negative group index",
         [](auto& f) {
             std::size_t groupsSize = 8;
             for (const auto& g : SampleDocument().groups)
                 groupsSize += 16468 + 8 + g.name.size();
             // A negative last group index is refused instead of clamped like 99.
             PutInt16(f, f.size() - groupsSize - 2, -7);
         },
         ParseError::BadCount},
        {"trailing bytes", [](auto& f) { f.push_back(0); }, ParseError::TrailingBytes},
        {"oversized", [](auto& f) { f.resize(f.size() + 100000, 0xAA); }, ParseError::TrailingBytes},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of the good file.
        auto f = good;
        c.damage(f);
        Document out;
        EXPECT_EQ(Parse(f, TestDecode, out), c.expected) << c.name;
    }
}

TEST(ProjectFile, PasswordsAreBlanked)
{
    // 0x41 fills the packed buffer so each blanked byte shows as 0; only bytes 39..44 and 48..53
    // are zeroed.
    std::vector<std::uint8_t> packed(192, 0x41);
    BlankPasswords(packed.data());
    for (int i = 0; i < 192; ++i) {
        const bool password = (i >= 39 && i <= 44) || (i >= 48 && i <= 53);
        EXPECT_EQ(packed[i], password ? 0 : 0x41) << i;
    }
}

TEST(ProjectFile, ScaleAndViewFiles)
{
    // A scale file is exactly one little-endian 16-bit value; any other length gives nullopt.
    EXPECT_EQ(SerializeScale(5), (std::vector<std::uint8_t>{5, 0}));
    EXPECT_EQ(ParseScale({3, 0}), 3);
    EXPECT_FALSE(ParseScale({3}).has_value());
    EXPECT_FALSE(ParseScale({3, 0, 0}).has_value());

    ViewFileForm views{};
    views[0][0] = 1;
    views[32][143] = -1;
    const auto bytes = SerializeView(views);
    // 33 rows of 144 16-bit values make 288 bytes per row; byte 286 of row 32 is the low byte of
    // views[32][143], so -1 gives 0xFF.
    ASSERT_EQ(bytes.size(), 33u * 288u);
    EXPECT_EQ(bytes[32 * 288 + 286], 0xFF);
    EXPECT_EQ(ParseView(bytes), views);
    auto shortView = bytes;
    shortView.pop_back();
    EXPECT_FALSE(ParseView(shortView).has_value());
}

namespace {

std::int32_t Int32At(const std::vector<std::uint8_t>& f, std::size_t at)
{
    // The top byte is widened to unsigned before the 24-bit shift so values from 0x80 up don't
    // shift into the sign bit of an int.
    return static_cast<std::int32_t>(f[at] | f[at + 1] << 8 | f[at + 2] << 16 |
                                     static_cast<std::uint32_t>(f[at + 3]) << 24);
}

std::int16_t Int16At(const std::vector<std::uint8_t>& f, std::size_t at)
{
    return static_cast<std::int16_t>(f[at] | f[at + 1] << 8);
}

float SingleAt(const std::vector<std::uint8_t>& f, std::size_t at)
{
    const std::uint32_t u = static_cast<std::uint32_t>(Int32At(f, at));
    float v;
    // memcpy reinterprets the 32 stored bits as a float without any numeric conversion.
    std::memcpy(&v, &u, 4);
    return v;
}

} // namespace

// Field order that a round trip cannot see (writer and reader could agree on a wrong order):
// the whole entry, a group block and the monitor size, at their byte offsets.
TEST(ProjectFile, EntryGroupAndMonitorFieldsAtTheirOffsets)
{
    // Each field gets a distinct value so a field written at the wrong offset shows up as a wrong
    // number.
    Document d;
    DeviceListEntry& e = d.slotBlocks[0].entry;
    e.Connected = false;
    e.EditWindowOpen = true;
    e.SlotIndex = 1;
    e.Address = "10.0.0.9";
    e.LinkKind = LinkKindLan;
    e.ModelType = 12;
    e.Used = true;
    e.Name = "Nm";
    e.UniqueId = "ABC";
    e.Standby = 1;
    e.NoBridgeMode = 2;
    e.HasAutoswitch = 3;
    e.TileCell = 17;
    e.MonitorCell = -2;
    e.TileWindowHandle = 0x01020304;
    e.EditWindowHandle = -5;
    GroupBlock& g = d.groups[15];
    g.name = "G";
    g.inUse = -1;
    g.editWindowOpen = 0;
    g.groupWindowHandle = 255;
    g.editWindowHandle = 0x0A0B0C0D;
    for (int i = 0; i < GroupParamBytes; ++i)
        g.params[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
    g.memberArea[0] = 0x1111;
    g.memberArea[8193] = 2;
    g.windowTop = 1440.0f;
    g.windowLeft = -720.5f;
    d.monitorWidth = 9000.0f;
    d.monitorHeight = 6000.0f;
    const auto f = Serialize(d, TestEncode);

    std::size_t p = 4;
    // Booleans are stored as 16-bit 0 or -1: false gives 0, true gives -1, as Used shows too.
    EXPECT_EQ(Int16At(f, p), 0);      // Connected
    EXPECT_EQ(Int16At(f, p + 2), -1); // EditWindowOpen
    EXPECT_EQ(Int16At(f, p + 4), 1);  // SlotIndex
    EXPECT_EQ(Int16At(f, p + 6), 8);  // Address
    // Past the eight bytes of three flags and the length come the 8 address characters.
    p += 8 + 8;
    EXPECT_EQ(Int16At(f, p), 2);      // LinkKind
    EXPECT_EQ(Int16At(f, p + 2), 12); // ModelType
    EXPECT_EQ(Int16At(f, p + 4), -1); // Used
    EXPECT_EQ(Int16At(f, p + 6), 2);  // Name
    EXPECT_EQ(f[p + 8], 'N');
    p += 8 + 2;
    EXPECT_EQ(Int16At(f, p), 3); // UniqueId
    EXPECT_EQ(f[p + 2], 'A');
    p += 2 + 3;
    // These three are single bytes, unlike the 16-bit fields around them.
    EXPECT_EQ(f[p], 1); // Standby, NoBridgeMode, HasAutoswitch
    EXPECT_EQ(f[p + 1], 2);
    EXPECT_EQ(f[p + 2], 3);
    EXPECT_EQ(Int16At(f, p + 3), 17); // TileCell
    EXPECT_EQ(Int16At(f, p + 5), -2); // MonitorCell
    EXPECT_EQ(Int32At(f, p + 7), 0x01020304);
    EXPECT_EQ(Int32At(f, p + 11), -5);
    EXPECT_EQ(Int16At(f, p + 15), DataBlockSize); // u of the test codec's block (4097 bytes)

    // The tail: group 15, then width and height.
    const std::size_t end = f.size();
    EXPECT_EQ(SingleAt(f, end - 8), 9000.0f);
    EXPECT_EQ(SingleAt(f, end - 4), 6000.0f);
    // Group 15 starts before the monitor size and its own 16468 bytes, one name character and 8
    // window bytes.
    const std::size_t g15 = end - 8 - (16468 + 1 + 8);
    // Groups 0..14 have empty names, so each takes 16468 + 8 bytes, and the 16-bit index sits just
    // before group 0.
    EXPECT_EQ(Int16At(f, g15 - 15 * (16468 + 8) - 2), 15); // last group index, before group 0
    // A group opens with its name as a String: length 1, then 'G'.
    EXPECT_EQ(Int16At(f, g15), 1);
    EXPECT_EQ(f[g15 + 2], 'G');
    std::size_t q = g15 + 3;
    EXPECT_EQ(Int16At(f, q), -1);             // in use
    EXPECT_EQ(Int16At(f, q + 2), 0);          // edit window open
    EXPECT_EQ(Int32At(f, q + 4), 255);        // group window handle
    EXPECT_EQ(Int32At(f, q + 8), 0x0A0B0C0D); // edit window handle
    q += 12;
    EXPECT_EQ(f[q], 1); // params 0..65 in order
    EXPECT_EQ(f[q + 65], 66);
    q += GroupParamBytes;
    EXPECT_EQ(Int16At(f, q), 0x1111); // member area 0..8193
    EXPECT_EQ(Int16At(f, q + 2 * 8193), 2);
    q += 2 * GroupMemberWords;
    EXPECT_EQ(SingleAt(f, q), 1440.0f); // top, then left
    EXPECT_EQ(SingleAt(f, q + 4), -720.5f);
    // Group 15 ends exactly where the monitor width begins.
    EXPECT_EQ(q + 8, end - 8);
}

// The 16 channel groups: their records, member numbering and the one group table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr int GroupCount = 16;
inline constexpr int GroupBandCountMax = 12;
inline constexpr int MemberSlotCount = 256;

// A channel of the device table as 0..255: (device - 1) x 8 + input channel.
using MemberSlot = int;
inline constexpr MemberSlot ToMemberSlot(int device, int channel)
{
    return (device - 1) * 8 + channel;
}
inline constexpr int MemberSlotDevice(MemberSlot slot)
{
    return slot / 8 + 1;
}
inline constexpr int MemberSlotChannel(MemberSlot slot)
{
    return slot % 8;
}

// Entries of GroupMemberArea.
namespace GroupArea {
inline constexpr int MemberByDevice = 0;    // + device + 64 x channel
inline constexpr int MemberFlag = 512;      // + slot: -1 member, 0 not
inline constexpr int MemberPosition = 1024; // + slot: place in the group list, 0 = master
inline constexpr int PeqCount = 1536;       // group PEQ bands in use, 0..12
inline constexpr int BandMap = 1537;        // + 512 x band + slot: the member's band, 255 none
inline constexpr int OutOfSync = 7681;      // + slot: -1 differs from the group
inline constexpr int MeterPoint = 8193;     // meter point shown by the group window
} // namespace GroupArea

// Files hold the entries 0 .. MeterPoint. The area has one entry more (8194), which the program
// dimensions but never uses (it stays 0), so files leave it out.
inline constexpr int GroupMemberStoredWords = GroupArea::MeterPoint + 1;
inline constexpr int GroupMemberAreaSize = GroupMemberStoredWords + 1;

inline constexpr std::int32_t NoWindowHandle = 255;

// Band frequencies of a fresh group, in band order (not ascending: band 0 is 250 Hz).
inline constexpr std::array<int, GroupBandCountMax> DefaultGroupBandHz{250, 25,   50,   100,  200,   400,
                                                                       800, 1600, 3200, 6400, 12800, 4000};

// The 66-byte parameter block of a group: the band rows use the same byte codes as a PEQ
// band of an amplifier input, so a band is copied and compared byte for byte.
struct GroupParams
{
    // Bytes of the packed block; the fields below are in its order.
    static constexpr std::size_t Size = 66;

    std::uint8_t Mute = 0;     // 0 none muted, 1 all, 2 mixed
    std::uint8_t EqBypass = 0; // bit 0 set = the group bands are bypassed
    std::array<std::uint8_t, GroupBandCountMax> Type{};
    std::array<std::uint8_t, GroupBandCountMax> FreqHi{};
    std::array<std::uint8_t, GroupBandCountMax> FreqLo{};
    std::array<std::uint8_t, GroupBandCountMax> QCode{};
    std::array<std::uint8_t, GroupBandCountMax> GainCode{}; // bit 7 = band bypassed
    std::uint8_t Gain = 0;
    std::uint8_t DelayHi = 0;
    std::uint8_t DelayLo = 0;
    std::uint8_t DelayFine = 0;
    bool operator==(const GroupParams&) const = default;
};

namespace ModGroup {
// Bell bands at the default frequencies, Q code 16 (Q 1), gain code 30 (0 dB, active).
// Inline so that the curve code can read group records without linking the group windows.
inline GroupParams DefaultGroupParams()
{
    GroupParams p;
    for (std::size_t b = 0; b < GroupBandCountMax; ++b) {
        p.Type[b] = 0;
        p.FreqHi[b] = static_cast<std::uint8_t>(DefaultGroupBandHz[b] / 256);
        p.FreqLo[b] = static_cast<std::uint8_t>(DefaultGroupBandHz[b] % 256);
        p.QCode[b] = 16;
        p.GainCode[b] = 30;
    }
    return p;
}

// The block in file order: mute, EQ bypass, the 12 band types, frequency high bytes, frequency
// low bytes, Q codes and gain codes, then gain, delay high, delay low, delay fine. Unpack after
// pack gives back every field.
void PackGroupParams(const GroupParams& params, std::span<std::uint8_t, GroupParams::Size> out);
std::array<std::uint8_t, GroupParams::Size> PackGroupParams(const GroupParams& params);
GroupParams UnpackGroupParams(std::span<const std::uint8_t, GroupParams::Size> in);

} // namespace ModGroup

struct ChannelGroup
{
    std::string Name;
    bool InUse = false;
    bool EditWindowOpen = false;
    std::int32_t GroupWindowHandle = NoWindowHandle;
    std::int32_t EditWindowHandle = NoWindowHandle;
    GroupParams Params = ModGroup::DefaultGroupParams();
    std::array<std::int16_t, GroupMemberAreaSize> GroupMemberArea{};

    // Bands 0 .. count - 1 are in use; a stored count outside 0..12 reads as the nearer limit.
    int peqCount() const
    {
        const int n = GroupMemberArea[GroupArea::PeqCount];
        return n < 0 ? 0 : (n > GroupBandCountMax ? GroupBandCountMax : n);
    }
    void setPeqCount(int count)
    {
        GroupMemberArea[GroupArea::PeqCount] = static_cast<std::int16_t>(
            count < 0 ? 0 : (count > GroupBandCountMax ? GroupBandCountMax : count));
    }
    bool isMember(MemberSlot slot) const
    {
        return slot >= 0 && slot < MemberSlotCount &&
               GroupMemberArea[static_cast<std::size_t>(GroupArea::MemberFlag + slot)] != 0;
    }
    // Entry of the area, by its base and offset; the callers keep offsets in range.
    std::int16_t& area(int base, int offset)
    {
        return GroupMemberArea.at(static_cast<std::size_t>(base + offset));
    }
    std::int16_t area(int base, int offset) const
    {
        return GroupMemberArea.at(static_cast<std::size_t>(base + offset));
    }
    // The device band 0..11 that carries group band 0..11 on the member; 255 when none.
    int bandMap(int band, MemberSlot slot) const { return area(GroupArea::BandMap, 512 * band + slot); }
    void setBandMap(int band, MemberSlot slot, int deviceBand)
    {
        area(GroupArea::BandMap, 512 * band + slot) = static_cast<std::int16_t>(deviceBand);
    }
    int memberPosition(MemberSlot slot) const { return area(GroupArea::MemberPosition, slot); }
    bool outOfSync(MemberSlot slot) const { return area(GroupArea::OutOfSync, slot) != 0; }
    int meterPoint() const { return GroupMemberArea[GroupArea::MeterPoint]; }
    // Member flags of a channel in both forms (by slot and by device), written together.
    void setMember(MemberSlot slot, bool member)
    {
        const std::int16_t v = member ? -1 : 0;
        area(GroupArea::MemberFlag, slot) = v;
        area(GroupArea::MemberByDevice, MemberSlotDevice(slot) + 64 * MemberSlotChannel(slot)) = v;
    }
    bool operator==(const ChannelGroup&) const = default;
};

// The 16 groups, group 0..15; reset() makes every record free with the default parameters.
struct ChannelGroupTable
{
    std::array<ChannelGroup, GroupCount> groups;

    ChannelGroup& operator[](int group); // 0..15, else std::out_of_range
    const ChannelGroup& operator[](int group) const;
    void reset();
};
ChannelGroupTable& channelGroupTable();

// Makes a record read from a file safe to use: member flags -1 and only for slots 0..255,
// member entries by device only for devices 1..32, list positions of members 0..255, band
// maps 0..11 or 255, a PEQ count 0..12, a meter point 0..2, mute 0..2 and EQ bypass 0..1.
// Returns the number of entries it changed.
int SanitizeGroupRecord(ChannelGroup& group);

// A free group record: empty name, default parameters, no members, every list position and
// band-map entry 255, PEQ count 0, meter point 2.
ChannelGroup EmptyGroupRecord();

// The group table: free records after a reset, member slots, PEQ count, the packed parameter block.
#include "core/GroupTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Group 4 is dirtied first so the reset has to clear a used record; in every group, member
// positions and band-map entries (512 per band) become 255, flags and per-device entries become 0,
// and the meter point becomes 2.
TEST(GroupTableTest, ResetGivesFreeRecordsWithDefaultBands)
{
    ChannelGroupTable& table = channelGroupTable();
    table[4].Name = "Front";
    table[4].InUse = true;
    table[4].GroupMemberArea[GroupArea::MemberFlag + 9] = -1;
    table[4].setPeqCount(5);
    table.reset();
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& r = table[g];
        EXPECT_EQ(r.Name, "");
        EXPECT_FALSE(r.InUse);
        EXPECT_FALSE(r.EditWindowOpen);
        EXPECT_EQ(r.GroupWindowHandle, 255);
        EXPECT_EQ(r.EditWindowHandle, 255);
        EXPECT_EQ(r.peqCount(), 0);
        EXPECT_EQ(r.GroupMemberArea[GroupArea::MeterPoint], 2);
        for (int s = 0; s < MemberSlotCount; ++s) {
            ASSERT_EQ(r.GroupMemberArea[static_cast<std::size_t>(GroupArea::MemberPosition + s)], 255);
            ASSERT_EQ(r.GroupMemberArea[static_cast<std::size_t>(GroupArea::MemberFlag + s)], 0);
            ASSERT_EQ(r.GroupMemberArea[static_cast<std::size_t>(GroupArea::OutOfSync + s)], 0);
            ASSERT_FALSE(r.isMember(s));
            for (int b = 0; b < GroupBandCountMax; ++b)
                ASSERT_EQ(r.GroupMemberArea[static_cast<std::size_t>(GroupArea::BandMap + 512 * b + s)], 255);
        }
        for (int d = 0; d < 512; ++d)
            ASSERT_EQ(r.GroupMemberArea[static_cast<std::size_t>(GroupArea::MemberByDevice + d)], 0);
        // Band defaults are type 0, Q code 16 and gain code 30, with the frequency split as
        // FreqHi*256+FreqLo; band 5 is 1*256+144 = 400 Hz.
        for (int b = 0; b < GroupBandCountMax; ++b) {
            const auto i = static_cast<std::size_t>(b);
            EXPECT_EQ(r.Params.Type[i], 0);
            EXPECT_EQ(r.Params.QCode[i], 16);
            EXPECT_EQ(r.Params.GainCode[i], 30);
            EXPECT_EQ(r.Params.FreqHi[i] * 256 + r.Params.FreqLo[i], DefaultGroupBandHz[i]);
        }
        EXPECT_EQ(r.Params.FreqHi[0] * 256 + r.Params.FreqLo[0], 250);
        EXPECT_EQ(r.Params.FreqHi[11] * 256 + r.Params.FreqLo[11], 4000);
        EXPECT_EQ(r.Params.FreqHi[5], 1);
        EXPECT_EQ(r.Params.FreqLo[5], 144);
    }
}

// A slot is (device-1)*8+channel, so device 2 channel 3 gives 11 and device 32 channel 7 gives
// 255, and the two inverse functions recover device and channel.
TEST(GroupTableTest, MemberSlots)
{
    struct Case
    {
        int device, channel, slot;
    };
    const Case cases[] = {{1, 0, 0}, {1, 7, 7}, {2, 3, 11}, {32, 7, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToMemberSlot(c.device, c.channel), c.slot);
        EXPECT_EQ(MemberSlotDevice(c.slot), c.device);
        EXPECT_EQ(MemberSlotChannel(c.slot), c.channel);
    }
    ChannelGroup g = EmptyGroupRecord();
    // A member flag of -1 marks the slot as a member; slots 256 and -1 are never members.
    g.GroupMemberArea[GroupArea::MemberFlag + 11] = -1;
    EXPECT_TRUE(g.isMember(11));
    EXPECT_FALSE(g.isMember(12));
    EXPECT_FALSE(g.isMember(256));
    EXPECT_FALSE(g.isMember(-1));
}

// peqCount stays within 0..12, both when set and when a raw stored value such as 300 is read;
// table index 16 and -1 throw.
TEST(GroupTableTest, PeqCountStaysWithinTwelveBands)
{
    ChannelGroup g = EmptyGroupRecord();
    g.setPeqCount(20);
    EXPECT_EQ(g.peqCount(), 12);
    g.GroupMemberArea[GroupArea::PeqCount] = 300; // from a file
    EXPECT_EQ(g.peqCount(), 12);
    g.setPeqCount(-1);
    EXPECT_EQ(g.peqCount(), 0);
    EXPECT_THROW(channelGroupTable()[16], std::out_of_range);
    EXPECT_THROW(channelGroupTable()[-1], std::out_of_range);
}

// Packing order: Mute 0, EqBypass 1, Type 2..13, FreqHi 14..25, FreqLo 26..37, QCode 38..49,
// GainCode 50..61, then Gain and the three delay bytes at 62..65.
TEST(GroupTableTest, ParameterBlockPacksInFileOrderAndUnpacksToTheSameRecord)
{
    // Every field a different value, so a field in the wrong place shows.
    GroupParams p;
    p.Mute = 2;
    p.EqBypass = 1;
    for (std::size_t b = 0; b < GroupBandCountMax; ++b) {
        p.Type[b] = static_cast<std::uint8_t>(10 + b);
        p.FreqHi[b] = static_cast<std::uint8_t>(30 + b);
        p.FreqLo[b] = static_cast<std::uint8_t>(50 + b);
        p.QCode[b] = static_cast<std::uint8_t>(70 + b);
        p.GainCode[b] = static_cast<std::uint8_t>(130 + b);
    }
    p.Gain = 200;
    p.DelayHi = 201;
    p.DelayLo = 202;
    p.DelayFine = 203;

    const auto bytes = ModGroup::PackGroupParams(p);
    struct Place
    {
        std::size_t offset;
        int value;
    };
    const Place places[] = {{0, 2},    {1, 1},    {2, 10},   {13, 21}, {14, 30},  {25, 41},
                            {26, 50},  {37, 61},  {38, 70},  {49, 81}, {50, 130}, {61, 141},
                            {62, 200}, {63, 201}, {64, 202}, {65, 203}};
    for (const Place& at : places)
        EXPECT_EQ(bytes[at.offset], at.value) << at.offset;
    EXPECT_EQ(ModGroup::UnpackGroupParams(bytes), p);

    // And the other way: any 66 bytes come back unchanged.
    std::array<std::uint8_t, GroupParams::Size> raw{};
    // 255-3i gives a different byte at each of the 66 positions, so any swap shows up in the round
    // trip.
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<std::uint8_t>(255 - 3 * i);
    EXPECT_EQ(ModGroup::PackGroupParams(ModGroup::UnpackGroupParams(raw)), raw);
}

// Files hold 8194 words of the 8195-word member area, and the last word of an empty record is 0.
TEST(GroupTableTest, FilesHoldTheMemberAreaUpToTheMeterPoint)
{
    EXPECT_EQ(GroupMemberStoredWords, 8194);
    EXPECT_EQ(GroupMemberAreaSize, 8195);
    EXPECT_EQ(EmptyGroupRecord().GroupMemberArea[GroupMemberAreaSize - 1], 0);
}

} // namespace

// The group table: free records after a reset, member slots, PEQ count.
#include "core/GroupTable.h"

#include <gtest/gtest.h>

namespace {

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
    g.GroupMemberArea[GroupArea::MemberFlag + 11] = -1;
    EXPECT_TRUE(g.isMember(11));
    EXPECT_FALSE(g.isMember(12));
    EXPECT_FALSE(g.isMember(256));
    EXPECT_FALSE(g.isMember(-1));
}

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

} // namespace

// Group records, their defaults and the program's one group table.
#include "core/GroupTable.h"

#include <stdexcept>

ChannelGroup EmptyGroupRecord()
{
    ChannelGroup g;
    g.GroupMemberArea.fill(0);
    for (int s = 0; s < MemberSlotCount; ++s) {
        g.GroupMemberArea[static_cast<std::size_t>(GroupArea::MemberPosition + s)] = 255;
        for (int b = 0; b < GroupBandCountMax; ++b)
            g.GroupMemberArea[static_cast<std::size_t>(GroupArea::BandMap + 512 * b + s)] = 255;
    }
    g.GroupMemberArea[GroupArea::PeqCount] = 0;
    g.GroupMemberArea[GroupArea::MeterPoint] = 2;
    return g;
}

ChannelGroup& ChannelGroupTable::operator[](int group)
{
    if (group < 0 || group >= GroupCount)
        throw std::out_of_range("group index");
    return groups[static_cast<std::size_t>(group)];
}

const ChannelGroup& ChannelGroupTable::operator[](int group) const
{
    if (group < 0 || group >= GroupCount)
        throw std::out_of_range("group index");
    return groups[static_cast<std::size_t>(group)];
}

void ChannelGroupTable::reset()
{
    const ChannelGroup empty = EmptyGroupRecord();
    groups.fill(empty);
}

ChannelGroupTable& channelGroupTable()
{
    static ChannelGroupTable table = [] {
        ChannelGroupTable t;
        t.reset();
        return t;
    }();
    return table;
}

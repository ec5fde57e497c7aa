// Group records, their defaults and the program's one group table.
#include "core/GroupTable.h"

#include <stdexcept>

static_assert(sizeof(GroupParams) == GroupParams::Size, "GroupParams holds exactly the bytes of its block");

namespace ModGroup {

namespace {

// Visits every field of the block with its byte, in file order; `copy` moves one value.
template <typename Params, typename Bytes, typename Copy>
void ForEachField(Params& p, Bytes& bytes, Copy copy)
{
    std::size_t at = 0;
    const auto one = [&](auto& field) { copy(field, bytes[at++]); };
    const auto row = [&](auto& fields) {
        for (auto& field : fields)
            one(field);
    };
    one(p.Mute);
    one(p.EqBypass);
    row(p.Type);
    row(p.FreqHi);
    row(p.FreqLo);
    row(p.QCode);
    row(p.GainCode);
    one(p.Gain);
    one(p.DelayHi);
    one(p.DelayLo);
    one(p.DelayFine);
}

} // namespace

void PackGroupParams(const GroupParams& params, std::span<std::uint8_t, GroupParams::Size> out)
{
    ForEachField(params, out, [](const std::uint8_t& field, std::uint8_t& byte) { byte = field; });
}

std::array<std::uint8_t, GroupParams::Size> PackGroupParams(const GroupParams& params)
{
    std::array<std::uint8_t, GroupParams::Size> out{};
    PackGroupParams(params, out);
    return out;
}

GroupParams UnpackGroupParams(std::span<const std::uint8_t, GroupParams::Size> in)
{
    GroupParams params;
    ForEachField(params, in, [](std::uint8_t& field, const std::uint8_t& byte) { field = byte; });
    return params;
}

} // namespace ModGroup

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

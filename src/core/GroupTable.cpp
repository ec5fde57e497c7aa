// Group records, their defaults and the program's one group table.
#include "core/GroupTable.h"

#include <stdexcept>

// Every field is a byte or a byte array, so the struct has no padding: 2 single bytes, five rows
// of 12 and 4 trailing bytes make 66.
static_assert(sizeof(GroupParams) == GroupParams::Size, "GroupParams holds exactly the bytes of its block");

namespace ModGroup {

namespace {

// Visits every field of the block with its byte, in file order; `copy` moves one value.
template <typename Params, typename Bytes, typename Copy>
void ForEachField(Params& p, Bytes& bytes, Copy copy)
{
    // Pack and unpack share this one walk so the file order is written down once; at counts bytes
    // as fields are visited and ends at 66.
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
    // Same walk with the copy reversed, byte to field, so unpack after pack restores every field.
    ForEachField(params, in, [](std::uint8_t& field, const std::uint8_t& byte) { field = byte; });
    return params;
}

} // namespace ModGroup

ChannelGroup EmptyGroupRecord()
{
    ChannelGroup g;
    // Start from all zeros, then set each slot's list position and its band-map entry for all 12
    // bands to 255; band b of slot s sits at BandMap + 512 x b + s.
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

int SanitizeGroupRecord(ChannelGroup& group)
{
    int changed = 0;
    auto fix = [&changed](std::int16_t& v, std::int16_t want) {
        if (v != want) {
            v = want;
            ++changed;
        }
    };
    auto& a = group.GroupMemberArea;
    // Entries that no slot owns stay 0, so nothing reads them as members.
    for (int i = GroupArea::MemberFlag + MemberSlotCount; i < GroupArea::MemberPosition; ++i)
        fix(a[static_cast<std::size_t>(i)], 0);
    // The by-device entries span 64 device indexes for each of 8 channels; indexes 0 and 33..63
    // belong to no device slot and are cleared.
    for (int dev = 0; dev < 64; ++dev)
        for (int ch = 0; ch < 8; ++ch)
            if (dev < 1 || dev > 32)
                fix(a[static_cast<std::size_t>(GroupArea::MemberByDevice + dev + 64 * ch)], 0);
    for (MemberSlot s = 0; s < MemberSlotCount; ++s) {
        // Any non-zero flag counts as membership and is rewritten as -1; positions of non-members
        // are left as they are.
        const bool member = group.isMember(s);
        if (member)
            fix(group.area(GroupArea::MemberFlag, s), -1);
        std::int16_t& pos = group.area(GroupArea::MemberPosition, s);
        // A member with a position outside 0..255 is moved to 255, the last place.
        if (member && (pos < 0 || pos >= MemberSlotCount))
            fix(pos, static_cast<std::int16_t>(MemberSlotCount - 1));
        for (int b = 0; b < GroupBandCountMax; ++b) {
            std::int16_t& m = group.area(GroupArea::BandMap, 512 * b + s);
            // A map entry that is neither 255 nor 0..11, such as 12, becomes 255.
            if (m != 255 && (m < 0 || m >= GroupBandCountMax))
                fix(m, 255);
        }
    }
    std::int16_t& count = a[GroupArea::PeqCount];
    // An out-of-range count is reset to 0 here, whereas peqCount() would clamp it; 15 becomes 0.
    if (count < 0 || count > GroupBandCountMax)
        fix(count, 0);
    std::int16_t& mp = a[GroupArea::MeterPoint];
    if (mp < 0 || mp > 2)
        fix(mp, 2);
    // Mute 3 or more becomes 0 (none muted); EQ bypass above 1 becomes 1.
    if (group.Params.Mute > 2) {
        group.Params.Mute = 0;
        ++changed;
    }
    if (group.Params.EqBypass > 1) {
        group.Params.EqBypass = 1;
        ++changed;
    }
    return changed;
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
    // One empty record is built and copied into all 16 groups.
    const ChannelGroup empty = EmptyGroupRecord();
    groups.fill(empty);
}

ChannelGroupTable& channelGroupTable()
{
    // The lambda runs once, on the first call, so the table is reset before any caller sees it.
    static ChannelGroupTable table = [] {
        ChannelGroupTable t;
        t.reset();
        return t;
    }();
    return table;
}

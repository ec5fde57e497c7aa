// Group creation and synchronisation behind the add and edit group dialog.
#include "groups/ModAddGroup.h"

#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "device/ModFunc.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "groups/ModEditGroup.h"
#include "groups/ModGroup.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <array>

namespace ModAddGroup {

namespace {

// The five image tables that together describe one PEQ band. SyncMaster and SyncGroup copy the
// band's fields by index into this fixed order: type, frequency high, frequency low, Q, gain.
constexpr std::array<int, 5> BandBases{ImageOffset::InputPeqType, ImageOffset::InputPeqFreqHigh,
                                       ImageOffset::InputPeqFreqLow, ImageOffset::InputPeqQ,
                                       ImageOffset::InputPeqGain};

bool Bypassed(const DeviceImage& img, int channel, int band)
{
    // A band counts as bypassed when bit 0x80 of its gain cell is set.
    return (img.cell(ImageOffset::InputPeqGain, channel, band) & 0x80) != 0;
}

} // namespace

// Rows whose position is MemberSlotCount or more are unlisted. The rest are sorted by position,
// and the stable sort keeps slot order for equal positions.
std::vector<MemberSlot> Selection::listed() const
{
    std::vector<MemberSlot> rows;
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        if (ListPosition[static_cast<std::size_t>(s)] < MemberSlotCount)
            rows.push_back(s);
    std::stable_sort(rows.begin(), rows.end(), [this](MemberSlot a, MemberSlot b) {
        return ListPosition[static_cast<std::size_t>(a)] < ListPosition[static_cast<std::size_t>(b)];
    });
    return rows;
}

// Builds and sorts the whole list on every call.
int Selection::listedCount() const
{
    return static_cast<int>(listed().size());
}

std::vector<int> OfferedDevices()
{
    std::vector<int> out;
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        const DeviceListEntry& e = deviceTable()[d];
        // Used devices of every link kind except USB are offered, in device order.
        if (e.Used && e.LinkKind != LinkKindUsb)
            out.push_back(d);
    }
    return out;
}

Selection InitialSelection(bool editMode, int editIndex)
{
    Selection sel;
    sel.editMode = editMode;
    sel.editIndex = editIndex;
    sel.RowState.fill(RowFree);
    sel.ListPosition.fill(NotListed);
    const ChannelGroupTable& table = channelGroupTable();
    // Each offered device adds its eight channel rows. Rows of devices that are not offered stay
    // RowFree and unlisted.
    for (int d : OfferedDevices()) {
        for (int c = 0; c < 8; ++c) {
            const MemberSlot s = ToMemberSlot(d, c);
            auto& state = sel.RowState[static_cast<std::size_t>(s)];
            if (!editMode) {
                // In add mode, a channel whose group bit is already set in its device settings is
                // unavailable, and every other channel is free.
                state = ModVar::SettingsOf(d).groupBit(c) ? RowUnavailable : RowFree;
                continue;
            }
            // In edit mode, members of the edited group start selected. Membership in any other
            // group in use overrides this and makes the row unavailable.
            state = table[editIndex].isMember(s) ? RowSelected : RowFree;
            for (int g = 0; g < GroupCount; ++g)
                if (g != editIndex && table[g].InUse && table[g].isMember(s))
                    state = RowUnavailable;
        }
    }
    if (editMode) {
        const ChannelGroup& group = table[editIndex];
        sel.name = group.Name;
        sel.peqCount = group.peqCount();
        // Stored positions, closed up so that the list holds 0..n-1.
        std::vector<MemberSlot> rows;
        for (MemberSlot s = 0; s < MemberSlotCount; ++s)
            if (sel.RowState[static_cast<std::size_t>(s)] == RowSelected)
                rows.push_back(s);
        // Sorting by stored position closes the gaps; for example, stored positions 0, 2 and 5
        // become 0, 1 and 2.
        std::stable_sort(rows.begin(), rows.end(), [&group](MemberSlot a, MemberSlot b) {
            return group.memberPosition(a) < group.memberPosition(b);
        });
        for (std::size_t i = 0; i < rows.size(); ++i)
            sel.ListPosition[static_cast<std::size_t>(rows[i])] = static_cast<std::int16_t>(i);
    } else {
        // A new group starts with the smallest free band count among the listed rows. With nothing
        // listed yet, that is GroupBandCountMax.
        sel.peqCount = SmallestFreeCount(sel);
    }
    return sel;
}

bool ToggleRow(Selection& sel, MemberSlot row)
{
    // Out-of-range slots and unavailable rows are refused and return false.
    if (row < 0 || row >= MemberSlotCount)
        return false;
    auto& state = sel.RowState[static_cast<std::size_t>(row)];
    if (state == RowUnavailable)
        return false;
    if (state == RowSelected) {
        state = RowFree;
        const std::int16_t p = sel.ListPosition[static_cast<std::size_t>(row)];
        sel.ListPosition[static_cast<std::size_t>(row)] = NotListed;
        // Rows listed after the removed one move up one place, so positions stay 0..n-1. For
        // example, removing position 1 from 0,1,2,3 leaves 0,1,2.
        for (auto& pos : sel.ListPosition)
            if (pos < MemberSlotCount && pos > p)
                --pos;
        return true;
    }
    // Only in edit mode must the channel have enough free PEQ bands for the group; on refusal the
    // check shows its own warning.
    if (sel.editMode && !CheckPEQFreeOnDevice(sel.editIndex, row))
        return false;
    state = RowSelected;
    // The new row goes to the end of the list. listedCount is taken while its position is still
    // NotListed, so it equals the old count.
    sel.ListPosition[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(sel.listedCount());
    return true;
}

// Swaps the row with its neighbour above (negative direction) or below. An unlisted row, or a move
// past either end, returns false. For example, in a list of four, the row at 2 moved down takes 3,
// and the row at 3 takes 2.
bool MoveRow(Selection& sel, MemberSlot row, int direction)
{
    if (row < 0 || row >= MemberSlotCount)
        return false;
    const int p = sel.ListPosition[static_cast<std::size_t>(row)];
    const int last = sel.listedCount() - 1;
    const int q = p + (direction < 0 ? -1 : 1);
    if (p >= MemberSlotCount || q < 0 || q > last)
        return false;
    for (auto& pos : sel.ListPosition)
        if (pos == q) {
            pos = static_cast<std::int16_t>(p);
            sel.ListPosition[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(q);
            return true;
        }
    return false;
}

// A band is free for the group when the channel's group PEQ mask already holds it or when it is
// bypassed on the device. For example, mask 0b101 plus a bypassed band 3 gives three free bands.
int FreeBandCount(int device, int channel)
{
    const std::uint16_t mask = ModVar::SettingsOf(device).groupPeqMask(channel);
    const DeviceImage& img = ModVar::ImageOf(device);
    int n = 0;
    for (int b = 0; b < GroupBandCountMax; ++b)
        if (((mask >> b) & 1) != 0 || Bypassed(img, channel, b))
            ++n;
    return n;
}

int SmallestFreeCount(const Selection& sel)
{
    // Starting at GroupBandCountMax means an empty list yields that maximum.
    int m = GroupBandCountMax;
    for (MemberSlot s : sel.listed())
        m = std::min(m, FreeBandCount(MemberSlotDevice(s), MemberSlotChannel(s)));
    return m;
}

bool CheckPEQFreeOnDevice(int group, MemberSlot slot)
{
    // Passes when the group's band count is no more than the channel's free bands; otherwise it
    // warns and returns false.
    if (channelGroupTable()[group].peqCount() <=
        FreeBandCount(MemberSlotDevice(slot), MemberSlotChannel(slot)))
        return true;
    Dialogs::message("The number of group PEQ filters is greater than the free PEQ filters of the channel\n"
                     "Please bypass some PEQ Filters in the device edit window.",
                     "Add to Group", Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return false;
}

// First clears the channel's map to 255 for every group band. It then maps group bands 0..n-1 onto
// device bands: first those in the channel's group mask, then bypassed bands outside the mask,
// each pass in band order. For example, with n=3, mask band 4, and bands 1 and 6 bypassed, the map
// is 4, 1, 6. Group bands with no free device band stay 255.
void MapMemberBands(int group, MemberSlot slot)
{
    ChannelGroup& g = channelGroupTable()[group];
    for (int b = 0; b < GroupBandCountMax; ++b)
        g.setBandMap(b, slot, 255);
    const int n = g.peqCount();
    if (n == 0)
        return;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    const std::uint16_t mask = ModVar::SettingsOf(d).groupPeqMask(c);
    const DeviceImage& img = ModVar::ImageOf(d);
    int k = 0;
    for (int pass = 0; pass < 2 && k < n; ++pass)
        for (int b = 0; b < GroupBandCountMax && k < n; ++b) {
            const bool held = ((mask >> b) & 1) != 0;
            if (pass == 0 ? held : (!held && Bypassed(img, c, b)))
                g.setBandMap(k++, slot, b);
        }
}

int FirstFreeGroup()
{
    // Returns the lowest-numbered group not in use, or -1 when all are in use.
    for (int g = 0; g < GroupCount; ++g)
        if (!channelGroupTable()[g].InUse)
            return g;
    return -1;
}

// The master is the slot at list position 0; MemberSlotCount is returned when no slot holds
// position 0.
int CheckMasterDevice(int group)
{
    const ChannelGroup& g = channelGroupTable()[group];
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        if (g.memberPosition(s) == 0)
            return s;
    return MemberSlotCount;
}

// Copies the master channel's delay, gain and mapped band cells from its device into the group
// parameters. SyncGroup calls it in add mode, so a new group starts from that channel's current
// settings.
void SyncMaster(int group)
{
    const MemberSlot s = CheckMasterDevice(group);
    if (s >= MemberSlotCount)
        return;
    ChannelGroup& g = channelGroupTable()[group];
    const int d = MemberSlotDevice(s);
    const int c = MemberSlotChannel(s);
    // Position 0 may belong to a slot not flagged as a member; in that case nothing is copied.
    if (!g.isMember(s))
        return;
    const DeviceSettings& set = ModVar::SettingsOf(d);
    GroupParams& p = g.Params;
    p.DelayHi = set[SettingsOffset::GroupDelayCoarseHigh + c];
    p.DelayLo = set[SettingsOffset::GroupDelayCoarseLow + c];
    p.DelayFine = set[SettingsOffset::GroupDelayFine + c];
    p.Gain = set[SettingsOffset::GroupGain + c];
    // The map is built before reading, so group band k is read from the same device band that
    // SyncGroup later writes it to.
    MapMemberBands(group, s);
    const DeviceImage& img = ModVar::ImageOf(d);
    for (int k = 0; k < g.peqCount(); ++k) {
        const int b = g.bandMap(k, s);
        if (b >= GroupBandCountMax)
            continue; // no device band carries it: the group keeps its own
        const auto i = static_cast<std::size_t>(k);
        p.Type[i] = img.cell(BandBases[0], c, b);
        p.FreqHi[i] = img.cell(BandBases[1], c, b);
        p.FreqLo[i] = img.cell(BandBases[2], c, b);
        p.QCode[i] = img.cell(BandBases[3], c, b);
        p.GainCode[i] = img.cell(BandBases[4], c, b);
    }
}

// Pushes the group parameters to every editable member channel. Values are written and sent only
// where they differ; then the band mask and group bit are stored to device memory and the member's
// out-of-sync flag is cleared. In add mode the master's values are taken first, so the master gets
// no delay, gain or band commands.
void SyncGroup(int group, bool addMode)
{
    if (addMode)
        SyncMaster(group);
    ChannelGroup& g = channelGroupTable()[group];
    const GroupParams& p = g.Params;
    for (MemberSlot s = 0; s < MemberSlotCount; ++s) {
        if (!g.isMember(s) || !ModEditGroup::IsMemberEditable(group, s))
            continue;
        const int d = MemberSlotDevice(s);
        const int c = MemberSlotChannel(s);
        const auto ch = static_cast<std::uint8_t>(c);
        DeviceSettings& set = ModVar::SettingsOf(d);
        DeviceImage& img = ModVar::ImageOf(d);
        // These are references into the settings, so assigning them updates the stored copy before
        // the command goes out.
        std::uint8_t& hi = set[SettingsOffset::GroupDelayCoarseHigh + c];
        std::uint8_t& lo = set[SettingsOffset::GroupDelayCoarseLow + c];
        std::uint8_t& fine = set[SettingsOffset::GroupDelayFine + c];
        if (hi != p.DelayHi || lo != p.DelayLo || fine != p.DelayFine) {
            hi = p.DelayHi;
            lo = p.DelayLo;
            fine = p.DelayFine;
            // Delay goes out as one command carrying coarse high, coarse low and fine together,
            // sent when any of the three changed.
            ModFunc::Send(d, ModRxTx::CmdDelay, 2, ch, hi, lo, fine);
        }
        std::uint8_t& gain = set[SettingsOffset::GroupGain + c];
        if (gain != p.Gain) {
            gain = p.Gain;
            ModFunc::Send(d, ModRxTx::CmdGain, 4, ch, gain);
        }
        MapMemberBands(group, s);
        std::uint16_t mask = 0;
        // Every mapped device band joins the mask. Its five cells are written and sent only when
        // at least one differs from the group's values.
        for (int k = 0; k < GroupBandCountMax; ++k) {
            const int b = g.bandMap(k, s);
            if (b >= GroupBandCountMax)
                continue;
            mask = static_cast<std::uint16_t>(mask | (1u << b));
            if (k >= g.peqCount())
                continue;
            const auto i = static_cast<std::size_t>(k);
            const std::array<std::uint8_t, 5> want{p.Type[i], p.FreqHi[i], p.FreqLo[i], p.QCode[i],
                                                   p.GainCode[i]};
            bool differs = false;
            for (std::size_t f = 0; f < 5; ++f)
                differs = differs || img.cell(BandBases[f], c, b) != want[f];
            if (!differs)
                continue;
            for (std::size_t f = 0; f < 5; ++f)
                img.cell(BandBases[f], c, b) = want[f];
            // The band curve is recomputed after the image holds the new values.
            ModGraph::ComputePeqBandCurve(d, b, c);
            ModFunc::Send(d, ModRxTx::CmdPeqBand, 0, ch, static_cast<std::uint8_t>(b), want[0], want[1],
                          want[2], want[3], want[4]);
        }
        set.setGroupPeqMask(c, mask);
        // The mask goes to device memory high byte first, two bytes per channel. For example,
        // channel 3 writes GroupPeqMasks+6 and +7, and mask 0x0105 is sent as 0x01, 0x05.
        const std::array<std::uint8_t, 2> maskBytes{static_cast<std::uint8_t>(mask >> 8),
                                                    static_cast<std::uint8_t>(mask & 0xFF)};
        ModFunc::SendMemoryWrite(d, static_cast<std::uint32_t>(SettingsOffset::GroupPeqMasks + 2 * c),
                                 maskBytes);
        set.setGroupBit(c, true);
        const std::uint8_t groupBits = set[SettingsOffset::GroupBits];
        // The whole group-bits byte is written back, since it holds the bits of every channel.
        ModFunc::SendMemoryWrite(d, SettingsOffset::GroupBits, {&groupBits, 1});
        g.area(GroupArea::OutOfSync, s) = 0;
        // An open device edit window showing this channel's page is refreshed with a
        // ModFunc::NoSendFlag in scope.
        if (deviceTable()[d].EditWindowOpen && ModFunc::CurrentPageTab(d) == c) {
            ModFunc::NoSendFlag quiet;
            ModFunc::ShowDelay(d, c);
            ModFunc::ShowGroupGain(d, c);
            ModGraph::UpdateChannelPlot(d, c);
        }
    }
}

bool StoreGroup(int group, const Selection& sel)
{
    // Fails when nothing is listed or the group index is out of range.
    if (sel.listedCount() == 0 || group < 0 || group >= GroupCount)
        return false;
    ChannelGroup& g = channelGroupTable()[group];
    std::vector<MemberSlot> before;
    // Members before the edit are recorded so that those removed can be released after membership
    // is rewritten.
    if (sel.editMode)
        for (MemberSlot s = 0; s < MemberSlotCount; ++s)
            if (g.isMember(s))
                before.push_back(s);
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        g.area(GroupArea::MemberPosition, s) = sel.ListPosition[static_cast<std::size_t>(s)];
    g.Name = sel.name;
    g.InUse = true;
    g.EditWindowOpen = false;
    // The meter point is reset to 2 each time the group is stored; the group window handle is
    // reset only for a new group.
    g.GroupMemberArea[GroupArea::MeterPoint] = 2;
    g.EditWindowHandle = NoWindowHandle;
    if (!sel.editMode)
        g.GroupWindowHandle = NoWindowHandle;
    for (MemberSlot s = 0; s < MemberSlotCount; ++s) {
        const auto state = sel.RowState[static_cast<std::size_t>(s)];
        // Slots of unused devices have their member flag zeroed whatever their row state.
        // Unavailable rows are also zeroed directly instead of going through setMember.
        if (!deviceTable()[MemberSlotDevice(s)].Used) {
            g.area(GroupArea::MemberFlag, s) = 0;
            continue;
        }
        if (state == RowSelected)
            g.setMember(s, true);
        else if (state == RowFree)
            g.setMember(s, false);
        else
            g.area(GroupArea::MemberFlag, s) = 0;
    }
    g.setPeqCount(sel.peqCount);
    // Channels that left the group are given back on their amplifiers.
    for (MemberSlot s : before)
        if (!g.isMember(s)) {
            // Released channels are unmapped and have their out-of-sync flag cleared.
            ModGroup::ReleaseMember(s);
            for (int b = 0; b < GroupBandCountMax; ++b)
                g.setBandMap(b, s, 255);
            g.area(GroupArea::OutOfSync, s) = 0;
        }
    // A new group syncs from its master first, while an edited group pushes its existing
    // parameters.
    SyncGroup(group, !sel.editMode);
    return true;
}

} // namespace ModAddGroup

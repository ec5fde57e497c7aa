// Reset, member release and delete of the group records.
#include "groups/ModGroup.h"

#include "core/DeviceTable.h"
#include "device/ModFunc.h"
#include "groups/GroupViews.h"
#include "link/ModLoadSettings.h"

namespace ModGroup {

// Only the table is reset; nothing is sent to amplifiers and no window is redrawn.
void ResetAllGroups()
{
    channelGroupTable().reset();
}

bool IsMemberBlocked(MemberSlot slot)
{
    // A slot outside 0..MemberSlotCount-1 counts as not blocked.
    return slot >= 0 && slot < MemberSlotCount &&
           ModLoadSettings::groupStore().MemberBitTaken[static_cast<std::size_t>(slot)];
}

void SetMemberBlocked(MemberSlot slot, bool blocked)
{
    // Out-of-range slots are ignored without an error.
    if (slot >= 0 && slot < MemberSlotCount)
        ModLoadSettings::groupStore().MemberBitTaken[static_cast<std::size_t>(slot)] = blocked;
}

void ReleaseMember(MemberSlot slot)
{
    // When the release reports false, the device's edit window is not redrawn.
    if (!ModLoadSettings::ReleaseMemberChannel(slot))
        return;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    if (deviceTable()[d].EditWindowOpen) {
        // The delay is redrawn, under the NoSendFlag guard, only while the open page shows this
        // channel; the group gain is redrawn for any open edit window.
        if (ModFunc::CurrentPageTab(d) == c) {
            ModFunc::NoSendFlag quiet;
            ModFunc::ShowDelay(d, c);
        }
        ModFunc::ShowGroupGain(d, c);
    }
}

void DeleteGroup(int group)
{
    if (group < 0 || group >= GroupCount)
        return;
    ChannelGroup& g = channelGroupTable()[group];
    if (g.InUse && g.EditWindowOpen) {
        ModEditGroup::groupViews().closeEditWindow(group);
        g.EditWindowOpen = false;
        g.EditWindowHandle = NoWindowHandle;
    }
    // Members are released while their member bits still name them; the loop below clears those
    // bits, so the two loops must keep this order.
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        if (g.isMember(s))
            ReleaseMember(s);
    for (MemberSlot s = 0; s < MemberSlotCount; ++s) {
        g.setMember(s, false);
        // Every slot's list position and band maps get the empty-record values, members or not.
        g.area(GroupArea::MemberPosition, s) = 300;
        for (int b = 0; b < GroupBandCountMax; ++b)
            g.setBandMap(b, s, 255);
    }
    g.setPeqCount(0);
    g.InUse = false;
    // Only the handle is dropped; the group window itself stays open.
    g.GroupWindowHandle = NoWindowHandle;
    g.Name.clear();
}

} // namespace ModGroup

// Reset, member release and delete of the group records.
#include "groups/ModGroup.h"

#include "core/Conversions.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "device/ModFunc.h"
#include "groups/GroupViews.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

namespace ModGroup {

namespace {

void SendMask(int device, int channel)
{
    const DeviceSettings& s = ModVar::SettingsOf(device);
    const std::uint16_t mask = s.groupPeqMask(channel);
    auto& tx = ModRxTx::state().TxDataBuffer;
    tx[0] = static_cast<std::uint8_t>(mask >> 8);
    tx[1] = static_cast<std::uint8_t>(mask & 0xFF);
    ModFunc::SendMemoryWrite(device, static_cast<std::uint32_t>(SettingsOffset::GroupPeqMasks + 2 * channel),
                             2);
}

void SendMemberBits(int device)
{
    ModRxTx::state().TxDataBuffer[0] = ModVar::SettingsOf(device)[SettingsOffset::GroupBits];
    ModFunc::SendMemoryWrite(device, SettingsOffset::GroupBits, 1);
}

} // namespace

void ResetAllGroups()
{
    channelGroupTable().reset();
}

bool IsMemberBlocked(MemberSlot slot)
{
    return slot >= 0 && slot < MemberSlotCount &&
           ModLoadSettings::groupStore().MemberBitTaken[static_cast<std::size_t>(slot)];
}

void SetMemberBlocked(MemberSlot slot, bool blocked)
{
    if (slot >= 0 && slot < MemberSlotCount)
        ModLoadSettings::groupStore().MemberBitTaken[static_cast<std::size_t>(slot)] = blocked;
}

void ReleaseMember(MemberSlot slot)
{
    if (slot < 0 || slot >= MemberSlotCount || IsMemberBlocked(slot))
        return;
    const int d = MemberSlotDevice(slot);
    const int c = MemberSlotChannel(slot);
    DeviceSettings& s = ModVar::SettingsOf(d);
    s.setGroupPeqMask(c, 0);
    SendMask(d, c);
    s.setGroupBit(c, false);
    SendMemberBits(d);
    // A released channel must not keep the group's level and delay: nothing shows them any more.
    std::uint8_t& hi = s[SettingsOffset::GroupDelayCoarseHigh + c];
    std::uint8_t& lo = s[SettingsOffset::GroupDelayCoarseLow + c];
    std::uint8_t& fine = s[SettingsOffset::GroupDelayFine + c];
    if (hi != 0 || lo != 0 || fine != 0) {
        hi = lo = fine = 0;
        ModFunc::Send(d, ModRxTx::CmdDelay, 2, static_cast<std::uint8_t>(c), 0, 0, 0);
    }
    std::uint8_t& gain = s[SettingsOffset::GroupGain + c];
    if (gain != ModCommon::GroupGainZeroDbCode) {
        gain = ModCommon::GroupGainZeroDbCode;
        ModFunc::Send(d, ModRxTx::CmdGain, 4, static_cast<std::uint8_t>(c), gain);
    }
    if (deviceTable()[d].EditWindowOpen) {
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
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        if (g.isMember(s))
            ReleaseMember(s);
    for (MemberSlot s = 0; s < MemberSlotCount; ++s) {
        g.setMember(s, false);
        g.area(GroupArea::MemberPosition, s) = 300;
        for (int b = 0; b < GroupBandCountMax; ++b)
            g.setBandMap(b, s, 255);
    }
    g.setPeqCount(0);
    g.InUse = false;
    g.GroupWindowHandle = NoWindowHandle;
    g.Name.clear();
}

} // namespace ModGroup

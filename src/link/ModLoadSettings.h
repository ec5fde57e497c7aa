// Loading the host's copy of a device into its amplifier, and bringing group member channels in line with
// their groups.
#pragma once

#include "core/DeviceSettings.h"
#include "core/GroupTable.h"
#include "core/Views.h"

#include <array>
#include <functional>

namespace ModLoadSettings {

// Settings bytes of the host copy that a load sends; every other byte keeps the amplifier's
// value (identity, firmware, network, passwords, current program, amplifier gain...).
struct ByteRange
{
    int first;
    int last;
};
inline constexpr std::array<ByteRange, 4> HostSettingsRanges{{{3, 18}, {46, 47}, {54, 65}, {67, 154}}};

// Recall-mode bits (settings byte 56).
inline constexpr int RecallKeepMutes = 0x01;
inline constexpr int RecallKeepSources = 0x02;

// Per member slot 0..255: true when the amplifier already had the channel's group bit set
// when this program came to take the channel, so the group does not control it.
struct GroupStoreState
{
    std::array<bool, MemberSlotCount> MemberBitTaken{};
    void reset() { MemberBitTaken = {}; }
};
GroupStoreState& groupStore();

// What the load and the group store ask of windows and of the FIR design. Empty hooks do
// nothing; an empty FIR hook makes the load write the output's taps from the host FIR table.
struct Hooks
{
    // The Sync column of one member row of a group window (group, member slot).
    ModDevice::Hook<int, int> refreshStatusSync;
    // The member list of a group window.
    ModDevice::Hook<int> refreshGroupList;
    // Builds and sends the FIR of an output in FIR crossover mode (device, channel 8..15).
    std::function<bool(int, int)> buildSendOutputFir;
    // Designs and sends the FIR crossover of an output in MIR mode (device, channel 8..15).
    std::function<bool(int, int)> designSendXoverFir;
    void reset() { *this = Hooks{}; }
};
Hooks& hooks();

// The FIR channels beyond the ordinary outputs that model types 8 and 9 carry (none: {-1, -1}).
std::array<int, 2> ExtraFirChannels(int modelType);

// The amplifier's settings record with the host settings ranges laid over it: what a load
// writes and then holds as the slot's settings.
DeviceSettings MergedSettings(const DeviceSettings& host, const DeviceSettings& amp);

// The load ("Load current settings to Device"): merged settings, image (keeping the amplifier's
// mutes and sources as its recall mode asks), FIR tables (reading locked ones back instead),
// CmdProgramLoaded, then the group store. ScratchSettings must hold the amplifier's settings.
// Stops at the first exchange that fails. True only when every exchange was answered; the host
// records take the merged settings, the kept mutes and sources and the read-back FIRs then, and
// are left as they were after a failure.
bool WriteAllParameter(int device);

// The group store after a load (refreshes only the lists of groups with members on the
// device) and after a read (refreshes every group in use). Returns false when an exchange
// failed; the store stops there.
bool StoreParameterOfTheGroup(int device);
bool StoreGroupsAfterRead(int device);

// Gives a group's member channel back to its amplifier: group band mask and group bit cleared,
// group delay and gain back to none and 0 dB, in the record and through the frame sender (an
// off-line slot changes its record only). The one release of a member, whether a group is
// deleted or the workspace cleared. A channel whose bit the amplifier had before this program
// took it is not this program's to release: false, nothing changed.
bool ReleaseMemberChannel(MemberSlot slot);

} // namespace ModLoadSettings

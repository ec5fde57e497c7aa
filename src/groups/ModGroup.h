// The group table's own operations: reset, release of member channels and group delete.
#pragma once

#include "core/GroupTable.h"

namespace ModGroup {

// All 16 records free with the default parameters. Nothing is sent, no window is touched.
void ResetAllGroups();

// Blocked member: its amplifier already held the channel's group bit when it was connected, so
// this program neither edits nor releases it (while the amplifier is connected).
bool IsMemberBlocked(MemberSlot slot);
void SetMemberBlocked(MemberSlot slot, bool blocked);

// Gives a channel back on its amplifier: band mask 0, member bit cleared, group delay 0 and
// group gain 0 dB (delay and gain only when they differ). Host copies change even when the
// amplifier is off-line; a blocked channel is left alone. The results go to LastSendResult.
void ReleaseMember(MemberSlot slot);

// Closes the group's edit window, releases its unblocked members and empties the record (list
// positions 300, band maps 255, no members, PEQ count 0). The group parameters, out-of-sync
// flags and meter point keep their values. The group window is not closed here.
void DeleteGroup(int group);

} // namespace ModGroup

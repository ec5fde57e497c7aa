// Creating and editing a group: free PEQ bands, band mapping, storing the choice and the sync.
#pragma once

#include "core/GroupTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ModAddGroup {

inline constexpr std::int16_t RowFree = 0;
inline constexpr std::int16_t RowSelected = 1;
inline constexpr std::int16_t RowUnavailable = 2;
inline constexpr std::int16_t NotListed = 300;

// What the add and edit dialog holds: one row per member slot.
struct Selection
{
    bool editMode = false;
    int editIndex = 0; // the group edited (edit mode)
    std::array<std::int16_t, MemberSlotCount> RowState{};
    std::array<std::int16_t, MemberSlotCount> ListPosition{};
    std::string name = "Default";
    int peqCount = 0;

    // Rows in the list view, in list order (position 0, the master, first).
    std::vector<MemberSlot> listed() const;
    int listedCount() const;
};

// Device slots the dialog offers: used, on a LAN or WLAN link (connected or not), in order.
std::vector<int> OfferedDevices();

// The dialog's opening state. Add mode: channels whose bit is set in the amplifier's group
// member bits are unavailable. Edit mode: the group's members are selected and listed in
// their stored order; members of other groups in use are unavailable.
Selection InitialSelection(bool editMode, int editIndex);

// Ticks or unticks a row (free or selected only). A new tick goes to the end of the list; an
// untick closes the gap. In edit mode a tick on a channel with too few free bands is refused
// with a warning (false).
bool ToggleRow(Selection& sel, MemberSlot row);
// Moves a listed row up (-1) or down (+1) by one place; false when it cannot move.
bool MoveRow(Selection& sel, MemberSlot row, int direction);

// Bands 0..11 of the input that a group may take: held by a group or bypassed.
int FreeBandCount(int device, int channel);
// Smallest free count over the listed rows, 12 when none is listed.
int SmallestFreeCount(const Selection& sel);
// The channel can carry the edited group's bands; else the warning and false.
bool CheckPEQFreeOnDevice(int group, MemberSlot slot);

// Maps group bands 0..count-1 to the member's bands held before (band order), then to its
// bypassed bands; the rest stay 255.
void MapMemberBands(int group, MemberSlot slot);

int FirstFreeGroup(); // -1 when all 16 are in use
// The lowest slot whose list position is 0 (the master), 256 when none.
int CheckMasterDevice(int group);
// Takes the master's group gain, group delay and mapped bands into the group. Nothing is sent.
void SyncMaster(int group);
// Pushes delay, gain and bands to every editable member; the band mask and member bit are
// always written. In add mode the master's values are taken first.
void SyncGroup(int group, bool addMode);

// The dialog's Add or OK: writes the list positions, name, members and PEQ count into the
// group, releases channels that left it and synchronises. Returns false (nothing stored) when
// the list is empty.
bool StoreGroup(int group, const Selection& sel);

} // namespace ModAddGroup

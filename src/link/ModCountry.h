// The unique-id lists LAN discovery keeps for the run: amplifiers not to ask about again, and removed ones.
#pragma once

#include <string>
#include <vector>

namespace ModCountry {

inline constexpr const char* LanLinkName = "LAN";

struct UidListEntry
{
    std::string UniqueId; // empty while the entry is free
    std::string LinkName;
};

// Entry 0 is never used; the list starts with entries 0..32 and grows by one when full.
using UidList = std::vector<UidListEntry>;

struct UidLists
{
    // Amplifiers the user declined, disconnected or that were reported unreachable: discovery
    // does not ask about them again while they hold a slot.
    UidList AskedUidList = UidList(33);
    // LAN amplifiers the user removed: their announcements are ignored for the rest of the run.
    UidList RemovedUidList = UidList(33);
    void reset() { *this = UidLists{}; }
};
UidLists& uidLists();

// Puts the id into the first free entry 1.. of the list (the list grows when none is free).
// The same id may be listed more than once.
void RememberUid(UidList& list, const std::string& uniqueId, const std::string& linkName);

// True when a used entry holds the id with the link name.
bool IsListed(const UidList& list, const std::string& uniqueId, const std::string& linkName = LanLinkName);

} // namespace ModCountry

// The unique-id lists of LAN discovery.
#include "link/ModCountry.h"

namespace ModCountry {

// Function-local static, so the asked and removed lists live for the whole run; reset() on the
// returned object restores both to 33 free entries.
UidLists& uidLists()
{
    static UidLists lists;
    return lists;
}

void RememberUid(UidList& list, const std::string& uniqueId, const std::string& linkName)
{
    // Entry 0 is never used, so an empty list first gets that reserved entry and the search below
    // always starts at 1.
    if (list.empty())
        list.resize(1);
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].UniqueId.empty()) {
            list[i] = {uniqueId, linkName};
            return;
        }
    }
    // No free entry from 1 on, so the list grows by one and the id takes the new last entry.
    list.push_back({uniqueId, linkName});
}

bool IsListed(const UidList& list, const std::string& uniqueId, const std::string& linkName)
{
    // Keeps an empty id from matching a free entry, whose UniqueId is also empty.
    if (uniqueId.empty())
        return false;
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].UniqueId == uniqueId && list[i].LinkName == linkName)
            return true;
    return false;
}

} // namespace ModCountry

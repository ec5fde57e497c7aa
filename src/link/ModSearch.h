// The results of the device search: the found-device table and the cancel flag.
#pragma once

#include "core/DeviceTable.h"

#include <array>

namespace ModSearch {

inline constexpr int FoundRowCount = 33;

// One found amplifier; only Address, LinkKind, ModelType, Used (found), Name and UniqueId are
// meaningful.
using FoundDeviceEntry = DeviceListEntry;

struct SearchState
{
    std::array<FoundDeviceEntry, FoundRowCount> FoundDeviceTable{};
    // The user closed the search dialog with Cancel.
    bool SearchCancelled = false;
    void reset() { *this = SearchState{}; }
};
SearchState& state();

} // namespace ModSearch

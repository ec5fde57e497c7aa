// Hooks through which the group procedures reach the group windows; empty hooks do nothing.
#pragma once

#include "core/Views.h"

#include <string>

namespace ModEditGroup {

using ModDevice::Hook;

// The group window and the group edit window fill these while they are open. Each hook gets
// the group first; a window of another group ignores the call. The windows read what they show
// from the group record and the device records.
struct GroupViews
{
    // --- group window ---
    Hook<int, int, bool> memberMute;       // group, member slot, muted: the row's mute picture
    Hook<int, int> memberNames;            // group, member slot: device and channel names of the row
    Hook<int> groupMute;                   // group: the mute-all picture (and the edit window's)
    Hook<int, int, bool> syncCell;         // group, member slot, out of sync: "Yes"/"No"
    Hook<int, int, int, bool, bool> meter; // group, member slot, level dB, clip, limit
    Hook<int, bool> highlightDevice;       // device, on: its tile is marked while a row is held
    // --- group edit window ---
    Hook<int> gain;                              // group: gain text, slider and knob from the record
    Hook<int, const std::string&> delayText;     // group, text
    Hook<int, const std::string&, int> maxDelay; // group, text, bar x (twips)
    Hook<int, bool> eqBypass;                    // group, members differ
    Hook<int, int> band;                         // group, band: the band's editors from the record
    Hook<int> graph;                             // group: redraw the response graph
    // --- closing windows by code ---
    Hook<int> closeEditWindow;  // group: the edit window closes without a question
    Hook<int> closeGroupWindow; // group: the group window closes without a question

    void reset() { *this = GroupViews{}; }
};
GroupViews& groupViews();

} // namespace ModEditGroup

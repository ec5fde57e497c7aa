// Auto-update: records changed on an amplifier by someone else are read back and shown.
#pragma once

#include "core/Views.h"

namespace ModAutoUpdate {

using ModDevice::Hook;

// Windows that follow a device's records besides the edit window, which the auto-update refreshes
// itself. Empty hooks do nothing (the monitor, settings and autoswitch windows fill theirs while
// they are open).
struct AutoUpdateViews
{
    Hook<int> refreshMonitorMutes;     // the monitor window's mute views of a device
    Hook<int> refreshSettingsWindow;   // device settings window, when open
    Hook<int> refreshAutoswitchWindow; // autoswitch editor, when open
    // The device's records were taken over and differ from what this program held (the
    // correction wizard working on the device asks whether to follow).
    Hook<int> changedElsewhere;

    void reset() { *this = AutoUpdateViews{}; }
};
AutoUpdateViews& views();

// Works on ModPoll's hand-over (AutoUpdateDevice and its flags) and clears it. The records are
// taken over only when both were read from this device just now; a failed read changes nothing.
void AutoUpdateGUI();

// Take-over by comparison, for the device the edit window shows (views refreshed with nothing
// sent): each block's update procedure compares scratch and row and refreshes what differs.
void AutoUpdateSettings(int device);
void AutoUpdateImage(int device);

} // namespace ModAutoUpdate

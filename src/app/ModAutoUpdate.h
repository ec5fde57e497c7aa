// Auto-update: records changed on an amplifier by someone else are read back and shown.
#pragma once

#include "core/Views.h"

namespace ModAutoUpdate {

using ModDevice::Hook;

// What the edit window redraws of the device it shows after a take-over; the wiring fills these
// and each does nothing while the window shows another device. Nothing is sent meanwhile.
struct EditWindowViews
{
    Hook<int> rebuild;       // the whole window for the device's model (a program switch, an output mode)
    Hook<int> channelView;   // the channel page on screen
    Hook<int> caption;       // device, link and program in the title
    Hook<int> channelBlocks; // the bridged outputs
    Hook<int, int, int> inputLinks;  // the link marks of an input pair (device, even, odd)
    Hook<int, int, int> outputLinks; // the same of an output pair
    Hook<int> toolbarStates;         // the lock buttons
    Hook<int> accessLevel;           // the covers that follow the GUI lock
    Hook<int> sourceLabels;          // the input source captions after a channel was renamed
};

// Windows that follow a device's records. Empty hooks do nothing (the monitor, settings and
// autoswitch windows fill theirs while they are open, the wiring the edit window's).
struct AutoUpdateViews
{
    EditWindowViews edit;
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

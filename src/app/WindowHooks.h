// Hook points through which the main window and the tiles reach windows that other parts of the program
// build.
//
// Each window fills its hooks when it is created (or at start-up) and clears them when it goes;
// an empty hook does nothing, so the main window and the tiles work before those windows exist.
//
//   WindowHooks::hooks().showEditWindow = [](int device) { ... show FrmXRA8 bound to device ... };
//   WindowHooks::hooks().pollTick = [] { ModPoll::Tick(); };
#pragma once

#include "core/Views.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WindowHooks {

struct Hooks
{
    // --- edit window ---
    // Shows the edit window bound to the device: creates it when closed, rebinds it (its
    // InitGUI) when it shows another device, brings it to the front when it shows this one.
    // OpenEditWindow() below sets the flags and marks around it.
    ModDevice::Hook<int> showEditWindow;
    // The edit window's on-line label ("ON-LINE" green / "OFF-LINE" light grey) for the
    // device it shows.
    ModDevice::Hook<int, bool> showEditOnline;
    // The edit window's caption after the device's link changed (name, link, program).
    ModDevice::Hook<int> refreshEditCaption;
    // The edit window's output meters and threshold captions after the output unit changed
    // (device shown in the edit window).
    ModDevice::Hook<int> applyOutputUnit;

    // --- tiles (installed by the main window; other windows call them) ---
    // Hatches the device's tile while another window points at the device (identify, a
    // press on a group row, a monitor frame being dragged).
    ModDevice::Hook<int, bool> showTilePresence;
    // The main window's "GUI updating..........." label, shown while a device's windows are
    // refreshed after another user changed it.
    ModDevice::Hook<bool> showGuiUpdating;
    // Creates, shows and places the tile of a used slot (after discovery or a search added it).
    ModDevice::Hook<int> showDeviceTile;

    // --- groups ---
    // The add-group dialog, modal.
    ModDevice::Hook<> openAddGroup;
    // Creates the group's window when missing and shows it at its saved place.
    ModDevice::Hook<int> showGroupWindow;
    // A member row of a group window after its device's link changed (group, member slot).
    ModDevice::Hook<int, int> refreshGroupMemberLink;

    // --- monitor window ---
    // Creates and shows the monitor window (MonitorWindowOpen is set before the call).
    ModDevice::Hook<> showMonitorWindow;
    ModDevice::Hook<> raiseMonitorWindow;
    ModDevice::Hook<> rebuildMonitorFrames;
    ModDevice::Hook<int> showMonitorOnline;
    // The device's interface and address labels after its link changed.
    ModDevice::Hook<int> refreshMonitorLink;
    // The device's input and output scale captions (device, output unit).
    ModDevice::Hook<int, int> setMonitorScales;

    // --- search ---
    // The device search dialog, modal; it fills ModSearch::state() (the found-device table and
    // the cancel flag), which the search-and-add action then turns into slots and tiles.
    ModDevice::Hook<> runSearch;

    // --- status poll and discovery (started at start-up once they are set) ---
    // One 100 ms poll tick.
    std::function<void()> pollTick;
    // A LAN announcement (sender address, datagram, reachable).
    std::function<void(const std::string&, const std::vector<std::uint8_t>&, bool)> deviceAnnounce;

    void reset() { *this = Hooks{}; }
};
Hooks& hooks();

// True while the monitor window is open (its window sets and clears it).
bool& MonitorWindowOpen();

// The tile's edit action for a device: brings the open edit window to it, marks the tile it
// leaves red and this one green, and binds the device. Does nothing while no edit window is
// installed (showEditWindow empty).
void OpenEditWindow(int device);
// The edit window calls this when it closes: the device is unbound and its mark cleared.
void EditWindowClosed(int device);

} // namespace WindowHooks

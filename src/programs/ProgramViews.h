// Hooks through which the program procedures reach the edit window; empty ones do nothing.
#pragma once

#include "core/Views.h"

#include <string>

namespace ModFunc {

struct ProgramViews
{
    // Refills the whole edit window of the device from its records (sending is suppressed by
    // the caller): InitGUIRefresh on model types 8/9, else SetupDevicePage, then the channel
    // view and its plot when a channel page is shown.
    ModDevice::Hook<int> refreshEditWindow;
    // The program part of the edit window's caption changed (device, " - P3: Show").
    ModDevice::Hook<int, const std::string&> programCaption;
    // Hourglass on (true) or off over the edit window.
    ModDevice::Hook<int, bool> busy;
    // The edit window redraws its covers after the locks changed.
    ModDevice::Hook<int> applyAccessLevel;
    // One cell of the latency display: device, channel of the side, caption, linked.
    ModDevice::Hook<int, int, const std::string&, bool> setLatency;

    void reset() { *this = ProgramViews{}; }
};
ProgramViews& programViews();

} // namespace ModFunc

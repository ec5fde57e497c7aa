// The hook set of the main window's neighbours, and the edit-window binding of the tiles.
#include "app/WindowHooks.h"

#include "core/DeviceTable.h"
#include "link/ModRxTx.h"
#include "link/PollPause.h"

namespace WindowHooks {

// Both are function-local statics, created on first call, so every caller in the program shares
// one hook set and one open flag.
Hooks& hooks()
{
    static Hooks h;
    return h;
}

bool& MonitorWindowOpen()
{
    static bool open = false;
    return open;
}

// The busy guard covers the whole call. If the device's edit window is already open, it is only
// shown again and no marks change. Otherwise polling is paused, every other device that had the
// window is marked as left, and then the window is shown. The device's flag and green mark are set
// only after showEditWindow returns.
void OpenEditWindow(int device)
{
    if (!ModDevice::IsDeviceSlot(device) || !hooks().showEditWindow)
        return;
    DeviceTable& table = deviceTable();
    if (!table[device].Used)
        return;
    ModRxTx::ModalBusyGuard busy;
    if (table[device].EditWindowOpen) {
        hooks().showEditWindow(device);
        return;
    }
    ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseGui);
    for (int i = FirstDevice; i <= LastDevice; ++i) {
        if (i != device && table[i].EditWindowOpen) {
            table[i].EditWindowOpen = false;
            table[i].EditWindowHandle = NotPlaced;
            table.EditMark[static_cast<std::size_t>(i)] = EditMarkLeft;
            ModDevice::views().refreshTile(i);
        }
    }
    hooks().showEditWindow(device);
    table[device].EditWindowOpen = true;
    table.EditMark[static_cast<std::size_t>(device)] = EditMarkShown;
    ModDevice::views().refreshTile(device);
}

void EditWindowClosed(int device)
{
    // The slot's used flag is not checked, so the flags and the mark are cleared for any device
    // slot.
    if (!ModDevice::IsDeviceSlot(device))
        return;
    DeviceTable& table = deviceTable();
    table[device].EditWindowOpen = false;
    table[device].EditWindowHandle = NotPlaced;
    table.EditMark[static_cast<std::size_t>(device)] = EditMarkNone;
    ModDevice::views().refreshTile(device);
}

} // namespace WindowHooks

// Opening and closing the one edit window for a device slot.
#include "device/EditWindow.h"

#include "controls/ControlHooks.h"
#include "controls/WindowPlacement.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "device/FrmXRA8.h"

#include <QPointer>

namespace {

QPointer<FrmXRA8>& Window()
{
    // A single guarded pointer for the whole program; as a QPointer it reads null once the window
    // object is destroyed, including by WA_DeleteOnClose.
    static QPointer<FrmXRA8> w;
    return w;
}

void InstallControlHooks()
{
    // Controls ask the window for the current device and get 0 when no window exists.
    ControlHooks::hooks().currentDevice = [] { return Window() ? Window()->currentDevice() : 0; };
    ControlHooks::hooks().outputMeterScale = [](int device) { return ModCommon::OutputMeterScale(device); };
}

} // namespace

FrmXRA8* EditWindow()
{
    return Window().data();
}

FrmXRA8* EditWindowShowing(int device)
{
    FrmXRA8* w = Window().data();
    return w && w->currentDevice() == device ? w : nullptr;
}

void OpenEditWindow(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    DeviceTable& table = deviceTable();
    FrmXRA8* w = Window();
    // When the window already shows this device, it is only brought to the front and nothing in
    // the table changes.
    if (w && w->currentDevice() == device) {
        w->raise();
        w->activateWindow();
        return;
    }
    // On first use, the hooks are installed before the window is built, and the window deletes
    // itself on close; a close by the user resets the hooks and clears the pointer.
    if (!w) {
        InstallControlHooks();
        w = new FrmXRA8(device);
        w->setAttribute(Qt::WA_DeleteOnClose);
        WindowPlacement::KeepOnScreen(w);
        Window() = w;
        QObject::connect(w, &FrmXRA8::closedByUser, [] {
            ControlHooks::hooks().reset();
            Window() = nullptr;
        });
    } else {
        // Re-binding clears the old device's open flag and handle and marks its tile as left
        // before InitGUI loads the new device into the same window.
        const int old = w->currentDevice();
        table[old].EditWindowOpen = false;
        table[old].EditWindowHandle = NotPlaced;
        table.EditMark[old] = EditMarkLeft;
        if (editSeams().showTileEditPicture)
            editSeams().showTileEditPicture(old, false);
        w->InitGUI(device);
    }
    table[device].EditWindowOpen = true;
    table.EditMark[device] = EditMarkShown;
    if (editSeams().showTileEditPicture)
        editSeams().showTileEditPicture(device, true);
    w->show();
    w->raise();
}

void CloseEditWindow(bool byCode)
{
    FrmXRA8* w = Window();
    if (!w)
        return;
    // UnloadByCode must be set before QueryUnload so the unload can tell a program close from a
    // user close. The pointer is cleared before the delete and the hooks are reset after it.
    w->UnloadByCode = byCode;
    w->QueryUnload();
    Window() = nullptr;
    delete w;
    ControlHooks::hooks().reset();
}

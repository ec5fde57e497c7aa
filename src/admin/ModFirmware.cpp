// Firmware update procedures shared by the firmware and boot-loader windows.
#include "admin/ModFirmware.h"

#include "core/DeviceTable.h"
#include "core/Views.h"
#include "link/ModConnect.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"
#include "platform/TcpLink.h"
#include "platform/UsbLink.h"

namespace ModFirmware {

// One State for the whole process, built on the first call; the discovery code, the boot-loader
// window and the start-up wiring all read and write this same instance.
State& state()
{
    static State s;
    return s;
}

bool FirmwareRoadOpen(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return false;
    // The mode flag picks the only link kind that passes: USB in the factory mode, LAN otherwise.
    // For example, a LAN slot in the factory mode gets UsbOnlyText and false.
    const auto kind = deviceTable()[device].LinkKind;
    const bool factory = state().FactoryFirmwareMode;
    if (factory ? kind == LinkKindUsb : kind == LinkKindLan)
        return true;
    Dialogs::message(factory ? UsbOnlyText : TcpOnlyText, FirmwareUpdateTitle, Dialogs::Buttons::Ok,
                     Dialogs::Icon::Information);
    return false;
}

int FindUsbPort(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return 0;
    // Model and unique id are taken from the slot before the scan starts, so the check compares
    // every answer against the slot as it stood at the call.
    const DeviceListEntry& entry = deviceTable()[device];
    const int wantedModel = entry.ModelType;
    const std::string wantedId = entry.UniqueId;
    // Only our own amplifier counts: same model, and same unique id when the slot knows one.
    const auto sameAmplifier = [&] {
        // The predicate reads the identify reply that the scan leaves in the receive buffer: the
        // model at byte 12 and the unique-id text starting at byte 6. An empty wanted id lets any
        // amplifier of the same model pass.
        const auto& rx = ModRxTx::state().RxBuffer;
        return rx[12] == wantedModel &&
               (wantedId.empty() || ModConnect::UniqueIdText(rx.data() + 6) == wantedId);
    };
    // UsbComPort is read only when the scan reports a hit; a zero result gives 0.
    return ModRxTx::ScanUsbPorts(device, sameAmplifier) != 0 ? ModRxTx::state().UsbComPort : 0;
}

void EndSessionForUpdate(int device, bool closeTcp)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    DeviceListEntry& entry = deviceTable()[device];
    if (!entry.Connected)
        return;
    // The end-session command goes out while the slot still counts as connected. Its result is
    // only stored, and the slot is taken off-line whatever the amplifier answered.
    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(device, ModRxTx::CmdEndSession);
    entry.Connected = false;
    ModDevice::views().refreshTile(device);
    // Only one link is dropped: the device's TCP connection when closeTcp is set, otherwise the
    // USB port, and that only if it is open.
    if (closeTcp) {
        if (TcpLink* tcp = ModRxTx::links().tcp)
            tcp->Disconnect(device);
    } else if (UsbLink* usb = ModRxTx::links().usb; usb && usb->IsOpen()) {
        usb->Close();
    }
}

QString LoaderFailureText(int code, bool usbRoad, const QString& host)
{
    // Only code 5 depends on the road. With usbRoad false and host H, it gives "Can't connect host
    // " followed by H. Codes outside 1..8 give an empty QString.
    switch (code) {
    case 1:
        return QStringLiteral("Wrong firmware file!");
    case 2:
        return QStringLiteral("Device FLASH is protected!");
    case 3:
        return QStringLiteral("Device FLASH erase failed!");
    case 4:
        return QStringLiteral("Device FLASH write failed!");
    case 5:
        return usbRoad ? QStringLiteral("Can't connect device")
                       : QStringLiteral("Can't connect host ") + host;
    case 6:
        return QStringLiteral("Command timeout expired. Please try again.");
    case 7:
        return QStringLiteral("Command checksum error. Please try again.");
    case 8:
        return QStringLiteral("Firmware update not available.");
    default:
        return {};
    }
}

} // namespace ModFirmware

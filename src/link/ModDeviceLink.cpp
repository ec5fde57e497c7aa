// Standby switch and name write of one device slot.
#include "link/ModDeviceLink.h"

#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/Views.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

namespace ModDevice {

int SendStandby(int device)
{
    if (!IsDeviceSlot(device))
        return 0;
    DeviceListEntry& entry = deviceTable()[device];
    views().refreshTileImages(device);
    DeviceSettings& settings = ModVar::SettingsOf(device);
    settings[SettingsOffset::Standby] = entry.Standby;
    const std::uint8_t standby = settings[SettingsOffset::Standby];
    const int result = ModRxTx::SendCommand(device, ModRxTx::CmdStandby, standby);
    ModRxTx::state().LastSendResult = result;
    // The exchange may have run the failure road; the entry is still this slot's.
    if (entry.EditWindowOpen)
        views().showEditStandby(device, standby == 1);
    entry.Standby = standby;
    return result;
}

bool SendDeviceName(int device)
{
    return ModVar::WriteSettingsField(device, ModVar::SmDeviceName);
}

} // namespace ModDevice

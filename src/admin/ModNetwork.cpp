// Sending a device's network settings from its record.
#include "admin/ModNetwork.h"

#include "core/DeviceSettings.h"
#include "link/ModRxTx.h"

namespace ModNetwork {

void SendMaskAndGateway(int device)
{
    const DeviceSettings& s = ModVar::SettingsOf(device);
    const auto mask = s.subnetMask();
    const auto gateway = s.gateway();
    auto& st = ModRxTx::state();
    // Each send overwrites LastSendResult, so after this call it holds only the gateway command's
    // outcome. A failed mask send leaves no trace there.
    st.LastSendResult =
        ModRxTx::SendCommand(device, ModRxTx::CmdSetSubnetMask, mask[0], mask[1], mask[2], mask[3]);
    st.LastSendResult =
        ModRxTx::SendCommand(device, ModRxTx::CmdSetGateway, gateway[0], gateway[1], gateway[2], gateway[3]);
}

void SendIpAddress(int device)
{
    const DeviceSettings& s = ModVar::SettingsOf(device);
    const auto ip = s.ipAddress();
    // The address-mode byte rides as a fifth argument after the four octets, so mode and address
    // reach the amplifier in one command.
    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(device, ModRxTx::CmdSetIpAddress, ip[0], ip[1],
                                                           ip[2], ip[3], s[SettingsOffset::AddressMode]);
}

} // namespace ModNetwork

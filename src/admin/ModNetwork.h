// Sending a device's network settings (address mode, address, mask, gateway) from its record.
#pragma once

namespace ModNetwork {

// The subnet mask, then the gateway of the device's settings record.
void SendMaskAndGateway(int device);
// The address with its mode; it may move the amplifier away from this link, so it goes last.
void SendIpAddress(int device);

} // namespace ModNetwork

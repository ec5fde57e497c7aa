// Device-table procedures that send to the amplifier: standby and the device name.
#pragma once

namespace ModDevice {

// Applies the slot's Standby to the tile, the settings record (byte 105), the amplifier
// (CmdStandby, result in LastSendResult; nothing is sent while off-line) and, when the edit
// window shows the slot, its standby view. Returns the sender's result (0 sent or not sent,
// -1 failed).
int SendStandby(int device);

// Writes the name field of the slot's settings record (bytes 3..18) to the amplifier.
// true when the amplifier took it.
bool SendDeviceName(int device);

} // namespace ModDevice

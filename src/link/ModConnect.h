// The connect road: link, identify, model and unit checks, then reading the amplifier or loading it.
#pragma once

#include "core/DeviceTable.h"
#include "core/Views.h"

#include <array>
#include <cstdint>
#include <string>

namespace ModConnect {

enum class ConnectMode {
    Read, // "Read current settings from Device"
    Load, // "Load current settings to Device"
};

// Why the last SendConnectDevice failed.
enum FailReason : int {
    FailNone = 0,          // the transport failed (it has spoken), or the load write failed
    FailUsbInUse = 1,      // another USB slot is on-line
    FailNoSerialPort = 2,  // no serial port answered
    FailTcpConnect = 3,    // the TCP connect failed
    FailModelMismatch = 4, // the amplifier is of another model
    FailStopped = 5,       // the user said No, the firmware is too old, or the read failed
};

// Firmware version numbers (major * 10 + minor) the two modes accept.
inline constexpr int MinFirmwareRead = 70;
inline constexpr int MinFirmwareLoad = 83;

inline constexpr const char* CantConnectTitle = "Can't Connect";
inline constexpr const char* ConnectTitle = "Connect";
inline constexpr const char* OldFirmwareReadText =
    "Detect old fw version, please update the fw with version >= 7.0";
inline constexpr const char* OldFirmwareLoadText =
    "Detect old fw version, please update the fw with version >= 8.3";
inline constexpr const char* OtherUniqueIdText =
    "Found device with different Unique ID, do you want to continue?";
inline constexpr const char* LoadModeCaption = "Load current settings to Device";
inline constexpr const char* ReadModeCaption = "Read current settings from Device";
inline constexpr const char* NoDeviceText = "Device(s) not found";
inline constexpr const char* ProgramLockedTitle = "Program Locked";

// Message shown on "Can't Connect" for a fail reason; empty for 0 and 5 (the transport, the
// firmware check or the question has already spoken).
std::string FailMessage(int reason);

// Dialog state shared with the callers that open the connect dialog.
struct ConnectState
{
    bool ConnectOneDevice = true; // false: every used, off-line slot
    int ConnectDeviceIndex = 1;   // slot of single mode; the last rebuilt slot in connect-all
    int ConnectFailReason = FailNone;
    // "major.minor" of each slot's firmware, set by the read mode.
    std::array<std::string, DeviceSlotCount> FirmwareVersionText{};
    void reset() { *this = ConnectState{}; }
};
ConnectState& state();

// What the road asks of windows after a slot came on-line. Empty hooks do nothing.
struct Hooks
{
    // The tile's unique-id caption.
    ModDevice::Hook<int> refreshTileUid;
    // Rebuilds the edit window for the device (it is bound to it).
    ModDevice::Hook<int> initEditWindow;
    // Shows the program password dialog modally for the device.
    ModDevice::Hook<int> askProgramPassword;
    void reset() { *this = Hooks{}; }
};
Hooks& hooks();

// The road for one slot. true when the slot is on-line afterwards (also when it was not used
// or was on-line already); false with state().ConnectFailReason telling why. It stops at the
// first failed exchange; the slot is then off-line. The load mode reads the amplifier instead
// when a locked program asks for it; channels whose records are unknown (unknownChannels()) are
// read back from the amplifier first, and the rest is loaded.
bool SendConnectDevice(int device, ConnectMode mode);

// The read mode: the amplifier's settings, image, program headers and FIR tables, read into
// scratch copies and taken into the host records only when every read succeeded (the records of
// every channel are then known again); then the group store. false at the first failure or for firmware
// below 7.0, with the host records (and the slot's login) left as they were.
bool ReadAllFromDevice(int device);

// The dialog's OK click. Single mode connects ConnectDeviceIndex and reports a failure in a
// message box; connect-all connects every used off-line slot silently and reports only when
// none connected. Returns the number of slots that connected.
int RunConnect(ConnectMode mode);

// Unique-id text of six id bytes: two upper-case hex digits each.
std::string UniqueIdText(const std::uint8_t* id);

} // namespace ModConnect

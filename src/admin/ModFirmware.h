// Firmware update procedures: the toolbar's road check, the USB port search, the session end
// before a load and the loader's failure messages.
#pragma once

#include <QString>

#include <string>

namespace ModFirmware {

// Hand-over between the LAN discovery and the boot-loader window, and the factory mode.
struct State
{
    // Set at start-up in the factory service mode: the firmware window takes the USB road.
    bool FactoryFirmwareMode = false;
    std::string BootloaderHost;    // address of the amplifier that announced its boot loader
    std::string BootloaderUid;     // its unique-id text
    bool BootloaderLoaded = false; // the boot-loader window completed a load
    void reset() { *this = State{}; }
};
State& state();

inline constexpr const char* FirmwareUpdateTitle = "Firmware Update";
inline constexpr const char* TcpOnlyText = "Function available in TCP/IP mode only";
inline constexpr const char* UsbOnlyText = "Function available in USB mode only";
inline constexpr const char* NoDeviceFoundText = "No device found";
inline constexpr const char* LoadedText = "Firmware successfully loaded!";
inline constexpr const char* NoFileText = "Please insert a .bxl file";
inline constexpr const char* NoFileTitle = "Search File";
inline constexpr const char* NoFileCaption = "Search .bxl file";
// Baud rate of the amplifiers' boot loader on the serial link.
inline constexpr int LoaderSpeed = 115200;

// Whether the firmware window may open for the slot: LAN amplifiers in the ordinary mode, USB
// amplifiers in the factory mode. Otherwise shows the refusal and returns false.
bool FirmwareRoadOpen(int device);

// The serial port n (COM1..COM72) on which the slot's own amplifier answers the identify
// command: same model, and same unique id when the slot knows one. Another amplifier is passed
// over. 0 when none answered. The slot is off-line and the port closed on return.
int FindUsbPort(int device);

// Ends the session of a connected slot and takes it off-line (tile and edit window follow);
// closeTcp also drops its TCP connection. Nothing happens for a slot that is off-line.
void EndSessionForUpdate(int device, bool closeTcp);

// The message of a loader failure code 1..8 ("" for any other code). The factory USB road
// says "Can't connect device" where the network roads name the host.
QString LoaderFailureText(int code, bool usbRoad, const QString& host);

} // namespace ModFirmware

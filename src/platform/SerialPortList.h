// Maps the serial-port names "COM1", "COM2", ... to the serial devices of this system.
#pragma once

#include <string>
#include <vector>

namespace SerialPortList {

// The port list: first the paths named in XRA_SERIAL_PORTS (separated by ':' or ','), so a
// simulator's pseudo-terminal is COM1 in tests, then the system's serial ports in the order of
// their device paths (duplicates left out). On Windows the system list holds the real COM names.
std::vector<std::string> Ports();

// n of "COMn" (case-insensitive, n >= 1), or -1 for any other text.
int ComNumber(const std::string& comName);

// The device for a port name: entry n-1 of Ports() for "COMn" ("" when there is none; on Windows
// the name itself); any other text is taken as a device path and returned unchanged.
std::string DevicePath(const std::string& portName);

} // namespace SerialPortList

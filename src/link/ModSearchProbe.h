// The device search: "\init.cfg", the address-range rules, and the serial and TCP probes that
// fill ModSearch's found-device table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TcpLink;
class UsbLink;

namespace ModSearch {

// "\init.cfg": 13 little-endian 16-bit words.
struct InitCfgRecord
{
    std::int16_t UsbComPort = 1;
    std::array<std::int16_t, 4> Carried{}; // not interpreted; written back as read
    std::array<std::int16_t, 4> Start{192, 168, 0, 1};
    std::array<std::int16_t, 4> End{192, 168, 0, 254};
};
inline constexpr int InitCfgSize = 26;
inline constexpr const char* InitCfgName = "\\Init.cfg";

// The record in the program's folder, its name matched in any case; the default range when the
// file is missing or short, and the default start or end address in place of one with an octet
// outside 0..255.
InitCfgRecord ReadInitCfg();
// Written to a temporary name and renamed over the file ReadInitCfg reads. false when it could
// not be written.
bool WriteInitCfg(const InitCfgRecord& record);
// Four octets, each 0..255.
bool ValidOctets(const std::array<std::int16_t, 4>& octets);

// The range boxes 0..3 (start) and 4..7 (end) after the user changed box `changed`; the rules
// run again on the boxes they change.
void ApplyRangeRules(std::array<std::string, 8>& boxes, int changed);
// A box text as a number; false for a text that is not one.
bool BoxNumber(const std::string& text, int& value);

// Addresses of the range not held by a used slot; at most 256, none when an octet is out of range.
std::vector<std::string> RangeAddresses(const InitCfgRecord& record);

// Clears the found-device table (rows not found, link kind 255).
void ClearFound();
// Index of the last filled row, -1 when none.
int FoundCount();

// Probes COM1..COM72 for an amplifier (identify, once more when it fails); the first that
// answers fills a row. true when one did. UsbComPort of the transport names its port.
bool SearchSerial(UsbLink& usb);
// Connects to the host that accepted in the scan and identifies it (twice at most); an amplifier
// fills the next row while the table has room. true when it did.
bool ProbeTcpHost(TcpLink& tcp, int index, const std::string& address);

} // namespace ModSearch

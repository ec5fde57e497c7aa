// What the tiles and the toolbar's device buttons do to the device table and the amplifiers.
//
// The windows ask their questions, then call these; every change reaches the tiles through
// ModDevice::views() and the neighbours through WindowHooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ModTileActions {

// --- one device ---

// Clears, on the amplifier, the group bit of each of the device's channels that a group in
// use holds (a bit the amplifier already had when this host took the channel stays), then
// the lists of the groups concerned are rebuilt. Nothing is written while the device is
// off-line.
void ReleaseGroupBits(int device);

// "Disconnect Device: <address> - UniqueID = <id>,\r\nare you sure?"
std::string DisconnectQuestion(int device);
// The disconnect after the user said Yes: group bits, end of session, link closed, off-line,
// and a LAN device is not offered again by discovery.
void DisconnectDevice(int device);

// Why the device cannot be removed ("" when it can): the edit window shows it, or one of its
// inputs is a member of a group in use.
std::string RemoveRefusal(int device);
// The removal after the user said Yes: an on-line device ends its session and goes off-line,
// a LAN device's announcements are ignored from now on, the slot is emptied.
void RemoveDevice(int device);

// Standby on <-> off for one device.
void ToggleStandby(int device);

// --- every device ---

// Power on all (standby 0) or standby all (standby 1): every used slot that differs.
void SetStandbyAll(std::uint8_t standby);
// True when disconnect-all has something to do (a used slot on-line).
bool AnyConnected();
// Disconnect all after the user said Yes.
void DisconnectAll();

// After the search dialog: every found row that is not in the table yet fills the lowest free
// slot (off-line, with the new-device defaults and the first free tile cell); showTile is
// called for each. Returns the slots filled; the cancel flag is cleared. A cancelled search
// adds nothing.
std::vector<int> AddFoundDevices(const std::function<void(int)>& showTile);

// What the exit does to the amplifiers: group bits released (as a disconnect does), end of
// session to every connected amplifier, every link closed.
void EndAllSessions();

// --- adding and changing devices ---

// The lowest free slot, 0 when all 32 are used.
int FirstFreeSlot();

// An octet box's text after a change: non-numbers become "", numbers are clamped (box 0:
// 1..223, boxes 1 and 2: 0..255, box 3: 1..254).
std::string OctetRule(int box, const std::string& text);
// The dotted address of four box texts, each written as its whole number ("007" -> "7"), or
// no value when a box is not a number. The normalised texts are written back to boxes.
std::optional<std::string> AddressFromOctets(std::array<std::string, 4>& boxes);
// The four box texts of an address walked character by character ("." moves to the next box,
// the octet rule runs on every partial text); "USB" gives four empty boxes.
std::array<std::string, 4> OctetsFromAddress(const std::string& address);
// True when a used slot holds the address.
bool AddressInUse(const std::string& address);

// Fills a free slot as the add-device dialog does (off-line, in standby, no unique id, the
// model's name and features), applies the new-device defaults and gives it the first free
// tile cell. A model type outside the tables gets a neutral entry.
void FillAddedSlot(int slot, const std::string& address, std::int16_t linkKind, int modelType);

// Moves an off-line device to another link; every view that shows the link follows.
void ChangeInterface(int slot, const std::string& address, std::int16_t linkKind);

} // namespace ModTileActions

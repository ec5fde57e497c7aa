// The table of the 32 device slots, its per-slot side tables and the slot, name and count procedures.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// Slot-indexed tables have 33 entries: slots 1..32 are devices, entry 0 is never one.
inline constexpr int DeviceSlotCount = 33;
inline constexpr int FirstDevice = 1;
inline constexpr int LastDevice = 32;
// Placement and handle fields hold this while nothing is placed or open.
inline constexpr int NotPlaced = 255;

// LinkKind codes. Anything other than LinkKindUsb is reached over TCP.
inline constexpr std::int16_t LinkKindUsb = 0;
inline constexpr std::int16_t LinkKindLan = 2;

// EditMark values: the border drawn around a tile.
inline constexpr std::int16_t EditMarkNone = 0;
inline constexpr std::int16_t EditMarkLeft = 1;  // red: the edit window left this device
inline constexpr std::int16_t EditMarkShown = 2; // green: the edit window shows this device

// Edit-window page shown for a slot that has no choice yet (the routing page).
inline constexpr std::int16_t DefaultSelectedTab = 17;

// One device slot. Field order and widths are those of the project files (flags are written
// there as -1/0 Integers by the file writer).
struct DeviceListEntry
{
    bool Connected = false;      // link open and the connect road succeeded
    bool EditWindowOpen = false; // the edit window is bound to this slot
    std::int16_t SlotIndex = 0;
    std::string Address;        // dotted IPv4 text, or "USB"
    std::int16_t LinkKind = 0;  // LinkKindUsb or LinkKindLan
    std::int16_t ModelType = 0; // as reported by the amplifier; may be outside the model table
    bool Used = false;
    std::string Name;               // trimmed device name from the settings record
    std::string UniqueId;           // empty while not known
    std::uint8_t Standby = 0;       // 1 standby, 0 operating (mirror of settings byte 105)
    std::uint8_t NoBridgeMode = 0;  // 1: the model has no bridge-mode page
    std::uint8_t HasAutoswitch = 0; // 1: the model offers input source selection
    std::int16_t TileCell = 0;      // 0..59, NotPlaced
    std::int16_t MonitorCell = 0;   // NotPlaced when not placed
    std::int32_t TileWindowHandle = 0;
    std::int32_t EditWindowHandle = 0;

    bool operator==(const DeviceListEntry&) const = default;
};

// The device table with its side tables; one instance (deviceTable()).
struct DeviceTable
{
    std::array<DeviceListEntry, DeviceSlotCount> entries{};
    std::array<std::int16_t, DeviceSlotCount> EditMark{};
    std::array<std::int16_t, DeviceSlotCount> InputCount{};
    std::array<std::int16_t, DeviceSlotCount> OutputCount{};
    // 0 "Vrms", 1 "Watt @4Ohm", 2 "Watt @8Ohm".
    std::array<std::int16_t, DeviceSlotCount> HardLimiterUnit{};
    // EditPageTab 0..17 last shown for the slot.
    std::array<std::int16_t, DeviceSlotCount> SelectedTab{};

    // Slot 0..32; anything else is a program fault (std::out_of_range).
    DeviceListEntry& operator[](int device);
    const DeviceListEntry& operator[](int device) const;

    // The state after start-up: every slot empty, monitor cells not placed, hard-limiter unit
    // 0 and the routing page selected for slots 1..32.
    void reset();
};

DeviceTable& deviceTable();

namespace ModDevice {

// 1..32.
bool IsDeviceSlot(int device);
// Some slot 1..32 holds a device.
bool AnyUsedSlot();

// Empties a slot; leaves its records, edit mark, counts and tile alone. When no slot is used
// afterwards the monitor window is asked to close.
void ResetSlot(int device);

// Owners of per-slot data outside the records (the response curves) are told here when
// ResetSlot empties a slot, so that they give that data back. Listeners stay for the run.
void AddSlotEmptiedListener(std::function<void(int device)> listener);

// Channel counts of a model type; 0 for a type the program does not know. The Var forms
// also give 4 and 4 for a device in its boot loader (model type 255).
int InputCountOfModel(int modelType);
int OutputCountOfModel(int modelType);
int InputCountOfModelVar(int modelType);
int OutputCountOfModelVar(int modelType);
int GetInputCount(int device);
int GetOutputCount(int device);
int GetInputCountVar(int device);
int GetOutputCountVar(int device);

// Device name held in settings bytes 3..18, trimmed of spaces at both ends.
std::string GetDeviceName(int device);
// Writes the text (at most 16 characters are kept) space padded to the name field; the text
// becomes itself trimmed, and so does the entry's Name.
void SetDeviceName(int device, std::string& text);
// Pads the text with spaces to 16 characters and writes its first 16 to the name field; the
// entry's Name is left alone.
void PutDeviceName(int device, std::string& text);
// For a used slot: Name from the settings record, then the tile and the group rows show it.
void RefreshDeviceName(int device);

// Trims spaces (only spaces) at both ends, as the name fields are compared and shown.
std::string TrimSpaces(const std::string& text);
// The text as a fixed-width record field: cut to `length` characters or padded with spaces to
// it. Every name field of the records is written through this.
std::string PadText(const std::string& text, int length);

} // namespace ModDevice

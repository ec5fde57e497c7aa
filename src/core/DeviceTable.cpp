// The table of the 32 device slots, its per-slot side tables and the slot, name and count procedures.
#include "core/DeviceTable.h"

#include "core/DeviceSettings.h"
#include "core/ModAccess.h"
#include "core/ModelTables.h"
#include "core/Views.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

// The bounds check covers 0..DeviceSlotCount-1 and throws std::out_of_range outside it.
DeviceListEntry& DeviceTable::operator[](int device)
{
    if (device < 0 || device >= DeviceSlotCount)
        throw std::out_of_range("device slot");
    return entries[static_cast<std::size_t>(device)];
}

// Forwards to the non-const form so both share one bounds check; nothing is written through it.
const DeviceListEntry& DeviceTable::operator[](int device) const
{
    return const_cast<DeviceTable&>(*this)[device];
}

// Every array is zeroed first. Only slots FirstDevice..LastDevice then get NotPlaced and the
// default tab, so any slot outside that range keeps zero values.
void DeviceTable::reset()
{
    entries = {};
    EditMark = {};
    InputCount = {};
    OutputCount = {};
    HardLimiterUnit = {};
    SelectedTab = {};
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        entries[static_cast<std::size_t>(d)].MonitorCell = NotPlaced;
        SelectedTab[static_cast<std::size_t>(d)] = DefaultSelectedTab;
    }
}

// Reset runs inside the initializer, so the very first caller already sees the start-up state.
DeviceTable& deviceTable()
{
    static DeviceTable table = [] {
        DeviceTable t;
        t.reset();
        return t;
    }();
    return table;
}

namespace ModDevice {

Views& views()
{
    static Views v;
    return v;
}

bool IsDeviceSlot(int device)
{
    return device >= FirstDevice && device <= LastDevice;
}

// Scans only FirstDevice..LastDevice, the same range reset and ResetSlot's callers treat as real
// slots.
bool AnyUsedSlot()
{
    for (int d = FirstDevice; d <= LastDevice; ++d)
        if (deviceTable()[d].Used)
            return true;
    return false;
}

namespace {

// Listeners are kept for the program's lifetime; there is no way to remove one.
std::vector<std::function<void(int)>>& SlotEmptiedListeners()
{
    static std::vector<std::function<void(int)>> listeners;
    return listeners;
}

} // namespace

void AddSlotEmptiedListener(std::function<void(int device)> listener)
{
    SlotEmptiedListeners().push_back(std::move(listener));
}

// The entry is cleared before the listeners run, so they see the slot as unused. The monitor
// window closes only once Used is false on every slot. A bad slot throws at table[device] before
// anything changes.
void ResetSlot(int device)
{
    DeviceTable& table = deviceTable();
    DeviceListEntry& e = table[device];
    e.Connected = false;
    e.Used = false;
    e.LinkKind = LinkKindLan;
    e.ModelType = 0;
    e.EditWindowOpen = false;
    e.SlotIndex = static_cast<std::int16_t>(device);
    e.Address.clear();
    e.Name.clear();
    e.UniqueId.clear();
    e.Standby = 1;
    e.TileWindowHandle = NotPlaced;
    e.TileCell = NotPlaced;
    e.MonitorCell = NotPlaced;
    e.NoBridgeMode = 0;
    e.HasAutoswitch = 0;
    e.EditWindowHandle = NotPlaced;
    table.HardLimiterUnit[static_cast<std::size_t>(device)] = 0;
    table.SelectedTab[static_cast<std::size_t>(device)] = DefaultSelectedTab;
    // The next amplifier in this slot starts logged out, with no program password entered.
    ModAccess::ForgetAccess(device);
    for (const auto& listener : SlotEmptiedListeners())
        listener(device);
    if (!AnyUsedSlot())
        views().closeMonitorWindow();
}

namespace {

struct Counts
{
    int inputs;
    int outputs;
};

// Model types 16, 17, 19 and 23 have no name but known channel counts.
Counts CountsOf(int modelType)
{
    // Any type not listed gives 0 inputs and 0 outputs; type 2, for example, gives 2 inputs and 3
    // outputs.
    switch (modelType) {
    case 0:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
    case 13:
    case 16:
    case 19:
        return {4, 4};
    case 1:
    case 5:
    case 6:
    case 8:
    case 17:
        return {2, 2};
    case 2:
        return {2, 3};
    case 7:
    case 23:
        return {8, 8};
    case 9:
        return {2, 4};
    default:
        return {0, 0};
    }
}

// Differs from CountsOf only for the boot-loader model type, which is given 4 inputs and 4
// outputs.
Counts CountsOfVar(int modelType)
{
    if (modelType == ModelTables::BootLoaderModelType)
        return {4, 4};
    return CountsOf(modelType);
}

} // namespace

int InputCountOfModel(int modelType)
{
    return CountsOf(modelType).inputs;
}
int OutputCountOfModel(int modelType)
{
    return CountsOf(modelType).outputs;
}
int InputCountOfModelVar(int modelType)
{
    return CountsOfVar(modelType).inputs;
}
int OutputCountOfModelVar(int modelType)
{
    return CountsOfVar(modelType).outputs;
}

// The model type comes from the slot's table entry, so a bad slot throws through
// DeviceTable::operator[].
int GetInputCount(int device)
{
    return InputCountOfModel(deviceTable()[device].ModelType);
}
int GetOutputCount(int device)
{
    return OutputCountOfModel(deviceTable()[device].ModelType);
}
int GetInputCountVar(int device)
{
    return InputCountOfModelVar(deviceTable()[device].ModelType);
}
int GetOutputCountVar(int device)
{
    return OutputCountOfModelVar(deviceTable()[device].ModelType);
}

// Strips only ' ' characters, not tabs. An empty or all-space text gives "", and "  Amp 1   "
// gives "Amp 1".
std::string TrimSpaces(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string GetDeviceName(int device)
{
    return TrimSpaces(ModVar::SettingsOf(device).nameField());
}

namespace {

// PadText cuts or pads the text to exactly 16 characters before it is copied into bytes 3..18.
void WriteNameField(int device, const std::string& text)
{
    DeviceSettings& s = ModVar::SettingsOf(device);
    const std::string field = PadText(text, SettingsOffset::DeviceNameLength);
    for (int i = 0; i < SettingsOffset::DeviceNameLength; ++i)
        s[SettingsOffset::DeviceName + i] = static_cast<std::uint8_t>(field[static_cast<std::size_t>(i)]);
}

} // namespace

// text is in and out. "  Stage Left  " is written to the field as "  Stage Left    ", and both the
// caller's string and the table Name become "Stage Left".
void SetDeviceName(int device, std::string& text)
{
    // The field holds 16 characters; a longer text is cut there rather than written past it.
    if (text.size() > static_cast<std::size_t>(SettingsOffset::DeviceNameLength))
        text.resize(static_cast<std::size_t>(SettingsOffset::DeviceNameLength));
    WriteNameField(device, text);
    text = TrimSpaces(text);
    deviceTable()[device].Name = text;
}

// Pads the caller's string in place only when it is shorter than 16; a longer one stays as is and
// is cut only in the field. The table Name is left unchanged.
void PutDeviceName(int device, std::string& text)
{
    if (text.size() < static_cast<std::size_t>(SettingsOffset::DeviceNameLength))
        text = PadText(text, SettingsOffset::DeviceNameLength);
    WriteNameField(device, text);
}

// A negative length counts as 0; ("Amp", 5) gives "Amp  ".
std::string PadText(const std::string& text, int length)
{
    std::string field = text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
    field.resize(static_cast<std::size_t>(std::max(length, 0)), ' ');
    return field;
}

// Rereads the name from the settings bytes, so the table Name follows changes made there by
// PutDeviceName or an unpack. An unused slot is skipped.
void RefreshDeviceName(int device)
{
    DeviceListEntry& e = deviceTable()[device];
    if (!e.Used)
        return;
    e.Name = GetDeviceName(device);
    views().refreshTile(device);
    views().refreshGroupNames(device);
}

} // namespace ModDevice

// Tile, all-device and device-dialog actions on the device table and the amplifiers.
#include "app/ModTileActions.h"

#include "app/ModGriglia.h"
#include "app/WindowHooks.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/ModelTables.h"
#include "core/NumberText.h"
#include "core/Views.h"
#include "link/ModConnect.h"
#include "link/ModCountry.h"
#include "link/ModDeviceLink.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "link/ModSearch.h"
#include "link/ModVarMemory.h"
#include "link/PollPause.h"
#include "platform/TcpLink.h"
#include "platform/UsbLink.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ModTileActions {
namespace {

using ModPoll::PauseGuard;
using ModPoll::PollPauseFlags;

// Overwrites LastSendResult with this command's result.
void EndSession(int device)
{
    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(device, ModRxTx::CmdEndSession);
}

void RememberAsked(const DeviceListEntry& e)
{
    ModCountry::RememberUid(ModCountry::uidLists().AskedUidList, e.UniqueId, ModCountry::LanLinkName);
}

// The edit window is told only when it is open. The monitor hook is always called, so callers must
// clear Connected first.
void ShowOffline(int device)
{
    ModDevice::views().refreshTile(device);
    if (deviceTable()[device].EditWindowOpen)
        WindowHooks::hooks().showEditOnline(device, deviceTable()[device].Connected);
    WindowHooks::hooks().showMonitorOnline(device);
}

} // namespace

// For each in-use group that has one of the device's channels 0..7, the amplifier's group bit is
// cleared and written, once per member channel. The group table itself is left unchanged. An
// off-line device only has its group lists refreshed. A MemberBitTaken mark is consumed: it is
// reset, and the bit stays on the amplifier.
void ReleaseGroupBits(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    auto& taken = ModLoadSettings::groupStore().MemberBitTaken;
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = channelGroupTable()[g];
        if (!group.InUse)
            continue;
        bool found = false;
        for (int c = 0; c < 8; ++c) {
            const MemberSlot m = ToMemberSlot(device, c);
            if (!group.isMember(m))
                continue;
            found = true;
            if (!deviceTable()[device].Connected)
                continue;
            if (taken[static_cast<std::size_t>(m)]) {
                // Another host set this bit: it stays on the amplifier.
                taken[static_cast<std::size_t>(m)] = false;
                continue;
            }
            ModVar::SettingsOf(device).setGroupBit(c, false);
            const bool ok = ModVar::WriteSettingsField(device, ModVar::SmGroupBits);
            ModRxTx::state().LastSendResult = ok ? 0 : -1;
        }
        if (found)
            ModLoadSettings::hooks().refreshGroupList(g);
    }
}

// The text carries a CR LF pair so the question sits on its own line.
std::string DisconnectQuestion(int device)
{
    const DeviceListEntry& e = deviceTable()[device];
    return "Disconnect Device: " + e.Address + " - UniqueID = " + e.UniqueId + ",\r\nare you sure?";
}

// The order matters. Group bits are written and the session ended while the link is still open,
// then the link is closed. Connected is cleared before the views are told. The devices pause keeps
// a poll tick off the link for the whole sequence.
void DisconnectDevice(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    PauseGuard pause(&PollPauseFlags::PollPauseDevices);
    ReleaseGroupBits(device);
    EndSession(device);
    ModRxTx::CloseLink(device);
    DeviceListEntry& e = deviceTable()[device];
    e.Connected = false;
    ShowOffline(device);
    if (e.LinkKind == LinkKindLan)
        RememberAsked(e);
}

// An empty string means removal may go ahead, and the first refusal found is returned. Only the
// input channels below both InputCount and 8 are checked against groups.
std::string RemoveRefusal(int device)
{
    const DeviceListEntry& e = deviceTable()[device];
    if (e.EditWindowOpen)
        return "Can't remove device, Edit window is open";
    const int inputs = deviceTable().InputCount[static_cast<std::size_t>(device)];
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = channelGroupTable()[g];
        if (!group.InUse)
            continue;
        for (int c = 0; c < inputs && c < 8; ++c)
            if (group.isMember(ToMemberSlot(device, c)))
                return "Can't remove device, it is present in the Group(s)";
    }
    return {};
}

// The connect pause covers the whole removal, while the devices pause covers only ending the
// session and closing the link. A LAN slot's UniqueId goes on the removed list even when it was
// never connected. The monitor frames are rebuilt after ResetSlot so the slot's frame disappears.
void RemoveDevice(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    PauseGuard pauseConnect(&PollPauseFlags::PollPauseConnect);
    DeviceListEntry& e = deviceTable()[device];
    if (e.Connected) {
        PauseGuard pauseDevices(&PollPauseFlags::PollPauseDevices);
        EndSession(device);
        ModRxTx::CloseLink(device);
        e.Connected = false;
        if (e.LinkKind == LinkKindLan)
            RememberAsked(e);
    }
    if (e.LinkKind == LinkKindLan)
        ModCountry::RememberUid(ModCountry::uidLists().RemovedUidList, e.UniqueId, ModCountry::LanLinkName);
    ModDevice::ResetSlot(device);
    WindowHooks::hooks().rebuildMonitorFrames();
    deviceTable().EditMark[static_cast<std::size_t>(device)] = EditMarkNone;
}

// Any value other than 1 becomes 1, so 2 turns into 1 and does not become 0.
void ToggleStandby(int device)
{
    if (!ModDevice::IsDeviceSlot(device) || !deviceTable()[device].Used)
        return;
    PauseGuard pause(&PollPauseFlags::PollPauseDevices);
    DeviceListEntry& e = deviceTable()[device];
    e.Standby = static_cast<std::uint8_t>(e.Standby == 1 ? 0 : 1);
    ModDevice::SendStandby(device);
}

// Only slots whose standby differs are changed and sent, so no amplifier receives a repeated
// command.
void SetStandbyAll(std::uint8_t standby)
{
    PauseGuard pause(&PollPauseFlags::PollPauseDevices);
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        DeviceListEntry& e = deviceTable()[d];
        if (!e.Used || e.Standby == standby)
            continue;
        e.Standby = standby;
        ModDevice::SendStandby(d);
    }
}

bool AnyConnected()
{
    for (int d = FirstDevice; d <= LastDevice; ++d)
        if (deviceTable()[d].Used && deviceTable()[d].Connected)
            return true;
    return false;
}

// Every slot other than USB has its session ended, its link closed and its UniqueId recorded as
// asked. A USB slot is ended and closed only while the shared USB link is open, and is never
// recorded. Group bits are released first, while each link still works.
void DisconnectAll()
{
    PauseGuard pause(&PollPauseFlags::PollPauseDevices);
    UsbLink* usb = ModRxTx::links().usb;
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        DeviceListEntry& e = deviceTable()[d];
        if (!e.Used || !e.Connected)
            continue;
        ReleaseGroupBits(d);
        if (e.LinkKind != LinkKindUsb) {
            EndSession(d);
            ModRxTx::CloseLink(d);
            e.Connected = false;
            ShowOffline(d);
            RememberAsked(e);
        } else {
            if (usb && usb->IsOpen()) {
                EndSession(d);
                ModRxTx::CloseLink(d);
            }
            e.Connected = false;
            ShowOffline(d);
        }
    }
}

// A cancelled search adds nothing and only clears the flag. A found row counts as present when a
// used slot of the same link kind matches it: for LAN by address, for USB by model type and a
// UniqueId that is equal or empty in the table. Other link kinds never match. A full table skips
// each remaining row. Unlike FillAddedSlot, the found UniqueId and name are kept and Standby is
// left as it was.
std::vector<int> AddFoundDevices(const std::function<void(int)>& showTile)
{
    ModSearch::SearchState& search = ModSearch::state();
    std::vector<int> added;
    if (search.SearchCancelled) {
        search.SearchCancelled = false;
        return added;
    }
    for (const ModSearch::FoundDeviceEntry& row : search.FoundDeviceTable) {
        if (!row.Used)
            continue;
        bool present = false;
        for (int j = FirstDevice; j <= LastDevice && !present; ++j) {
            const DeviceListEntry& e = deviceTable()[j];
            if (!e.Used || e.LinkKind != row.LinkKind)
                continue;
            if (row.LinkKind == LinkKindLan)
                present = e.Address == row.Address;
            else if (row.LinkKind == LinkKindUsb)
                present = e.ModelType == row.ModelType && (e.UniqueId.empty() || e.UniqueId == row.UniqueId);
        }
        if (present)
            continue;
        const int slot = FirstFreeSlot();
        if (slot == 0)
            continue;
        DeviceListEntry& e = deviceTable()[slot];
        // A model outside the tables gets the neutral entry's features.
        const ModelTables::ModelInfo model = ModelTables::Model(row.ModelType);
        e.SlotIndex = static_cast<std::int16_t>(slot);
        e.Address = row.Address;
        e.LinkKind = row.LinkKind;
        e.ModelType = row.ModelType;
        e.Used = true;
        e.Connected = false;
        e.TileCell = e.MonitorCell = NotPlaced;
        e.TileWindowHandle = e.EditWindowHandle = NotPlaced;
        e.EditWindowOpen = false;
        e.UniqueId = row.UniqueId;
        e.Name = row.Name;
        e.HasAutoswitch = model.hasAutoswitch;
        e.NoBridgeMode = model.noBridgeMode;
        ModDevice::InitNewDevice(slot);
        ModGriglia::FirstFreeCell(slot);
        if (showTile)
            showTile(slot);
        added.push_back(slot);
    }
    search.SearchCancelled = false;
    return added;
}

// All group bits are released before any session ends, because releasing writes to connected
// amplifiers. The USB link is closed once and TCP is disconnected per slot. Connected flags and
// views are not changed here.
void EndAllSessions()
{
    for (int d = FirstDevice; d <= LastDevice; ++d)
        if (deviceTable()[d].Used)
            ReleaseGroupBits(d);
    for (int d = FirstDevice; d <= LastDevice; ++d)
        if (deviceTable()[d].Used && deviceTable()[d].Connected)
            EndSession(d);
    if (UsbLink* usb = ModRxTx::links().usb; usb && usb->IsOpen())
        usb->Close();
    if (TcpLink* tcp = ModRxTx::links().tcp)
        for (int d = FirstDevice; d <= LastDevice; ++d)
            if (tcp->IsConnected(d))
                tcp->Disconnect(d);
}

// Returns 0 when every slot is used, and callers test for that 0.
int FirstFreeSlot()
{
    for (int d = FirstDevice; d <= LastDevice; ++d)
        if (!deviceTable()[d].Used)
            return d;
    return 0;
}

// Boxes 0 and 3 are held to 1..223 and 1..254, and boxes 1 and 2 to 0..255. Text that is not a
// whole number gives an empty string. For example, box 0 with "300" gives "223", box 3 with "0"
// gives "1", and box 1 with "-5" gives "0".
std::string OctetRule(int box, const std::string& text)
{
    const auto value = NumberText::ParseWholeNumber(text);
    if (!value)
        return {};
    long v = *value;
    if (box == 0 || box == 3) {
        const long top = box == 0 ? 223 : 254;
        if (v <= 0)
            v = 1;
        if (v >= top + 1)
            v = top;
    } else {
        if (v < 0)
            v = 0;
        if (v >= 256)
            v = 255;
    }
    // A text the rules leave alone stays as typed ("007" stays until OK).
    return v == *value ? text : std::to_string(v);
}

// Each box is rewritten in place to its plain number, for example "007" to "7". Boxes before a
// failing one stay rewritten. The range rules are not applied here.
std::optional<std::string> AddressFromOctets(std::array<std::string, 4>& boxes)
{
    std::string address;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto value = NumberText::ParseWholeNumber(boxes[i]);
        if (!value)
            return std::nullopt;
        boxes[i] = std::to_string(*value);
        address += (i ? "." : "") + boxes[i];
    }
    return address;
}

std::array<std::string, 4> OctetsFromAddress(const std::string& address)
{
    std::array<std::string, 4> boxes{};
    std::size_t box = 0;
    for (const char c : address) {
        if (c == '.') {
            // An address with more than three dots has nowhere to go: the rest is dropped.
            if (++box >= boxes.size())
                break;
            continue;
        }
        boxes[box] = OctetRule(static_cast<int>(box), boxes[box] + c);
    }
    return boxes;
}

// Compares the exact address text, and only on used slots.
bool AddressInUse(const std::string& address)
{
    for (int d = FirstDevice; d <= LastDevice; ++d)
        if (deviceTable()[d].Used && deviceTable()[d].Address == address)
            return true;
    return false;
}

// A new slot starts in standby with an empty UniqueId and its model's name. A slot number off the
// table is ignored.
void FillAddedSlot(int slot, const std::string& address, std::int16_t linkKind, int modelType)
{
    if (!ModDevice::IsDeviceSlot(slot))
        return;
    DeviceListEntry& e = deviceTable()[slot];
    const ModelTables::ModelInfo model = ModelTables::Model(modelType);
    e.SlotIndex = static_cast<std::int16_t>(slot);
    e.Address = address;
    e.ModelType = static_cast<std::int16_t>(modelType);
    e.Used = true;
    e.Connected = false;
    e.Standby = 1;
    e.TileCell = NotPlaced;
    e.MonitorCell = NotPlaced;
    e.TileWindowHandle = NotPlaced;
    e.EditWindowHandle = NotPlaced;
    e.LinkKind = linkKind;
    e.EditWindowOpen = false;
    e.UniqueId.clear();
    e.Name = std::string(model.name);
    e.HasAutoswitch = model.hasAutoswitch;
    e.NoBridgeMode = model.noBridgeMode;
    ModDevice::InitNewDevice(slot);
    ModGriglia::FirstFreeCell(slot);
}

// Only the address and link kind change. Connected is untouched, and every window that shows the
// link is refreshed, including each group member cell of input channels 0..7.
void ChangeInterface(int slot, const std::string& address, std::int16_t linkKind)
{
    if (!ModDevice::IsDeviceSlot(slot))
        return;
    DeviceListEntry& e = deviceTable()[slot];
    e.Address = address;
    e.LinkKind = linkKind;
    ModDevice::views().refreshTile(slot);
    WindowHooks::Hooks& h = WindowHooks::hooks();
    if (e.EditWindowOpen)
        h.refreshEditCaption(slot);
    if (WindowHooks::MonitorWindowOpen())
        h.refreshMonitorLink(slot);
    const int inputs = ModDevice::GetInputCount(slot);
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = channelGroupTable()[g];
        if (!group.InUse)
            continue;
        for (int c = 0; c < inputs && c < 8; ++c)
            if (group.isMember(ToMemberSlot(slot, c)))
                h.refreshGroupMemberLink(g, ToMemberSlot(slot, c));
    }
}

} // namespace ModTileActions

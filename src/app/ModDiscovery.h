// LAN discovery: the announcement handler, the remembered unique-id lists and the connect road
// of an announced amplifier.
#pragma once

#include "core/Views.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ModDiscovery {

inline constexpr int AnnounceLength = 26;
inline constexpr std::uint8_t AnnounceMark = 0x70;
inline constexpr std::uint8_t AnnouncedModel = 12;
inline constexpr std::uint8_t BootloaderModel = 255;
inline constexpr const char* LinkNameLan = "LAN";

struct UidListEntry
{
    std::string UniqueId; // empty while the entry is free
    std::string LinkName;
};

// Lists of unique ids, entry 0 never used; they grow as needed and live for the run.
struct DiscoveryState
{
    std::vector<UidListEntry> AskedUidList = std::vector<UidListEntry>(33);
    std::vector<UidListEntry> RemovedUidList = std::vector<UidListEntry>(33);
    bool FactoryService = false; // boot-loader amplifiers are handled like any other
    // Set while the handler runs (its questions are modal): another announcement meanwhile is
    // dropped, the amplifier announces itself again a second later.
    bool HandlerRunning = false;
    // Hand-over to the boot-loader window.
    std::string BootloaderHost;
    std::string BootloaderUid;
    bool BootloaderLoaded = false;

    void reset() { *this = DiscoveryState{}; }
};
DiscoveryState& state();

// Adds the id to the first free entry 1.., growing the list by one when all are taken.
void RememberUid(std::vector<UidListEntry>& list, const std::string& uid, const std::string& linkName);
bool IsListed(const std::vector<UidListEntry>& list, const std::string& uid);

// What a well-formed announcement says.
struct Announcement
{
    std::uint8_t deviceType = 0;
    std::string uniqueId; // 12 upper-case hex digits
    std::string name;     // bytes 9..24, trailing blanks cut
};
// Empty when the message is not exactly 26 bytes, its checksum or first byte is wrong, or the
// device type is neither 12 nor 255.
std::optional<Announcement> ParseAnnouncement(std::span<const std::uint8_t> bytes);

std::string QuestionText(const Announcement& a, const std::string& address);
std::string WarningText(const Announcement& a, const std::string& address);
inline constexpr const char* DiscoveryTitle = "LAN Device Discovery";

using ModDevice::Hook;

// What the main window provides. connect runs the connect dialog for one slot (modal);
// openBootloader shows the boot-loader window and returns true when a load was completed.
struct DiscoveryViews
{
    Hook<int> connectDevice;
    std::function<bool(const std::string& host, const std::string& uid)> openBootloader;
    Hook<int> placeNewTile; // a new slot: give it a free tile cell and show its tile

    void reset() { *this = DiscoveryViews{}; }
};
DiscoveryViews& views();

// The handler of one announcement (sender's dotted address, the datagram, reachable flag).
void DeviceAnnounce(const std::string& sender, std::span<const std::uint8_t> bytes, bool reachable);

// The connect road for an announced slot, with the poll paused and ModalBusy held.
void ConnectAnnouncedDevice(int device);

} // namespace ModDiscovery

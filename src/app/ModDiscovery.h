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

// State of the handler beside the unique-id lists (ModCountry::uidLists()).
struct DiscoveryState
{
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

// What the main window provides. connectDevice runs the connect dialog for one slot (modal);
// openBootloader shows the boot-loader window and returns true when a load was completed.
// A new slot's tile comes through WindowHooks::hooks().showDeviceTile.
struct DiscoveryViews
{
    Hook<int> connectDevice;
    std::function<bool(const std::string& host, const std::string& uid)> openBootloader;

    void reset() { *this = DiscoveryViews{}; }
};
DiscoveryViews& views();

// The handler of one announcement (sender's dotted address, the datagram, reachable flag).
void DeviceAnnounce(const std::string& sender, std::span<const std::uint8_t> bytes, bool reachable);

// The connect road for an announced slot, with the poll paused and ModalBusy held.
void ConnectAnnouncedDevice(int device);

} // namespace ModDiscovery

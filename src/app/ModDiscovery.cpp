// The LAN announcement handler and its unique-id lists.
#include "app/ModDiscovery.h"

#include "app/ModGriglia.h"
#include "app/ModPoll.h"
#include "app/WindowHooks.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "link/ModCountry.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <cstdio>

namespace ModDiscovery {

namespace {

// Sets the referenced flag to true for the guard's lifetime and on destruction puts back the value
// it had before, not false, so nested guards on one flag keep it set until the outermost ends; the
// flag must outlive the guard, and copying is deleted so the restore runs once.
class FlagGuard
{
  public:
    explicit FlagGuard(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = before_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag_;
    bool before_;
};

std::string Head(const Announcement& a, const std::string& address)
{
    return "Found " + a.name + "@" + address + " (UDID:" + a.uniqueId + ").\r\n";
}

// Modal yes/no question with the QuestionText; true only for Yes, so a dialog closed any other way
// counts as No.
bool Ask(const Announcement& a, const std::string& address)
{
    return Dialogs::message(QString::fromLatin1(QuestionText(a, address).c_str()),
                            QString::fromLatin1(DiscoveryTitle), Dialogs::Buttons::YesNo,
                            Dialogs::Icon::None) == Dialogs::Answer::Yes;
}

// The first slot that knows the amplifier by its unique id over the LAN; 0 when none.
int KnownSlot(const std::string& uid)
{
    // Ascending scan, so with two matching slots the lower index wins; a slot with the same unique
    // id on another link kind is not a match.
    for (int k = FirstDevice; k <= LastDevice; ++k) {
        const DeviceListEntry& e = deviceTable()[k];
        if (e.Used && e.UniqueId == uid && e.LinkKind == LinkKindLan)
            return k;
    }
    return 0;
}

// A slot added by hand for this address and model that has not met its amplifier yet.
int WaitingSlot(const std::string& address, int deviceType)
{
    // An empty unique id marks a slot never matched to an amplifier; the address must equal the
    // sender string exactly and the model must equal the announced device type.
    for (int k = FirstDevice; k <= LastDevice; ++k) {
        const DeviceListEntry& e = deviceTable()[k];
        if (e.Used && e.Address == address && e.UniqueId.empty() && e.ModelType == deviceType)
            return k;
    }
    return 0;
}

// Lowest unused slot; 0 when every slot is used, which callers test as false.
int FreeSlot()
{
    for (int k = FirstDevice; k <= LastDevice; ++k)
        if (!deviceTable()[k].Used)
            return k;
    return 0;
}

// Address, name and unique id of a known slot follow the announcement; a new unique id ends an
// admin session held under the old one.
void UpdateKnown(int k, const Announcement& a, const std::string& address)
{
    DeviceListEntry& e = deviceTable()[k];
    // Compared before the overwrite below; once the id is replaced the change could no longer be
    // seen.
    if (e.UniqueId != a.uniqueId)
        ModVar::RecordOf(k).AdminSession = 0;
    e.UniqueId = a.uniqueId;
    e.Address = address;
    e.Name = a.name;
    // The tile shows the new address and name at once.
    ModDevice::views().refreshTile(k);
}

// A uid already in AskedUidList gets no question at all. A No, a missing boot-loader window or a
// load that did not complete all put the uid on that list; only a completed load leaves it off, so
// the question comes back.
void BootloaderRoad(const Announcement& a, const std::string& sender)
{
    DiscoveryState& st = state();
    if (ModCountry::IsListed(ModCountry::uidLists().AskedUidList, a.uniqueId))
        return;
    if (Ask(a, sender)) {
        // Host and uid are stored before the window opens, as the hand-over the window reads.
        st.BootloaderHost = sender;
        st.BootloaderUid = a.uniqueId;
        st.BootloaderLoaded = false;
        if (views().openBootloader) {
            // ModalBusy stays set while the window is open, so DeviceAnnounce drops every
            // announcement until it closes.
            FlagGuard busy(ModRxTx::state().ModalBusy);
            st.BootloaderLoaded = views().openBootloader(sender, a.uniqueId);
        } else {
            Dialogs::message(QStringLiteral("The firmware update is not available."),
                             QString::fromLatin1(DiscoveryTitle), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Information);
        }
        if (st.BootloaderLoaded)
            return; // offered again at its next announcement
    }
    ModCountry::RememberUid(ModCountry::uidLists().AskedUidList, a.uniqueId, ModCountry::LanLinkName);
}

void KnownRoad(int k, const Announcement& a, const std::string& sender)
{
    // A connected slot is left untouched, not even updated.
    if (deviceTable()[k].Connected)
        return;
    // Already asked once: the slot silently follows the new address, name and id, with no
    // question.
    if (ModCountry::IsListed(ModCountry::uidLists().AskedUidList, a.uniqueId)) {
        UpdateKnown(k, a, sender);
        return;
    }
    const bool yes = Ask(a, sender);
    // The question was modal: the slot may have changed meanwhile.
    DeviceListEntry& e = deviceTable()[k];
    // If the slot was freed or connected meanwhile nothing is written and the uid is not
    // remembered, so the next announcement asks again.
    if (!e.Used || e.Connected)
        return;
    UpdateKnown(k, a, sender);
    // On Yes the link kind is set before connecting, and the uid stays off AskedUidList.
    if (yes) {
        e.LinkKind = LinkKindLan;
        ConnectAnnouncedDevice(k);
        return;
    }
    // On No the slot keeps the announced data and becomes a LAN slot but stays disconnected;
    // remembering the uid sends later announcements to the silent update above.
    ModDevice::RefreshDeviceName(k);
    std::string name = e.Name;
    ModDevice::PutDeviceName(k, name);
    e.LinkKind = LinkKindLan;
    ModDevice::views().refreshTile(k);
    ModCountry::RememberUid(ModCountry::uidLists().AskedUidList, a.uniqueId, ModCountry::LanLinkName);
}

void NewRoad(const Announcement& a, const std::string& sender)
{
    // An amplifier on RemovedUidList is never offered as a new device.
    if (ModCountry::IsListed(ModCountry::uidLists().RemovedUidList, a.uniqueId))
        return;
    // No question when there is nowhere to put the device: no waiting slot for this address and
    // model and no free slot.
    if (!WaitingSlot(sender, a.deviceType) && !FreeSlot())
        return;
    const bool yes = Ask(a, sender);

    // Chosen after the answer: while the question was open another road may have filled a
    // slot, or even taken this amplifier in; a slot is never filled twice.
    if (KnownSlot(a.uniqueId))
        return;
    // A waiting slot is filled in rather than a second slot taken for the same amplifier.
    int s = WaitingSlot(sender, a.deviceType);
    const bool waiting = s != 0;
    if (!waiting)
        s = FreeSlot();
    if (!s)
        return;

    // Every field a slot is read by is written here, so nothing is kept from a former user of a
    // free slot.
    DeviceListEntry& e = deviceTable()[s];
    e.SlotIndex = static_cast<std::int16_t>(s);
    e.Address = sender;
    e.ModelType = a.deviceType;
    e.Used = true;
    e.Connected = false;
    e.Standby = 0;
    e.MonitorCell = NotPlaced;
    e.LinkKind = LinkKindLan;
    e.EditWindowOpen = false;
    e.UniqueId = a.uniqueId;
    e.Name = a.name;
    std::string name = a.name;
    // A waiting slot already has a tile, so only its name and tile are refreshed; a new slot is
    // initialised, given the lowest grid cell no other used slot stands on, and its tile shown.
    // Used is set first, which FirstFreeCell needs to leave out the others.
    if (waiting) {
        ModDevice::PutDeviceName(s, name);
        ModDevice::views().refreshTile(s);
    } else {
        e.TileCell = NotPlaced;
        e.TileWindowHandle = NotPlaced;
        ModDevice::InitNewDevice(s);
        ModDevice::PutDeviceName(s, name);
        ModGriglia::FirstFreeCell(s);
        WindowHooks::hooks().showDeviceTile(s);
    }
    // On No the slot stays but the uid is remembered, so its next announcement goes through
    // KnownRoad's silent update.
    if (yes)
        ConnectAnnouncedDevice(s);
    else
        ModCountry::RememberUid(ModCountry::uidLists().AskedUidList, a.uniqueId, ModCountry::LanLinkName);
}

} // namespace

// One instance shared by every call of the handler, created on first use.
DiscoveryState& state()
{
    static DiscoveryState instance;
    return instance;
}

// One instance; the hooks are empty until the main window fills them, and only openBootloader is
// tested before use.
DiscoveryViews& views()
{
    static DiscoveryViews instance;
    return instance;
}

// Checksum rule: the low 8 bits of the sum of bytes 0..24 must equal byte 25, e.g. a sum of 0x1234
// needs byte 25 = 0x34. Byte 1 is not examined; byte 2 is the device type.
std::optional<Announcement> ParseAnnouncement(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != AnnounceLength)
        return std::nullopt;
    unsigned sum = 0;
    for (std::size_t i = 0; i < 25; ++i)
        sum += bytes[i];
    if ((sum & 0xFF) != bytes[25] || bytes[0] != AnnounceMark)
        return std::nullopt;
    if (bytes[2] != AnnouncedModel && bytes[2] != BootloaderModel)
        return std::nullopt;
    Announcement a;
    a.deviceType = bytes[2];
    // Two hex digits and the terminator; each of bytes 3..8 adds two upper-case digits, e.g. 0x0A
    // gives "0A", so the uid is always 12 characters.
    char hex[3];
    for (std::size_t i = 3; i <= 8; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        a.uniqueId += hex;
    }
    std::size_t end = 25;
    // Only trailing spaces are cut and the loop stops at byte 9, so an all-blank name becomes
    // empty; any other byte, zero included, is copied as a char.
    while (end > 9 && bytes[end - 1] == ' ')
        --end;
    for (std::size_t i = 9; i < end; ++i)
        a.name += static_cast<char>(bytes[i]);
    return a;
}

std::string QuestionText(const Announcement& a, const std::string& address)
{
    return Head(a, address) + "Do you want to connect?";
}

std::string WarningText(const Announcement& a, const std::string& address)
{
    return Head(a, address) + "The device is UNREACHABLE!\r\nPlease check your network settings.";
}

void DeviceAnnounce(const std::string& sender, std::span<const std::uint8_t> bytes, bool reachable)
{
    DiscoveryState& st = state();
    // The questions are modal, so announcements arriving while one is open reach this handler
    // again and are dropped here; the amplifier repeats them.
    if (ModRxTx::state().ModalBusy || st.HandlerRunning)
        return;
    const std::optional<Announcement> parsed = ParseAnnouncement(bytes);
    if (!parsed)
        return;
    const Announcement& a = *parsed;
    // Matched by sender address, not unique id: any connected slot at that address ends the
    // handling.
    for (int k = FirstDevice; k <= LastDevice; ++k) {
        const DeviceListEntry& e = deviceTable()[k];
        if (e.Used && e.Connected && e.Address == sender)
            return;
    }
    // Taken only after the early returns, so a dropped announcement never holds the flag.
    FlagGuard running(st.HandlerRunning);
    // Ticks between questions would talk to amplifiers the answer is about to change.
    ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseGui);

    // The warning is shown once per uid, and only when no connected LAN slot has that uid. The uid
    // then goes on AskedUidList and handling goes on: a boot-loader announcement ends at once, a
    // known slot is only updated, and a new device is still asked about, since NewRoad checks
    // RemovedUidList only.
    if (!reachable && !ModCountry::IsListed(ModCountry::uidLists().AskedUidList, a.uniqueId)) {
        bool online = false;
        for (int k = FirstDevice; k <= LastDevice; ++k) {
            const DeviceListEntry& e = deviceTable()[k];
            // The loop does not stop at a match; online just stays true.
            online =
                online || (e.Used && e.UniqueId == a.uniqueId && e.LinkKind == LinkKindLan && e.Connected);
        }
        if (!online) {
            Dialogs::message(QString::fromLatin1(WarningText(a, sender).c_str()),
                             QString::fromLatin1(DiscoveryTitle), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Information);
            ModCountry::RememberUid(ModCountry::uidLists().AskedUidList, a.uniqueId, ModCountry::LanLinkName);
        }
    }
    // With FactoryService set a boot-loader amplifier takes the known or new roads like any other.
    if (a.deviceType == BootloaderModel && !st.FactoryService) {
        BootloaderRoad(a, sender);
        return;
    }
    if (const int k = KnownSlot(a.uniqueId)) {
        KnownRoad(k, a, sender);
        return;
    }
    NewRoad(a, sender);
}

void ConnectAnnouncedDevice(int device)
{
    // Connect and device polling are paused and ModalBusy is held by local guards while the modal
    // connect dialog runs, so announcements are dropped meanwhile.
    ModPoll::PauseGuard connect(&ModPoll::PollPauseFlags::PollPauseConnect);
    ModPoll::PauseGuard devices(&ModPoll::PollPauseFlags::PollPauseDevices);
    FlagGuard busy(ModRxTx::state().ModalBusy);
    views().connectDevice(device);
}

} // namespace ModDiscovery

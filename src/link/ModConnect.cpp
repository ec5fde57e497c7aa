// The connect road of a device slot, its read mode and the connect dialog's OK action.
#include "link/ModConnect.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/GroupTable.h"
#include "core/ModAccess.h"
#include "core/ModCommon.h"
#include "core/UnknownChannels.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "link/ModUnknownChannels.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"
#include "platform/TcpLink.h"
#include "platform/UsbLink.h"

#include <QString>

#include <memory>
#include <vector>

namespace ModConnect {

ConnectState& state()
{
    static ConnectState s;
    return s;
}

Hooks& hooks()
{
    static Hooks h;
    return h;
}

std::string FailMessage(int reason)
{
    switch (reason) {
    case FailUsbInUse:
        return "USB already used";
    case FailNoSerialPort:
    case FailTcpConnect:
        return "Device not found";
    case FailModelMismatch:
        return "Device mismatch";
    default:
        return {};
    }
}

std::string UniqueIdText(const std::uint8_t* id)
{
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += ModCommon::HexByteText(id[i]);
    return text;
}

namespace {

constexpr int TcpConnectArgument = 200;

// A failure that leaves the link as it is (the next road reuses it).
bool Fail(int device, int reason)
{
    state().ConnectFailReason = reason;
    deviceTable()[device].Connected = false;
    return false;
}

// End the amplifier's session, close the link, off-line.
bool Stop(int device, int reason)
{
    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(device, ModRxTx::CmdEndSession);
    ModRxTx::CloseLink(device);
    return Fail(device, reason);
}

QString Q(const char* text)
{
    return QString::fromLatin1(text);
}

void ShowOldFirmware(const char* text)
{
    Dialogs::message(Q(text), Q(CantConnectTitle), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

bool AskLockedLoad(int device)
{
    const DeviceListEntry& e = deviceTable()[device];
    const QString text = QStringLiteral("Device: ") + QString::fromStdString(e.Name) + QStringLiteral(" - ") +
                         QString::fromStdString(e.Address) + QStringLiteral("\r\n") +
                         QStringLiteral("The current settings is locked, can't load to device") +
                         QStringLiteral("\r\n") + Q(ReadModeCaption) + QStringLiteral(", ") +
                         QStringLiteral("do you want to continue");
    return Dialogs::message(text, Q(LoadModeCaption), Dialogs::Buttons::YesNo, Dialogs::Icon::None) ==
           Dialogs::Answer::Yes;
}

std::string TrimmedName(const std::uint8_t* bytes, int n)
{
    std::string name(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
    return ModDevice::TrimSpaces(name);
}

// The channels whose FIR tables a read takes: the inputs and outputs of the slot's model, and the
// model's extra FIR channels.
std::vector<int> FirChannels(int device)
{
    std::vector<int> channels;
    for (int c = 0; c < ModDevice::GetInputCount(device); ++c)
        channels.push_back(c);
    for (int c = 8; c < 8 + ModDevice::GetOutputCount(device); ++c)
        channels.push_back(c);
    for (int c : ModLoadSettings::ExtraFirChannels(deviceTable()[device].ModelType))
        if (c >= 0)
            channels.push_back(c);
    return channels;
}

// The channels whose records are not known to match the amplifier (a store into them was cut off)
// take what the amplifier holds, read into copies first: the fields the store writes and the FIR
// taps. The records of every other channel stay as they are, off-line edits and all.
bool ReadBackUnknownChannels(int device)
{
    // Marks kept from an earlier run may name every channel: only those the amplifier has are read.
    std::uint16_t marks = 0;
    for (int c : FirChannels(device))
        marks = static_cast<std::uint16_t>(marks | 1u << c);
    marks &= unknownChannels().bits[static_cast<std::size_t>(device)];
    if (!ModVar::ReadDeviceImage(device, true))
        return false;
    const DeviceImage amp = ModVar::ScratchImage();
    DeviceRecord& record = ModVar::RecordOf(device);
    auto table = record.FirTable;
    for (int c = 0; c < 16; ++c)
        if ((marks & 1u << c) && !ModVar::ReadFirTapsInto(device, c, table))
            return false;
    record.FirTable = table;
    for (int c = 0; c < 16; ++c)
        if (marks & 1u << c) {
            CopyStoreFields(amp, ModVar::ImageOf(device), c);
            ModVar::UpdateFirResponseIfShown(device, c);
        }
    // A file that keeps a stale mark costs no more than one more read-back after a restart.
    ModUnknownChannels::Clear(device);
    return true;
}

// The load sequence; sets the fail reason itself.
bool LoadMode(int device, bool& readInstead)
{
    // Records not known to match the amplifier must not be written over it: those channels are read
    // back first, then everything is loaded as usual.
    if (unknownChannels().any(device) && !ReadBackUnknownChannels(device))
        return Fail(device, FailNone);
    if (ModAccess::AnyProgramLockBit(ModVar::ImageOf(device).bytes.data())) {
        if (!AskLockedLoad(device))
            return Stop(device, FailStopped);
        readInstead = true;
        return true;
    }
    if (!ModVar::ReadDeviceSettings(device, true))
        return Fail(device, FailNone);
    const DeviceSettings& amp = ModVar::ScratchSettings();
    if (amp.firmwareVersion() < MinFirmwareLoad) {
        ShowOldFirmware(OldFirmwareLoadText);
        return Fail(device, FailStopped);
    }
    if (ModAccess::AnyUserLockBit(amp.bytes.data())) {
        if (!AskLockedLoad(device))
            return Stop(device, FailStopped);
        readInstead = true;
        return true;
    }
    // The merge takes the amplifier's passwords: a login made against other ones ends here.
    ModAccess::ForgetAccessIfOtherAmplifier(device, {}, amp.bytes.data() + SettingsOffset::AdminPassword);
    if (!ModLoadSettings::WriteAllParameter(device))
        return Fail(device, FailNone);
    return true;
}

void MarkTakenMembers(int device)
{
    const DeviceSettings& settings = ModVar::SettingsOf(device);
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = channelGroupTable()[g];
        if (!group.InUse)
            continue;
        for (int c = 0; c < 8; ++c) {
            const MemberSlot s = ToMemberSlot(device, c);
            if (group.isMember(s) && settings.groupBit(c))
                ModLoadSettings::groupStore().MemberBitTaken[static_cast<std::size_t>(s)] = true;
        }
    }
}

} // namespace

bool ReadAllFromDevice(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return false;
    if (!ModVar::ReadDeviceSettings(device, true))
        return false;
    const DeviceSettings amp = ModVar::ScratchSettings();
    if (amp.firmwareVersion() < MinFirmwareRead) {
        ShowOldFirmware(OldFirmwareReadText);
        return false;
    }
    // Everything is read into copies first: a link that fails half-way must not leave the slot
    // with the new settings beside the old image and FIR tables.
    if (!ModVar::ReadDeviceImage(device, true))
        return false;
    const DeviceImage image = ModVar::ScratchImage();

    auto record = std::make_unique<DeviceRecord>(ModVar::RecordOf(device));
    for (int n = 0; n < StoredProgramCount; ++n)
        if (!ModVar::ReadProgramHeader(device, n, *record))
            return false;

    const std::vector<int> firChannels = FirChannels(device);
    for (int c : firChannels)
        if (!ModVar::ReadFirTapsInto(device, c, record->FirTable))
            return false;

    ModAccess::ForgetAccessIfOtherAmplifier(device, {}, amp.bytes.data() + SettingsOffset::AdminPassword);
    ModVar::SettingsOf(device) = amp;
    ModVar::ImageOf(device) = image;
    DeviceRecord& host = ModVar::RecordOf(device);
    host.ProgramNames = record->ProgramNames;
    host.ProgramFlags = record->ProgramFlags;
    host.FirTable = record->FirTable;
    MarkTakenMembers(device);
    for (int c : firChannels)
        ModVar::UpdateFirResponseIfShown(device, c);

    ModUnknownChannels::Clear(device);
    state().FirmwareVersionText[static_cast<std::size_t>(device)] =
        std::to_string(amp.firmwareMajor()) + "." + std::to_string(amp.firmwareMinor());

    return ModLoadSettings::StoreGroupsAfterRead(device);
}

bool SendConnectDevice(int device, ConnectMode mode)
{
    if (!ModDevice::IsDeviceSlot(device))
        return Fail(0, FailNone);
    DeviceListEntry& entry = deviceTable()[device];
    if (!entry.Used || entry.Connected)
        return true;
    ModRxTx::state().NoSendFlag = false;

    if (entry.LinkKind != LinkKindUsb) {
        entry.Connected = true;
        TcpLink* tcp = ModRxTx::links().tcp;
        if (!tcp)
            return Fail(device, FailTcpConnect);
        if (!tcp->IsConnected(device) &&
            tcp->Connect(device, entry.Address, TcpLink::DefaultPort, TcpConnectArgument) != 0)
            return Fail(device, FailTcpConnect);
    } else {
        for (int s = 0; s < DeviceSlotCount; ++s) {
            const DeviceListEntry& other = deviceTable()[s];
            if (other.Used && other.LinkKind == LinkKindUsb && other.Connected)
                return Fail(device, FailUsbInUse);
        }
        entry.Connected = true;
        if (ModRxTx::ScanUsbPorts(device) == 0)
            return Fail(device, FailNoSerialPort);
    }

    entry.Connected = true;
    if (ModRxTx::Exchange(device, ModRxTx::CmdIdentify) != ModRxTx::SendOutcome::Done)
        return Fail(device, FailNone);

    // Copy what is needed of the reply before any other exchange reuses the buffer.
    const auto& rx = ModRxTx::state().RxBuffer;
    const int model = rx[12];
    const std::string id = UniqueIdText(rx.data() + 6);
    const std::string name = TrimmedName(rx.data() + 13, 16);

    if (model != entry.ModelType)
        return Stop(device, FailModelMismatch);

    if (!entry.UniqueId.empty() && entry.UniqueId != id) {
        if (entry.LinkKind == LinkKindUsb)
            ModRxTx::CloseLink(device);
        if (Dialogs::message(Q(OtherUniqueIdText), Q(ConnectTitle), Dialogs::Buttons::YesNo,
                             Dialogs::Icon::None) != Dialogs::Answer::Yes)
            return Stop(device, FailStopped);
    }

    // Another amplifier behind the slot: no login or entered password carries over to it.
    ModAccess::ForgetAccessIfOtherAmplifier(device, id, nullptr);
    // The slot takes the amplifier's identity only once the connect has gone through: a read or
    // a load that fails leaves the slot naming what it named before.
    const std::string idBefore = entry.UniqueId;
    const std::string nameBefore = entry.Name;
    auto failKeepingIdentity = [&](int reason) {
        entry.UniqueId = idBefore;
        entry.Name = nameBefore;
        return Fail(device, reason);
    };
    entry.Used = true;
    entry.Connected = true;
    entry.UniqueId = id;
    entry.Name = name;
    deviceTable().InputCount[static_cast<std::size_t>(device)] =
        static_cast<std::int16_t>(ModDevice::GetInputCount(device));
    deviceTable().OutputCount[static_cast<std::size_t>(device)] =
        static_cast<std::int16_t>(ModDevice::GetOutputCount(device));

    bool read = mode == ConnectMode::Read;
    if (!read) {
        bool readInstead = false;
        if (!LoadMode(device, readInstead))
            return failKeepingIdentity(state().ConnectFailReason);
        read = readInstead;
    }
    if (read) {
        const bool ok = ReadAllFromDevice(device);
        ModRxTx::state().LastSendResult = ok ? 0 : -1;
        if (!ok)
            return failKeepingIdentity(FailStopped);
    }
    if (!entry.Connected) // an exchange of the group store failed
        return failKeepingIdentity(FailNone);
    entry.Standby = ModVar::SettingsOf(device)[SettingsOffset::Standby];
    return true;
}

namespace {

void AfterConnected(int device)
{
    ModDevice::views().refreshTile(device);
    ModDevice::views().refreshTileImages(device);
    ModDevice::RefreshDeviceName(device);
    hooks().refreshTileUid(device);
    if (!deviceTable()[device].EditWindowOpen)
        return;
    const bool locked = ModAccess::AnyProgramLockBit(ModVar::ImageOf(device).bytes.data());
    if (ModVar::RecordOf(device).AdminSession == 1 && !ModAccess::IsAdminUnlocked(device) && locked) {
        const QString text =
            QStringLiteral("Please insert the program password to view/edit locked parameters") +
            QStringLiteral("\r\n") + QStringLiteral("do you want to continue");
        if (Dialogs::message(text, Q(ProgramLockedTitle), Dialogs::Buttons::YesNo, Dialogs::Icon::None) ==
            Dialogs::Answer::Yes)
            hooks().askProgramPassword(device);
    }
    hooks().initEditWindow(device);
}

} // namespace

int RunConnect(ConnectMode mode)
{
    ConnectState& st = state();
    st.ConnectFailReason = FailNone;
    if (st.ConnectOneDevice) {
        const int device = st.ConnectDeviceIndex;
        if (!ModDevice::IsDeviceSlot(device))
            return 0;
        if (!SendConnectDevice(device, mode)) {
            deviceTable()[device].Connected = false;
            ModDevice::views().refreshTileImages(device);
            ModDevice::views().refreshTile(device);
            const std::string text = FailMessage(st.ConnectFailReason);
            if (!text.empty())
                Dialogs::message(QString::fromStdString(text), Q(CantConnectTitle), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::Warning);
            return 0;
        }
        AfterConnected(device);
        return 1;
    }

    int connected = 0;
    for (int device = FirstDevice; device <= LastDevice; ++device) {
        DeviceListEntry& e = deviceTable()[device];
        if (!e.Used || e.Connected)
            continue;
        if (!SendConnectDevice(device, mode)) {
            e.Connected = false;
            continue;
        }
        ++connected;
        AfterConnected(device);
        if (e.EditWindowOpen)
            st.ConnectDeviceIndex = device;
    }
    if (connected == 0)
        Dialogs::message(Q(NoDeviceText), Q(ConnectTitle), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return connected;
}

} // namespace ModConnect

// Store and recall of program slots; program passwords and the lock choice of the store and export.
#include "programs/ModStore.h"

#include "core/DeviceRecord.h"
#include "core/ModAccess.h"
#include "device/ModFunc.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"
#include "programs/ModProgram.h"
#include "programs/ProgramViews.h"

namespace ModFunc {

namespace {

// Device addresses are the image base plus the field's image offset.
constexpr int NameAddress = ModVar::ImageBaseAddress;
constexpr int FlagAddress = ModVar::ImageBaseAddress + ImageOffset::ProgramFlag;
constexpr int PasswordAddress = ModVar::ImageBaseAddress + ImageOffset::ProgramPassword;
constexpr int LockAddress = ModVar::ImageBaseAddress + ImageOffset::ProgramLockMask;

bool Connected(int device)
{
    return ModDevice::IsDeviceSlot(device) && deviceTable()[device].Connected;
}

// A send result of 0 is success.
bool Ok(int result)
{
    return result == 0;
}

std::span<const std::uint8_t> ImageBytes(const DeviceImage& img, int offset, int count)
{
    return std::span<const std::uint8_t>(img.bytes).subspan(static_cast<std::size_t>(offset),
                                                            static_cast<std::size_t>(count));
}

} // namespace

PasswordCheck CheckPasswordText(const QString& text)
{
    // An all-space text counts as empty. Only the first six characters are checked and later ones
    // are ignored: "abc" is Short, and a tab among the first six is Symbol.
    if (text.trimmed().isEmpty())
        return {PasswordFault::Empty, {}};
    if (text.size() < 6)
        return {PasswordFault::Short, {}};
    for (int i = 0; i < 6; ++i)
        if (text[i].unicode() < 32 || text[i].unicode() > 127)
            return {PasswordFault::Symbol, text[i]};
    return {};
}

bool ValidatePasswordText(const QString& text)
{
    const PasswordCheck c = CheckPasswordText(text);
    switch (c.fault) {
    case PasswordFault::None:
        return true;
    case PasswordFault::Empty:
        Dialogs::message(QStringLiteral("Wrong Password"), QStringLiteral("Insert Password"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        break;
    case PasswordFault::Short:
        Dialogs::message(QStringLiteral("Please input 6 characters"), QStringLiteral("Insert Password"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        break;
    case PasswordFault::Symbol:
        Dialogs::message(QStringLiteral("Symbol ") + c.symbol + QStringLiteral(" not admitted."),
                         QStringLiteral("Wrong Password"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        break;
    }
    return false;
}

// Keeps the low byte of the first six characters; a shorter text leaves zeros, so "abc" gives a,
// b, c, 0, 0, 0.
PasswordCodes CodesOf(const QString& text)
{
    PasswordCodes codes{};
    for (int i = 0; i < 6 && i < text.size(); ++i)
        codes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i].unicode() & 0xFF);
    return codes;
}

QString TextOfCodes(const PasswordCodes& codes)
{
    // Spaces are kept: a password with a blank must survive the rebuild of its box.
    QString text;
    // Bytes outside 32..127, zeros included, are dropped from the text.
    for (const std::uint8_t c : codes)
        if (c >= 32 && c <= 127)
            text += QChar(c);
    return text;
}

PasswordCodes ProgramPasswordOf(int device)
{
    PasswordCodes codes{};
    const DeviceImage& img = ModVar::ImageOf(device);
    for (int i = 0; i < 6; ++i)
        codes[static_cast<std::size_t>(i)] = img[ImageOffset::ProgramPassword + i];
    return codes;
}

PasswordCodes AdminPasswordOf(int device)
{
    PasswordCodes codes{};
    const DeviceSettings& s = ModVar::SettingsOf(device);
    for (int i = 0; i < 6; ++i)
        codes[static_cast<std::size_t>(i)] = s[SettingsOffset::AdminPassword + i];
    return codes;
}

int InitialFrameMode(int device)
{
    if (!ModVar::ImageOf(device).hasProgramPassword())
        return FrameNoPassword;
    return ModAccess::IsProgramPasswordAdmin(device) ? FrameChange : FrameLocked;
}

// The locked frame shows the program's own lock bits; the others show which functions the device
// currently locks.
bool InitialLockBox(int device, int frameMode, int bit)
{
    if (frameMode == FrameLocked)
        return ModAccess::TestProgramLockBit(device, bit);
    return ModAccess::IsFunctionLocked(device, bit);
}

void WriteStoreLocks(int device, LockChoice& choice)
{
    DeviceImage& img = ModVar::ImageOf(device);
    auto setPassword = [&](const PasswordCodes& codes) {
        for (int i = 0; i < 6; ++i)
            img[ImageOffset::ProgramPassword + i] = codes[static_cast<std::size_t>(i)];
    };
    auto setLocks = [&](std::uint16_t mask) { img.setProgramLockMask(mask); };
    // The password's 6 bytes and the 2 of the lock mask that follow it.
    auto sendPasswordAndLocks = [&] {
        SendMemoryWrite(device, PasswordAddress, ImageBytes(img, ImageOffset::ProgramPassword, 8));
    };
    auto sendLocks = [&] {
        SendMemoryWrite(device, LockAddress, ImageBytes(img, ImageOffset::ProgramLockMask, 2));
    };

    switch (choice.frameMode) {
    // The locks are always set. Choosing the admin password when the program has none installs the
    // admin password; when it has one, only the locks are sent.
    case FrameNoPassword:
        setLocks(choice.boxes);
        if (!choice.useAdminPassword) {
            setPassword(choice.pending);
            sendPasswordAndLocks();
        } else if (!img.hasProgramPassword()) {
            setPassword(AdminPasswordOf(device));
            sendPasswordAndLocks();
        } else {
            sendLocks();
        }
        break;
    // A locked program is left as it is.
    case FrameLocked:
        break;
    case FrameChange:
        // No boxes ticked removes the password. pending is cleared too, so the caller's choice
        // shows it.
        if (choice.boxes == 0) {
            choice.pending = {};
            setPassword({});
        } else {
            setPassword(choice.pending);
        }
        setLocks(choice.boxes);
        sendPasswordAndLocks();
        break;
    // The other frames install the pending password and the ticked locks.
    default:
        setPassword(choice.pending);
        setLocks(choice.boxes);
        sendPasswordAndLocks();
        break;
    }
}

void SetExportChoice(int device, const LockChoice& choice)
{
    ExportState& e = exportState();
    PasswordCodes password = choice.pending;
    std::uint16_t mask = choice.boxes;
    // Under the admin choice the export carries the program's password when it has one, else the
    // admin password. A locked frame exports the program's own password and locks unchanged.
    if (choice.frameMode == FrameNoPassword && choice.useAdminPassword)
        password = ModVar::ImageOf(device).hasProgramPassword() ? ProgramPasswordOf(device)
                                                                : AdminPasswordOf(device);
    if (choice.frameMode == FrameLocked) {
        password = ProgramPasswordOf(device);
        mask = ModVar::ImageOf(device).programLockMask();
    }
    e.ExportPassword = password;
    // Split high byte first: mask 0x1234 gives {0x12, 0x34}.
    e.ExportLockMask = {static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask & 0xFF)};
    e.ExportLockOk = true;
}

int RunningSlot(int device)
{
    const int n = ModVar::SettingsOf(device).currentProgram();
    // A number past the last slot reads as slot 0.
    return n > ProgramSlotCount - 1 ? 0 : n;
}

void WriteNotOverwritable(int device, int slot, bool notOverwritable)
{
    // The flag is kept in three places: the slot's record, the image and device memory.
    ModVar::RecordOf(device).ProgramFlags.at(static_cast<std::size_t>(slot)) = notOverwritable ? 1 : 0;
    ModVar::ImageOf(device)[ImageOffset::ProgramFlag] = notOverwritable ? 1 : 0;
    SendMemoryWrite(device, FlagAddress, ImageBytes(ModVar::ImageOf(device), ImageOffset::ProgramFlag, 1));
}

bool StoreProgram(int device, int slot, const QString& name, const std::function<void(int)>& progress)
{
    // The name is cut or padded to 16 characters and set in the record and image before it is
    // sent.
    std::string text = name.left(16).toLatin1().toStdString();
    text.resize(16, ' ');
    ModVar::RecordOf(device).ProgramNames.at(static_cast<std::size_t>(slot)) = text;
    DeviceImage& img = ModVar::ImageOf(device);
    ModVar::SetProgramName(img, text);
    if (!Ok(SendMemoryWrite(device, NameAddress, ImageBytes(img, ImageOffset::ProgramName, 16))))
        return false;
    // Progress 1 follows the name, progress 2 the store. A failed send returns false before the
    // current program changes.
    if (progress)
        progress(1);
    if (!Ok(Send(device, ModRxTx::CmdStoreProgram, static_cast<std::uint8_t>(slot))))
        return false;
    if (progress)
        progress(2);
    ModVar::SettingsOf(device)[SettingsOffset::CurrentProgram] = static_cast<std::uint8_t>(slot);
    ShowStoredProgramCaption(device);
    return true;
}

bool RecallProgram(int device, int slot)
{
    if (!Ok(Send(device, ModRxTx::CmdRecallProgram, static_cast<std::uint8_t>(slot))))
        return false;
    // Each read overwrites last, so it ends with the outcome of the final read.
    auto& last = ModRxTx::state().LastSendResult;
    if (Connected(device)) {
        last = ModVar::ReadDeviceImage(device, false) ? 0 : -1;
        const int inputs = ModDevice::GetInputCount(device);
        const int outputs = ModDevice::GetOutputCount(device);
        auto read = [&](int c) { last = ModVar::ReadFirTaps(device, c) ? 0 : -1; };
        for (int c = 0; c < inputs; ++c)
            read(c);
        for (int c = 8; c < 8 + outputs; ++c)
            read(c);
        for (const int c : ModLoadSettings::ExtraFirChannels(deviceTable()[device].ModelType))
            if (c >= 0)
                read(c);
        ModDevice::RefreshDeviceName(device);
        ModDevice::views().refreshTile(device);
    }
    // The host copy keeps input delays within the group limit; the amplifier is not told.
    for (int i = 0; i < InputCountOf(device); ++i)
        CapInputDelay(device, i, ModVar::ImageOf(device));
    for (int i = 0; i < InputCountOf(device); ++i)
        RefreshGroupDelayViews(device, i);
    {
        NoSendFlag quiet;
        programViews().refreshEditWindow(device);
    }
    // The slot becomes the current program only after the refresh, and the caption follows it.
    ModVar::SettingsOf(device)[SettingsOffset::CurrentProgram] = static_cast<std::uint8_t>(slot);
    ShowStoredProgramCaption(device);
    return true;
}

} // namespace ModFunc

// Backup writer and restore readers over the amplifier's memory blocks.
#include "admin/ModBackup.h"

#include "admin/ModNetwork.h"

#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "core/ModAccess.h"
#include "fir/ModFirMir.h"
#include "link/DeviceMemoryMap.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace ModBackup {

namespace {

constexpr int ExportBit = ModAccess::LockExportProgram;
constexpr std::uint8_t StoredProgramMarker = 85;
// 64u << 20 is 67,108,864 bytes, the largest file LoadBackupFile will read.
constexpr std::size_t MaxBackupFileSize = 64u << 20;

std::int32_t ProgramBase(int m)
{
    // Each stored program starts 0x8000 bytes after the previous one: m = 0 at 0x8000, m = 1 at
    // 0x10000.
    return 0x8000 * (m + 1);
}

// Whether the password of the stored program last read by ReadProgramLock is held by this
// session: none set, the admin's while the admin is logged in, or the one last entered.
bool IsStoredPasswordKnown(int device)
{
    const auto& pwd = ModVar::memoryBlocks().StoredProgramPassword;
    if (pwd[0] == 0)
        return true;
    const DeviceSettings& s = ModVar::SettingsOf(device);
    const bool admin = ModVar::RecordOf(device).AdminSession == 1;
    // The admin check compares the full stored password with the settings bytes. The entered
    // password is compared over PasswordLength bytes, one entry at a time.
    if (admin && std::equal(pwd.begin(), pwd.end(), s.bytes.begin() + SettingsOffset::AdminPassword))
        return true;
    const auto& entered =
        ModAccess::accessTable().enteredProgramPassword.at(static_cast<std::size_t>(device));
    for (int i = 0; i < ModAccess::PasswordLength; ++i)
        if (entered[static_cast<std::size_t>(i)] != pwd[static_cast<std::size_t>(i)])
            return false;
    return true;
}

bool StoredProgramExportLocked(int device, int m, bool& readOk)
{
    // readOk reports whether the lock read succeeded. On failure the result is also false, so
    // callers must test readOk rather than treat false as unlocked.
    readOk = ModVar::ReadProgramLock(device, m);
    if (!readOk)
        return false;
    const auto& mask = ModVar::memoryBlocks().StoredProgramLockMask;
    return ModAccess::TestLockMaskBit(mask[0], mask[1], ExportBit) && !IsStoredPasswordKnown(device);
}

void Fail(const char* text, const char* title)
{
    Dialogs::message(text, title, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

bool Connected(int device)
{
    return deviceTable()[device].Connected;
}

// Taps of one channel from a record's FIR table into the device's record, then to the amplifier.
bool TakeTaps(int device, int channel, const DeviceRecord& from, bool write)
{
    DeviceRecord& to = ModVar::RecordOf(device);
    // The record always takes the taps. With write false nothing is sent and the result is always
    // true.
    for (int t = 0; t < FirTapCount; ++t)
        to.firTap(t, channel) = from.firTap(t, channel);
    if (!write)
        return true;
    if (!ModVar::WriteFirTaps(device, channel))
        return false;
    // The response is updated only after the taps were written successfully.
    ModVar::UpdateFirResponse(device, channel);
    return true;
}

bool WriteStoredProgram(int device, int m, const BackupFile::ProgramEntry& entry)
{
    // The program image is first placed in the scratch image, which the stored-program write then
    // sends.
    ModVar::ScratchImage() =
        ModVar::UnpackDeviceImage(std::span<const std::uint8_t, DeviceImage::Size>(entry.image));
    if (!ModVar::WriteStoredProgramImage(device, m))
        return false;
    for (int channel : ChannelSet(device)) {
        std::vector<std::int32_t> taps(FirTapCount);
        for (int t = 0; t < FirTapCount; ++t)
            taps[static_cast<std::size_t>(t)] = entry.record.firTap(t, channel);
        const auto bytes = ModVar::FirTapsToBytes(taps);
        // Each channel's taps sit 1536 bytes apart after the program's FIR base; for example,
        // channel 9 of program 0 lands at 0x8000 + FirBase + 13824.
        const std::int32_t address = ProgramBase(m) + DeviceMemoryMap::FirBase + 1536 * channel;
        if (!ModVar::WriteMemoryChunked(device, address, static_cast<int>(bytes.size()), bytes))
            return false;
    }
    // The program name is taken into the device record in memory only.
    ModVar::RecordOf(device).ProgramNames[static_cast<std::size_t>(m)] =
        entry.record.ProgramNames[static_cast<std::size_t>(m)];
    const std::uint8_t marker = StoredProgramMarker;
    // The one-byte marker at the program's base is written only after the image and every
    // channel's taps succeed. Any earlier failure returns before it.
    return ModVar::WriteMemoryChunked(device, ProgramBase(m), 1, std::span(&marker, 1));
}

RestoreResult Failed()
{
    Dialogs::message(NotCompletedText, RestoreTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return RestoreResult::Failed;
}

bool SendOk(int device, std::uint8_t command, std::uint8_t d1 = 0, std::uint8_t d2 = 0, std::uint8_t d3 = 0,
            std::uint8_t d4 = 0, std::uint8_t d5 = 0)
{
    // Five data bytes are padded with three zeros, and the result is true only for a Done outcome.
    return ModRxTx::Exchange(device, command, {d1, d2, d3, d4, d5, 0, 0, 0}) == ModRxTx::SendOutcome::Done;
}

DeviceSettings HeadSettings(const BackupFile::Contents& file)
{
    // The first 192 bytes of the head hold the settings; the next 1920 hold the current program
    // image read by HeadImage.
    return ModVar::UnpackDeviceSettings(
        std::span<const std::uint8_t, DeviceSettings::Size>(file.head.data(), 192));
}

DeviceImage HeadImage(const BackupFile::Contents& file)
{
    return ModVar::UnpackDeviceImage(
        std::span<const std::uint8_t, DeviceImage::Size>(file.head.data() + 192, 1920));
}

// The file's current program into the device record and the amplifier, with its inputs' taps.
bool WriteCurrentImageAndInputTaps(int device, const BackupFile::Contents& file, const Progress& progress)
{
    // Two progress steps are taken: one after the image and one after the taps of the input
    // channels (those below 8).
    ModVar::ImageOf(device) = HeadImage(file);
    if (!ModVar::WriteDeviceImage(device, false))
        return false;
    progress.advance();
    for (int c : ChannelSet(device))
        if (c < 8 && !TakeTaps(device, c, file.headRecord, true))
            return false;
    progress.advance();
    return true;
}

void KeepFromDevice(DeviceSettings& target, const DeviceSettings& device, int from, int to)
{
    // Copies the inclusive range, so (25, 37) copies 13 bytes.
    for (int i = from; i <= to; ++i)
        target[i] = device[i];
}

bool AllZero(const DeviceSettings& s, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        if (s[i] != 0)
            return false;
    return true;
}

} // namespace

std::vector<int> ChannelSet(int device)
{
    // Inputs are numbered from 0 and outputs from 8. Model type 8 adds 10 and 11, and type 9 adds
    // 12 and 13; two inputs and two outputs on type 8 give 0, 1, 8, 9, 10, 11.
    std::vector<int> channels;
    for (int c = 0; c < ModDevice::GetInputCount(device); ++c)
        channels.push_back(c);
    for (int c = 0; c < ModDevice::GetOutputCount(device); ++c)
        channels.push_back(8 + c);
    const int model = deviceTable()[device].ModelType;
    if (model == 8)
        channels.insert(channels.end(), {10, 11});
    else if (model == 9)
        channels.insert(channels.end(), {12, 13});
    return channels;
}

bool Blocked::any() const
{
    return !current.empty() ||
           std::any_of(programs.begin(), programs.end(), [](const std::string& s) { return !s.empty(); });
}

bool FindBlockedForBackup(int device, Blocked& blocked)
{
    blocked = Blocked{};
    // The current program is blocked only when its export lock is set and it is not accessible in
    // this session.
    if (ModAccess::TestProgramLockBit(device, ExportBit) && !ModAccess::IsProgramAccessible(device))
        blocked.current = "Current Program";
    for (int m = 0; m < StoredProgramCount; ++m) {
        bool readOk = false;
        if (StoredProgramExportLocked(device, m, readOk))
            blocked.programs[static_cast<std::size_t>(m)] = "Program " + std::to_string(m + 1);
        // A failed lock read stops the scan and reports failure, while the blocked names found so
        // far remain.
        if (!readOk)
            return false;
    }
    return true;
}

BackupResult WriteBackup(int device, const std::string& path, const Progress& progress)
{
    if (!ModDevice::IsDeviceSlot(device) || !Connected(device))
        return BackupResult::Offline;
    auto failed = [] {
        Fail(CantBackupText, BackupTitle);
        return BackupResult::Failed;
    };

    Blocked blocked;
    if (!FindBlockedForBackup(device, blocked))
        return failed();
    if (blocked.any()) {
        std::string text = "The following:\r\n";
        if (!blocked.current.empty())
            text += blocked.current + "\r\n";
        for (const auto& p : blocked.programs)
            if (!p.empty())
                text += p + "\r\n";
        text += "\r\ncan't be exported, do you want to continue?";
        if (Dialogs::message(QString::fromStdString(text), BackupTitle, Dialogs::Buttons::YesNo,
                             Dialogs::Icon::Question) == Dialogs::Answer::No)
            return BackupResult::Declined;
    }

    auto file = std::make_unique<BackupFile::Contents>();
    // The same offset is applied when LoadBackupFile checks a file against the target's model.
    file->modelValue = static_cast<std::int16_t>(deviceTable()[device].ModelType + BackupFile::ModelOffset);
    // Flag 1 marks the current program as left out of the file, and the restore readers then skip
    // it.
    file->currentFlag = blocked.current.empty() ? 0 : 1;

    // The head: settings (passwords only from an admin session) and, unless it is locked for
    // export, the current program with its taps.
    const auto settings = ModVar::PackDeviceSettings(ModVar::SettingsOf(device));
    std::copy(settings.begin(), settings.end(), file->head.begin());
    // Outside an admin session both passwords are zeroed in the file. RestoreClone then keeps the
    // amplifier's own passwords.
    if (ModVar::RecordOf(device).AdminSession != 1) {
        std::fill_n(file->head.begin() + SettingsOffset::AdminPassword, ModAccess::PasswordLength, 0);
        std::fill_n(file->head.begin() + SettingsOffset::UserPassword, ModAccess::PasswordLength, 0);
    }
    file->headRecord = ModVar::RecordOf(device);
    if (file->currentFlag == 0) {
        const auto image = ModVar::PackDeviceImage(ModVar::ImageOf(device));
        // The image bytes follow the 192 settings bytes in the head.
        std::copy(image.begin(), image.end(), file->head.begin() + 192);
    } else {
        // A blocked current program keeps its record, but with every FIR tap zeroed.
        file->headRecord.FirTable.fill(0);
    }
    progress.advance();

    const DeviceRecord& own = ModVar::RecordOf(device);
    for (int m = 0; m < StoredProgramCount; ++m) {
        BackupFile::ProgramEntry& entry = file->programs[static_cast<std::size_t>(m)];
        // The program's name is saved even for a program that is left out.
        entry.record.ProgramNames[static_cast<std::size_t>(m)] =
            own.ProgramNames[static_cast<std::size_t>(m)];
        if (!blocked.programs[static_cast<std::size_t>(m)].empty()) {
            entry.flag = 1; // locked for export: the flag alone, the data stays zero
        } else {
            if (!ModVar::ReadStoredProgramImage(device, m))
                return failed();
            const auto image = ModVar::PackDeviceImage(ModVar::ScratchImage());
            std::copy(image.begin(), image.end(), entry.image.begin());
            for (int channel : ChannelSet(device)) {
                if (!ModVar::ReadStoredProgramFir(device, m, channel))
                    return failed();
                const auto& scratch = ModVar::memoryBlocks().ScratchFirTable;
                for (int t = 0; t < FirTapCount; ++t)
                    entry.record.firTap(t, channel) = scratch[static_cast<std::size_t>(16 * t + channel)];
            }
        }
        progress.advance();
        // After each program the link and the abort request are checked. An abort still shows the
        // cannot-backup box but returns Aborted.
        if (!Connected(device))
            return failed();
        if (progress.abortRequested()) {
            Fail(CantBackupText, BackupTitle);
            return BackupResult::Aborted;
        }
    }

    const auto bytes = BackupFile::Serialize(*file);
    // Nothing reaches the disk until every read has succeeded.
    if (!FileBytes::WriteAtomically(path, bytes))
        return failed();
    return BackupResult::Done;
}

std::unique_ptr<BackupFile::Contents> LoadBackupFile(int device, const std::string& path)
{
    if (!ModDevice::IsDeviceSlot(device))
        return nullptr;
    // An oversized or unreadable file yields no bytes and, like a parse failure, ends in the
    // wrong-format warning and nullptr. A bad slot returns nullptr earlier, with no dialog.
    const auto bytes = FileBytes::ReadWhole(path, MaxBackupFileSize);
    std::unique_ptr<BackupFile::Contents> file;
    if (bytes)
        file = BackupFile::Parse(*bytes, deviceTable()[device].ModelType + BackupFile::ModelOffset);
    if (!file)
        Dialogs::message(WrongFormatText, RestoreTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return file;
}

bool CheckBlockedPrograms(const BackupFile::Contents& file)
{
    // Lists every part the file flags as left out. The result is true when none are flagged or
    // when the user answers anything but No.
    std::string list;
    if (file.currentFlag != 0)
        list += "Current Program\r\n";
    for (int m = 0; m < StoredProgramCount; ++m)
        if (file.programs[static_cast<std::size_t>(m)].flag != 0)
            list += "Program" + std::to_string(m + 1) + "\r\n";
    if (list.empty())
        return true;
    const std::string text = "The following:\r\n" + list + "\r\ncan't be restored, do you want to continue";
    return Dialogs::message(QString::fromStdString(text), RestoreTitle, Dialogs::Buttons::YesNo,
                            Dialogs::Icon::Question) != Dialogs::Answer::No;
}

RestoreResult RestoreClone(int device, const BackupFile::Contents& file, const Progress& progress)
{
    if (file.currentFlag == 0) {
        DeviceSettings scratch = HeadSettings(file);
        const DeviceSettings& current = ModVar::SettingsOf(device);
        // These inclusive ranges of settings bytes are kept from the amplifier rather than taken
        // from the file.
        for (auto [from, to] : {std::pair{0, 2}, {19, 24}, {38, 38}, {66, 66}, {154, 154}})
            KeepFromDevice(scratch, current, from, to);
        // A file written outside an admin session holds no passwords: the amplifier keeps its own.
        if (AllZero(scratch, SettingsOffset::AdminPassword, ModAccess::PasswordLength))
            KeepFromDevice(scratch, current, 39, 44);
        if (AllZero(scratch, SettingsOffset::UserPassword, ModAccess::PasswordLength))
            KeepFromDevice(scratch, current, 48, 53);
        // network still holds the file's bytes 25..37 before they are replaced. The settings
        // written next therefore carry the amplifier's own network bytes.
        DeviceSettings network = scratch;
        KeepFromDevice(scratch, current, 25, 37);
        ModVar::SettingsOf(device) = scratch;
        if (!ModVar::WriteDeviceSettings(device, false))
            return Failed();
        progress.advance();
        // The device keeps its own network data in memory; the file's values are sent by command.
        KeepFromDevice(ModVar::SettingsOf(device), network, 25, 37);

        if (!WriteCurrentImageAndInputTaps(device, file, progress))
            return Failed();
        const auto channels = ChannelSet(device);
        // Output and extra channels (8 and up) follow the input taps sent by the helper, and the
        // program-loaded command comes after them.
        for (int c : channels)
            if (c >= 8 && !TakeTaps(device, c, file.headRecord, true))
                return Failed();
        progress.advance();
        if (!SendOk(device, ModRxTx::CmdProgramLoaded))
            return Failed();
        progress.advance();
    }
    // Stored programs flagged in the file are skipped. The abort request is checked only after
    // each program that is actually written.
    for (int m = 0; m < StoredProgramCount; ++m) {
        const auto& entry = file.programs[static_cast<std::size_t>(m)];
        if (entry.flag != 0)
            continue;
        if (!WriteStoredProgram(device, m, entry))
            return Failed();
        progress.advance();
        if (progress.abortRequested())
            return RestoreResult::Aborted;
    }
    return RestoreResult::Done;
}

RestoreResult RestoreSystemData(int device, const BackupFile::Contents& file, const Progress& progress)
{
    DeviceSettings scratch = HeadSettings(file);
    const DeviceSettings& current = ModVar::SettingsOf(device);
    // A wider keep list than the clone uses, including the network bytes 25..37 and the range
    // 138..153.
    for (auto [from, to] : {std::pair{0, 2},
                            {19, 24},
                            {25, 37},
                            {38, 38},
                            {39, 44},
                            {48, 53},
                            {54, 54},
                            {57, 57},
                            {66, 66},
                            {138, 153},
                            {154, 154}})
        KeepFromDevice(scratch, current, from, to);
    // Without an admin session the amplifier's lock functions and panel lock stay as they are.
    if (ModVar::RecordOf(device).AdminSession != 1) {
        // UserLockMask spans two bytes, so the range ends at its second byte.
        KeepFromDevice(scratch, current, SettingsOffset::UserLockMask, (SettingsOffset::UserLockMask + 1));
        KeepFromDevice(scratch, current, 55, 55);
    }
    // Two progress steps are taken, one before and one after the settings write.
    progress.advance();
    ModVar::SettingsOf(device) = scratch;
    if (!ModVar::WriteDeviceSettings(device, false))
        return Failed();
    progress.advance();
    return progress.abortRequested() ? RestoreResult::Aborted : RestoreResult::Done;
}

RestoreResult RestoreActualProgram(int device, const BackupFile::Contents& file, const Progress& progress)
{
    if (file.currentFlag == 0) {
        if (!WriteCurrentImageAndInputTaps(device, file, progress))
            return Failed();
        const auto channels = ChannelSet(device);
        const int outputs = ModDevice::GetOutputCount(device);
        for (int c : channels) {
            if (c < 8)
                continue;
            if (c >= 8 + outputs) { // the extra channels of types 8 and 9
                if (!TakeTaps(device, c, file.headRecord, true))
                    return Failed();
                continue;
            }
            // The crossover mode is read from the image just written from the file.
            const int mode = ModVar::ImageOf(device).xoverMode(c - 8);
            // Every output's taps go into the record first. The result is ignored because a
            // non-writing call always returns true.
            TakeTaps(device, c, file.headRecord, false);
            // Mode 1 sends the file's taps, and mode 2 designs and sends taps instead. Any other
            // mode leaves the taps in the record only.
            if (mode == 1 && !TakeTaps(device, c, file.headRecord, true))
                return Failed();
            if (mode == 2)
                ModFirMir::DesignSendXoverFir(device, c);
        }
        progress.advance();
    }
    // The program-loaded command is sent even when the file left out the current program.
    if (!SendOk(device, ModRxTx::CmdProgramLoaded))
        return Failed();
    progress.advance();
    return RestoreResult::Done;
}

RestoreResult RestorePrograms(int device, const BackupFile::Contents& file, const Progress& progress,
                              std::vector<std::string>* skipped)
{
    for (int m = 0; m < StoredProgramCount; ++m) {
        const auto& entry = file.programs[static_cast<std::size_t>(m)];
        if (entry.flag == 0) {
            // Entries whose ProgramFlags value is 1 are not written, but they still advance the
            // progress.
            if (ModVar::RecordOf(device).ProgramFlags[static_cast<std::size_t>(m)] != 1) {
                // A stored program protected by a password this session does not hold stays.
                bool readOk = false;
                bool locked = false;
                if (ModVar::ReadProgramLock(device, m)) {
                    readOk = true;
                    // Locked means a password is set on the stored program and this session does
                    // not hold it.
                    locked = ModVar::memoryBlocks().StoredProgramPassword[0] != 0 &&
                             !IsStoredPasswordKnown(device);
                }
                if (!readOk)
                    return Failed();
                // A locked program is skipped without failing, and its name is added to skipped
                // when a list is given.
                if (locked) {
                    if (skipped)
                        skipped->push_back("Program " + std::to_string(m + 1));
                } else if (!WriteStoredProgram(device, m, entry)) {
                    return Failed();
                }
            }
            progress.advance();
        }
        // The abort request is checked for every slot, flagged ones included.
        if (progress.abortRequested())
            return RestoreResult::Aborted;
    }
    return RestoreResult::Done;
}

RestoreResult RestoreNetworkData(int device, const BackupFile::Contents& file, const Progress& progress)
{
    const DeviceSettings scratch = HeadSettings(file);
    // Only the file's network bytes enter the in-memory settings. They reach the amplifier through
    // the two ModNetwork sends, not through a settings write.
    KeepFromDevice(ModVar::SettingsOf(device), scratch, 25, 37);
    ModNetwork::SendMaskAndGateway(device);
    ModNetwork::SendIpAddress(device);
    progress.advance();
    // Losing the link after the sends counts as a failure.
    if (!Connected(device))
        return Failed();
    return progress.abortRequested() ? RestoreResult::Aborted : RestoreResult::Done;
}

int ProgressMaximum(Option option)
{
    // Counts progress steps. ActualProgram's 4 matches its four advances when the current program
    // is present, and the default 2 matches RestoreSystemData's two.
    switch (option) {
    case Clone:
    case Programs:
        return 56;
    case ActualProgram:
        return 4;
    default:
        return 2;
    }
}

} // namespace ModBackup

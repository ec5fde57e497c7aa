// Program files: save and load of an amplifier's running program.
#include "programs/ModProgram.h"

#include "controls/FileNameCheck.h"
#include "core/FileBytes.h"
#include "core/ModAccess.h"
#include "device/ModFunc.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"
#include "programs/ProgramViews.h"

#include <QFileInfo>

#include <algorithm>

namespace ModFunc {

ExportState& exportState()
{
    static ExportState s;
    return s;
}

// One set of view hooks for all devices, built on the first call.
ProgramViews& programViews()
{
    static ProgramViews v;
    return v;
}

namespace {

// Bit 0 of this settings byte keeps the current mutes on load, and bit 1 keeps the current input
// sources.
constexpr int RecallModeFlags = SettingsOffset::RecallMode;
constexpr int KeepMutesBit = 0x01;
constexpr int KeepSourcesBit = 0x02;

QString PresetFolder()
{
    return QString::fromStdString(AppFolder::Join("\\preset"));
}

// The title less its extension, or nothing for a title shorter than the extension.
std::optional<QString> NameOfTitle(const QString& title)
{
    // The last four characters are taken as the extension: "Live.xra" gives "Live", "abcd" gives
    // an empty name, and "abc" gives nothing.
    if (title.size() < 4)
        return std::nullopt;
    return title.left(title.size() - 4);
}

void UploadFir(int device, const DeviceRecord& file, int channel)
{
    // Copies every tap of the channel from the file's record, then writes the taps and redraws the
    // response.
    DeviceRecord& r = ModVar::RecordOf(device);
    for (int t = 0; t < FirTapCount; ++t)
        r.firTap(t, channel) = file.firTap(t, channel);
    ModVar::WriteFirTaps(device, channel);
    ModVar::UpdateFirResponse(device, channel);
}

} // namespace

std::string ProgramNameFromTitle(const QString& title)
{
    // A title under four characters gives 16 spaces.
    const QString name = NameOfTitle(title).value_or(QString());
    std::string out = name.left(16).toLatin1().toStdString();
    out.resize(16, ' ');
    return out;
}

void SetProgramCaption(int device, const std::string& caption)
{
    exportState().ProgramCaption.at(static_cast<std::size_t>(device)) = caption;
    programViews().programCaption(device, caption);
}

void ShowStoredProgramCaption(int device)
{
    // The top bit is masked off. A number beyond the stored programs shows an empty name, and
    // trailing padding spaces are trimmed: slot 4 named "Live" shows " - P5: Live".
    const int n = ModVar::SettingsOf(device)[SettingsOffset::CurrentProgram] & 127;
    std::string name;
    if (n < StoredProgramCount)
        name = ModVar::RecordOf(device).ProgramNames.at(static_cast<std::size_t>(n));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    SetProgramCaption(device, " - P" + std::to_string(n + 1) + ": " + name);
}

void CapInputDelay(int device, int input, DeviceImage& image)
{
    // Coarse is high * 256 + low, so 1 and 44 give 300. The image is written only when the limit
    // cuts the value.
    const DelayValue own{image[ImageOffset::InputDelayCoarseHigh + input] * 256 +
                             image[ImageOffset::InputDelayCoarseLow + input],
                         image[ImageOffset::InputDelayFine + input]};
    const DelayValue cut = LimitInputDelay(device, input, own);
    if (cut.coarse == own.coarse && cut.fine == own.fine)
        return;
    image[ImageOffset::InputDelayCoarseHigh + input] = static_cast<std::uint8_t>(cut.coarse / 256);
    image[ImageOffset::InputDelayCoarseLow + input] = static_cast<std::uint8_t>(cut.coarse % 256);
    image[ImageOffset::InputDelayFine + input] = static_cast<std::uint8_t>(cut.fine);
}

void DesignSendXoverFir(int device, int channel)
{
    if (const auto& design = ModLoadSettings::hooks().designSendXoverFir)
        design(device, channel);
}

bool SaveProgramFile(int device)
{
    const auto path =
        Dialogs::saveFile(QString::fromLatin1(ProgramFileFilter), PresetFolder(), QStringLiteral("Save"));
    // A cancelled dialog gives no path, so false is returned and nothing is written.
    return path && SaveProgramToPath(device, *path);
}

bool SaveProgramToPath(int device, const QString& path)
{
    const QString title = QFileInfo(path).fileName();
    const auto name = NameOfTitle(title);
    if (!name || !CheckFileName(*name, 1))
        return false;

    // The file gets a copy: the running program keeps its name, password and locks.
    DeviceImage image = ModVar::ImageOf(device);
    const ExportState& e = exportState();
    // The export choice applies only to an admin session after the export dialog confirmed; the
    // mask's [0] is the high byte.
    if (ModVar::RecordOf(device).AdminSession == 1 && e.ExportLockOk) {
        for (int i = 0; i < ModAccess::PasswordLength; ++i)
            image[ImageOffset::ProgramPassword + i] = e.ExportPassword.at(static_cast<std::size_t>(i));
        image[ImageOffset::ProgramLockMask] = e.ExportLockMask[0];
        image[(ImageOffset::ProgramLockMask + 1)] = e.ExportLockMask[1];
    }
    ModVar::SetProgramName(image, ProgramNameFromTitle(title));
    const auto bytes = ProgramFile::Build(deviceTable()[device].ModelType, image, ModVar::RecordOf(device));
    // The result is whether the atomic write succeeded.
    return FileBytes::WriteAtomically(path.toStdString(), bytes);
}

bool ProgramLoadLocked(int device)
{
    // An admin-unlocked device is never refused.
    if (ModAccess::IsAdminUnlocked(device))
        return false;
    // Store and factory-recall locks do not guard parameter blocks, so they are skipped.
    for (int bit = 0; bit <= ModAccess::LockInputFir; ++bit) {
        if (bit == ModAccess::LockStoreProgram || bit == ModAccess::LockFactoryRecall)
            continue;
        if (ModAccess::IsFunctionLocked(device, bit))
            return true;
    }
    return false;
}

namespace {

bool RefuseLockedLoad(int device)
{
    if (!ProgramLoadLocked(device))
        return false;
    Dialogs::message(QStringLiteral("Function locked"), QStringLiteral("Load Program"), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Warning);
    return true;
}

bool LoadPath(int device, const QString& path)
{
    const QString title = QFileInfo(path).fileName();
    const auto name = NameOfTitle(title);
    if (!name || !CheckFileName(*name, 0))
        return false;
    if (!QFileInfo::exists(path)) {
        Dialogs::message(QStringLiteral(" File not found. Try again."), QStringLiteral(" Error"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    // Reads at most 1 MiB (1u << 20 bytes). A failed read leaves parsed empty and gives the same
    // message as a bad format.
    const auto bytes = FileBytes::ReadWhole(path.toStdString(), 1u << 20);
    ProgramFile::ParseResult parsed;
    if (bytes)
        parsed = ProgramFile::Parse(*bytes, deviceTable()[device].ModelType);
    if (!parsed.contents) {
        Dialogs::message(QString::fromLatin1(WrongFileFormatText), QString::fromLatin1(CantLoadFileTitle),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    const ProgramFile::Contents& file = *parsed.contents;
    ProgramViews& v = programViews();
    // No return follows between here and the clearing of busy below.
    v.busy(device, true);

    // Mutes and sources are taken from the current image before the copy replaces it, and input
    // delays are capped in the copy.
    DeviceImage work = file.image;
    const DeviceImage& now = ModVar::ImageOf(device);
    ModVar::SetProgramName(work, ProgramNameFromTitle(title));
    const int recallMode = ModVar::SettingsOf(device)[RecallModeFlags];
    const int inputs = InputCountOf(device);
    if (recallMode & KeepMutesBit) {
        work[ImageOffset::InputMutes] = now[ImageOffset::InputMutes];
        work[ImageOffset::OutputMutes] = now[ImageOffset::OutputMutes];
    }
    if (recallMode & KeepSourcesBit)
        for (int i = 0; i < inputs; ++i)
            work[ImageOffset::InputSource + i] = now[ImageOffset::InputSource + i];
    for (int i = 0; i < inputs; ++i)
        CapInputDelay(device, i, work);

    // The whole image is replaced, the group-delay views redrawn, then the image written to the
    // device.
    ModVar::ImageOf(device) = work;
    for (int i = 0; i < inputs; ++i)
        RefreshGroupDelayViews(device, i);
    ModVar::WriteDeviceImage(device, false);

    // Input FIRs are always uploaded. Outputs upload in mode 1, are redesigned in mode 2 and are
    // skipped in other modes; negative extra channels are skipped.
    for (int c = 0; c < inputs; ++c)
        UploadFir(device, file.record, c);
    for (int c = 8; c < 8 + OutputCountOf(device); ++c) {
        const int mode = work.xoverMode(c - 8);
        if (mode == 1)
            UploadFir(device, file.record, c);
        else if (mode == 2)
            DesignSendXoverFir(device, c);
    }
    for (const int c : ModLoadSettings::ExtraFirChannels(deviceTable()[device].ModelType))
        if (c >= 0)
            UploadFir(device, file.record, c);

    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(device, ModRxTx::CmdProgramLoaded);
    {
        // Only the refresh runs with sending suppressed, not the FIR uploads and command above.
        NoSendFlag quiet;
        v.refreshEditWindow(device);
    }
    v.busy(device, false);
    // Leading spaces are stripped; the caption keeps the extension, unlike the program name.
    QString shown = title;
    while (shown.startsWith(QLatin1Char(' ')))
        shown.remove(0, 1);
    SetProgramCaption(device, " - " + shown.toStdString());
    return true;
}

} // namespace

bool LoadProgramFile(int device)
{
    // The lock is checked before the dialog, so a locked device never opens the file picker.
    if (RefuseLockedLoad(device))
        return false;
    const auto path =
        Dialogs::openFile(QString::fromLatin1(ProgramFileFilter), PresetFolder(), QStringLiteral("Load"));
    return path && LoadPath(device, *path);
}

bool LoadProgramFromPath(int device, const QString& path)
{
    return !RefuseLockedLoad(device) && LoadPath(device, path);
}

} // namespace ModFunc

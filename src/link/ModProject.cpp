// Saving and restoring the workspace as project and session files, and clearing it.
#include "link/ModProject.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "core/GroupTable.h"
#include "core/ModAccess.h"
#include "core/WorkspaceTables.h"
#include "dsp/CurveBuffers.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "link/ModUnknownChannels.h"
#include "link/ModVarMemory.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"
#include "platform/ParameterCodec.h"
#include "platform/TcpLink.h"
#include "platform/UsbLink.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace ModProject {

using ProjectFile::Document;

// One ProjectHooks object for the run, used by ClearWorkspace and OpenProject.
ProjectHooks& projectHooks()
{
    static ProjectHooks h;
    return h;
}

// Set by both backup choosers; ChooseBackupOpenPath sets it even when it then rejects the file.
std::string& BackupPath()
{
    static std::string path;
    return path;
}

namespace {

// Latin-1 conversion of the file's plain text constants.
QString Q(const char* text)
{
    return QString::fromLatin1(text);
}

std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& block)
{
    return ParameterCodec::Encode(block);
}

// Decoding is asked for a block of DataBlockSize bytes.
std::optional<std::vector<std::uint8_t>> Decode(const std::vector<std::uint8_t>& encoded)
{
    return ParameterCodec::Decode(encoded, ProjectFile::DataBlockSize);
}

// Meter points outside 0..2 become 2. For example, -1 or 7 gives 2, while 1 stays 1.
std::int16_t ClampMeterPoint(std::int16_t p)
{
    return p >= 0 && p <= 2 ? p : 2;
}

void Warn(const QString& text, const QString& title)
{
    Dialogs::message(text, title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

// The document is large (32 device records and 1024 curves): keep it off the stack.
std::unique_ptr<Document> BuildDocument()
{
    // Slot s fills block s - 1. Each data block is zeroed to DataBlockSize, then holds the packed
    // settings at 0 and the packed image right after DeviceSettings::Size. Passwords are blanked
    // in the block only, not in the live settings.
    auto doc = std::make_unique<Document>();
    WorkspaceTables& ws = workspaceTables();
    CurveBuffers& curves = curveBuffers();
    for (int s = FirstDevice; s <= LastDevice; ++s) {
        ProjectFile::SlotBlock& b = doc->slotBlocks[static_cast<std::size_t>(s - 1)];
        b.entry = deviceTable()[s];
        b.dataBlock.assign(ProjectFile::DataBlockSize, 0);
        const auto settings = ModVar::PackDeviceSettings(ModVar::SettingsOf(s));
        const auto image = ModVar::PackDeviceImage(ModVar::ImageOf(s));
        std::copy(settings.begin(), settings.end(), b.dataBlock.begin());
        std::copy(image.begin(), image.end(), b.dataBlock.begin() + DeviceSettings::Size);
        ProjectFile::BlankPasswords(b.dataBlock.data());
        b.record = ModVar::RecordOf(s);
        b.meterPointIn = ws.MonitorMeterPointIn[static_cast<std::size_t>(s)];
        b.meterPointOut = ws.MonitorMeterPointOut[static_cast<std::size_t>(s)];
        b.extIr = ws.ExtIr[static_cast<std::size_t>(s)];
        // Channel c stores its magnitude as curve 2c and its phase as curve 2c + 1; for example,
        // channel 3 uses curves 6 and 7.
        for (int c = 0; c < 16; ++c) {
            const auto mag = curves.ExtIrCurves.viewMagnitude(s, c);
            const auto phase = curves.ExtIrCurves.viewPhase(s, c);
            b.curves[static_cast<std::size_t>(2 * c)].assign(mag.begin(), mag.end());
            b.curves[static_cast<std::size_t>(2 * c + 1)].assign(phase.begin(), phase.end());
        }
    }
    for (int g = 0; g < GroupCount; ++g) {
        const ChannelGroup& group = channelGroupTable()[g];
        ProjectFile::GroupBlock& b = doc->groups[static_cast<std::size_t>(g)];
        b.name = group.Name;
        // Flags are stored as -1 for true and 0 for false.
        b.inUse = group.InUse ? -1 : 0;
        b.editWindowOpen = group.EditWindowOpen ? -1 : 0;
        b.groupWindowHandle = group.GroupWindowHandle;
        b.editWindowHandle = group.EditWindowHandle;
        ModGroup::PackGroupParams(group.Params, b.params);
        // Only the first GroupMemberWords words of the member area are saved.
        b.memberArea.assign(group.GroupMemberArea.begin(),
                            group.GroupMemberArea.begin() + ProjectFile::GroupMemberWords);
        b.windowTop = ws.GroupWindowTop[static_cast<std::size_t>(g)];
        b.windowLeft = ws.GroupWindowLeft[static_cast<std::size_t>(g)];
    }
    doc->monitorWidth = ws.MonitorWindowSize[0];
    doc->monitorHeight = ws.MonitorWindowSize[1];
    return doc;
}

// Window state is not taken from the file: the edit flag is cleared and both handles reset.
void TakeGroup(int g, const ProjectFile::GroupBlock& b)
{
    ChannelGroup& group = channelGroupTable()[g];
    group.Name = b.name;
    group.InUse = b.inUse != 0;
    group.EditWindowOpen = false; // no window of the group is open yet
    group.GroupWindowHandle = NoWindowHandle;
    group.EditWindowHandle = NoWindowHandle;
    group.Params = ModGroup::UnpackGroupParams(b.params);
    // Copies as many words as the block holds. Any later words of the area keep what they held.
    std::copy(b.memberArea.begin(), b.memberArea.end(), group.GroupMemberArea.begin());
    // A file's member slots, band maps and meter point become indices: out-of-range ones go.
    SanitizeGroupRecord(group);
    workspaceTables().GroupWindowTop[static_cast<std::size_t>(g)] = b.windowTop;
    workspaceTables().GroupWindowLeft[static_cast<std::size_t>(g)] = b.windowLeft;
}

// Releases the group's member channels in their amplifiers (those this program took) and
// empties the record.
void ReleaseGroup(int g)
{
    // Every member slot is released. A slot the amplifier had before is refused and left alone,
    // and the record is emptied regardless.
    ChannelGroup& group = channelGroupTable()[g];
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        if (group.isMember(s))
            ModLoadSettings::ReleaseMemberChannel(s);
    group = EmptyGroupRecord();
}

std::string ProjectFolder()
{
    return AppFolder::Join(ProjectFolderName);
}

} // namespace

std::vector<std::uint8_t> ProjectBytes()
{
    // An empty result is how WriteProjectFile detects that a block could not be encoded.
    return ProjectFile::Serialize(*BuildDocument(), Encode);
}

// error may be null. The file is written only when serialization produced bytes.
bool WriteProjectFile(const std::string& path, std::string* error)
{
    const std::vector<std::uint8_t> bytes = ProjectBytes();
    if (bytes.empty()) {
        if (error)
            *error = "a data block could not be encoded";
        return false;
    }
    return FileBytes::WriteAtomically(path, bytes, error);
}

ProjectFile::ParseError ParseProjectBytes(const std::vector<std::uint8_t>& bytes, Document& doc)
{
    return ProjectFile::Parse(bytes, Decode, doc);
}

// Slots are taken up to the smaller of doc.slotCount and LastDevice. Every slot gets its entry and
// clamped meter points, but only used entries take records, curves and ExtIr; an unused slot keeps
// its previous records.
void CommitProject(const Document& doc, bool session)
{
    WorkspaceTables& ws = workspaceTables();
    CurveBuffers& curves = curveBuffers();
    for (int s = FirstDevice; s <= doc.slotCount && s <= LastDevice; ++s) {
        const ProjectFile::SlotBlock& b = doc.slotBlocks[static_cast<std::size_t>(s - 1)];
        DeviceListEntry& entry = deviceTable()[s];
        entry = b.entry;
        // Nothing is connected or bound to a window after a load.
        entry.Connected = false;
        entry.EditWindowOpen = false;
        ws.MonitorMeterPointIn[static_cast<std::size_t>(s)] = ClampMeterPoint(b.meterPointIn);
        ws.MonitorMeterPointOut[static_cast<std::size_t>(s)] = ClampMeterPoint(b.meterPointOut);
        if (entry.Used) {
            std::span<const std::uint8_t, DeviceSettings::Size> settings(b.dataBlock.data(),
                                                                         DeviceSettings::Size);
            std::span<const std::uint8_t, DeviceImage::Size> image(b.dataBlock.data() + DeviceSettings::Size,
                                                                   DeviceImage::Size);
            ModVar::SettingsOf(s) = ModVar::UnpackDeviceSettings(settings);
            ModVar::ImageOf(s) = ModVar::UnpackDeviceImage(image);
            ModVar::RecordOf(s) = b.record;
            ws.ExtIr[static_cast<std::size_t>(s)] = b.extIr;
            for (int c = 0; c < 16; ++c) {
                const auto& mag = b.curves[static_cast<std::size_t>(2 * c)];
                const auto& phase = b.curves[static_cast<std::size_t>(2 * c + 1)];
                auto m = curves.ExtIrCurves.magnitude(s, c);
                auto p = curves.ExtIrCurves.phase(s, c);
                // A shorter file curve fills only the front of the buffer, and a longer one is cut
                // at the buffer size.
                std::copy_n(mag.begin(), std::min(mag.size(), m.size()), m.begin());
                std::copy_n(phase.begin(), std::min(phase.size(), p.size()), p.begin());
            }
        }
        // With the bits cleared, StoreMember finds no group bit set and takes each member channel
        // itself rather than marking it taken.
        if (session)
            ModVar::SettingsOf(s)[SettingsOffset::GroupBits] = 0;
    }
    for (int g = 0; g < doc.groupCount && g < GroupCount; ++g)
        TakeGroup(g, doc.groups[static_cast<std::size_t>(g)]);
    ws.MonitorWindowSize = {doc.monitorWidth, doc.monitorHeight};

    // Second pass, run after all entries and groups are in place: LoadCleared is zeroed, access is
    // forgotten, and the input and output counts are cached. FIR responses are then recomputed for
    // inputs 0..n-1 and outputs 8..8+n-1.
    for (int s = FirstDevice; s <= doc.slotCount && s <= LastDevice; ++s) {
        if (!deviceTable()[s].Used)
            continue;
        ModVar::SettingsOf(s)[SettingsOffset::LoadCleared] = 0;
        ModAccess::ForgetAccess(s);
        deviceTable().InputCount[static_cast<std::size_t>(s)] =
            static_cast<std::int16_t>(ModDevice::GetInputCount(s));
        deviceTable().OutputCount[static_cast<std::size_t>(s)] =
            static_cast<std::int16_t>(ModDevice::GetOutputCount(s));
        for (int c = 0; c < ModDevice::GetInputCount(s); ++c)
            ModVar::UpdateFirResponse(s, c);
        for (int c = 8; c < 8 + ModDevice::GetOutputCount(s); ++c)
            ModVar::UpdateFirResponse(s, c);
    }
}

// Order matters. Group edit windows are closed first, then groups are deleted or released. Only
// after that are the group table and the group store reset, because ReleaseMemberChannel consults
// MemberBitTaken. Device edit windows close next, then sessions end and links close, and finally
// used slots are reset.
bool ClearWorkspace(bool stopOnFailure)
{
    ProjectHooks& h = projectHooks();
    for (int g = 0; g < GroupCount; ++g) {
        ChannelGroup& group = channelGroupTable()[g];
        if (group.EditWindowOpen) {
            h.closeGroupEditWindow(g);
            group.EditWindowOpen = false;
        }
    }
    for (int g = 0; g < GroupCount; ++g) {
        if (!channelGroupTable()[g].InUse)
            continue;
        // The deleteGroup hook takes over the release when it is set; otherwise ReleaseGroup
        // releases the members here.
        if (h.deleteGroup)
            h.deleteGroup(g);
        else
            ReleaseGroup(g);
        h.closeGroupWindow(g);
        channelGroupTable()[g].InUse = false;
    }
    channelGroupTable().reset();
    ModLoadSettings::groupStore().reset();

    for (int s = FirstDevice; s <= LastDevice; ++s) {
        DeviceListEntry& e = deviceTable()[s];
        if (e.EditWindowOpen) {
            h.closeEditWindow(s);
            e.EditWindowOpen = false;
            deviceTable().EditMark[static_cast<std::size_t>(s)] = EditMarkLeft;
        }
    }
    for (int s = FirstDevice; s <= LastDevice; ++s) {
        DeviceListEntry& e = deviceTable()[s];
        // With stopOnFailure, the first connected slot whose CmdEndSession does not return 0 ends
        // the clear with false. Groups are already released at that point, while that slot and
        // later slots stay connected and no slot is reset.
        if (e.Connected) {
            const int result = ModRxTx::SendCommand(s, ModRxTx::CmdEndSession);
            ModRxTx::state().LastSendResult = result;
            if (result != 0 && stopOnFailure)
                return false;
        }
        // Every slot's link is closed, whether or not it was connected.
        ModRxTx::CloseLink(s);
        e.Connected = false;
    }
    for (int s = FirstDevice; s <= LastDevice; ++s) {
        // Only used slots are reset and have their tile windows closed.
        if (!deviceTable()[s].Used)
            continue;
        ModDevice::ResetSlot(s);
        h.closeTileWindow(s);
    }
    return true;
}

bool SaveSession()
{
    // Writing `write(...) && ok` runs every write even after an earlier one failed. The result is
    // true only if all four succeed.
    bool ok = WriteProjectFile(AppFolder::Join(SessionFileName));
    WorkspaceTables& ws = workspaceTables();
    ok = FileBytes::WriteAtomically(AppFolder::Join(ScaleSessionFileName),
                                    ProjectFile::SerializeScale(static_cast<std::int16_t>(ws.OutputUnit))) &&
         ok;
    ProjectFile::ViewFileForm views{};
    std::copy(ws.ViewAllSelection.begin(), ws.ViewAllSelection.end(), views.begin());
    ok = FileBytes::WriteAtomically(AppFolder::Join(ViewFileName), ProjectFile::SerializeView(views)) && ok;
    ok = ModUnknownChannels::Save() && ok;
    return ok;
}

namespace {

// A missing session file is not a failure. A failed read or parse returns false before the scale
// and view files are tried, leaving the workspace as it was. Missing or unparsable scale and view
// files change nothing.
bool LoadSessionFiles()
{
    const std::string session = AppFolder::Join(SessionFileName);
    if (ProjectFile::FileExists(session)) {
        const auto bytes = FileBytes::ReadWhole(session);
        if (!bytes)
            return false;
        auto doc = std::make_unique<Document>();
        if (ParseProjectBytes(*bytes, *doc) != ProjectFile::ParseError::None)
            return false;
        CommitProject(*doc, true);
    }
    WorkspaceTables& ws = workspaceTables();
    if (const auto scale = FileBytes::ReadWhole(AppFolder::Join(ScaleSessionFileName))) {
        if (const auto unit = ProjectFile::ParseScale(*scale))
            ws.OutputUnit = *unit >= OutputUnitVrms && *unit <= OutputUnitDbu ? *unit : OutputUnitDbu;
    }
    if (const auto view = FileBytes::ReadWhole(AppFolder::Join(ViewFileName))) {
        if (const auto views = ProjectFile::ParseView(*view))
            std::copy(views->begin(), views->end(), ws.ViewAllSelection.begin());
    }
    return true;
}

} // namespace

bool LoadSession()
{
    // The unknown-channel list is loaded even when the session files failed.
    const bool loaded = LoadSessionFiles();
    // The channels a cut store left unknown are read back at the next connect whatever the
    // session brought back: loading the records over them could replace what the amplifier holds.
    ModUnknownChannels::Load();
    return loaded;
}

bool SaveProject()
{
    const auto path = Dialogs::saveFile(Q(ProjectFilter), QString::fromStdString(ProjectFolder()));
    // A cancelled dialog returns false without a warning.
    if (!path)
        return false;
    std::string error;
    if (!WriteProjectFile(path->toStdString(), &error)) {
        Warn(Q(ProjectNotSavedText) + QString::fromStdString(error), Q(SaveProjectTitle));
        return false;
    }
    return true;
}

bool OpenProject()
{
    const auto path = Dialogs::openFile(Q(ProjectFilter), QString::fromStdString(ProjectFolder()));
    if (!path)
        return false;
    ProjectHooks& h = projectHooks();
    // The busy cursor stays on until done(), which each return after this point goes through.
    h.busyCursor(true);
    const auto done = [&h](bool result) {
        h.busyCursor(false);
        return result;
    };
    const std::string file = path->toStdString();
    // The file is checked for existence, read, version-checked and fully parsed before the
    // workspace is touched, so a bad file leaves the workspace intact.
    if (!ProjectFile::FileExists(file)) {
        Warn(Q(FileNotFoundText), Q(ErrorTitle));
        return done(false);
    }
    const auto bytes = FileBytes::ReadWhole(file);
    if (!bytes || ProjectFile::PeekVersion(*bytes) != ProjectFile::Version) {
        Warn(Q(FileWrongText), Q(ErrorTitle));
        return done(false);
    }
    auto doc = std::make_unique<Document>();
    if (ParseProjectBytes(*bytes, *doc) != ProjectFile::ParseError::None) {
        Warn(Q(WrongFileFormatText), Q(ErrorTitle));
        return done(false);
    }
    // If an end-session send fails, nothing is committed and no warning is shown.
    if (!ClearWorkspace(true))
        return done(false);
    CommitProject(*doc, false);
    // The view selections are cleared after the commit.
    for (auto& v : workspaceTables().ViewAllSelection)
        v.fill(0);
    return done(true);
}

bool NewProject()
{
    // The clear's result is ignored and true is always returned.
    ClearWorkspace(false);
    for (auto& v : workspaceTables().ViewAllSelection)
        v.fill(0);
    return true;
}

bool ChooseBackupSavePath()
{
    const auto path =
        Dialogs::saveFile(Q(BackupFilter), QString::fromStdString(AppFolder::Join(BackupFolderName)));
    // A cancelled dialog keeps the previous BackupPath.
    if (!path)
        return false;
    BackupPath() = path->toStdString();
    return true;
}

std::string ChooseBackupOpenPath(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return {};
    const auto path =
        Dialogs::openFile(Q(BackupFilter), QString::fromStdString(AppFolder::Join(BackupFolderName)));
    if (!path)
        return {};
    BackupPath() = path->toStdString();
    const std::string name = QFileInfo(*path).fileName().toStdString();
    const auto bytes = FileBytes::ReadWhole(BackupPath());
    if (!bytes)
        return {};
    // The file's header value must equal the slot's model type + 16; for example, a model 8 slot
    // needs 24. An empty string signals any failure, while on success the file name is returned
    // and the full path is left in BackupPath.
    const auto header = ProjectFile::PeekVersion(*bytes);
    if (!header || *header != deviceTable()[device].ModelType + 16) {
        Warn(Q(WrongBackupText), Q(RestoreTitle));
        return {};
    }
    return name;
}

} // namespace ModProject

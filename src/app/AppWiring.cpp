// Wiring between the window folders.
#include "app/AppWiring.h"

#include "admin/FirmwareWindow.h"
#include "admin/FrmBackup.h"
#include "admin/FrmPwd.h"
#include "admin/FrmSettings.h"
#include "admin/FrmTest.h"
#include "admin/FrmVersion.h"
#include "admin/ModBackup.h"
#include "admin/ModFirmware.h"
#include "app/ModAutoUpdate.h"
#include "app/ModDiscovery.h"
#include "app/ModPoll.h"
#include "app/WindowHooks.h"
#include "controls/ControlStyle.h"
#include "core/AppSettings.h"
#include "core/Views.h"
#include "correction/frame/FrmWizTonvera.h"
#include "device/EditWindow.h"
#include "device/EditXoverCopy.h"
#include "device/FrmAutoSwitch.h"
#include "device/FrmXRA8.h"
#include "device/ModFunc.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/CurveBuffers.h"
#include "fir/ModFirMir.h"
#include "groups/GroupViews.h"
#include "groups/GroupWindows.h"
#include "link/ModConnect.h"
#include "link/ModLoadSettings.h"
#include "link/ModProject.h"
#include "programs/ModLatency.h"
#include "programs/ProgramViews.h"
#include "programs/ProgramWindows.h"

#include <QApplication>

#include <algorithm>

namespace AppWiring {

namespace {

int CurrentDevice()
{
    // Read at every call, so hooks that use it see the device current at that moment, not at
    // install time.
    return ModFunc::editState().CurrentDevice;
}

// The edit window rebuilt for the device's model.
void RebuildEditWindow(FrmXRA8& w, int device)
{
    const int model = deviceTable()[device].ModelType;
    // Models 8 and 9 take the full GUI refresh; every other model has its device page set up
    // again.
    if (model == 8 || model == 9)
        w.InitGUIRefresh(device);
    else
        w.SetupDevicePage(device);
}

// The whole edit window refilled from the records, as after a program load or a restore.
void RefreshEditWindow(int device)
{
    FrmXRA8* w = EditWindowShowing(device);
    // A device without a showing edit window needs nothing, because the records are already up to
    // date.
    if (!w)
        return;
    // The flag object lives until the function returns, covering both the rebuild and the channel
    // refresh below.
    ModFunc::NoSendFlag quiet(true);
    RebuildEditWindow(*w, device);
    const int model = deviceTable()[device].ModelType;
    // The channel view is refilled only on a tab below 16 and never for models 8 and 9. For
    // example, model 5 on tab 3 gets it, while model 5 on tab 16 or model 8 on tab 3 do not.
    if (ModFunc::CurrentPageTab(device) < 16 && model != 8 && model != 9)
        w->RefreshChannelView(device);
}

void ShowChannelBlocks(int device)
{
    if (FrmXRA8* w = EditWindowShowing(device))
        w->ShowChannelBlocks(device);
}

void ApplyAccessLevel(int device)
{
    if (FrmXRA8* w = EditWindowShowing(device))
        w->ApplyAccessLevel(device);
}

void ShowInputSourceLabels(int device)
{
    if (FrmXRA8* w = EditWindowShowing(device))
        w->ShowInputSourceLabels(device);
}

// Which tile a window points at (identify, a held group row): the tile is hatched meanwhile.
void ShowTilePresence(int device, bool on)
{
    // Only forwards to the window hook; the edit seams and the group views both install this same
    // function.
    WindowHooks::hooks().showTilePresence(device, on);
}

} // namespace

// Fills the hook tables of the other folders with lambdas that reach the windows. Most view hooks
// first look for the device's showing edit window and do nothing without one. Clear undoes these
// assignments.
void Install()
{
    auto& window = WindowHooks::hooks();
    window.showEditWindow = [](int device) { OpenEditWindow(device); };
    window.openAddGroup = [] { GroupWindows::OpenAddGroup(); };
    window.showGroupWindow = [](int group) { GroupWindows::OpenGroupWindow(group); };
    GroupWindows::InstallHooks();

    EditDialogs& dlg = editDialogs();
    // Each dialog hook passes the device index straight to the opener in its own folder.
    dlg.loadProgram = [](int d) { ModFunc::LoadProgramFromFile(d); };
    dlg.saveProgram = [](int d) { ModFunc::SaveProgramToFile(d); };
    dlg.exportProgram = [](int d) { ModFunc::OpenExportProgram(d); };
    dlg.store = [](int d) { ModFunc::OpenStore(d); };
    dlg.recall = [](int d) { ModFunc::OpenRecall(d); };
    dlg.copy = [](int d) { ModFunc::OpenCopyChannel(d); };
    dlg.programPassword = [](int d) { ModFunc::OpenProgramPassword(d); };
    dlg.version = [](int d) { ModFirmware::OpenAbout(d); };
    dlg.firmwareUpdate = [](int d) { ModFirmware::OpenFirmwareUpdate(d); };
    dlg.settings = [](int d) { ModSettings::OpenSettings(d); };
    dlg.restore = [](int d) { ModBackup::OpenRestore(d); };
    // The device index is ignored here; the chosen path does not depend on the device.
    dlg.chooseBackupPath = [](int) { return ModProject::ChooseBackupSavePath(); };
    dlg.backup = [](int d) { ModBackup::RunBackup(d); };
    // The hook takes the device first, but the opener wants the mode first, so the order is
    // swapped here.
    dlg.password = [](int d, int mode) { ModPassword::OpenPasswordDialog(mode, d); };
    dlg.aeqOpen = [](int d, int channel) { OpenAeqWizard(QApplication::activeWindow(), d, channel); };
    InstallWizardHooks();
    InstallAutoUpdateHooks();

    // The service window gets a function rather than a number, so it asks for the current device
    // each time it needs one.
    editSeams().openServiceWindow = [] { ModFirmware::OpenServiceWindow([] { return CurrentDevice(); }); };
    editFlags().serviceMode = AppSettings::ServiceModeEnabled();
    // The factory setting is read once and copied into three flags: the edit flags, the firmware
    // state and the discovery state. A later change of the setting reaches them only through
    // another Install.
    const bool factory = AppSettings::IsOn(AppSettings::FactoryMode);
    editFlags().factoryFirmwareMode = factory;
    ModFirmware::state().FactoryFirmwareMode = factory;
    ModDiscovery::state().FactoryService = factory;

    // Designs that the link, the edit window and the restore ask for.
    ModLoadSettings::hooks().designSendXoverFir = [](int d, int ch) {
        // The link side receives the design's result, while the crossover-copy hook below drops
        // it.
        return ModFirMir::DesignSendXoverFir(d, ch);
    };
    ModLoadSettings::hooks().buildSendOutputFir = [](int d, int ch) {
        return ModFirMir::BuildSendOutputFir(d, ch);
    };
    ModFunc::xoverCopyHooks().designSendXoverFir = [](int d, int ch) {
        ModFirMir::DesignSendXoverFir(d, ch);
    };
    ModFunc::xoverCopyHooks().alignLinkedLatency = [](int d) { ModFunc::AlignLinkedLatency(d); };

    // The same refresh serves program loads and, further down, the restore.
    ModFunc::programViews().refreshEditWindow = RefreshEditWindow;
    ModFunc::programViews().programCaption = [](int d, const std::string& text) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->showCaption(d, text);
    };
    ModFunc::programViews().busy = [](int d, bool on) {
        if (FrmXRA8* w = EditWindowShowing(d)) {
            // The busy pointer is set on the edit window only, and unsetCursor gives it back its
            // default cursor.
            if (on)
                w->setCursor(ControlStyle::pointer(11));
            else
                w->unsetCursor();
        }
    };
    ModFunc::programViews().applyAccessLevel = ApplyAccessLevel;
    ModFunc::programViews().setLatency = [](int d, int n, const std::string& caption, bool linked) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->ShowLatency(n, QString::fromStdString(caption), linked);
    };
    ModAutoUpdate::views().refreshAutoswitchWindow = [](int d) {
        if (FrmAutoSwitch* w = FrmAutoSwitch::openWindow())
            w->RefreshFormAutoSwitch(d);
    };
    ModBackup::restoreViews().refreshEditWindow = RefreshEditWindow;
    ModSettings::views().sendSpeakerDrive = [](int d, int output) { ModFunc::SendSpeakerDrive(d, output); };
    ModSettings::views().showChannelBlocks = ShowChannelBlocks;
    ModSettings::views().afterAmpGain = [](int d) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->ShowMeterScales(d);
    };
    ModSettings::views().showInputSourceLabels = ShowInputSourceLabels;
    window.showEditOnline = [](int d, bool connected) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->ShowOnline(connected);
    };
    window.applyOutputUnit = [](int d) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->ApplyOutputUnit(d);
    };
    // A member row shows its device's interface and address.
    window.refreshGroupMemberLink = [](int g, int) { ModLoadSettings::hooks().refreshGroupList(g); };
    // The flag is ignored, and the tile is simply redrawn from the records.
    editSeams().showTileEditPicture = [](int d, bool) { ModDevice::views().refreshTile(d); };
    editSeams().showTilePresenceHatch = ShowTilePresence;
    // The hatch on a tile and a held group row use the same function, so both show the same
    // presence marking.
    ModEditGroup::groupViews().highlightDevice = ShowTilePresence;

    // A device that came on-line while its edit window was open.
    ModConnect::hooks().askProgramPassword = [](int d) { ModFunc::OpenProgramPassword(d); };
    // Runs only when the device's edit window is showing.
    ModConnect::hooks().initEditWindow = [](int d) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->InitGUI(d);
    };

    // The curves follow the records: new FIR taps give a new FIR response, and a new device in a
    // slot starts without the responses imported for the one before.
    ModDevice::views().firResponseChanged = [](int d, int channel) {
        ModImportFdt::ComputeChannelFirResponse(d, channel);
    };
    ModDevice::views().clearChannelViews = [](int d) {
        // Only devices in the range 0 to CurveDeviceCount − 1 have a curve buffer; any other index
        // is left alone.
        if (d >= 0 && d < CurveDeviceCount)
            curveBuffers().ExtIrCurves.release(d);
    };

    ModSettings::views().refreshEditCaption = [](int d) { WindowHooks::hooks().refreshEditCaption(d); };
    ModSettings::views().showGroupInput = [](int d, int ch) {
        // Refreshes only when the edit window's current tab is the channel that changed; another
        // tab is left as it is.
        if (FrmXRA8* w = EditWindowShowing(d); w && ModFunc::CurrentPageTab(d) == ch)
            w->RefreshChannelView(d);
    };
}

void Clear()
{
    // Clears what Install and its two helpers set and closes the group windows. The mode flags
    // copied at start-up stay as they are.
    WindowHooks::hooks().showEditWindow.clear();
    WindowHooks::hooks().openAddGroup.clear();
    WindowHooks::hooks().showGroupWindow.clear();
    GroupWindows::CloseAllGroupWindows();
    editDialogs().reset();
    editSeams().reset();
    ModLoadSettings::hooks().designSendXoverFir = nullptr;
    ModLoadSettings::hooks().buildSendOutputFir = nullptr;
    // Assigning a fresh value drops both crossover-copy hooks at once.
    ModFunc::xoverCopyHooks() = {};
    ModAutoUpdate::views().refreshAutoswitchWindow.clear();
    ModBackup::restoreViews().refreshEditWindow.clear();
    ModSettings::views().reset();
    ModFunc::programViews().reset();
    WindowHooks::hooks().showEditOnline.clear();
    WindowHooks::hooks().applyOutputUnit.clear();
    WindowHooks::hooks().refreshGroupMemberLink.clear();
    ModEditGroup::groupViews().highlightDevice.clear();
    ModConnect::hooks().askProgramPassword.clear();
    ModConnect::hooks().initEditWindow.clear();
    ModDevice::views().firResponseChanged.clear();
    ModDevice::views().clearChannelViews.clear();
    ModPoll::views().pollsUnder = nullptr;
    ModAutoUpdate::views().changedElsewhere.clear();
    ModAutoUpdate::views().edit = {};
}

void InstallWizardHooks()
{
    // The wizard stays modal for as long as the user works in it; the amplifiers are followed
    // meanwhile.
    ModPoll::views().pollsUnder = [](const QWidget* modal) {
        const auto& open = FrmWizTonvera::openWizards();
        return std::find(open.begin(), open.end(), modal) != open.end();
    };
    ModAutoUpdate::views().changedElsewhere = [](int d) {
        // Every open wizard on the device is told, since more than one may be open for it.
        for (FrmWizTonvera* w : FrmWizTonvera::openWizards())
            if (w->deviceIndex() == d)
                w->NotifyExternalChange();
    };
}

void InstallAutoUpdateHooks()
{
    // Each edit-window hook looks up the showing window first. rebuild uses the same split by
    // model as RebuildEditWindow.
    ModAutoUpdate::EditWindowViews& edit = ModAutoUpdate::views().edit;
    edit.rebuild = [](int d) {
        if (FrmXRA8* w = EditWindowShowing(d))
            RebuildEditWindow(*w, d);
    };
    edit.channelView = [](int d) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->RefreshChannelView(d);
    };
    edit.caption = [](int d) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->showCaption(d);
    };
    edit.channelBlocks = ShowChannelBlocks;
    edit.inputLinks = [](int d, int even, int odd) {
        // The two link values pass through unchanged to the edit window.
        if (FrmXRA8* w = EditWindowShowing(d))
            w->ShowInputLinks(d, even, odd);
    };
    edit.outputLinks = [](int d, int even, int odd) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->ShowOutputLinks(d, even, odd);
    };
    edit.toolbarStates = [](int d) {
        if (FrmXRA8* w = EditWindowShowing(d))
            w->showToolbarStates(d);
    };
    edit.accessLevel = ApplyAccessLevel;
    edit.sourceLabels = ShowInputSourceLabels;
}

} // namespace AppWiring

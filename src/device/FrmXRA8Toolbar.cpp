// The edit window's toolbar: refusals, the windows it opens, admin logout, factory recall,
// identify; and the lookups of its controls.
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModAccess.h"
#include "device/EditXoverCopy.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDevice.h"
#include "device/ModFuncPeq.h"
#include "dsp/ChannelResponse.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"

namespace {

// ModalBusy while a toolbar window is open; put back as found.
class Busy
{
  public:
    // Busy saves ModRxTx::state().ModalBusy, sets it true, and its destructor writes the saved
    // value back. Nested guards therefore unwind in reverse order to whatever was there first.
    // Copying is deleted so each saved value is restored exactly once.
    Busy() : saved_(ModRxTx::state().ModalBusy) { ModRxTx::state().ModalBusy = true; }
    ~Busy() { ModRxTx::state().ModalBusy = saved_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    bool saved_;
};

// Runs a dialog hook with ModalBusy held for the length of the call. An empty std::function is
// skipped, so a toolbar button whose hook was never installed does nothing.
void Call(const std::function<void(int)>& f, int d)
{
    if (!f)
        return;
    Busy busy;
    f(d);
}

// Returns false without asking when admin access is unlocked or the device image's program-lock
// mask is zero. Otherwise it asks the user and returns true only on Yes.
bool ProgramLockedQuestion(int d)
{
    if (ModAccess::IsAdminUnlocked(d) || ModVar::ImageOf(d).programLockMask() == 0)
        return false;
    return Dialogs::message(QStringLiteral("Please insert the program password\r\ndo you want to continue"),
                            QStringLiteral("Program Locked"), Dialogs::Buttons::YesNo,
                            Dialogs::Icon::Question) == Dialogs::Answer::Yes;
}

} // namespace

// Indices outside 0..18, and 7..11, are ignored. A refusal from EditAccess::ToolbarRefusal
// (device, index, factory-firmware mode) is shown as an Ok box with an Information or Warning icon
// and ends the click before any dialog opens.
void FrmXRA8::ToolbarClick(int index)
{
    // Read once; every step below acts on this device slot.
    const int d = currentDevice_;
    if (index < 0 || index > 18 || (index >= 7 && index <= 11))
        return;
    if (const auto refusal = EditAccess::ToolbarRefusal(d, index, editFlags().factoryFirmwareMode)) {
        Dialogs::message(QString::fromStdString(refusal->text), QString::fromStdString(refusal->title),
                         Dialogs::Buttons::Ok,
                         refusal->information ? Dialogs::Icon::Information : Dialogs::Icon::Warning);
        return;
    }
    EditDialogs& dlg = editDialogs();
    DeviceRecord& rec = ModVar::RecordOf(d);
    switch (index) {
    case 0:
        // Button 0 shows cursor 13 while the load dialog runs and cursor 99 afterwards.
        imageBtn_[0]->setCursor(ControlStyle::pointer(13));
        Call(dlg.loadProgram, d);
        imageBtn_[0]->setCursor(ControlStyle::pointer(99));
        break;
    case 1:
        // With any nonzero admin session the export dialog runs first, then the ordinary save.
        if (rec.AdminSession != 0)
            Call(dlg.exportProgram, d);
        Call(dlg.saveProgram, d);
        break;
    case 2:
        Call(dlg.store, d);
        // Only an admin session of exactly 1 leads to the program-lock question after the store,
        // and a Yes then opens the program password dialog.
        if (rec.AdminSession == 1 && ProgramLockedQuestion(d))
            Call(dlg.programPassword, d);
        break;
    case 3:
        Call(dlg.recall, d);
        break;
    case 4: {
        if (!dlg.password)
            break;
        // The GuiLock settings byte is compared before and after the password dialog (mode 0).
        // Toolbar states and access level are redrawn only if it changed. The inner scope ends
        // Busy before that redraw.
        const int before = ModVar::SettingsOf(d)[SettingsOffset::GuiLock];
        {
            Busy busy;
            dlg.password(d, 0);
        }
        if (ModVar::SettingsOf(d)[SettingsOffset::GuiLock] != before) {
            showToolbarStates(d);
            ApplyAccessLevel(d);
        }
        break;
    }
    case 5:
        // A nonzero admin session is ended simply by zeroing it. Otherwise the password dialog
        // runs in mode 1, and only a session left at 1 gets the lock question and the redraw.
        if (rec.AdminSession != 0) {
            rec.AdminSession = 0;
            showToolbarStates(d);
            ApplyAccessLevel(d);
        } else if (dlg.password) {
            {
                Busy busy;
                dlg.password(d, 1);
            }
            if (rec.AdminSession == 1) {
                if (ProgramLockedQuestion(d))
                    Call(dlg.programPassword, d);
                showToolbarStates(d);
                ApplyAccessLevel(d);
            }
        }
        break;
    case 6:
        Call(dlg.version, d);
        break;
    case 12:
        // FirmwareUpdateOpen is raised only when the hook exists and is lowered again after the
        // dialog returns.
        if (dlg.firmwareUpdate) {
            auto& st = ModRxTx::state();
            st.FirmwareUpdateOpen = true;
            Call(dlg.firmwareUpdate, d);
            st.FirmwareUpdateOpen = false;
        }
        break;
    case 13:
        // settingsWindowOpen is true exactly while the settings dialog runs.
        editFlags().settingsWindowOpen = true;
        Call(dlg.settings, d);
        editFlags().settingsWindowOpen = false;
        break;
    case 14:
        // FactoryRecall runs only after a Yes to the overwrite question.
        if (Dialogs::message(
                QStringLiteral("The system will overwrite the current settings. Do you want to continue?"),
                QStringLiteral("Recall factory program"), Dialogs::Buttons::YesNo,
                Dialogs::Icon::Question) == Dialogs::Answer::Yes)
            FactoryRecall();
        break;
    case 15:
        if (dlg.password) {
            {
                Busy busy;
                // Password dialog mode 10. The toolbar states are redrawn afterwards whatever the
                // dialog did.
                dlg.password(d, 10);
            }
            showToolbarStates(d);
        }
        break;
    case 16:
        Call(dlg.copy, d);
        break;
    case 17:
        // pollPauseConnect is held true around the restore dialog; the backup case does the same.
        editFlags().pollPauseConnect = true;
        Call(dlg.restore, d);
        editFlags().pollPauseConnect = false;
        break;
    case 18:
        // Backup runs only when the path chooser exists and returns true; a cancelled choice
        // leaves the flag untouched.
        if (dlg.chooseBackupPath && dlg.chooseBackupPath(d)) {
            editFlags().pollPauseConnect = true;
            Call(dlg.backup, d);
            editFlags().pollPauseConnect = false;
        }
        break;
    default:
        break;
    }
}

void FrmXRA8::FactoryRecall()
{
    // Busy is held for the whole recall, and button 14 shows cursor 13 until the end. The GUI
    // rebuild afterwards depends on the device's ModelType.
    const int d = currentDevice_;
    auto& st = ModRxTx::state();
    DeviceTable& table = deviceTable();
    const int model = table[d].ModelType;
    Busy busy;
    imageBtn_[14]->setCursor(ControlStyle::pointer(13));
    ModFunc::RecallFactorySettings(d);
    st.NoSendFlag = true;
    // Model 8 rebuilds through InitGUI with NoRebuildFlag set around it. Model 9 uses
    // InitGUIRefresh. Any other model sets up the device page and redraws the channel view when
    // the selected tab is below 16.
    if (model == 8) {
        NoRebuildFlag = true;
        InitGUI(d);
        NoRebuildFlag = false;
    } else if (model == 9) {
        st.NoSendFlag = true;
        InitGUIRefresh(d);
    } else {
        SetupDevicePage(d);
        if (table.SelectedTab[d] < 16)
            RefreshChannelView(d);
    }
    // NoSendFlag stays true while the plot and cursors of the current channel are updated (tabs
    // below 16 only). It is then set to false, not restored to its earlier value.
    st.NoSendFlag = true;
    if (table.SelectedTab[d] < 16) {
        ModGraph::UpdateChannelPlot(d, ModFunc::editState().CurrentChannel[d]);
        ModFunc::SetPlotCursors(d, ModFunc::editState().CurrentChannel[d]);
    }
    st.NoSendFlag = false;
    showCaption(d);
    imageBtn_[14]->setCursor(ControlStyle::pointer(99));
}

// Colours the identify caption orange, shows the tile hatch when that hook exists, and sends
// CmdIdentifySignal. IdentifyUp undoes only the caption and the hatch; it sends nothing.
void FrmXRA8::IdentifyDown()
{
    const int d = currentDevice_;
    identify_->setCaptionColour(EditParts::ActiveOrange);
    if (editSeams().showTilePresenceHatch)
        editSeams().showTilePresenceHatch(d, true);
    // The result is not kept: identifying is a courtesy to the user.
    ModRxTx::SendCommand(d, ModRxTx::CmdIdentifySignal);
}

void FrmXRA8::IdentifyUp()
{
    identify_->setCaptionColour(EditParts::CaptionGrey);
    if (editSeams().showTilePresenceHatch)
        editSeams().showTilePresenceHatch(currentDevice_, false);
}

// --- Lookups ------------------------------------------------------------------------------------------

EditParts::ToolButton* FrmXRA8::toolButton(int index) const
{
    // Valid indices are 0..18; anything else gives nullptr.
    return index >= 0 && index < 19 ? imageBtn_[index] : nullptr;
}

QWidget* FrmXRA8::cover(int n) const
{
    // Each map lookup below returns nullptr for a key that is absent instead of inserting one.
    const auto it = covers_.find(n);
    return it == covers_.end() ? nullptr : it->second;
}

EditParts::LockMark* FrmXRA8::lockMark(int n) const
{
    const auto it = locks_.find(n);
    return it == locks_.end() ? nullptr : it->second;
}

QWidget* FrmXRA8::lockGroup(int n) const
{
    const auto it = lockGroups_.find(n);
    return it == lockGroups_.end() ? nullptr : it->second;
}

QWidget* FrmXRA8::driveMark(int row, int j) const
{
    const auto it = driveMarks_.find(row);
    // nullptr when the row is unknown or the column j lies outside 0..7.
    return it == driveMarks_.end() || j < 0 || j > 7 ? nullptr : it->second[j];
}

QWidget* FrmXRA8::driveRow(int row) const
{
    const auto it = driveRows_.find(row);
    return it == driveRows_.end() ? nullptr : it->second;
}

EditParts::Caption* FrmXRA8::driveRowCaption(int row) const
{
    // Rows 30, 31 and 32 map to label8_ entries 26, 27 and 28. Every other row, such as 35, shares
    // entry 8.
    const int index = row == 30 ? 26 : row == 31 ? 27 : row == 32 ? 28 : 8;
    return label8_.at(index);
}

EditParts::Caption* FrmXRA8::blockCaption(int index) const
{
    const auto it = label100_.find(index);
    return it == label100_.end() ? nullptr : it->second;
}

QSlider* FrmXRA8::slider(const QString& array, int index) const
{
    // Two-level lookup, first by array name and then by index; a miss at either level gives
    // nullptr.
    const auto a = sliders_.find(array);
    if (a == sliders_.end())
        return nullptr;
    const auto it = a->second.find(index);
    return it == a->second.end() ? nullptr : it->second;
}

QWidget* FrmXRA8::frameByName(const QString& name) const
{
    // Names must match exactly. "FrameStandByON" returns the standby cover, and any unlisted name
    // gives nullptr.
    if (name == QLatin1String("FrameHpLp2"))
        return frameHpLp2_;
    if (name == QLatin1String("FrameEq1"))
        return frameEq_[1];
    if (name == QLatin1String("FrameCmp1"))
        return frameCmp_[1];
    if (name == QLatin1String("FrameLim"))
        return frameLim_;
    if (name == QLatin1String("FrameHLim"))
        return frameHLim_;
    if (name == QLatin1String("FrameParam61"))
        return frameParam61_;
    if (name == QLatin1String("FrameDly"))
        return frameDly_;
    if (name == QLatin1String("FrameGain18"))
        return frameGain18_;
    if (name == QLatin1String("FrameParam10"))
        return frameParam10_;
    if (name == QLatin1String("FrameParam15"))
        return frameParam15_;
    if (name == QLatin1String("FrameStandByON"))
        return standbyCover_;
    return nullptr;
}

// The backup progress dialog and the restore dialog.
#include "admin/FrmBackup.h"

#include "admin/ModBackup.h"
#include "admin/ModNetwork.h"
#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModAccess.h"
#include "link/ModProject.h"
#include "link/ModRxTx.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

// Shows the shared abort question with Yes and No buttons and returns true only for Yes, so any
// other answer means the run goes on.
bool AskAbort(const char* title)
{
    return Dialogs::message(ModBackup::AbortQuestion, title, Dialogs::Buttons::YesNo,
                            Dialogs::Icon::Question) == Dialogs::Answer::Yes;
}

// Shows an Ok-only warning and nothing more, so each caller returns on its own after warning.
void Warn(const char* text, const char* title)
{
    Dialogs::message(text, title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

// Only the value 1 in the device record's AdminSession counts as an admin session; every other
// value is treated as no admin.
bool IsAdmin(int device)
{
    return ModVar::RecordOf(device).AdminSession == 1;
}

} // namespace

// --- backup -----------------------------------------------------------------------------------

FrmBackup::FrmBackup(int device, std::string path, QWidget* parent)
    : QDialog(parent), device_(device), path_(std::move(path))
{
    setModal(true);
    setWindowTitle(QStringLiteral("Backup"));
    setFixedSize(ControlStyle::px(4800), ControlStyle::px(1800));
    AdminLook::DarkPanel(this);
    LabelWait = AdminLook::Caption(this, QStringLiteral("Please wait ......"), 240, 240, 4320);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(ControlStyle::rect(240, 660, 4320, 300));
    ProgressBar1->setTextVisible(false);
    LabelButton = AdminLook::Button(this, QStringLiteral("Abort"), 1800, 1200, 1200, 345);
    // The Abort button only raises a flag; the running writer sees it at its next abortRequested
    // poll, and only then is the user asked.
    connect(LabelButton, &UCButton::Click, this, [this] { abortRequested_ = true; });
    // The caption and the bar stay hidden until WriteBackup shows them, so the dialog first comes
    // up with just the Abort button.
    LabelWait->hide();
    ProgressBar1->hide();
    // The backup starts once the dialog is up.
    QTimer::singleShot(100, this, [this] {
        // WriteBackup blocks inside this timer callback while exec's event loop waits; only a Done
        // result shows the message, and the dialog closes as Accepted in every case, aborted or
        // failed included.
        if (WriteBackup())
            Dialogs::message(QStringLiteral("Done"), QStringLiteral("Backup"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Information);
        done(QDialog::Accepted);
    });
}

bool FrmBackup::WriteBackup()
{
    // closeEvent reads running_, so it is set before any work starts; from here a window close
    // becomes a question instead of closing.
    running_ = true;
    LabelWait->show();
    // Painted at once because the write blocks the event loop except during the processEvents call
    // in each abort poll.
    LabelWait->repaint();
    // The bar counts advance calls from 0 up to 51; QProgressBar ignores values outside its range,
    // so extra advances leave it full.
    ProgressBar1->setRange(0, 51);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    ModBackup::Progress progress;
    progress.advance = [this] { ProgressBar1->setValue(ProgressBar1->value() + 1); };
    // Each poll first runs processEvents so clicks and close events are handled during the
    // blocking write; a confirmed close ends the run without asking again.
    progress.abortRequested = [this] {
        QApplication::processEvents();
        if (abortConfirmed_)
            return true;
        if (!abortRequested_)
            return false;
        // The request is used up before asking, so a No is not asked again at the next poll; the
        // user must click Abort again.
        abortRequested_ = false;
        return AskAbort(ModBackup::BackupTitle);
    };
    // Aborted and failed results both give false, which skips the Done message.
    const auto result = ModBackup::WriteBackup(device_, path_, progress);
    running_ = false;
    return result == ModBackup::BackupResult::Done;
}

void FrmBackup::closeEvent(QCloseEvent* event)
{
    if (!running_) {
        event->accept();
        return;
    }
    // A close while the backup runs: confirmed, it ends at the next program; refused, the
    // writer asks again there.
    event->ignore();
    // The question is asked inside the close event while the writer is still paused in its
    // processEvents call, so it cannot advance until the user answers.
    if (AskAbort(ModBackup::BackupTitle))
        abortConfirmed_ = true;
    else
        abortRequested_ = true;
}

// --- restore ----------------------------------------------------------------------------------

FrmRestore::FrmRestore(int device, QWidget* parent) : QDialog(parent), device_(device)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Restore"));
    setFixedSize(ControlStyle::px(5400), ControlStyle::px(5640));
    AdminLook::DarkPanel(this);

    AdminLook::Caption(this, QStringLiteral("BACKUP FILE NAME"), 240, 180, 3600);
    LabelNameFileBackup = AdminLook::Value(this, QStringLiteral("select a backup file"), 240, 480, 3720);
    ImageBtn = AdminLook::Button(this, QStringLiteral("LOAD"), 4080, 450, 1080, 345,
                                 QStringLiteral("Open a backup file"));
    connect(ImageBtn, &UCButton::Click, this, &FrmRestore::ChooseFile);

    // Button 2k is NO and 2k+1 is YES for option k, so a click on index 7 sets RestoreOptions[3]
    // (RESTORE PROGRAM 1 TO 50) to 1.
    static const char* titles[5] = {"CLONE DEVICE", "RESTORE SYSTEM DATA", "RESTORE ACTUAL PROGRAM",
                                    "RESTORE PROGRAM 1 TO 50", "RESTORE NETWORK DATA"};
    for (int k = 0; k < 5; ++k) {
        // Rows sit 660 units apart from 1020, so row 4 starts at 1020 + 4 * 660 = 3660 and its
        // caption 30 lower at 3690.
        const double top = 1020 + k * 660;
        AdminLook::Caption(this, QString::fromLatin1(titles[k]), 240, top + 30, 2880);
        for (int answer = 0; answer < 2; ++answer) {
            const int i = 2 * k + answer;
            UCButton* b = AdminLook::Button(this, answer == 0 ? QStringLiteral("NO") : QStringLiteral("YES"),
                                            3240 + answer * 960, top, 840, 345);
            LabelOptionFix[static_cast<std::size_t>(i)] = b;
            // i is captured by value so each button reports its own index.
            connect(b, &UCButton::Click, this, [this, i] { ChooseOption(i); });
        }
    }
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(ControlStyle::rect(240, 4380, 4920, 300));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    ButtonOk = AdminLook::Button(this, QStringLiteral("OK"), 1320, 4920, 1200, 375);
    ButtonCancel = AdminLook::Button(this, QStringLiteral("Cancel"), 2880, 4920, 1200, 375);
    connect(ButtonOk, &UCButton::Click, this, &FrmRestore::Ok);
    connect(ButtonCancel, &UCButton::Click, this, &FrmRestore::Cancel);
    // RestoreOptions starts with CLONE DEVICE at 1, so this first paint shows the other four rows
    // greyed.
    ShowOptions();
}

FrmRestore::~FrmRestore() = default;

void FrmRestore::ChooseOption(int index)
{
    // Clicks are ignored while a restore runs and for indexes outside 0 to 9.
    if (busy_ || index < 0 || index > 9)
        return;
    if (RestoreOptions[0] == 1 && index >= 2)
        return; // greyed while CLONE DEVICE is chosen
    // index / 2 picks the option and index % 2 the answer: index 0 sets CLONE to 0 and so ungreys
    // the other rows at the next ShowOptions.
    RestoreOptions[static_cast<std::size_t>(index / 2)] = index % 2;
    ShowOptions();
}

void FrmRestore::ShowOptions()
{
    const bool clone = RestoreOptions[0] == 1;
    for (int k = 0; k < 5; ++k) {
        UCButton* no = LabelOptionFix[static_cast<std::size_t>(2 * k)];
        UCButton* yes = LabelOptionFix[static_cast<std::size_t>(2 * k + 1)];
        // A greyed row lights neither button but keeps its stored value, which shows again once
        // CLONE goes back to NO; the clone branch of Ok never reads it.
        const bool greyed = clone && k > 0;
        no->eEnabled(!greyed);
        yes->eEnabled(!greyed);
        AdminLook::Light(no, !greyed && RestoreOptions[static_cast<std::size_t>(k)] == 0);
        AdminLook::Light(yes, !greyed && RestoreOptions[static_cast<std::size_t>(k)] == 1);
    }
}

void FrmRestore::ChooseFile()
{
    if (busy_)
        return;
    const auto path = Dialogs::openFile(QStringLiteral("file Bck (*.Bck)|*.bck"),
                                        QString::fromStdString(AppFolder::Join("Backup")));
    // No choice or an empty path leaves the current file and label as they were.
    if (!path || path->isEmpty())
        return;
    // The whole file is checked now; a refused one leaves the previous choice in place.
    auto file = ModBackup::LoadBackupFile(device_, path->toStdString());
    if (!file)
        return;
    file_ = std::move(file);
    // The chosen path is saved as the shared BackupPath, the same value RunBackup later hands to
    // FrmBackup.
    ModProject::BackupPath() = path->toStdString();
    LabelNameFileBackup->setText(QFileInfo(*path).fileName());
}

// Each check that refuses warns and returns false; a start that passes them all still needs Yes to
// the final question.
bool FrmRestore::allowedToStart()
{
    using ModBackup::RestoreTitle;
    if (!file_) {
        Warn("Please select a backup file", RestoreTitle);
        return false;
    }
    if (std::all_of(RestoreOptions.begin(), RestoreOptions.end(), [](int o) { return o == 0; })) {
        Warn("Please select an option to restore", RestoreTitle);
        return false;
    }
    const bool admin = IsAdmin(device_);
    // Cloning needs an admin session, and then the blocked-programs check alone decides, without
    // the final Are you sure question.
    if (RestoreOptions[ModBackup::Clone] == 1) {
        if (!admin) {
            Warn("Can't clone device, function available in Admin mode only", RestoreTitle);
            return false;
        }
        return ModBackup::CheckBlockedPrograms(*file_);
    }
    if (!ModBackup::CheckBlockedPrograms(*file_))
        return false;
    // Admin sessions skip the lock checks below.
    if (!admin) {
        const DeviceSettings& s = ModVar::SettingsOf(device_);
        // The current program may not be overwritten while a lock guards it, in either mask.
        if (RestoreOptions[ModBackup::ActualProgram] == 1 && file_->currentFlag == 0 &&
            (s.userLockMask() != 0 || !ModAccess::IsProgramAccessible(device_))) {
            Warn("Can't restore actual program, parameter(s) locked", RestoreTitle);
            return false;
        }
        if (RestoreOptions[ModBackup::Programs] == 1) {
            if (ModAccess::TestUserLockBit(device_, ModAccess::LockStoreProgram)) {
                Warn("Can't restore programs, parameter(s) locked", RestoreTitle);
                return false;
            }
            // One question for each program whose flag is 1: three locked programs can mean three
            // questions, and any No cancels the start.
            for (int m = 0; m < StoredProgramCount; ++m)
                if (ModVar::RecordOf(device_).ProgramFlags[static_cast<std::size_t>(m)] == 1 &&
                    Dialogs::message(
                        QStringLiteral("Locked program(s) can't be overwriten, do you want to continue?"),
                        RestoreTitle, Dialogs::Buttons::YesNo,
                        Dialogs::Icon::Question) == Dialogs::Answer::No)
                    return false;
        }
    }
    return Dialogs::message(QStringLiteral("Are you sure?"), RestoreTitle, Dialogs::Buttons::YesNo,
                            Dialogs::Icon::Question) == Dialogs::Answer::Yes;
}

void FrmRestore::setBusy(bool busy)
{
    busy_ = busy;
    ButtonOk->eEnabled(!busy);
    ButtonOk->MousePointer(busy ? 11 : 99);
    // While busy the Cancel button reads ABORT, because Cancel then only flags an abort instead of
    // closing the dialog.
    ButtonCancel->eStatus(ButtonCancel->status(), busy ? QStringLiteral("ABORT") : QStringLiteral("CANCEL"));
}

void FrmRestore::refreshEditWindow()
{
    // The refresh goes through the shared hook in restoreViews(), which the edit window provides.
    ModBackup::restoreViews().refreshEditWindow(device_);
}

void FrmRestore::Ok()
{
    if (busy_ || !allowedToStart())
        return;
    using namespace ModBackup;
    setBusy(true);
    // The reference stays valid for the whole run because ChooseFile refuses to replace file_
    // while busy_ is set.
    const BackupFile::Contents& file = *file_;

    // Runs one restore step: it resets the bar to the option's step count, polls for an abort the
    // same way the backup does, hides the bar afterwards and returns true only on Done.
    auto run = [&](Option option, auto reader) {
        ProgressBar1->setRange(0, ProgressMaximum(option));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        Progress progress;
        progress.advance = [this] { ProgressBar1->setValue(ProgressBar1->value() + 1); };
        // There is no confirmed-close state here, because closeEvent simply ignores a close while
        // busy.
        progress.abortRequested = [this] {
            QApplication::processEvents();
            if (!abortRequested_)
                return false;
            abortRequested_ = false;
            return AskAbort(BackupTitle);
        };
        const RestoreResult result = reader(progress);
        ProgressBar1->hide();
        return result == RestoreResult::Done;
    };

    // Cloning excludes the other four options, whatever values they keep.
    if (RestoreOptions[Clone] == 1) {
        if (run(Clone, [&](const Progress& p) { return RestoreClone(device_, file, p); })) {
            ModDevice::RefreshDeviceName(device_);
            refreshEditWindow();
            // Mask and gateway are sent before the success message.
            ModNetwork::SendMaskAndGateway(device_);
            Warn("Device Cloned!", RestoreTitle);
            setBusy(false);
            // The address goes last: the amplifier may answer on another one afterwards.
            ModNetwork::SendIpAddress(device_);
            accept();
            return;
        }
        // A failed or aborted clone keeps the dialog open with its buttons enabled again.
        setBusy(false);
        return;
    }
    // Steps run in a fixed order (system data, current program, programs, network data), and the
    // first failure or abort skips every later step; an aborted system data step runs none of the
    // others.
    bool ok = true;
    if (ok && RestoreOptions[SystemData] == 1) {
        ok = run(SystemData, [&](const Progress& p) { return RestoreSystemData(device_, file, p); });
        if (ok) {
            ModDevice::RefreshDeviceName(device_);
            refreshEditWindow();
        }
    }
    if (ok && RestoreOptions[ActualProgram] == 1) {
        ok = run(ActualProgram, [&](const Progress& p) { return RestoreActualProgram(device_, file, p); });
        if (ok)
            refreshEditWindow();
    }
    if (ok && RestoreOptions[Programs] == 1) {
        std::vector<std::string> skipped;
        ok = run(Programs, [&](const Progress& p) { return RestorePrograms(device_, file, p, &skipped); });
        // Skipped protected programs are listed even when the programs step itself ended without
        // Done.
        if (!skipped.empty()) {
            std::string text = "Protected program(s) not restored:\r\n";
            for (const auto& s : skipped)
                text += s + "\r\n";
            Dialogs::message(QString::fromStdString(text), RestoreTitle, Dialogs::Buttons::Ok,
                             Dialogs::Icon::Information);
        }
    }
    // The network data result is not checked; the last step decides nothing further.
    if (ok && RestoreOptions[NetworkData] == 1)
        run(NetworkData, [&](const Progress& p) { return RestoreNetworkData(device_, file, p); });
    // A restore other than a clone never closes the dialog; the user leaves with Cancel.
    setBusy(false);
}

// While busy, Cancel only flags the abort; the running step asks the question at its next poll.
void FrmRestore::Cancel()
{
    if (busy_)
        abortRequested_ = true;
    else
        reject();
}

// A window close is refused while a restore runs and allowed at any other time.
void FrmRestore::closeEvent(QCloseEvent* event)
{
    if (busy_)
        event->ignore();
    else
        event->accept();
}

namespace ModBackup {

// One shared instance, created on the first call.
RestoreViews& restoreViews()
{
    static RestoreViews v;
    return v;
}

void OpenBackup(int device, QWidget* parent)
{
    // Numbers that are not device slots are ignored without a message.
    if (!ModDevice::IsDeviceSlot(device))
        return;
    if (!deviceTable()[device].Connected) {
        Warn("Can't backup, Device off-line", BackupTitle);
        return;
    }
    // An admin session bypasses the export lock.
    if (!IsAdmin(device) && ModAccess::TestUserLockBit(device, ModAccess::LockExportProgram)) {
        Warn("Can't Backup, locked function", BackupTitle);
        return;
    }
    // A cancelled save choice ends quietly.
    if (!ModProject::ChooseBackupSavePath())
        return;
    RunBackup(device, parent);
}

void RunBackup(int device, QWidget* parent)
{
    // The guard lives until the function returns, so it covers the whole modal run of the dialog.
    ModRxTx::ModalBusyGuard busy;
    FrmBackup dialog(device, ModProject::BackupPath(), parent);
    dialog.exec();
}

void OpenRestore(int device, QWidget* parent)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    if (!deviceTable()[device].Connected) {
        Warn("Can't restore, Device off-line", RestoreTitle);
        return;
    }
    // As with the backup, the guard covers the whole exec of the restore dialog.
    ModRxTx::ModalBusyGuard busy;
    FrmRestore dialog(device, parent);
    dialog.exec();
}

} // namespace ModBackup

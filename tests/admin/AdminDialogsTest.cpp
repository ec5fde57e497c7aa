// Password, backup and restore dialogs driven as a user would, against the simulator.
#include "admin/FrmBackup.h"
#include "admin/FrmPwd.h"
#include "admin/ModBackup.h"
#include "admin/ModPassword.h"
#include "controls/UCButton.h"
#include "core/DeviceRecord.h"
#include "core/FileBytes.h"
#include "tests/link/LinkTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

void Click(UCButton* button)
{
    // The click lands at the centre of the button's click rectangle, not the widget's centre.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->clickRect().center());
}

class AdminDialogsTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    void Connect(int device = 1)
    {
        ConnectTcp(device);
        ASSERT_TRUE(ModVar::ReadDeviceSettings(device, false));
        ASSERT_TRUE(ModVar::ReadDeviceImage(device, false));
    }
    void SetUserPassword(const std::string& six)
    {
        // The user password sits at settings bytes 48..53, so the argument must have at least six
        // characters.
        for (int i = 0; i < 6; ++i)
            ModVar::SettingsOf(1)[48 + i] = static_cast<uint8_t>(six[static_cast<size_t>(i)]);
    }
    QTemporaryDir dir_;
};

// The dialog refuses a wrong password, clears the box and leaves byte 54 alone. The right one sets
// byte 54 on the host and in the amplifier through one memory-write frame.
TEST_F(AdminDialogsTest, GuiLockTogglesTheByteInTheAmplifierWithThePaddedUserPassword)
{
    StartSim(1, TcpAmp());
    Connect();
    SetUserPassword("abc   ");
    ModVar::SettingsOf(1)[54] = 0;

    FrmPwd dialog(ModPassword::GuiLock, 1);
    EXPECT_EQ(dialog.Label3->text(), "Lock GUI");
    EXPECT_EQ(dialog.Label1->text(), "Insert User Password");
    EXPECT_EQ(dialog.Text1->echoMode(), QLineEdit::Password);

    // "ABC" differs only in case from the stored "abc   ", and it is refused.
    QTest::keyClicks(dialog.Text1, "ABC");
    Click(dialog.ButtonOk);
    EXPECT_TRUE(dialogs_->sawMessage("Wrong Password"));
    EXPECT_TRUE(dialog.Text1->text().isEmpty());
    EXPECT_EQ(ModVar::SettingsOf(1)[54], 0);

    QTest::keyClicks(dialog.Text1, "abc");
    // Return is accepted the same way as the OK button, and the typed "abc" matches the stored
    // space-padded "abc   ".
    QTest::keyClick(dialog.Text1, Qt::Key_Return);
    EXPECT_EQ(ModVar::SettingsOf(1)[54], 1);
    EXPECT_EQ(Amp().MemoryByte(54), 1);
    const auto frame = Amp().LastFrame(ModRxTx::CmdMemoryWrite);
    ASSERT_TRUE(frame);
    // The frame carries the address 54 in data byte 3 and the new value 1 in data byte 5.
    EXPECT_EQ(frame->d(3), 54);
    EXPECT_EQ(frame->d(5), 1);
}

TEST_F(AdminDialogsTest, AdminLoginSendsNothingAndOffLineLocksAreRefused)
{
    StartSim(1, TcpAmp());
    Connect();
    // The admin password sits at settings bytes 39..44.
    for (int i = 0; i < 6; ++i)
        ModVar::SettingsOf(1)[39 + i] = static_cast<uint8_t>("admin1"[i]);
    Amp().ClearFrames();
    {
        FrmPwd dialog(ModPassword::AdminLogin, 1);
        EXPECT_EQ(dialog.Label3->text(), "Admin Login");
        QTest::keyClicks(dialog.Text1, "admin1");
        Click(dialog.ButtonOk);
    }
    EXPECT_EQ(ModVar::RecordOf(1).AdminSession, 1);
    // Logging in only sets the host's session field; no frame reaches the amplifier.
    EXPECT_EQ(Amp().FrameCount(), 0u);

    SetUserPassword("user12");
    // Only the table entry is marked off-line; the simulator link stays up.
    deviceTable()[1].Connected = false;
    FrmPwd dialog(ModPassword::PanelLock, 1);
    QTest::keyClicks(dialog.Text1, "user12");
    Click(dialog.ButtonOk);
    EXPECT_TRUE(dialogs_->sawMessage("Can't apply, Device off-line"));
    // The refused panel lock leaves byte 55 at 0.
    EXPECT_EQ(ModVar::SettingsOf(1)[55], 0);
}

// OpenBackup is checked three times: refused while off-line, refused while a user lock bit is set
// without admin, and written once the admin session is on. The written file must load back.
TEST_F(AdminDialogsTest, BackupToolbarRefusesThenWritesTheFile)
{
    StartSim(1, TcpAmp());
    deviceTable()[1].Used = true;
    ModBackup::OpenBackup(1);
    EXPECT_TRUE(dialogs_->sawMessage("Can't backup, Device off-line"));

    Connect();
    ModVar::SettingsOf(1).setUserLockMask(1u << 12);
    ModVar::RecordOf(1).AdminSession = 0;
    dialogs_->clear();
    ModBackup::OpenBackup(1);
    EXPECT_TRUE(dialogs_->sawMessage("Can't Backup, locked function"));

    ModVar::RecordOf(1).AdminSession = 1;
    const QString path = dir_.filePath("one.bck");
    dialogs_->clear();
    // The queued path answers the save-file dialog that OpenBackup opens.
    dialogs_->queueSaveFile(path);
    ModBackup::OpenBackup(1);
    EXPECT_TRUE(dialogs_->sawMessage("Done")) << dialogs_->transcript().join("|").toStdString();
    EXPECT_TRUE(ModBackup::LoadBackupFile(1, path.toStdString()));
}

TEST_F(AdminDialogsTest, RestoreDialogOptionsRefusalsAndARestoreOfThePrograms)
{
    StartSim(1, TcpAmp());
    Connect();
    ModVar::RecordOf(1).AdminSession = 0;
    const std::string path = dir_.filePath("amp.bck").toStdString();
    ASSERT_EQ(ModBackup::WriteBackup(1, path), ModBackup::BackupResult::Done);

    FrmRestore w(1);
    // The dialog opens with only the first option (clone) ticked.
    EXPECT_EQ(w.RestoreOptions, (std::array<int, 5>{1, 0, 0, 0, 0}));
    EXPECT_FALSE(w.LabelOptionFix[3]->clickEnabled()); // greyed while cloning
    Click(w.ButtonOk);
    EXPECT_TRUE(dialogs_->sawMessage("Please select a backup file"));

    // A file of another model is refused and the choice stays empty.
    auto other = *FileBytes::ReadWhole(path);
    // Changing the first byte makes the file claim another model.
    other[0] = 3;
    const std::string otherPath = dir_.filePath("other.bck").toStdString();
    ASSERT_TRUE(FileBytes::WriteAtomically(otherPath, other));
    dialogs_->queueOpenFile(QString::fromStdString(otherPath));
    Click(w.ImageBtn);
    EXPECT_TRUE(dialogs_->sawMessage("Wrong format file"));
    EXPECT_EQ(w.LabelNameFileBackup->text(), "select a backup file");

    dialogs_->queueOpenFile(QString::fromStdString(path));
    Click(w.ImageBtn);
    EXPECT_EQ(w.LabelNameFileBackup->text(), "amp.bck");

    dialogs_->clear();
    Click(w.ButtonOk); // clone without admin
    // Clone is still ticked and AdminSession is 0, so the restore is refused.
    EXPECT_TRUE(dialogs_->sawMessage("Can't clone device, function available in Admin mode only"));

    Click(w.LabelOptionFix[0]); // clone: NO
    dialogs_->clear();
    Click(w.ButtonOk);
    EXPECT_TRUE(dialogs_->sawMessage("Please select an option to restore"));

    // With clone off and programs on, the restore asks for confirmation, and the queued Yes
    // answers it.
    Click(w.LabelOptionFix[7]); // programs: YES
    Amp().ClearFrames();
    dialogs_->clear();
    dialogs_->queueAnswer(Dialogs::Answer::Yes); // "Are you sure?"
    Click(w.ButtonOk);
    EXPECT_TRUE(dialogs_->sawMessage("Are you sure?"));
    // Program slot m lives at (m+1)*0x8000, so these two addresses are the bases of slots 0 and
    // 49. Both carry the 85 mark after the restore.
    EXPECT_EQ(Amp().MemoryByte(0x8000), 85);
    EXPECT_EQ(Amp().MemoryByte(0x8000 * 50), 85);
    EXPECT_FALSE(w.busy());
    EXPECT_NE(w.result(), QDialog::Accepted);
}

} // namespace

// The store, export, program password and COPY windows, driven as a user would.
#include "core/ModAccess.h"
#include "tests/programs/ProgramTestSupport.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "link/ModVarMemory.h"
#include "programs/FrmCopyCh.h"
#include "programs/FrmExportProgram.h"
#include "programs/FrmStore.h"
#include "programs/LockPanel.h"
#include "programs/ProgramWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>

namespace {

using Dialogs::Answer;

void Click(UCButton* button)
{
    // Clicks at the centre of the button's click rectangle rather than the widget's centre, so a
    // button whose active area is smaller than its widget still receives the press.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->clickRect().center());
}

// Focuses, clears and types the text, then presses Return, so whatever the box does on Return
// (checking or taking a password) runs at once, as it would for a user.
void Type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Pictures for checking by eye, when XRA_SHOT_DIR names a folder.
void Shot(QWidget& w, const QString& name)
{
    const QByteArray dir = qgetenv("XRA_SHOT_DIR");
    if (dir.isEmpty())
        return;
    // Each pass grabs a fresh copy of the window rather than `w` itself, so the picture shows the
    // window as built at that scale; the names come out as, for example, "store-user-1.png" and
    // "store-user-1.5.png".
    for (const double scale : {1.0, 1.5}) {
        ControlStyle::setScreenScale(scale);
        std::unique_ptr<QWidget> copy;
        if (auto* s = qobject_cast<FrmStore*>(&w))
            copy = std::make_unique<FrmStore>(1, s->windowTitle() == QStringLiteral("Store Program"));
        else
            copy = std::make_unique<FrmCopyCh>(1);
        copy->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/%1-%2.png").arg(name).arg(scale));
    }
    // Puts the scale back so that later tests lay out at 1.0.
    ControlStyle::setScreenScale(1.0);
}

// Fixture for the store, export, password and copy window tests; each test calls StartModel before
// it builds a window.
class ProgramWindowsTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The copy window's state is reached without a window (a test sets CopySide before opening
        // one), so it is cleared here to keep one test's choices out of the next.
        ModFunc::copyWindowState().reset();
    }
    void StartModel(int model)
    {
        Start(model);
        Img() = ModVar::BuildFactoryImage();
        // The factory image must reach the amplifier before the slot names are filled in.
        ASSERT_TRUE(ModVar::WriteDeviceImage(Dev, false));
        // Names the 50 slots "Program 1" to "Program 50", which the list rows and name box are
        // checked against.
        for (int i = 0; i < 50; ++i)
            ModVar::RecordOf(Dev).ProgramNames[static_cast<std::size_t>(i)] =
                "Program " + std::to_string(i + 1);
        // Drops the frames of the set-up, so frame counts in a test see only that test's traffic.
        Amp().ClearFrames();
    }
    // Copies exactly six bytes, so `p` must hold at least six characters.
    void SetAdminPassword(const char* p)
    {
        for (int i = 0; i < 6; ++i)
            Set()[SettingsOffset::AdminPassword + i] = static_cast<std::uint8_t>(p[i]);
    }
    void SetProgramPassword(const char* p)
    {
        for (int i = 0; i < 6; ++i)
            Img()[ImageOffset::ProgramPassword + i] = static_cast<std::uint8_t>(p[i]);
    }
    std::string AmpSlotName(int slot)
    {
        // Slot n's 16-byte name sits at 0x8000 * (n + 1) + 192; slot 3 reads from 0x20000 + 192 =
        // 131264.
        const auto b = Amp().ReadMemory(0x8000u * static_cast<unsigned>(slot + 1) + 192u, 16);
        return std::string(b.begin(), b.end());
    }
};

TEST_F(ProgramWindowsTest, UserStoresIntoASlot)
{
    StartModel(7);
    Set()[SettingsOffset::CurrentProgram] = 0x80 | 60; // beyond the slots: opens on slot 1
    // Marks the sixth slot (index 5) as not overwritable; it is the slot the user is refused
    // below.
    ModVar::RecordOf(Dev).ProgramFlags[5] = 1;
    FrmStore w(Dev, true);
    Shot(w, "store-user");
    ASSERT_EQ(w.List1->count(), 50);
    // Rows read "NN: name" with a two-digit, one-based number, so row 2 shows "03".
    EXPECT_EQ(w.List1->item(2)->text(), QStringLiteral("03: Program 3"));
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
    EXPECT_EQ(w.Text1->text(), QStringLiteral("Program 1"));
    // A user gets no lock check box.
    EXPECT_FALSE(w.CheckLockProgram->isVisible());

    // A not-overwritable slot refuses a user.
    w.Combo1->setCurrentIndex(5);
    // Choosing in the combo moves the list to the same row, and choosing in the list moves the
    // combo.
    EXPECT_EQ(w.List1->currentRow(), 5);
    EXPECT_FALSE(w.LabelLock->isHidden());
    Click(w.ButtonConfirm);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Store Program: Program locked"}));

    // An empty name is refused; then slot 4 takes "Abc".
    w.List1->setCurrentRow(3);
    EXPECT_EQ(w.Combo1->currentIndex(), 3);
    w.Text1->setText(QStringLiteral("   "));
    Click(w.ButtonConfirm);
    EXPECT_EQ(Messages().back(), "Edit Names: Please input the Name");
    w.Text1->setText(QStringLiteral("Abc"));
    // Clears the earlier messages so that only the two confirmations below are recorded.
    dialogs_->clear();
    dialogs_->queueAnswer(Answer::No);
    Click(w.ButtonConfirm);
    // A No to the confirmation sends nothing to the amplifier.
    EXPECT_EQ(Amp().FrameCount(), 0u);
    dialogs_->queueAnswer(Answer::Yes);
    Click(w.ButtonConfirm);
    // The name is padded with blanks to its 16 bytes.
    EXPECT_EQ(AmpSlotName(3), "Abc             ");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The caption numbers slots from one, so index 3 shows as P4.
    EXPECT_EQ(caption_, " - P4: Abc");
}

TEST_F(ProgramWindowsTest, AdminStoreWritesFlagAndLocksOnlyAfterYes)
{
    StartModel(7);
    SetAdminPassword("ADMIN!");
    ModVar::RecordOf(Dev).AdminSession = 1;
    FrmStore w(Dev, true);
    Shot(w, "store-admin");
    ASSERT_NE(w.Panel, nullptr);
    // An admin with no program password opens on the no-password frame, page 3 of the stack, with
    // the admin's password chosen and the typed-password box hidden.
    EXPECT_EQ(w.Panel->FrameMode(), ModFunc::FrameNoPassword);
    EXPECT_EQ(w.Panel->Frames->currentIndex(), 3);
    EXPECT_TRUE(w.Panel->CheckPwdAdmin->isChecked());
    EXPECT_TRUE(w.Panel->Text2->isHidden());
    w.List1->setCurrentRow(6);
    w.CheckLockProgram->setChecked(true);
    // Lock box 3 becomes bit 3 of the lock mask, 0x0008, checked after the Yes.
    w.Panel->Check1[3]->click();

    dialogs_->queueAnswer(Answer::No);
    Click(w.ButtonConfirm);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Store Program:                Are you sure ? "}));
    // The flag write waits for the confirmation; a No writes neither the flag nor anything else.
    EXPECT_EQ(ModVar::RecordOf(Dev).ProgramFlags[6], 0) << "a No leaves the flag alone";
    EXPECT_EQ(Amp().FrameCount(), 0u);

    dialogs_->queueAnswer(Answer::Yes);
    Click(w.ButtonConfirm);
    const auto writes = FramesOf(ModRxTx::CmdMemoryWrite);
    // Three writes go out in order, flag, then the write at 1911, then the name, and the store
    // command follows them.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].d[2], 208); // flag
    EXPECT_EQ(writes[1].d[1] * 256 + writes[1].d[2], 1911);
    EXPECT_EQ(writes[2].d[2], 192); // name
    EXPECT_EQ(Amp().Frames().back().command, ModRxTx::CmdStoreProgram);
    EXPECT_EQ(ModVar::RecordOf(Dev).ProgramFlags[6], 1);
    // With the admin's password chosen, the program password becomes the admin's.
    EXPECT_EQ(ModFunc::ProgramPasswordOf(Dev), ModFunc::AdminPasswordOf(Dev));
    EXPECT_EQ(Img().programLockMask(), 0x0008);
    const auto slot = Amp().ReadMemory(0x8000u * 7 + 192u, 1920);
    // The slot is read from its name offset 192, so index 16 is offset 208, where the flag write
    // went.
    EXPECT_EQ(slot[16], 1);
}

TEST_F(ProgramWindowsTest, NewPasswordWithABlankSurvivesAFocusChange)
{
    StartModel(7);
    SetAdminPassword("ADMIN!");
    SetProgramPassword("ADMIN!");
    // Mask 0x0010 is bit 4, hence lock box 4 starts checked and the panel opens on the change
    // frame.
    Img().setProgramLockMask(0x0010);
    ModVar::RecordOf(Dev).AdminSession = 1;
    FrmStore w(Dev, true);
    // Shown, so that moving the focus to the name box below is a real focus change.
    w.show();
    EXPECT_EQ(w.Panel->FrameMode(), ModFunc::FrameChange);
    EXPECT_TRUE(w.Panel->Check1[4]->isChecked());
    Click(w.Panel->ChangePassword);
    EXPECT_EQ(w.Panel->FrameMode(), ModFunc::FrameNew);
    Type(w.Panel->Text4, QStringLiteral("ab cd1"));
    // A six-character password with a blank inside is taken without a message.
    EXPECT_TRUE(dialogs_->messages().empty());
    w.Text1->setFocus();
    QApplication::processEvents();
    // Losing the focus does not rebuild the box in a way that drops the blank.
    EXPECT_EQ(w.Panel->Text4->text(), QStringLiteral("ab cd1"));
    dialogs_->queueAnswer(Answer::Yes);
    Click(w.ButtonConfirm);
    EXPECT_EQ(ModFunc::ProgramPasswordOf(Dev), (ModFunc::PasswordCodes{'a', 'b', ' ', 'c', 'd', '1'}));
    // The blank reaches the amplifier's copy of the image at the third position.
    EXPECT_EQ(AmpImage()[ImageOffset::ProgramPassword + 2], ' ');
}

TEST_F(ProgramWindowsTest, LockedProgramNeedsItsPasswordToEditLocks)
{
    StartModel(7);
    SetAdminPassword("ADMIN!");
    SetProgramPassword("other1");
    // Locks are set and the program password differs from the admin's, so the panel opens locked
    // with the lock boxes disabled.
    Img().setProgramLockMask(0x0003);
    ModVar::RecordOf(Dev).AdminSession = 1;
    FrmStore w(Dev, true);
    EXPECT_EQ(w.Panel->FrameMode(), ModFunc::FrameLocked);
    EXPECT_FALSE(w.Panel->Check1[0]->isEnabled());
    Type(w.Panel->Text3, QStringLiteral("wrong1"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Insert Password: Wrong Password"}));
    // A wrong password is reported and the box is emptied for another try.
    EXPECT_TRUE(w.Panel->Text3->text().isEmpty());
    Type(w.Panel->Text3, QStringLiteral("other1"));
    // The right password moves the panel to the change frame and enables the lock boxes.
    EXPECT_EQ(w.Panel->FrameMode(), ModFunc::FrameChange);
    EXPECT_TRUE(w.Panel->Check1[0]->isEnabled());
}

TEST_F(ProgramWindowsTest, RecallASlot)
{
    StartModel(7);
    // false opens the window in recall mode: no name box and no lock panel.
    FrmStore w(Dev, false);
    Shot(w, "recall");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Recall Program"));
    EXPECT_TRUE(w.Text1->isHidden());
    EXPECT_EQ(w.Panel, nullptr);
    w.List1->setCurrentRow(2);
    dialogs_->queueAnswer(Answer::Yes);
    Click(w.ButtonConfirm);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Recall Program: The system will overwrite the current settings.\r\n"
                                        "Do you want to continue ?"}));
    ASSERT_TRUE(Amp().LastFrame(ModRxTx::CmdRecallProgram));
    // The recall frame carries the chosen row, 2, as its slot.
    EXPECT_EQ(Amp().LastFrame(ModRxTx::CmdRecallProgram)->d(1), 2);
    EXPECT_EQ(refreshes_, 1);
}

TEST_F(ProgramWindowsTest, ExportWithLocksThenLoadAsUserAndAsAdmin)
{
    StartModel(7);
    SetAdminPassword("ADMIN!");
    ModVar::RecordOf(Dev).AdminSession = 1;
    {
        FrmExportProgram w(Dev);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Program Locks"));
        // The export choice stays unset until OK is pressed.
        EXPECT_FALSE(ModFunc::exportState().ExportLockOk);
        // Lock box 3 is bit 3, so the loaded program shows mask 0x0008.
        w.Panel->Check1[3]->click();
        Click(w.ButtonOk);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(ModFunc::exportState().ExportLockOk);
    ASSERT_TRUE(ModFunc::SaveProgramToPath(Dev, PathOf("Export.xra")));
    EXPECT_EQ(Img().programLockMask(), 0) << "the running program is not changed";

    // A user loads it: the amplifier now runs a locked program with the admin password.
    ModVar::RecordOf(Dev).AdminSession = 0;
    ASSERT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Export.xra")));
    // The program saved with locks reaches the amplifier locked, with the admin's password ('A'
    // being its first letter).
    EXPECT_EQ(AmpImage().programLockMask(), 0x0008);
    EXPECT_EQ(AmpImage()[ImageOffset::ProgramPassword], 'A');
    // A second load would undo the lock: refused for the user, allowed for the admin.
    EXPECT_FALSE(ModFunc::LoadProgramFromPath(Dev, PathOf("Export.xra")));
    EXPECT_EQ(Messages().back(), "Load Program: Function locked");
    ModVar::RecordOf(Dev).AdminSession = 1;
    EXPECT_TRUE(ModFunc::LoadProgramFromPath(Dev, PathOf("Export.xra")));

    // A user save is refused by the export lock bit.
    ModVar::RecordOf(Dev).AdminSession = 0;
    Img().setProgramLockMask(0x1000);
    ModFunc::SaveProgramToFile(Dev);
    EXPECT_EQ(Messages().back(), "Save: The current program can't be exported");
}

TEST_F(ProgramWindowsTest, ExportCancelAndTypedPassword)
{
    StartModel(7);
    SetAdminPassword("ADMIN!");
    ModVar::RecordOf(Dev).AdminSession = 1;
    FrmExportProgram w(Dev);
    w.show();
    // Unchecking the admin's password shows the box for a typed one.
    w.Panel->CheckPwdAdmin->click();
    EXPECT_FALSE(w.Panel->Text2->isHidden());
    w.Panel->Check1[1]->click();
    Type(w.Panel->Text2, QStringLiteral("abc"));
    // Three characters are refused with a message, but the export dialog keeps the text and the
    // boxes as they were.
    EXPECT_EQ(Messages().back(), "Insert Password: Please input 6 characters");
    EXPECT_EQ(w.Panel->Text2->text(), QStringLiteral("abc")) << "the export dialog keeps a refused text";
    EXPECT_TRUE(w.Panel->Check1[1]->isChecked());
    Type(w.Panel->Text2, QStringLiteral("pw 123"));
    EXPECT_FALSE(w.Panel->Check1[1]->isChecked()) << "an accepted password refills the boxes";
    w.Panel->Check1[2]->click();
    Click(w.ButtonOk);
    EXPECT_EQ(ModFunc::exportState().ExportPassword, (ModFunc::PasswordCodes{'p', 'w', ' ', '1', '2', '3'}));
    // The mask is held high byte first: lock box 2 gives 0x0004, stored as {0x00, 0x04}.
    EXPECT_EQ(ModFunc::exportState().ExportLockMask, (std::array<std::uint8_t, 2>{0, 0x04}));

    FrmExportProgram again(Dev);
    Click(again.ButtonCancel);
    // Cancel clears the choice even though an earlier dialog accepted one.
    EXPECT_FALSE(ModFunc::exportState().ExportLockOk);
}

TEST_F(ProgramWindowsTest, ProgramPasswordDialog)
{
    StartModel(7);
    SetAdminPassword("ADMIN!");
    SetProgramPassword("secret");
    ModVar::RecordOf(Dev).AdminSession = 1;
    // An admin session alone does not count as unlocked until the program password is given.
    EXPECT_FALSE(ModAccess::IsAdminUnlocked(Dev));
    FrmPwdProgram w(Dev);
    // Seven characters fail the text check; the message comes from the text check and the box
    // keeps its text.
    Type(w.Text1, QStringLiteral("secret7"));
    EXPECT_EQ(Messages().back(), "Insert Password: Wrong Password");
    EXPECT_EQ(w.Text1->text(), QStringLiteral("secret7"));
    Type(w.Text1, QStringLiteral("secreT"));
    // Six characters that differ only in case fail the comparison itself, under the dialog's own
    // title, and the box is cleared.
    EXPECT_EQ(Messages().back(), "Program Password: Wrong Password");
    EXPECT_TRUE(w.Text1->text().isEmpty());
    Type(w.Text1, QStringLiteral("secret"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(ModAccess::IsAdminUnlocked(Dev));
}

TEST_F(ProgramWindowsTest, StoreButtonRefusedByTheStoreLock)
{
    StartModel(7);
    Set()[SettingsOffset::UserLockMask] = 0x01; // bit 8
    // The lock check happens before any window opens; only the refusal message appears.
    ModFunc::OpenStore(Dev);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Store Program: Function locked"}));
}

class CopyWindowTest : public ProgramWindowsTest
{
};

TEST_F(CopyWindowTest, ChecksThenCopiesToEveryMarkedOutput)
{
    StartModel(7);
    // Byte 936 + channel is the value the gain copy carries: 33 set for channel 1 later reaches
    // channels 3 and 5.
    Img()[936 + 1] = 33;
    FrmCopyCh w(Dev);
    Shot(w, "copy-input");
    // Switches to the output side before choosing source 1.
    Click(w.LabelSelInpOut[1]);
    Shot(w, "copy-output");
    EXPECT_EQ(w.LabelSrc[0]->caption(), QStringLiteral("1"));
    EXPECT_EQ(w.LabelfCopy[3]->caption(), QStringLiteral("PEAK LIMITER"));
    Click(w.LabelSrc[1]);

    Click(w.ButtonCopy);
    EXPECT_EQ(Messages().back(), "Can't Copy: Please select a parameter(s)");
    // Box 7 also marks boxes 4 and 9, and clicking box 9 clears the whole group again, so only
    // gain (box 0) is left selected.
    Click(w.LabelfCopy[7]);
    EXPECT_TRUE(ModFunc::copyWindowState().CopyBlocksOutput[4]);
    EXPECT_TRUE(ModFunc::copyWindowState().CopyBlocksOutput[9]);
    Click(w.LabelfCopy[9]);
    EXPECT_FALSE(ModFunc::copyWindowState().CopyBlocksOutput[7]) << "FIR, HP and LP move together";
    Click(w.LabelfCopy[0]);
    Click(w.ButtonCopy);
    EXPECT_EQ(Messages().back(), "Can't Copy: Please select a destination channel(s)");
    Click(w.LabelDest[1]);
    EXPECT_FALSE(ModFunc::copyWindowState().DestinationMarks[1]) << "the source is never a destination";
    Click(w.LabelDest[3]);
    Click(w.LabelDest[5]);

    Set()[(SettingsOffset::UserLockMask + 1)] = 0x20; // gain/polarity
    Click(w.ButtonCopy);
    EXPECT_EQ(Messages().back(), "Can't Copy: One or several parameters are locked");
    // A lock on a parameter that is not selected does not block the copy.
    Set()[(SettingsOffset::UserLockMask + 1)] = 0x01; // peak limiter: not selected
    dialogs_->queueAnswer(Answer::No);
    Click(w.ButtonCopy);
    EXPECT_EQ(Messages().back(), "Copy Output: Are you sure?");
    EXPECT_EQ(Amp().FrameCount(), 0u);
    dialogs_->queueAnswer(Answer::Yes);
    Click(w.ButtonCopy);
    // One gain frame per marked destination, 3 then 5, each carrying the source's 33.
    EXPECT_EQ(FramesOf(ModRxTx::CmdGain), (std::vector<Frame>{F(4, {1, 3, 33}), F(4, {1, 5, 33})}));
    EXPECT_EQ(AmpImage()[936 + 5], 33);
    EXPECT_EQ(refreshes_, 2);
}

TEST_F(CopyWindowTest, ChannelsTheModelLacksAreNeverCopied)
{
    StartModel(9); // 2 inputs, 4 outputs
    // Set before the window is built, so the window opens on the output side, where source 3 and
    // destination 2 exist for this model.
    ModFunc::copyWindowState().CopySide = 1;
    FrmCopyCh w(Dev);
    Click(w.LabelSrc[3]);
    Click(w.LabelDest[2]);
    Click(w.LabelfCopy[0]);
    EXPECT_FALSE(w.LabelSrc[3]->isHidden());
    Click(w.LabelSelInpOut[0]);
    // Back on the input side, with only two inputs, source 3, destination 2 and box 9 are hidden.
    EXPECT_TRUE(w.LabelSrc[3]->isHidden());
    EXPECT_TRUE(w.LabelfCopy[9]->isHidden());
    EXPECT_EQ(ModFunc::copyWindowState().SourceChannel, 0) << "the source moves into range";
    EXPECT_FALSE(ModFunc::copyWindowState().DestinationMarks[2]) << "a hidden mark is cleared";
    // A parameter is selected after this click, so the refusal that follows is for the cleared
    // destination.
    Click(w.LabelfCopy[0]);
    Click(w.ButtonCopy);
    EXPECT_EQ(Messages().back(), "Can't Copy: Please select a destination channel(s)");

    // Input FIR locked for the user.
    Click(w.LabelDest[1]);
    Click(w.LabelfCopy[7]);
    Img().setProgramLockMask(0x0400);
    Click(w.ButtonCopy);
    EXPECT_EQ(Messages().back(), "Can't Copy: The FIR is locked");
}

TEST_F(CopyWindowTest, SumOutputsFollowTheirBaseOutputs)
{
    StartModel(8); // 2 outputs; in output mode 1 outputs 10 and 11 follow 8 and 9
    Img()[1611] = 1;
    Img()[936 + 2] = 21; // output 10, the sum partner of the source output 8
    ModFunc::copyWindowState().CopySide = 1;
    FrmCopyCh w(Dev);
    // Copying source 0 to destination 1 also copies the source's sum partner to the destination's
    // partner, index 3, which is why a second frame goes out carrying 21.
    Click(w.LabelDest[1]);
    Click(w.LabelfCopy[0]);
    dialogs_->queueAnswer(Answer::Yes);
    Click(w.ButtonCopy);
    EXPECT_EQ(FramesOf(ModRxTx::CmdGain).size(), 2u);
    EXPECT_EQ(FramesOf(ModRxTx::CmdGain).back(), F(4, {1, 3, 21}));
}

} // namespace

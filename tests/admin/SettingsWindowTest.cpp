// The settings window driven as a user would: pages, change timer, APPLY / CANCEL, and what the
// simulated amplifier receives.
#include "admin/FrmSettings.h"
#include "controls/UCButton.h"
#include "core/DeviceRecord.h"
#include "core/GroupTable.h"
#include "link/ModLoadSettings.h"
#include "tests/link/LinkTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

void Click(UCButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->clickRect().center());
}

// Clears the box and then types key by key, so the box's input rules see every keystroke.
void Type(QLineEdit* box, const QString& text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

class SettingsWindowTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // Every test starts with a connected simulator whose settings and memory image were
        // already read, so the window opens on real values.
        StartSim(1, TcpAmp());
        ConnectTcp(1);
        ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
        ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    }
    // Edits are applied only after the change timer has seen them.
    static void ApplyAfterTick(FrmSettings& w, int index)
    {
        w.tick();
        Click(w.LabelApply[static_cast<std::size_t>(index)]);
    }
};

TEST_F(SettingsWindowTest, OpensOnLabelsWithTheModelsPages)
{
    FrmSettings w(1);
    EXPECT_EQ(w.currentPage(), FrmSettings::Labels);
    // For model 12 the ExtPot entry is hidden and the Bridge entry is shown.
    EXPECT_FALSE(w.LblSetup[FrmSettings::ExtPot]->isVisibleTo(&w)); // model 12 has no pots
    EXPECT_TRUE(w.LblSetup[FrmSettings::Bridge]->isVisibleTo(&w));
    w.SelectPage(FrmSettings::Lan);
    EXPECT_TRUE(w.UsbNote->isVisibleTo(&w)); // over TCP the network cannot be changed here
    EXPECT_FALSE(w.LabelApply[FrmSettings::Lan]->clickEnabled());
    EXPECT_EQ(w.TextLANIP[4]->text(), "127"); // the amplifier's own report
}

TEST_F(SettingsWindowTest, OctetBoxesKeepTheirRanges)
{
    // The slot is switched to off-line USB so the LAN page accepts edits.
    deviceTable()[1].LinkKind = LinkKindUsb; // new network data are set over USB
    deviceTable()[1].Connected = false;
    FrmSettings w(1);
    w.SelectPage(FrmSettings::Lan);
    struct Case
    {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    // The first IP octet is raised from 0 to 1, octets above 255 drop to 255, the last IP octet is
    // capped at 254, the first gateway octet at 223, and a non-digit clears the box.
    const Case cases[] = {
        {w.TextLANIP[0], "0", "1"},      {w.TextLANIP[1], "300", "255"},      {w.TextLANIP[3], "255", "254"},
        {w.TextLANNet[2], "300", "255"}, {w.TextLANGateway[0], "230", "223"}, {w.TextLANIP[2], "x", ""},
    };
    for (const Case& c : cases) {
        Type(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
    }
}

TEST_F(SettingsWindowTest, LabelsApplyWritesNameAndChannelNames)
{
    FrmSettings w(1);
    // The padded name is trimmed to "FRONT FILL". "KICK" is stored space-padded to six bytes at
    // memory 192 + 25.
    Type(w.TextNameDev, " FRONT FILL ");
    Type(w.TextInpName[0], "KICK");
    // The first Apply comes before any tick, so nothing is sent and no change is pending.
    Click(w.LabelApply[FrmSettings::Labels]);
    EXPECT_NE(Amp().Name(), "FRONT FILL"); // nothing before the timer has seen the edit
    EXPECT_FALSE(w.changed(FrmSettings::Labels));

    ApplyAfterTick(w, FrmSettings::Labels);
    EXPECT_EQ(Amp().Name(), "FRONT FILL");
    EXPECT_EQ(Amp().ReadMemory(192 + 25, 6), (std::vector<uint8_t>{'K', 'I', 'C', 'K', ' ', ' '}));
    // After a successful apply the next tick finds no pending change on the page.
    w.tick();
    EXPECT_FALSE(w.changed(FrmSettings::Labels));

    // Clearing input name 8 and applying is refused with a prompt.
    Type(w.TextInpName[8], "");
    ApplyAfterTick(w, FrmSettings::Labels);
    EXPECT_TRUE(dialogs_->sawMessage("Please input a name"));
}

TEST_F(SettingsWindowTest, LockFunctionsNeedAnAdminAndMoveTogether)
{
    // With AdminSession 0, clicking a lock shows the admin prompt and leaves its status at 0.
    ModVar::RecordOf(1).AdminSession = 0;
    FrmSettings w(1);
    w.SelectPage(FrmSettings::User);
    Click(w.LabelLockMode[7]);
    EXPECT_TRUE(dialogs_->sawMessage("Enter as Admin to modify the parameter"));
    EXPECT_EQ(w.LabelLockMode[7]->status(), 0);

    ModVar::RecordOf(1).AdminSession = 1;
    Click(w.LabelLockMode[7]);
    // Setting lock 7 also sets lock 2. After lock 12 is set as well, applying writes 0x10 to byte
    // 46 and 0x84 to byte 47.
    EXPECT_EQ(w.LabelLockMode[2]->status(), 1); // HP/LP follows the output FIR
    Click(w.LabelLockMode[12]);
    ApplyAfterTick(w, FrmSettings::UserLockApply);
    EXPECT_EQ(Amp().MemoryByte(46), 0x10);
    EXPECT_EQ(Amp().MemoryByte(47), 0x84);
}

TEST_F(SettingsWindowTest, PasswordChangeIsPaddedConfirmedAndRefusedOffLine)
{
    // The stored password "abc" is padded with spaces to six bytes at offsets 48 to 53, so typing
    // "abc" as the current password matches it.
    for (int i = 0; i < 6; ++i)
        ModVar::SettingsOf(1)[48 + i] = static_cast<uint8_t>("abc   "[i]);
    FrmSettings w(1);
    w.SelectPage(FrmSettings::User);
    EXPECT_EQ(w.TextUserNew->echoMode(), QLineEdit::Password);
    Type(w.TextUser, "abc");
    Type(w.TextUserNew, "xyz");
    Type(w.TextUserConfirm, "xyq");
    ApplyAfterTick(w, FrmSettings::User);
    EXPECT_TRUE(dialogs_->sawMessage("The new password and its confirmation differ"));

    Type(w.TextUserConfirm, "xyz");
    ApplyAfterTick(w, FrmSettings::User);
    // The new password is written space-padded to six bytes, and the current-password box is
    // emptied after success.
    EXPECT_EQ(Amp().ReadMemory(48, 6), (std::vector<uint8_t>{'x', 'y', 'z', ' ', ' ', ' '}));
    EXPECT_TRUE(w.TextUser->text().isEmpty());

    // When off-line the change is refused and the local copy still begins with 'x'.
    deviceTable()[1].Connected = false;
    Type(w.TextUser, "xyz");
    Type(w.TextUserNew, "qqq");
    Type(w.TextUserConfirm, "qqq");
    ApplyAfterTick(w, FrmSettings::User);
    EXPECT_TRUE(dialogs_->sawMessage("Can't apply, Device off-line"));
    EXPECT_EQ(ModVar::SettingsOf(1)[48], 'x');
}

TEST_F(SettingsWindowTest, AmpGainAndGroupResetSendTheirFrames)
{
    // Settings byte 155 set to 0 makes the gain page open with option 4 hidden. Choosing option 1
    // shows it, choosing option 4 clears option 2, and applying sends gain value 5.
    ModVar::SettingsOf(1)[155] = 0;
    FrmSettings w(1);
    w.SelectPage(FrmSettings::AmpGain);
    EXPECT_FALSE(w.LabelAmpGain[4]->isVisibleTo(&w));
    Click(w.LabelAmpGain[1]); // 21dBu
    EXPECT_TRUE(w.LabelAmpGain[4]->isVisibleTo(&w));
    Click(w.LabelAmpGain[4]); // 22dB
    EXPECT_EQ(w.LabelAmpGain[2]->status(), 0);
    ApplyAfterTick(w, FrmSettings::AmpGain);
    auto gain = Amp().LastFrame(ModRxTx::CmdSetAmpGain);
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->d(1), 5);

    // Input 3 carries a group bit that no group of this program holds.
    auto& taken = ModLoadSettings::groupStore().MemberBitTaken;
    taken[static_cast<std::size_t>(ToMemberSlot(1, 3))] = true;
    taken[static_cast<std::size_t>(ToMemberSlot(1, 2))] = true;
    w.SelectPage(FrmSettings::GroupReset);
    Amp().ClearFrames();
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    Click(w.LabelReset[3]);
    const auto frames = Amp().Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].command, ModRxTx::CmdDelay);
    EXPECT_EQ(frames[0].d(1), 2);
    EXPECT_EQ(frames[0].d(2), 3);
    EXPECT_EQ(frames[1].command, ModRxTx::CmdGain);
    EXPECT_EQ(frames[1].d(3), 131);
    EXPECT_EQ(frames[2].command, ModRxTx::CmdMemoryWrite);
    EXPECT_EQ(frames[2].d(3), 144);
    EXPECT_EQ(frames[3].d(3), 154);
    EXPECT_FALSE(taken[static_cast<std::size_t>(ToMemberSlot(1, 3))]);
    EXPECT_TRUE(taken[static_cast<std::size_t>(ToMemberSlot(1, 2))]);
    // The group store is shared, so it is emptied here to keep these bits out of later tests.
    taken = {};
}

} // namespace

// The open correction wizard follows its amplifier: another user's change of the channel reaches it
// through the status poll, which goes on under the wizard, and is taken on the user's Yes.
#include "app/AppWiring.h"
#include "app/ModAutoUpdate.h"
#include "app/ModPoll.h"
#include "controls/UCButton.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "correction/frame/FrmWizTonvera.h"
#include "link/DeviceFrame.h"
#include "link/ModVarMemory.h"
#include "platform/TcpLink.h"
#include "tests/correction/WizardAmpFixture.h"
#include "tests/correction/WizardWait.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr int Output1 = 8;

class WizardExternalChangeTest : public WizardAmpFixture
{
  protected:
    void TearDown() override
    {
        ModPoll::views().reset();
        ModAutoUpdate::views().reset();
        WizardAmpFixture::TearDown();
    }
    // Another user, on a link of its own, sends one parameter command to the amplifier.
    void SendAsAnotherUser(std::uint8_t command, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3 = 0)
    {
        TcpLink other;
        other.Init();
        ASSERT_EQ(other.Connect(7, Amp().Address(), TcpLink::DefaultPort, 2000), 0);
        const std::vector<std::uint8_t> frame = DeviceFrame::build(
            Amp().DeviceAddress(), command, {d1, d2, d3, 0, 0, 0, 0, 0}, 12, std::span<const std::uint8_t>{});
        ASSERT_EQ(other.Send(7, frame), 0);
        std::vector<std::uint8_t> reply(5);
        ASSERT_EQ(other.Receive(7, reply, 2000), 0);
        other.Disconnect(7);
    }
    // Runs `script` inside the wizard's own modal loop, the wizard opened as the edit window's AEQ
    // button opens it; the wizard is closed when the script returns, whatever it found.
    void RunInModalWizard(int channel, const std::function<void(FrmWizTonvera&)>& script)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            FrmWizTonvera* w =
                FrmWizTonvera::openWizards().empty() ? nullptr : FrmWizTonvera::openWizards().back();
            if (!w)
                return;
            ran = true;
            EXPECT_EQ(QApplication::activeModalWidget(), w);
            script(*w);
            w->reject();
        });
        DefaultStateSource source;
        EXPECT_TRUE(OpenAeqWizard(nullptr, Dev, channel, source));
        EXPECT_TRUE(ran);
    }
};

TEST_F(WizardExternalChangeTest, AnotherUsersChangeOfTheChannelIsAskedAndTakenOnYes)
{
    StartWizardWorld("wizard_external_change", 12);
    // Output 1 in FIR crossover mode, its EQ bypassed: FIR and IIR possible.
    ASSERT_EQ(ModRxTx::SendCommand(Dev, ModRxTx::CmdXoverMode, 0, 1, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(Dev, false));
    ASSERT_TRUE(ModVar::ReadDeviceImage(Dev, false));
    ASSERT_EQ(ModVar::ImageOf(Dev)[ImageOffset::XoverMode], 1);
    AppWiring::InstallWizardHooks();
    const QString question = QStringLiteral("An external User have changed the channel settings.\r\n"
                                            "do you want to update the AEQ intefarce settings?");

    RunInModalWizard(Output1, [&](FrmWizTonvera& w) {
        ASSERT_TRUE(WaitDrawn(w));
        Click(w.pageButton(FrmWizTonvera::PageListen));
        Click(w.pageButton(FrmWizTonvera::PageAeq));
        Click(w.typeButton(2));
        ASSERT_EQ(w.state().Settings.CorrectionType, 2);
        ASSERT_EQ(w.devicePanelLabel(2)->text(), "Max 512 Taps");
        ASSERT_EQ(w.bypassButton(0)->status(), 0); // the output's EQ bypassed

        // A refresh that finds the records as they were asks nothing.
        Amp().ReportRemoteChange(4);
        ModPoll::TimerTick();
        QMetaObject::invokeMethod(w.hoverTimer(), "timeout");
        EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMeterPoll), 1u);
        EXPECT_GE(Amp().FrameCount(ModRxTx::CmdMemoryRead), 1u);
        EXPECT_TRUE(dialogs_->messages().empty());
        // A dialog opened from the wizard holds the poll, as any modal box does.
        {
            QDialog box(&w);
            box.setModal(true);
            box.show();
            ASSERT_EQ(QApplication::activeModalWidget(), &box);
            ModPoll::TimerTick();
            EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMeterPoll), 1u);
        }

        // Another user switches the output's crossover to IIR and puts its EQ in use; the main
        // window's poll timer goes on under the wizard and takes the records over.
        SendAsAnotherUser(ModRxTx::CmdXoverMode, 0, 0);
        SendAsAnotherUser(ModRxTx::CmdEqBypass, 1, 0, 0);
        dialogs_->queueAnswer(Dialogs::Answer::Yes);
        ModPoll::TimerTick();
        EXPECT_EQ(ModVar::ImageOf(Dev)[ImageOffset::XoverMode], 0);
        ASSERT_TRUE(WaitFor([&] { return !dialogs_->messages().empty(); }));
        ASSERT_EQ(dialogs_->messages().size(), 1u);
        EXPECT_EQ(dialogs_->messages()[0].text, question);
        EXPECT_EQ(dialogs_->messages()[0].title, "AEQ");
        EXPECT_EQ(dialogs_->messages()[0].buttons, Dialogs::Buttons::YesNo);
        // Yes: the DEVICE INFO captions, the correction type within what the channel now takes, and
        // the LISTEN page's bypass buttons.
        EXPECT_EQ(w.devicePanelLabel(1)->text(), "Max 8 PEQ");
        EXPECT_EQ(w.devicePanelLabel(2)->text(), "Not Available");
        EXPECT_EQ(w.state().Settings.CorrectionType, 1);
        EXPECT_EQ(w.bypassButton(0)->status(), 1);

        // Asked once for one change.
        QMetaObject::invokeMethod(w.hoverTimer(), "timeout");
        EXPECT_EQ(dialogs_->messages().size(), 1u);
        EXPECT_TRUE(WaitDrawn(w));
    });
    // Closed, the wizard is no longer told anything.
    EXPECT_TRUE(FrmWizTonvera::openWizards().empty());
    SendAsAnotherUser(ModRxTx::CmdXoverMode, 0, 1);
    ModPoll::TimerTick();
    EXPECT_EQ(ModVar::ImageOf(Dev)[ImageOffset::XoverMode], 1);
    EXPECT_EQ(dialogs_->messages().size(), 1u);
}

} // namespace

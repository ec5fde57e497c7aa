// The connect dialog driven as a user would: caption, mode options, OK and Cancel.
#include "tests/link/LinkTestSupport.h"

#include "app/FrmConnect.h"
#include "core/GroupTable.h"
#include "link/ModLoadSettings.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

// Fixture for the connect dialog. It resets the connect state, the hooks, the stored group bits
// and the group table for each test.
class FrmConnectTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        // Passing 0 as the overwrite flag keeps any value already in the environment. The variable
        // is set before the base SetUp runs.
        setenv("XRA_TIMEOUT_SCALE", "0.05", 0);
        LinkTest::SetUp();
        ModConnect::state().reset();
        ModConnect::hooks().reset();
        ModLoadSettings::groupStore().reset();
        channelGroupTable().reset();
    }

    // Marks a slot as a LAN entry for simulator amplifier amp. Its model type is copied from the
    // simulator so that the connect's model check passes; the mismatch test breaks exactly that.
    void AddSlot(int device, std::size_t amp = 0)
    {
        DeviceListEntry& e = deviceTable()[device];
        e.Used = true;
        e.LinkKind = LinkKindLan;
        e.Address = AmpAddress(amp);
        e.ModelType = Amp(amp).ModelType();
    }
};

} // namespace

TEST_F(FrmConnectTest, CaptionsFollowTheMode)
{
    deviceTable()[1].Used = true;
    deviceTable()[1].LinkKind = LinkKindLan;
    deviceTable()[1].Address = "192.168.0.100";
    deviceTable()[2].Used = true;
    deviceTable()[2].LinkKind = LinkKindUsb;
    deviceTable()[2].Address = "USB";
    // CaptionFor reads the slot's link kind and address from the device table. A LAN slot shows
    // its address and a USB slot does not. Connect-all ignores the index.
    ModConnect::ConnectState st;
    st.ConnectOneDevice = true;
    st.ConnectDeviceIndex = 1;
    EXPECT_EQ(FrmConnect::CaptionFor(st), "TCP/IP - Connect Device 192.168.0.100");
    st.ConnectDeviceIndex = 2;
    EXPECT_EQ(FrmConnect::CaptionFor(st), "USB - Connect Device");
    st.ConnectOneDevice = false;
    EXPECT_EQ(FrmConnect::CaptionFor(st), "Connect All Device(s) in the List");
}

TEST_F(FrmConnectTest, ReadIsChosenAtLoadAndOkReads)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    ModConnect::state().ConnectOneDevice = true;
    ModConnect::state().ConnectDeviceIndex = 1;
    FrmConnect dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdString("TCP/IP - Connect Device " + AmpAddress()));
    // Option 1 (Read) is checked as soon as the dialog opens.
    EXPECT_TRUE(dialog.optionModeConnect(1)->isChecked());
    EXPECT_EQ(dialog.mode(), ModConnect::ConnectMode::Read);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.connectedCount(), 1);
    EXPECT_TRUE(deviceTable()[1].Connected);
    // Reading sends no memory write to the amplifier.
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);
}

TEST_F(FrmConnectTest, LoadOptionLoadsAndCancelDoesNothing)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    // The slot needs an image in memory for Load to send.
    ModVar::ImageOf(1) = ModVar::BuildFactoryImage();
    ModConnect::state().ConnectDeviceIndex = 1;
    {
        FrmConnect dialog;
        // Cancel sends no frame at all.
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(Amp().FrameCount(), 0u);
    }
    FrmConnect dialog;
    // The mode options are exclusive, so choosing Load unchecks Read.
    dialog.optionModeConnect(0)->click();
    EXPECT_EQ(dialog.mode(), ModConnect::ConnectMode::Load);
    EXPECT_FALSE(dialog.optionModeConnect(1)->isChecked());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_TRUE(deviceTable()[1].Connected);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdProgramLoaded), 1u);
}

TEST_F(FrmConnectTest, FailedConnectShowsItsReasonAndCloses)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    deviceTable()[1].ModelType = 4;
    ModConnect::state().ConnectDeviceIndex = 1;
    FrmConnect dialog;
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // A failed connect still ends the dialog as Accepted. The reason comes as one message with the
    // "Can't Connect" title.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(deviceTable()[1].Connected);
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].text, "Device mismatch");
    EXPECT_EQ(dialogs_->messages()[0].title, "Can't Connect");
}

TEST_F(FrmConnectTest, ShowModalHoldsModalBusyWhileOpen)
{
    StartSim({TcpAmp()});
    AddSlot(3);
    bool busyWhileOpen = false;
    // The single-shot timer fires inside ShowModal's event loop. It reads ModalBusy while the
    // dialog is up, then presses OK.
    QTimer::singleShot(0, [&] {
        busyWhileOpen = ModRxTx::state().ModalBusy;
        auto* dialog = qobject_cast<FrmConnect*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    // The return value is the number of devices connected, here the single slot 3.
    EXPECT_EQ(FrmConnect::ShowModal(true, 3), 1);
    EXPECT_TRUE(busyWhileOpen);
    // The busy flag is down again once the dialog has closed.
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
    EXPECT_TRUE(deviceTable()[3].Connected);
}

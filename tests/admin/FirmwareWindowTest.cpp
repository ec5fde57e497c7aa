// Firmware update, boot-loader and about windows driven as a user would, against the simulator.
#include "admin/FirmwareWindow.h"
#include "admin/FrmVersion.h"
#include "admin/ModFirmware.h"
#include "controls/UCButton.h"
#include "core/FirmwareImage.h"
#include "link/ModConnect.h"
#include "tests/link/LinkTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace {

// Presses the left button at the centre of the button's clickRect() rather than the widget's own
// centre, so the press lands inside the area the button reacts to.
void Click(UCButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->clickRect().center());
}

class FirmwareWindowTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // Both module states are cleared before each test so firmware mode, bootloader fields and
        // version texts set by an earlier test do not carry over.
        ModFirmware::state().reset();
        ModConnect::state().reset();
    }
    void TearDown() override
    {
        // Firmware state is cleared again before the base teardown, so settings such as
        // FactoryFirmwareMode from the USB test do not reach the next test.
        ModFirmware::state().reset();
        LinkTest::TearDown();
    }

    // The reference image is model 12, version 9.2, with a 4000-byte payload of 0x5A. Tests
    // compare the simulator's flash with this payload and its memory byte 1 with the major version
    // 9.
    static FirmwareImage::Image Image()
    {
        FirmwareImage::Image image;
        image.targetModel = 12;
        image.versionMajor = 9;
        image.versionMinor = 2;
        image.payload.assign(4000, 0x5A);
        return image;
    }

    // Writes the bytes unchanged, in binary, into the test's temporary folder and returns the full
    // path. By default this is the packed reference image, so callers pass other bytes only to
    // test a damaged file.
    QString File(const QString& name, std::vector<std::uint8_t> bytes = FirmwareImage::Pack(Image()))
    {
        const QString path = dir_.filePath(name);
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Chooses the file in the window's file dialog and presses Update.
    void ChooseAndUpdate(FirmwareWindow& w, const QString& path)
    {
        // The queued path is used by the next open-file dialog, so it must be queued before
        // ImageLoad is clicked. ImageSetDefault then acts as the Update button.
        dialogs_->queueOpenFile(path);
        Click(w.ImageLoad);
        Click(w.ImageSetDefault);
    }

    QTemporaryDir dir_;
};

TEST_F(FirmwareWindowTest, LanRoadEndsTheSessionThenLoadsIntoTheAmplifier)
{
    StartSim(1, TcpAmp());
    ConnectTcp(1);
    deviceTable()[1].Name = "STAGE LEFT";
    deviceTable()[1].UniqueId = Amp().UniqueIdText();
    // The version label is read from this shared text, not from the amplifier, so it is set by
    // hand before the window is built.
    ModConnect::state().FirmwareVersionText[1] = "8.3";

    FwUpdateDemo w(1);
    EXPECT_EQ(w.windowTitle(), "Firmware Update");
    EXPECT_EQ(w.LabelVersionFw->text(), "8.3");
    EXPECT_EQ(w.Labelnamedev->text(), QString("STAGE LEFT - ") + AmpAddress().c_str());
    EXPECT_EQ(w.LabelUniqueID->text(), QString::fromStdString(Amp().UniqueIdText()));
    EXPECT_EQ(w.LabelNameFile->text(), "Search .bxl file");

    // One Update must send exactly one end-session frame, mark the slot disconnected, close its
    // TCP link, flash the payload and store major version 9 in memory byte 1.
    ChooseAndUpdate(w, File("new.bxl"));
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdEndSession), 1u);
    EXPECT_FALSE(deviceTable()[1].Connected);
    EXPECT_FALSE(tcp_->IsConnected(1));
    EXPECT_EQ(Amp().FlashImage(), Image().payload);
    EXPECT_EQ(Amp().MemoryByte(1), 9);
    EXPECT_TRUE(dialogs_->sawMessage("Firmware successfully loaded!"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(FirmwareWindowTest, UpdateWithoutAFileAsksForOneAndABadNameKeepsTheLastGoodFile)
{
    StartSim(1, TcpAmp());
    ConnectTcp(1);
    FwUpdateDemo w(1);
    // Pressing Update before any file is chosen shows both prompts and sends nothing, so the slot
    // stays connected.
    Click(w.ImageSetDefault);
    EXPECT_TRUE(dialogs_->sawMessage("Please insert a .bxl file"));
    EXPECT_TRUE(dialogs_->sawMessage("Search File"));
    EXPECT_TRUE(deviceTable()[1].Connected); // nothing sent

    const QString good = File("good.bxl");
    dialogs_->queueOpenFile(good);
    Click(w.ImageLoad);
    // A name with a non-ASCII letter is refused. The label and firmwarePath() still hold the
    // earlier good file.
    dialogs_->queueOpenFile(File(QString::fromUtf8("sch\u00f6n.bxl")));
    Click(w.ImageLoad);
    EXPECT_TRUE(dialogs_->sawMessage("Can't load the file."));
    EXPECT_EQ(w.LabelNameFile->text(), "good.bxl");
    EXPECT_EQ(w.firmwarePath(), good);
}

TEST_F(FirmwareWindowTest, LoaderFailureIsReportedAndTheWindowStaysForAnotherTry)
{
    StartSim(1, TcpAmp());
    ConnectTcp(1);
    FwUpdateDemo w(1);
    auto damaged = FirmwareImage::Pack(Image());
    // Flipping the low bit of the last packed byte damages the image. It is rejected before any
    // erase, the status label and progress bar return to their idle values, and the dialog is not
    // accepted.
    damaged.back() ^= 1;
    ChooseAndUpdate(w, File("bad.bxl", damaged));
    EXPECT_TRUE(dialogs_->sawMessage("Wrong firmware file!"));
    EXPECT_EQ(Amp().EraseCount(), 0);
    EXPECT_EQ(w.Label1->text(), "Status:");
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    EXPECT_NE(w.result(), QDialog::Accepted);

    // With the simulator stopped, a second try in the same window gets as far as connecting and
    // reports the slot's host address.
    StopSim();
    dialogs_->clear();
    ChooseAndUpdate(w, File("good.bxl"));
    EXPECT_TRUE(dialogs_->sawMessage(QString("Can't connect host ") + deviceTable()[1].Address.c_str()));
}

TEST_F(FirmwareWindowTest, FactoryUsbRoadFindsOnlyItsOwnAmplifier)
{
    // Factory mode selects the USB route. XRA_SERIAL_PORTS names only the simulator's pty, so the
    // port scan finds exactly one port.
    ModFirmware::state().FactoryFirmwareMode = true;
    StartSim(1, SerialAmp());
    setenv("XRA_SERIAL_PORTS", Amp().PtyPath().c_str(), 1);
    DeviceListEntry& e = deviceTable()[1];
    e.Used = true;
    e.LinkKind = LinkKindUsb;
    e.Address = "USB";
    e.ModelType = 12;
    e.UniqueId = Amp().UniqueIdText();

    {
        FwUpdateDemo w(1);
        // On the USB route the device label shows the name alone, without the " - address" suffix
        // used on LAN.
        EXPECT_EQ(w.Labelnamedev->text(), QString::fromStdString(e.Name));
        ChooseAndUpdate(w, File("usb.bxl"));
        EXPECT_TRUE(dialogs_->sawMessage("Firmware successfully loaded!"));
        // The amplifier was found on the only listed port, so the chosen COM port index is 1.
        EXPECT_EQ(ModRxTx::state().UsbComPort, 1);
        EXPECT_EQ(Amp().FlashImage(), Image().payload);
    }

    // Another amplifier on the only port: refused, nothing loaded.
    dialogs_->clear();
    // The stored id no longer matches the amplifier on the only port. The load is refused with "No
    // device found", the erase count is unchanged and the slot stays disconnected.
    e.UniqueId = "000000000000";
    const int erases = Amp().EraseCount();
    FwUpdateDemo w(1);
    ChooseAndUpdate(w, File("usb2.bxl"));
    EXPECT_TRUE(dialogs_->sawMessage("No device found"));
    EXPECT_EQ(Amp().EraseCount(), erases);
    EXPECT_FALSE(e.Connected);
}

TEST_F(FirmwareWindowTest, ToolbarRefusesTheWrongLink)
{
    // Each case pairs factory mode and a link kind with the refusal message expected. The raw kind
    // 1 is refused in the same way as USB outside factory mode.
    struct Case
    {
        bool factory;
        std::int16_t linkKind;
        const char* refusal; // nullptr: opens
    };
    const Case cases[] = {
        {false, LinkKindUsb, "Function available in TCP/IP mode only"},
        {false, 1, "Function available in TCP/IP mode only"},
        {true, LinkKindLan, "Function available in USB mode only"},
        {false, LinkKindLan, nullptr},
        {true, LinkKindUsb, nullptr},
    };
    for (const Case& c : cases) {
        dialogs_->clear();
        ModFirmware::state().FactoryFirmwareMode = c.factory;
        deviceTable()[3].Used = true;
        deviceTable()[3].LinkKind = c.linkKind;
        // FirmwareRoadOpen must return true exactly when no refusal is expected, and an allowed
        // case must show no message at all.
        EXPECT_EQ(ModFirmware::FirmwareRoadOpen(3), c.refusal == nullptr);
        if (c.refusal)
            EXPECT_TRUE(dialogs_->sawMessage(c.refusal));
        else
            EXPECT_TRUE(dialogs_->messages().empty());
    }
}

TEST_F(FirmwareWindowTest, BootloaderWindowLoadsTheAnnouncingAmplifier)
{
    Sim::AmpConfig config = TcpAmp();
    config.bootloader = true;
    StartSim(1, config);
    // Announcement byte 2 reads 255 while the simulator is in its boot loader, and 12 once the
    // image is loaded and the amplifier has left it.
    EXPECT_EQ(Amp().Announcement()[2], 255);
    // FrmBootloader takes host and unique id from the firmware state, not from the device table,
    // so both are set before the window is built.
    ModFirmware::state().BootloaderHost = AmpAddress();
    ModFirmware::state().BootloaderUid = Amp().UniqueIdText();

    FrmBootloader w;
    EXPECT_EQ(w.windowTitle(), "Bootloader");
    // No version is known for a boot-loader device, so the label shows "?".
    EXPECT_EQ(w.LabelVersionFw->text(), "?");
    EXPECT_EQ(w.Labelnamedev->text(), QString::fromStdString(AmpAddress()));
    ChooseAndUpdate(w, File("boot.bxl"));
    EXPECT_TRUE(ModFirmware::state().BootloaderLoaded);
    EXPECT_FALSE(Amp().InBootloader());
    EXPECT_EQ(Amp().Announcement()[2], 12);
}

TEST_F(FirmwareWindowTest, AboutBoxShowsQuestionMarkOffLineWithoutForgettingTheVersion)
{
    // The about box reads only slot 2's table entry and the version text, so no simulator is
    // started.
    deviceTable()[2].Used = true;
    deviceTable()[2].Connected = true;
    deviceTable()[2].UniqueId = "0A1B00FF1002";
    ModConnect::state().FirmwareVersionText[2] = "8.3";
    {
        FrmVersion box(2);
        EXPECT_EQ(box.windowTitle(), "About");
        EXPECT_EQ(box.Label2->text(), "4.5.9");
        EXPECT_EQ(box.Label3->text(), "8.3");
        EXPECT_EQ(box.Label4->text(), "0A1B00FF1002");
    }
    // Once the slot is off-line the box shows "?", but the stored version text "8.3" is kept for
    // when the device returns.
    deviceTable()[2].Connected = false;
    FrmVersion box(2);
    EXPECT_EQ(box.Label3->text(), "?");
    EXPECT_EQ(ModConnect::state().FirmwareVersionText[2], "8.3");
}

} // namespace

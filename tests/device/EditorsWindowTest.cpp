// The edit window's PEQ, crossover and speaker-drive editors driven as a user would, against a
// simulated amplifier.
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCLatencyShow.h"
#include "controls/UCLink.h"
#include "controls/UCShapeText.h"
#include "controls/WarningState.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModelTables.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncCommon.h"
#include "plots/UCPlot.h"
#include "tests/link/LinkTestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int D = 1;

class EditorsWindowTest : public LinkTest
{
  protected:
    void TearDown() override
    {
        CloseEditWindow();
        LinkTest::TearDown();
    }

    // Slot D on-line to a simulated amplifier of model 7, its edit window on input 0.
    FrmXRA8& Open()
    {
        ModDevice::ResetDeviceTables();
        StartSim(1, TcpAmp());
        Amp().SetModelType(7);
        ConnectTcp(D);
        DeviceListEntry& e = deviceTable()[D];
        e.ModelType = 7;
        e.HasAutoswitch = ModelTables::ModelAutoswitchFlag(7);
        e.Name = "Stage L";
        EXPECT_TRUE(ModVar::ReadDeviceSettings(D, false));
        EXPECT_TRUE(ModVar::ReadDeviceImage(D, false));
        ModVar::SettingsOf(D)[SettingsOffset::Standby] = 0;
        DeviceImage& img = ModVar::ImageOf(D);
        img.setPeqType(0, 3, 0);
        img.setPeqFrequency(0, 3, 1000);
        img.setPeqQByte(0, 3, 19);
        img.setPeqGainByte(0, 3, 30);
        OpenEditWindow(D);
        FrmXRA8& w = *EditWindow();
        QTest::mouseClick(w.tab(0), Qt::LeftButton);
        Amp().ClearFrames();
        return w;
    }

    DeviceImage& Img() { return ModVar::ImageOf(D); }
    int AmpFrequency(int channel, int band)
    {
        const auto raw = Amp().Image();
        std::array<std::uint8_t, DeviceImage::Size> a{};
        std::copy(raw.begin(), raw.end(), a.begin());
        return ModVar::UnpackDeviceImage(a).peqFrequency(channel, band);
    }

    // Types `text` into the band's entry box and presses Enter.
    static void Type(FrmXRA8& w, int band, int field, const QString& text)
    {
        QWidget* label = field == 0 ? static_cast<QWidget*>(w.eqFrequencyLabel(band)) : w.eqQLabel(band);
        QTest::mouseClick(label, Qt::LeftButton);
        auto* entry = w.findChild<QLineEdit*>(QStringLiteral("PeqEntry"));
        ASSERT_NE(entry, nullptr);
        entry->selectAll();
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
    }
};

TEST_F(EditorsWindowTest, TypeMenuEntriesFaderAndPlotReachTheAmplifier)
{
    FrmXRA8& w = Open();
    ASSERT_EQ(ModFunc::CurrentChannel(D), 0);
    EXPECT_EQ(w.eqFrequencyLabel(3)->text(), "1000");

    // Typed frequency: letters and decimal points cannot be typed, the range clamps.
    Type(w, 3, 0, QStringLiteral("2.5k00"));
    EXPECT_EQ(Img().peqFrequency(0, 3), 2500);
    EXPECT_EQ(AmpFrequency(0, 3), 2500);
    EXPECT_EQ(w.eqFrequencyLabel(3)->text(), "2500");
    Type(w, 3, 0, QStringLiteral("99999"));
    EXPECT_EQ(w.eqFrequencyLabel(3)->text(), "20000");

    // The fader: one step up from 0 dB is +0.5 dB.
    QSlider* fader = w.slider(QStringLiteral("Slider2"), 3);
    fader->setValue(30);
    EXPECT_EQ(Img().peqGainByte(0, 3), 31);
    // A double click brings it back to 0 dB.
    QTest::mouseDClick(fader, Qt::LeftButton);
    EXPECT_EQ(Img().peqGainByte(0, 3), 30);
    EXPECT_EQ(fader->value(), 31);

    // Type menu: "Low Pass Q" checked afterwards, gain fader disabled, the Q box shows the Q.
    QTest::mouseClick(w.eqTypeLabel(3), Qt::LeftButton);
    EXPECT_EQ(w.PopupOwnerIndex, 3);
    ASSERT_EQ(w.peqMenu()->actions().size(), 17);
    EXPECT_TRUE(w.peqMenu()->actions()[0]->isChecked());
    w.peqMenu()->actions()[9]->trigger();
    w.peqMenu()->hide();
    EXPECT_EQ(Img().peqType(0, 3), 9);
    EXPECT_EQ(w.eqTypeLabel(3)->text(), "LP-Q");
    EXPECT_FALSE(fader->isEnabled());
    EXPECT_EQ(w.eqQLabel(3)->text(), "1.05");

    // Typed Q on the class of the band's type (0.1 + 0.05 x code).
    Type(w, 3, 1, QStringLiteral("2"));
    EXPECT_EQ(Img().peqQByte(0, 3), 38);
    EXPECT_EQ(w.eqQLabel(3)->text(), "2");

    // A point dropped on the plot.
    auto* plot = qobject_cast<UCPlot*>(w.plotWidget());
    ASSERT_NE(plot, nullptr);
    emit plot->ReceivePEQFromPlot(D, 0, 3, 400, 40);
    EXPECT_EQ(Img().peqFrequency(0, 3), 400);
    EXPECT_EQ(AmpFrequency(0, 3), 400);
    EXPECT_EQ(w.eqFrequencyLabel(3)->text(), "400");
    EXPECT_EQ(Img().peqGainByte(0, 3), 40);
}

TEST_F(EditorsWindowTest, SwitchesAndFlatFromTheirButtons)
{
    FrmXRA8& w = Open();
    w.slider(QStringLiteral("Slider2"), 3)->setValue(19); // +6 dB
    EXPECT_EQ(Img().peqGainByte(0, 3), 42);
    QTest::mouseClick(w.eqBypassLabel(3), Qt::LeftButton);
    EXPECT_EQ(Img().peqGainByte(0, 3), 0x80 | 42);
    EXPECT_EQ(w.eqBypassLabel(3)->text(), "OFF");
    QTest::mouseClick(w.eqBypassLabel(3), Qt::LeftButton);
    EXPECT_EQ(w.eqBypassLabel(3)->text(), "ON");

    QTest::mouseClick(w.eqBypassButton(0), Qt::LeftButton);
    EXPECT_TRUE(Img().channelBit(ImageSide::EqBypass, 0));
    EXPECT_EQ(w.eqBypassButton(0)->caption(), "OFF");

    dialogs_->queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(w.flatButton(0), Qt::LeftButton);
    EXPECT_EQ(Img().peqGainByte(0, 3), 42);
    EXPECT_EQ(w.flatButton(0)->status(), 0);
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(w.flatButton(0), Qt::LeftButton);
    EXPECT_EQ(Img().peqGainByte(0, 3), 30);
    EXPECT_EQ(w.slider(QStringLiteral("Slider2"), 3)->value(), 31);
    EXPECT_EQ(w.flatButton(0)->status(), 0);
    EXPECT_TRUE(dialogs_->sawMessage("Flat PEQ"));
}

TEST_F(EditorsWindowTest, CrossoverModeSlopeAndSpeakerDriveMenus)
{
    FrmXRA8& w = Open();
    Warning::state().reset();
    DeviceImage& im = Img();
    im[ImageOffset::XoverMode + 1] = 0;
    im[ImageOffset::HighPassType + 1] = 8;
    im[ImageOffset::LowPassType + 1] = 0;
    QTest::mouseClick(w.tab(9), Qt::LeftButton);
    ASSERT_EQ(ModFunc::CurrentChannel(D), 9);
    Amp().ClearFrames();

    // The warning answered No, then Yes.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    emit w.xoverModeCombo()->Click();
    EXPECT_TRUE(w.xoverModeMenu()->actions()[0]->isChecked());
    w.xoverModeMenu()->actions()[2]->trigger();
    w.xoverModeMenu()->hide();
    EXPECT_EQ(im[ImageOffset::XoverMode + 1], 0);
    EXPECT_EQ(Amp().FrameCount(38), 0u);
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    w.OutXoverModeMenuItemSelected(2);
    EXPECT_EQ(im[ImageOffset::XoverMode + 1], 2);
    EXPECT_EQ(Amp().FrameCount(38), 1u);
    EXPECT_EQ(w.xoverModeCombo()->caption(), "MIR");
    EXPECT_FALSE(w.latencyButton()->isHidden());

    // MIR slope menu hides the 1st- and 3rd-order slopes.
    emit w.hpLpSlope(0)->Click();
    EXPECT_EQ(w.HpLpMenuFilter, 0);
    EXPECT_FALSE(w.hpLpMenu()->actions()[1]->isVisible());
    w.hpLpMenu()->hide();
    w.OutXoverModeMenuItemSelected(0);
    EXPECT_EQ(im[ImageOffset::XoverMode + 1], 0);

    // Back in IIR: a typed LP frequency and an NXF high pass pulling the low pass along.
    emit w.hpLpText(1)->KeyPress(QStringLiteral("25000"));
    EXPECT_EQ(im[ImageOffset::LowPassFreqHigh + 1], 78);
    EXPECT_EQ(im[ImageOffset::LowPassFreqLow + 1], 32);
    im[ImageOffset::LowPassType + 1] = 8;
    emit w.hpLpSlope(0)->Click();
    EXPECT_TRUE(w.hpLpMenu()->actions()[1]->isVisible());
    w.hpLpMenu()->actions()[15]->trigger();
    w.hpLpMenu()->hide();
    EXPECT_EQ(im[ImageOffset::HighPassType + 1], 15);
    EXPECT_EQ(im[ImageOffset::LowPassType + 1], 15);

    // Speaker drive of output 2 on this model: "Normal" and "2 Ohm" while not bridged.
    ModVar::SettingsOf(D)[SettingsOffset::BridgeMode] = 0;
    QTest::mouseClick(w.speakerDriveLabel(2), Qt::LeftButton);
    const auto acts = w.speakerDriveMenu()->actions();
    EXPECT_TRUE(acts[0]->isVisible());
    EXPECT_FALSE(acts[1]->isVisible());
    EXPECT_TRUE(acts[3]->isVisible());
    acts[3]->trigger();
    w.speakerDriveMenu()->hide();
    EXPECT_EQ(ModVar::SettingsOf(D).speakerDrive(2), 3);
    EXPECT_EQ(Amp().FrameCount(18), 1u);
}

TEST_F(EditorsWindowTest, FirSaveLinksAndLatencyLinksFromTheWindow)
{
    FrmXRA8& w = Open();
    QTemporaryDir home;
    qputenv("XRA_HOME", home.path().toUtf8());
    DeviceImage& im = Img();
    im[ImageSide::FirLengthHigh.input + 0] = 0;
    im[ImageSide::FirLengthLow.input + 0] = 2;
    ModVar::RecordOf(D).firTap(0, 0) = FirUnitTap;
    ModVar::RecordOf(D).firTap(1, 0) = 0x123456;

    // FIR menu "Save": the file dialog comes after the menu has closed.
    QTest::mouseClick(w.firMenuLabel(), Qt::LeftButton);
    EXPECT_FALSE(w.firMenu()->actions()[0]->isVisible());
    const QString path = home.filePath(QStringLiteral("InA.kwt"));
    dialogs_->queueSaveFile(path);
    w.firMenu()->actions()[2]->trigger();
    w.firMenu()->hide();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }));
    qunsetenv("XRA_HOME");

    // FIR switch of the input page.
    const bool before = im.channelBit(ImageSide::FirEnable, 0);
    QTest::mouseClick(w.firEnable(0), Qt::LeftButton);
    EXPECT_NE(im.channelBit(ImageSide::FirEnable, 0), before);
    EXPECT_EQ(Amp().FrameCount(33), 1u);

    // Links: a stereo pair of outputs 3 and 4 lights its button; the latency link of output 1.
    for (int c = 0; c < 16; ++c) {
        ModVar::SettingsOf(D).setLinkState(c, 0);
        ModVar::RecordOf(D).LinkStates[static_cast<std::size_t>(c)] = 0;
    }
    emit w.outputLinks()->StereoLinkClick(1);
    EXPECT_EQ(ModVar::RecordOf(D).LinkStates[10], 2);
    EXPECT_EQ(ModVar::RecordOf(D).LinkStates[11], 2);
    QTest::mouseClick(w.latencySideLabel(1), Qt::LeftButton);
    EXPECT_EQ(editWindowState().LatencySide[D], 1);
    im[ImageOffset::OutputLatencyLinkMask] = 0;
    emit w.latencyShow()->LatencyClick(1);
    EXPECT_EQ(im[ImageOffset::OutputLatencyLinkMask], 0x02);
    EXPECT_EQ(Amp().FrameCount(21), 2u);
}

} // namespace

// The edit window's PEQ, crossover and speaker-drive editors driven as a user would, against a
// simulated amplifier.
#include "controls/PopupMenus.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCLatencyShow.h"
#include "controls/UCLink.h"
#include "controls/UCShapeText.h"
#include "controls/WarningState.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModAccess.h"
#include "core/ModelTables.h"
#include "core/WorkspaceTables.h"
#include "device/EditWindow.h"
#include "device/EditXoverCopy.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncAeq.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncXover.h"
#include "device/ParamViews.h"
#include "fir/ModFirMir.h"
#include "link/ModLoadSettings.h"
#include "plots/UCPlot.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/WaitFor.h"

#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Drives the edit window of a simulated amplifier through its widgets, then checks the result in
// three places: the local device image or settings, the frames the simulator received, and the
// captions the window shows. D is the device slot every test uses. The fixture's Open brings that
// slot on-line, seeds band 3 of input 0 with known values and opens the window. Each test then
// clicks, types or emits widget signals and reads back the outcome. Frame counts are only
// meaningful because Open clears the simulator's frame log just before returning.
constexpr int D = 1;

class EditorsWindowTest : public LinkTest
{
  protected:
    void TearDown() override
    {
        // The window is closed before the dialog hooks are reset, so hooks a test installs, such
        // as aeqOpen, are gone before the next test and the base teardown run.
        CloseEditWindow();
        editDialogs().reset();
        LinkTest::TearDown();
    }

    // Slot D on-line to a simulated amplifier of `model`, its edit window on input 0.
    FrmXRA8& Open(int model = 7)
    {
        // The tables are cleared first so that no device state from an earlier test leaks into
        // slot D.
        ModDevice::ResetDeviceTables();
        StartSim(1, TcpAmp());
        // The model is set on the simulator and on the local list entry alike, so both sides agree
        // on the model's capabilities.
        Amp().SetModelType(static_cast<uint8_t>(model));
        ConnectTcp(D);
        DeviceListEntry& e = deviceTable()[D];
        e.ModelType = static_cast<std::int16_t>(model);
        e.HasAutoswitch = ModelTables::ModelAutoswitchFlag(model);
        e.Name = "Stage L";
        EXPECT_TRUE(ModVar::ReadDeviceSettings(D, false));
        EXPECT_TRUE(ModVar::ReadDeviceImage(D, false));
        // The unit is taken out of standby locally, after the settings have been read from the
        // amplifier.
        ModVar::SettingsOf(D)[SettingsOffset::Standby] = 0;
        DeviceImage& img = ModVar::ImageOf(D);
        // Band 3 of channel 0 is seeded with type 0 at 1000 Hz, Q byte 19 and gain byte 30. The
        // tests treat Q as 0.1 + 0.05 x 19 = 1.05 and gain byte 30 as 0 dB.
        img.setPeqType(0, 3, 0);
        img.setPeqFrequency(0, 3, 1000);
        img.setPeqQByte(0, 3, 19);
        img.setPeqGainByte(0, 3, 30);
        OpenEditWindow(D);
        FrmXRA8& w = *EditWindow();
        QTest::mouseClick(w.tab(0), Qt::LeftButton);
        // Everything sent while the window was opening is discarded, so later frame counts cover
        // only the test's own actions.
        Amp().ClearFrames();
        return w;
    }

    DeviceImage& Img() { return ModVar::ImageOf(D); }
    // Reads a band frequency from the simulator's own image rather than the local one, which
    // proves the edit was actually sent. A raw image shorter than DeviceImage::Size leaves the
    // remaining bytes of the array zero.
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
        // Field 0 selects the frequency label; any other value selects the Q label. Clicking the
        // label is what brings up the shared "PeqEntry" line edit.
        QWidget* label = field == 0 ? static_cast<QWidget*>(w.eqFrequencyLabel(band)) : w.eqQLabel(band);
        QTest::mouseClick(label, Qt::LeftButton);
        auto* entry = w.findChild<QLineEdit*>(QStringLiteral("PeqEntry"));
        // Because this helper returns void, a missing entry makes ASSERT_NE end only the helper.
        // The calling test goes on and fails on its own expectations.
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
    // Letters and the decimal point are rejected as they are typed, so "2.5k00" arrives as 2500.
    EXPECT_EQ(Img().peqFrequency(0, 3), 2500);
    EXPECT_EQ(AmpFrequency(0, 3), 2500);
    EXPECT_EQ(w.eqFrequencyLabel(3)->text(), "2500");
    Type(w, 3, 0, QStringLiteral("99999"));
    EXPECT_EQ(w.eqFrequencyLabel(3)->text(), "20000");

    // The fader: one step up from 0 dB is +0.5 dB.
    QSlider* fader = w.slider(QStringLiteral("Slider2"), 3);
    // The fader runs opposite to the gain byte: in these tests byte = 61 - value. Value 30 gives
    // byte 31, value 19 gives byte 42, and byte 30 reads back as value 31.
    fader->setValue(30);
    EXPECT_EQ(Img().peqGainByte(0, 3), 31);
    // A double click brings it back to 0 dB.
    QTest::mouseDClick(fader, Qt::LeftButton);
    EXPECT_EQ(Img().peqGainByte(0, 3), 30);
    EXPECT_EQ(fader->value(), 31);

    // Type menu: "Low Pass Q" checked afterwards, gain fader disabled, the Q box shows the Q.
    QTest::mouseClick(w.eqTypeLabel(3), Qt::LeftButton);
    EXPECT_EQ(w.PopupOwnerIndex, 3);
    // The type menu has 17 entries. Entry 0 is ticked because Open seeded type 0, and entry 9
    // selects type 9, shown as "LP-Q".
    ASSERT_EQ(w.peqMenu()->actions().size(), 17);
    EXPECT_TRUE(w.peqMenu()->actions()[0]->isChecked());
    w.peqMenu()->actions()[9]->trigger();
    // The menu is hidden by hand, since triggering an action does not close a menu that was never
    // run modally.
    w.peqMenu()->hide();
    EXPECT_EQ(Img().peqType(0, 3), 9);
    EXPECT_EQ(w.eqTypeLabel(3)->text(), "LP-Q");
    EXPECT_FALSE(fader->isEnabled());
    EXPECT_EQ(w.eqQLabel(3)->text(), "1.05");

    // Typed Q on the class of the band's type (0.1 + 0.05 x code).
    Type(w, 3, 1, QStringLiteral("2"));
    // The typed Q of 2 is stored as code 38, because 0.1 + 0.05 x 38 = 2.0.
    EXPECT_EQ(Img().peqQByte(0, 3), 38);
    EXPECT_EQ(w.eqQLabel(3)->text(), "2");

    // A point dropped on the plot.
    auto* plot = qobject_cast<UCPlot*>(w.plotWidget());
    ASSERT_NE(plot, nullptr);
    // The plot's drop signal is emitted directly, with channel 0, band 3, frequency 400 and gain
    // byte 40, and must take the same path as a typed edit, including sending to the amplifier.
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
    // The bypass label toggles bit 0x80 of the gain byte and keeps the gain in the low bits, so 42
    // becomes 0x80 | 42.
    EXPECT_EQ(Img().peqGainByte(0, 3), 0x80 | 42);
    EXPECT_EQ(w.eqBypassLabel(3)->text(), "OFF");
    QTest::mouseClick(w.eqBypassLabel(3), Qt::LeftButton);
    EXPECT_EQ(w.eqBypassLabel(3)->text(), "ON");

    QTest::mouseClick(w.eqBypassButton(0), Qt::LeftButton);
    EXPECT_TRUE(Img().channelBit(ImageSide::EqBypass, 0));
    EXPECT_EQ(w.eqBypassButton(0)->caption(), "OFF");

    // The No answer to the flat confirmation leaves the band's gain byte at 42. The Yes answer
    // below resets it to 0 dB (byte 30, fader value 31).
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
    // The warning state is reset so the mode change below asks its question again instead of being
    // skipped.
    Warning::state().reset();
    DeviceImage& im = Img();
    // Tab 9 is output 1, so every crossover byte is addressed at offset + 1. The output starts in
    // mode 0, shown as IIR below, with high-pass type 8 and low-pass type 0.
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
    // After the No answer the mode stays 0 and no frame 38 is sent. The Yes answer is then applied
    // by calling the handler directly, which sends exactly one frame.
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
    // In mode 2 (MIR) slope entry 1 is hidden. Once the mode is back to 0 it is visible again.
    EXPECT_FALSE(w.hpLpMenu()->actions()[1]->isVisible());
    w.hpLpMenu()->hide();
    w.OutXoverModeMenuItemSelected(0);
    EXPECT_EQ(im[ImageOffset::XoverMode + 1], 0);

    // Back in IIR: a typed LP frequency and an NXF high pass pulling the low pass along.
    emit w.hpLpText(1)->KeyPress(QStringLiteral("25000"));
    // The typed 25000 is clamped to 20000, stored as the high and low bytes 78 and 32 (78 x 256 +
    // 32 = 20000).
    EXPECT_EQ(im[ImageOffset::LowPassFreqHigh + 1], 78);
    EXPECT_EQ(im[ImageOffset::LowPassFreqLow + 1], 32);
    // The low pass is set to type 8 by hand, the same type as the high pass, so that choosing
    // slope entry 15 for the high pass carries the low pass with it.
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
    // XRA_HOME points at a temporary directory for the save and is cleared once the file exists.
    qputenv("XRA_HOME", home.path().toUtf8());
    DeviceImage& im = Img();
    // The input's FIR length is set to 0 x 256 + 2 = 2 taps, and both taps are filled, so there is
    // a design to save.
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
    // The file is written only after control returns to the event loop, so it is absent right
    // after the trigger and WaitFor then polls until it appears.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(path); }));
    qunsetenv("XRA_HOME");

    // FIR switch of the input page.
    const bool before = im.channelBit(ImageSide::FirBypass, 0);
    QTest::mouseClick(w.firEnable(0), Qt::LeftButton);
    EXPECT_NE(im.channelBit(ImageSide::FirBypass, 0), before);
    EXPECT_EQ(Amp().FrameCount(33), 1u);

    // Links: a stereo pair of outputs 3 and 4 lights its button; the latency link of output 1.
    for (int c = 0; c < 16; ++c) {
        ModVar::SettingsOf(D).setLinkState(c, 0);
        ModVar::RecordOf(D).LinkStates[static_cast<std::size_t>(c)] = 0;
    }
    emit w.outputLinks()->StereoLinkClick(1);
    // Stereo pair 1 marks record entries 10 and 11 with state 2. Those are the third and fourth
    // outputs, since outputs start at channel 8.
    EXPECT_EQ(ModVar::RecordOf(D).LinkStates[10], 2);
    EXPECT_EQ(ModVar::RecordOf(D).LinkStates[11], 2);
    QTest::mouseClick(w.latencySideLabel(1), Qt::LeftButton);
    EXPECT_EQ(ModFunc::editState().LatencySide[D], 1);
    // The mask is cleared first, so that clicking output 1's latency link yields exactly bit 1,
    // that is 0x02.
    im[ImageOffset::OutputLatencyLinkMask] = 0;
    emit w.latencyShow()->LatencyClick(1);
    EXPECT_EQ(im[ImageOffset::OutputLatencyLinkMask], 0x02);
    EXPECT_EQ(Amp().FrameCount(21), 2u);
}

TEST_F(EditorsWindowTest, InputPageShowsGateAndLfBoostByTheirOffBitsAndSendsNothing)
{
    FrmXRA8& w = Open();
    DeviceImage& im = Img();
    // The shown gate threshold depends on bit 0 of the amplifier gain setting. For the same stored
    // byte it reads -65 when that bit is set and -70 when it is clear.
    const bool shift = ModVar::SettingsOf(D)[SettingsOffset::AmplifierGain] & 1;
    struct Case
    {
        bool off;
        const char* caption;
        int status;
    };
    // Each case sets bit 0x80 of NoiseGateTime1 and LfBoost1 as the off flag and keeps the value
    // in the low seven bits. The numeric boxes must show the same values whichever way the flag is
    // set.
    for (const Case c : {Case{true, "OFF", 0}, Case{false, "ON", 1}}) {
        SCOPED_TRACE(c.caption);
        im[ImageOffset::NoiseGateThreshold] = 2;
        im[ImageOffset::NoiseGateTime2] = 5;
        im[ImageOffset::NoiseGateTime1] = static_cast<std::uint8_t>((c.off ? 0x80 : 0) | 10);
        im[ImageOffset::LfBoost1] = static_cast<std::uint8_t>((c.off ? 0x80 : 0) | 40);
        im[ImageOffset::LfBoost2] = 7;
        Amp().ClearFrames();
        // No NoSendFlag is held here. The frame count of zero shows that the refresh itself sends
        // nothing.
        w.RefreshChannelView(D); // no caller's guard: the refresh keeps quiet on its own
        EXPECT_EQ(Amp().FrameCount(), 0u);
        EXPECT_EQ(w.textBox(QStringLiteral("NGText"), 0)->text(), shift ? "-65" : "-70");
        EXPECT_EQ(w.textBox(QStringLiteral("NGText"), 1)->text(), "15");
        EXPECT_EQ(w.textBox(QStringLiteral("NGText"), 2)->text(), "6");
        EXPECT_EQ(w.textBox(QStringLiteral("TextDLF"), 0)->text(), "40");
        EXPECT_EQ(w.textBox(QStringLiteral("TextDLF"), 1)->text(), "7");
        for (UCButton* b : {w.gateSwitch(), w.lfBoostSwitch()}) {
            EXPECT_EQ(b->caption(), c.caption);
            EXPECT_EQ(b->status(), c.status);
        }
    }

    // A click on the gate that shows OFF switches it on, keeping its release step.
    im[ImageOffset::NoiseGateTime1] = 0x80 | 10;
    w.RefreshChannelView(D);
    QTest::mouseClick(w.gateSwitch(), Qt::LeftButton);
    // Switching the gate on clears only the off bit, so release step 10 survives in the image and
    // in data byte 3 of the gate frame.
    EXPECT_EQ(im[ImageOffset::NoiseGateTime1], 10);
    const auto gate = Amp().LastFrame(ModRxTx::CmdNoiseGate);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->d(3), 10);
    EXPECT_EQ(w.gateSwitch()->caption(), "ON");
    im[ImageOffset::LfBoost1] = 40;
    w.RefreshChannelView(D);
    QTest::mouseClick(w.lfBoostSwitch(), Qt::LeftButton);
    EXPECT_EQ(im[ImageOffset::LfBoost1], 0x80 | 40);
    EXPECT_EQ(w.lfBoostSwitch()->caption(), "OFF");
}

TEST_F(EditorsWindowTest, FirModeBuildsItsFirAndAPolledCrossoverIsShown)
{
    // Both FIR design hooks are installed before the window opens, so choosing FIR or MIR mode
    // actually builds and sends a filter.
    ModLoadSettings::hooks().buildSendOutputFir = ModFirMir::BuildSendOutputFir;
    ModFunc::xoverCopyHooks().designSendXoverFir = [](int d, int ch) {
        ModFirMir::DesignSendXoverFir(d, ch);
    };
    FrmXRA8& w = Open();
    // The crossover-mode warning is suppressed, so mode changes here need no queued answer.
    Warning::state().DontAskXoverMode = 1;
    DeviceImage& im = Img();
    const int o = 1;
    im[ImageOffset::XoverMode + o] = 0;
    im[ImageOffset::FirDesignType + o] = 0; // low pass
    im[ImageOffset::FirWindow + o] = 1;
    im[ImageOffset::FirDesignAttenuation + o] = 40;
    // Output 1 (channel 9) gets a 256-tap, low-pass, 2000 Hz FIR design, starting from mode 0.
    im.setFirLength(8 + o, 256);
    im.setFirLowPassFrequency(o, 2000);
    QTest::mouseClick(w.tab(8 + o), Qt::LeftButton);
    Amp().ClearFrames();

    // FIR chosen: the design is built and reaches the amplifier, named after its type.
    w.OutXoverModeMenuItemSelected(1);
    EXPECT_EQ(w.xoverModeCombo()->caption(), "FIR");
    EXPECT_EQ(w.firInfo(0)->text(), "Low Pass");
    EXPECT_GT(Amp().FrameCount(21), 2u);
    std::array<std::uint8_t, DeviceImage::Size> amp{};
    const auto raw = Amp().Image();
    std::copy(raw.begin(), raw.end(), amp.begin());
    EXPECT_EQ(ModVar::GetFirName(ModVar::UnpackDeviceImage(amp), 8 + o), "Low Pass");

    // Polled take-overs under the auto-update's guard: the shown output follows, nothing is sent.
    ModFunc::NoSendFlag quiet;
    Amp().ClearFrames();
    DeviceImage& polled = ModVar::ScratchImage();
    // The scratch image stands for freshly polled data. UpdateXover copies the output's crossover
    // bytes from it into the live image, as the FirDesignType check shows.
    polled = im;
    polled[ImageOffset::FirDesignType + o] = 1;
    ModFunc::UpdateXover(D, 8 + o);
    EXPECT_EQ(w.firInfo(1)->text(), "High Pass");
    EXPECT_EQ(im[ImageOffset::FirDesignType + o], 1);

    polled[ImageOffset::XoverMode + o] = 2;
    polled.setHighPassFrequency(o, 120);
    // Setting both bytes to 0xFF gives a value no design leaves behind, so a changed value proves
    // the MIR FIR was designed again.
    im[ImageOffset::OutputFirData1 + o] = im[ImageOffset::OutputFirData2 + o] =
        0xFF; // no latency of a design
    ModFunc::UpdateXover(D, 8 + o);
    EXPECT_EQ(w.xoverModeCombo()->caption(), "MIR");
    EXPECT_TRUE(w.firInfoFrame()->isHidden());
    EXPECT_FALSE(w.latencyButton()->isHidden());
    EXPECT_EQ(w.hpLpText(0)->text(), "120");
    EXPECT_NE(im[ImageOffset::OutputFirData1 + o] * 256 + im[ImageOffset::OutputFirData2 + o], 0xFFFF)
        << "the MIR FIR was not designed again";
    EXPECT_EQ(Amp().FrameCount(), 0u);
}

TEST_F(EditorsWindowTest, NoiseTypeChoicesLightTheirLampsAndSendOnlyOnAChange)
{
    FrmXRA8& w = Open();
    QTest::mouseClick(w.tab(17), Qt::LeftButton);
    // The starting noise type is whichever one the amplifier reported, so the test works either
    // way.
    const int start = ModVar::SettingsOf(D)[SettingsOffset::NoiseType] != 0 ? 1 : 0;
    const int other = 1 - start;
    auto lit = [&w](int type) { return w.noiseLamp(1 + type)->back() == ModFunc::ColourLit; };
    EXPECT_TRUE(lit(start));
    EXPECT_FALSE(lit(other));
    Amp().ClearFrames();
    // Clicking the choice that is already active sends no noise-generator frame.
    QTest::mouseClick(w.noiseTypeChoice(start), Qt::LeftButton);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdNoiseGenerator), 0u);
    // Two clicks on the other choice send only one frame: the second click changes nothing.
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(w.noiseTypeChoice(other), Qt::LeftButton);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdNoiseGenerator), 1u);
    EXPECT_EQ(Amp().LastFrame(ModRxTx::CmdNoiseGenerator)->d(2), other);
    EXPECT_EQ(ModVar::SettingsOf(D)[SettingsOffset::NoiseType], other);
    EXPECT_TRUE(lit(other));
    EXPECT_FALSE(lit(start));
}

TEST_F(EditorsWindowTest, AeqButtonOpensTheCorrectionToolOnlyThroughItsHookAndWithFiltersLeft)
{
    FrmXRA8& w = Open();
    // Without an aeqOpen hook the button stays disabled. The window is closed and reopened after
    // the hook is installed, because enabling is decided when the window opens.
    EXPECT_FALSE(w.aeqButton()->isEnabled());
    CloseEditWindow();

    std::vector<std::pair<int, int>> opened;
    int litWhileOpen = -1;
    editDialogs().aeqOpen = [&](int d, int ch) {
        opened.emplace_back(d, ch);
        // The button's status is captured inside the hook to show that it is lit while the tool is
        // open.
        litWhileOpen = EditWindow()->aeqButton()->status();
    };
    FrmXRA8& v = Open();
    ASSERT_TRUE(v.aeqButton()->isEnabled());
    // Input 0: every band held by a group and its FIR locked leaves nothing to correct.
    DeviceSettings& s = ModVar::SettingsOf(D);
    // Mask 0x0FFF holds all 12 bands of input 0 in groups, and the user lock covers the input FIR.
    s.setGroupPeqMask(0, 0x0FFF);
    s.setUserLockMask(static_cast<std::uint16_t>(1 << ModAccess::LockInputFir));
    QTest::mouseClick(v.aeqButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage("Filters not available for AEQ"));
    // Refused at the click: the button never lit, the sign that an opening is on its way.
    EXPECT_EQ(v.aeqButton()->status(), 0);
    EXPECT_TRUE(opened.empty());

    // Mask 0x07FF frees the twelfth band, so the launch goes ahead and records 11 locked bands.
    s.setGroupPeqMask(0, 0x07FF);
    QTest::mouseClick(v.aeqButton(), Qt::LeftButton);
    EXPECT_EQ(v.aeqButton()->status(), 1);
    EXPECT_TRUE(WaitFor([&] { return !opened.empty(); }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(D, 0));
    EXPECT_EQ(litWhileOpen, 1);
    // The button goes back to status 0 once the hook has returned.
    EXPECT_EQ(v.aeqButton()->status(), 0);
    EXPECT_EQ(ModFunc::aeqLaunch().AeqLockedPeqCount, 11);
    EXPECT_EQ(ModFunc::aeqLaunch().AeqFirUnavailable, 255);
}

TEST_F(EditorsWindowTest, ThresholdUnitAndMakeupCaptionsReachTheWindow)
{
    FrmXRA8& w = Open();
    // Outputs 1 and 2 get speaker drive 0 and 1. The two unit-5 cases differ only in the tab, and
    // their captions differ ("[dBu]" against "[Vrms]").
    ModVar::SettingsOf(D).setSpeakerDrive(1, 0);
    ModVar::SettingsOf(D).setSpeakerDrive(2, 1);
    struct Case
    {
        int unit, tab;
        const char* caption;
    };
    for (const Case c :
         {Case{3, 9, "[W@8]"}, Case{2, 9, "[Vrms]"}, Case{5, 9, "[dBu]"}, Case{5, 10, "[Vrms]"}}) {
        SCOPED_TRACE(c.caption);
        workspaceTables().OutputUnit = c.unit;
        // The test switches to tab 0 before each target tab, so that the target tab is entered
        // again and its captions are redrawn for the new unit.
        QTest::mouseClick(w.tab(0), Qt::LeftButton);
        QTest::mouseClick(w.tab(c.tab), Qt::LeftButton);
        EXPECT_EQ(w.compressorCaption(16)->text(), c.caption);
        EXPECT_EQ(w.compressorCaption(17)->text(), c.caption);
        EXPECT_EQ(w.compressorCaption(9)->text(), "Thr");
        EXPECT_EQ(w.compressorCaption(6)->text(), "Thr");
    }
}

TEST_F(EditorsWindowTest, NoiseGateRowsCarryTheEditorsCaptionsWithUnits)
{
    FrmXRA8& w = Open(9);
    QTest::mouseClick(w.tab(0), Qt::LeftButton);
    QStringList captions;
    for (QLabel* l : w.findChildren<QLabel*>())
        captions << l->text();
    // The attack caption's leading space is part of the expected text.
    for (const char* c : {"Thr [dBu]", "Release [ms]", " Attack [ms]"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(c))) << c;
    EXPECT_FALSE(captions.contains(QStringLiteral("THRESHOLD")));
}

TEST_F(EditorsWindowTest, AutoMakeupCaptionAndThresholdUnitMenuOfTheSumModels)
{
    FrmXRA8& w = Open(9);
    // Bits 0 and 2 of CompressorByte9 are set. Clicking compressorAuto(2) clears bit 2 alone,
    // leaving 0b001.
    Img()[ImageOffset::CompressorByte9 + 0] = 0b101; // AUTO CMP and AUTO MAKEUP on input 0
    w.RefreshChannelView(D);
    EXPECT_EQ(w.compressorCaption(0)->text(), "Max Makeup [dB]");
    QTest::mouseClick(w.compressorAuto(2), Qt::LeftButton);
    EXPECT_EQ(Img()[ImageOffset::CompressorByte9 + 0], 0b001);
    EXPECT_EQ(w.compressorCaption(0)->text(), "  Makeup [dB]");

    // The output threshold's unit button opens the unit menu with the stored choice ticked.
    PopupMenus::MenuSet menus(nullptr);
    // The stack-local menu set is shared only for this check and unshared afterwards, so no later
    // code reaches it after it is destroyed.
    PopupMenus::setShared(&menus);
    QTest::mouseClick(w.tab(8), Qt::LeftButton);
    ASSERT_FALSE(w.thresholdUnitButton()->isHidden());
    bool shown = false, ticked = false;
    // The zero-delay callback is queued before the click and runs while the unit menu is shown. It
    // records that menu entry 0 alone is ticked, then closes the menu.
    QTimer::singleShot(0, [&] {
        QMenu* m = menus.menu(PopupMenus::Menu::UnitThr);
        shown = m->isVisible();
        ticked = menus.item(PopupMenus::Menu::UnitThr, 0)->isChecked() &&
                 !menus.item(PopupMenus::Menu::UnitThr, 1)->isChecked();
        m->close();
    });
    QTest::mouseClick(w.thresholdUnitButton(), Qt::LeftButton);
    PopupMenus::setShared(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ticked);
}

} // namespace

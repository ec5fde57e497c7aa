// The wizard's STORE button writes the design on screen into the simulated amplifier's channel.
#include "tests/link/LinkTestSupport.h"

#include "controls/UCButton.h"
#include "controls/WarningState.h"
#include "core/DeviceCommands.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/store/ModAEQDevice.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "device/FrmXRA8Parts.h"
#include "tests/correction/WizardWait.h"

#include <QTest>

namespace {

class ResetUnusedSource : public WizardStateSource
{
  public:
    void restore(WizardState& state) override { state.ResetUnusedFilters = true; }
};

class WizardStoreTest : public LinkTest
{
  protected:
    // The AEQ page (whose entry applies the channel's limits and may design again), then STORE.
    static bool Store(FrmWizTonvera& w)
    {
        QTest::mouseClick(w.pageButton(FrmWizTonvera::PageAeq), Qt::LeftButton);
        if (!WaitDesigned(w))
            return false;
        QTest::mouseClick(w.storeButton(), Qt::LeftButton);
        return true;
    }
    // Correction type `type` designed, then nothing yet received or said: what follows is the store's.
    void Designed(FrmWizTonvera& w, int type)
    {
        w.LabelSelCorr_Click(type);
        ASSERT_TRUE(WaitDesigned(w));
        Amp(0).ClearFrames();
        dialogs_->clear();
    }
    // Memory writes that started the channel's FIR table.
    int FirTableWrites(int channel)
    {
        int n = 0;
        for (const auto& f : Amp(0).Frames())
            if (f.command == ModRxTx::CmdMemoryWrite &&
                (f.d(1) << 16 | f.d(2) << 8 | f.d(3)) == 8192 + 1536 * channel)
                ++n;
        return n;
    }
    int BandFrames(int channel)
    {
        int n = 0;
        for (const auto& f : Amp(0).Frames())
            if (f.command == ModRxTx::CmdPeqBand && f.d(1) == channel / 8 && f.d(2) == channel % 8)
                ++n;
        return n;
    }
};

TEST_F(WizardStoreTest, StoreWritesTheFirAndTheBandsOfTheShownDesign)
{
    StartFactoryAmp();

    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    w.show();
    w.LabelSelCorr_Click(2);
    WaitDesigned(w);
    ASSERT_TRUE(w.lastResult() && w.lastResult()->Correction);
    EXPECT_TRUE(w.storeButton()->isEnabled());

    Amp(0).ClearFrames();
    QTest::mouseClick(w.pageButton(FrmWizTonvera::PageAeq), Qt::LeftButton);
    // Entering the page applies the channel's limits, which may start a design: store after it.
    ASSERT_TRUE(WaitRested(w));
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    int firChunks = 0;
    for (const auto& f : Amp(0).Frames())
        if (f.command == ModRxTx::CmdMemoryWrite && (f.d(1) << 16 | f.d(2) << 8 | f.d(3)) == 8192)
            ++firChunks;
    EXPECT_EQ(firChunks, 1) << "the input's FIR table was written from its start";
    EXPECT_EQ(dialogs_->transcript().join("|").count("Successfully stored"), 1)
        << dialogs_->transcript().join("|").toStdString();
}

} // namespace

TEST_F(WizardStoreTest, OutputWithItsPartnerTakesEachCorrectionTypeAndTheEditWindowShowsIt)
{
    StartFactoryAmp();
    // Outputs 1 and 2 a stereo pair, both with FIR crossovers; the edit window shows output 1.
    // Their FIR and EQ switched on, so that what is stored is heard.
    for (int ch : {8, 9}) {
        ModVar::ImageOf(1)[ImageOffset::XoverMode + ch - 8] = 1;
        ModVar::ImageOf(1).setChannelBit(ImageSide::FirBypass, ch, false);
        ModVar::ImageOf(1).setChannelBit(ImageSide::EqBypass, ch, false);
        ModVar::SettingsOf(1).setLinkState(ch, 2);
        ModVar::RecordOf(1).LinkStates[static_cast<std::size_t>(ch)] = 2;
    }
    deviceTable().SelectedTab[1] = 8;
    OpenEditWindow(1);
    FrmXRA8& edit = *EditWindow();
    ASSERT_NE(edit.firInfo(0)->text(), "TONVERA OUT");

    // The built-in response needs no IIR filter: "Reset unused filters" makes the IIR part write
    // every band (off).
    ResetUnusedSource source;
    FrmWizTonvera w(1, 8, AeqChannel::Resources{}, source);
    w.show();
    // Each opening asks again; this user already said not to.
    Warning::state().DontAskAeqLoad = 1;
    struct Case
    {
        int type;
        bool fir, iir;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}}) {
        SCOPED_TRACE(c.type);
        ASSERT_NO_FATAL_FAILURE(Designed(w, c.type));
        ASSERT_TRUE(Store(w));
        // The IIR store leaves the FIR the taps of the store before it, and says so.
        const QString told = dialogs_->transcript().join("|");
        EXPECT_EQ(told == "[STORE] Successfully stored", c.type != 1) << told.toStdString();
        EXPECT_EQ(told.startsWith(
                      "[STORE] Successfully stored\r\n\r\nThe FIR of Out CH-1 is switched on and keeps the"),
                  c.type == 1)
            << told.toStdString();
        for (int ch : {8, 9}) {
            EXPECT_EQ(FirTableWrites(ch), c.fir ? 1 : 0) << "output " << ch;
            EXPECT_EQ(BandFrames(ch) > 0, c.iir) << "output " << ch;
        }
        EXPECT_TRUE(w.currentAeqStored());
    }
    // The FIR information of the output on screen follows what was stored.
    EXPECT_EQ(edit.firInfo(0)->text(), "TONVERA OUT");
    EXPECT_EQ(edit.firInfo(1)->text(), "External");
    EXPECT_EQ(edit.firInfo(4)->text().toInt(), static_cast<int>(w.lastResult()->Correction->FirTaps.size()));
    CloseEditWindow();
}

TEST_F(WizardStoreTest, LockedFiltersStoreNothingAndTheAmplifierOffLineIsSaid)
{
    StartFactoryAmp();
    // An output in FIR crossover mode whose PEQ is locked and whose FIR may not take a correction.
    ModVar::ImageOf(1)[ImageOffset::XoverMode + 0] = 1;
    DefaultStateSource source;
    AeqChannel::Resources locked;
    locked.LockedPeqCount = 8;
    locked.FirUnavailable = 255;
    FrmWizTonvera w(1, 8, locked, source);
    w.show();
    ASSERT_TRUE(WaitDesigned(w));
    Amp(0).ClearFrames();
    dialogs_->clear();
    ASSERT_TRUE(Store(w));
    EXPECT_EQ(dialogs_->transcript().join("|"), "[STORE] Can't Store. Filter(s) Locked.");
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdMemoryWrite), 0u);
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdPeqBand), 0u);
    EXPECT_FALSE(w.currentAeqStored());

    // Off-line: said, nothing tried.
    deviceTable()[1].Connected = false;
    dialogs_->clear();
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs_->transcript().join("|"), "[Store] Can't upload AEQ, Device off-line");
}

// A factory amplifier has every FIR switched off: the store keeps the switch and says, beside its
// success, that the correction is not heard until the FIR is switched on.
TEST_F(WizardStoreTest, StoreIntoASwitchedOffFirSaysItIsNotHeard)
{
    StartFactoryAmp();
    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    w.show();
    ASSERT_NO_FATAL_FAILURE(Designed(w, 0));
    ASSERT_TRUE(Store(w));
    EXPECT_EQ(FirTableWrites(0), 1);
    EXPECT_EQ(dialogs_->transcript().join("|").toStdString(),
              "[STORE] Successfully stored\r\n\r\nThe FIR of Inp CH-A is switched off: the correction is not "
              "heard until it is switched on (LISTEN page, FIR button).");
    EXPECT_TRUE(ModVar::ImageOf(1).channelBit(ImageSide::FirBypass, 0));
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdFirEnable), 0u);
}

// A band the user set by hand is not replaced without a word: STORE names it and asks; No sends
// nothing, Yes stores.
TEST_F(WizardStoreTest, StoreAsksBeforeItReplacesABandTheUserSet)
{
    StartFactoryAmp();
    ModAEQDevice::storedBands().reset(); // nothing remembered from an earlier store
    DeviceImage& im = ModVar::ImageOf(1);
    im.setChannelBit(ImageSide::EqBypass, 8, false);
    im.setPeqType(8, 3, 0);
    im.setPeqFrequency(8, 3, 1000);
    im.setPeqQByte(8, 3, 28);
    im.setPeqGainByte(8, 3, 38); // +4 dB, on
    ResetUnusedSource source;
    FrmWizTonvera w(1, 8, AeqChannel::Resources{}, source);
    w.show();
    ASSERT_NO_FATAL_FAILURE(Designed(w, 1));
    dialogs_->queueAnswer(Dialogs::Answer::No);
    ASSERT_TRUE(Store(w));
    ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("|").toStdString();
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("Out CH-1 band 4 (1000 Hz, +4.0 dB, Q 2)"))
        << dialogs_->transcript().join("|").toStdString();
    EXPECT_EQ(BandFrames(8), 0);
    EXPECT_FALSE(w.currentAeqStored());
    EXPECT_EQ(im.peqGainByte(8, 3), 38);

    dialogs_->clear();
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(w.storeButton(), Qt::LeftButton);
    EXPECT_GT(BandFrames(8), 0);
    EXPECT_TRUE(w.currentAeqStored());
    EXPECT_TRUE(dialogs_->transcript().join("|").contains("Successfully stored"));
}

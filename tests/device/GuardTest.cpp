// Filling a whole page under the send guard sends nothing; a failed block write takes the failure road.
#include "tests/device/ParamTestSupport.h"

using namespace ModFunc;

namespace {

class GuardTest : public ParamTest
{
  protected:
    // Every view-and-send and linked procedure of every block, once per channel.
    void FillEverything()
    {
        // Input-only blocks run for channels 0-7 and output-only ones for 8-15. Each call is
        // followed by its linked form, so link repetition also runs under the guard.
        for (int ch = 0; ch < 16; ++ch) {
            SendGain(Dev, ch);
            SendGainLinked(Dev, ch);
            SendPolarity(Dev, ch);
            SendPolarityLinked(Dev, ch);
            SendEqBypass(Dev, ch < 8 ? 0 : 1, ch);
            SendEqBypassLinked(Dev, ch);
            SendFirEnable(Dev, ch);
            SendFirEnableLinked(Dev, ch);
            SendChannelMute(Dev, ch);
            SendChannelMuteLinked(Dev, ch);
            SendCompressor(Dev, ch);
            SendCompressorLinked(Dev, ch);
            SendCompressorParams(Dev, ch);
            SendDelay(Dev, ch);
            SendDelayLinked(Dev, ch);
            // All 20 PEQ bands of every channel, each one with its linked repetition.
            for (int band = 0; band < 20; ++band) {
                SendPeqBandValues(Dev, band, ch);
                SendPeqBandLinked(Dev, band, ch);
            }
            if (ch < 8) {
                SendNoiseGate(Dev, ch);
                SendNoiseGateLinked(Dev, ch);
                SendLfBoost(Dev, ch);
                SendLfBoostLinked(Dev, ch);
                SendInputSource(Dev, ch);
                SendInputSourceLinked(Dev, ch);
                SendSourcePriority2(Dev, ch);
                SendSourcePriority3(Dev, ch);
                SendSourcePrioritiesLinked(Dev, ch);
                SendSpeakerDrive(Dev, ch);
            } else {
                SendPeakLimiter(Dev, ch);
                SendPeakLimiterLinked(Dev, ch);
                SendHardLimiter(Dev, ch);
                SendHardLimiterLinked(Dev, ch);
                SendHpLp(Dev, 0, ch);
                SendHpLpLinked(Dev, 1, ch);
                SendHpLpBlock(Dev, ch);
            }
        }
        // All 64 mix levels, then each master and global control once.
        for (int i = 0; i < 64; ++i)
            SendMixLevel(Dev, i);
        SendGain(Dev, GainMasterGain);
        SendGain(Dev, GainMasterVolume);
        SendGain(Dev, GainChannelPage);
        SendMasterMute(Dev);
        SendNoiseGenEnable(Dev);
        SendNoiseGenLevel(Dev);
        SendStandbyState(Dev);
        SendOutputMode(Dev);
        SendAutoSwitchEnable(Dev);
    }
};

TEST_F(GuardTest, AWholePageFilledUnderTheGuardSendsNothing)
{
    // Runs on models 7 and 9. The states ch % 3 give the channels 0, 1 and 2 in turn, output mode
    // 1 is set, and channel 5 is shown so the on-screen drawing paths run as well.
    for (int model : {7, 9}) {
        SCOPED_TRACE(model);
        Start(model);
        for (int ch = 0; ch < 16; ++ch)
            Link(ch, ch % 3);
        Img()[ImageOffset::OutputMode] = 1;
        Show(5);
        {
            NoSendFlag guard;
            FillEverything();
        }
        EXPECT_EQ(ModRxTx::state().LastSendResult, 0);
        // views_.calls above 0 shows that the views were still drawn while nothing was sent.
        EXPECT_GT(views_.calls, 0);
        EXPECT_TRUE(Frames().empty());
        StopSim();
    }
}

TEST_F(GuardTest, AFailedBlockWriteLeavesTheDeviceOffLineAndTheRestUnsent)
{
    Start(7);
    // The NoReply fault is set with 21 and 1. The amplifier then gets exactly one command 21 frame
    // and no command 16 frame, so the block write stops at the failed frame.
    Amp().SetFault(Sim::FaultKind::NoReply, 21, 1);
    SendHpLpBlock(Dev, 8);
    EXPECT_FALSE(deviceTable()[Dev].Connected);
    EXPECT_EQ(dialogs_->countMessages("Communication problem"), 1);
    EXPECT_EQ(Amp().FrameCount(21), 1u);
    EXPECT_EQ(Amp().FrameCount(16), 0u);
    // The view shows what the record holds whatever the amplifier did.
    EXPECT_EQ(views_.Text(Control::UCBtnLatency), "Low Latency");
    // After the failure road, LastSendResult reads 0.
    EXPECT_EQ(ModRxTx::state().LastSendResult, 0);
}

} // namespace

namespace {

// Every block's frame lands in the amplifier's memory at the record offset the procedure wrote.
TEST_F(GuardTest, AmplifierMemoryMatchesTheRecordAfterEachBlock)
{
    Start(7);
    // Channel 12 is shown, so the per-channel procedures below also draw their views.
    Show(12);
    SendHardLimiter(Dev, 12, 7);
    SendDelay(Dev, 13, {150, 40});
    SendHpLp(Dev, XoverLowPass, 14, 12000, 11);
    SendNoiseGenLevel(Dev, 11);
    ToggleStandby(Dev);
    Set()[SettingsOffset::MasterMute] = 1;
    SendMasterMute(Dev);
    SendGain(Dev, GainMasterVolume, 31);
    SendCompressor(Dev, 3, CompMakeup, 21);
    const DeviceImage amp = AmpImage();
    const DeviceSettings ampSettings = AmpSettings();
    // The offsets are output 4 at 1628, output 5 in the delay bytes 944/952/960, output 6 in the
    // crossover bytes 1386/1394/1402, master volume at 934 and input 3 at 653.
    for (int offset : {1628 + 4, 944 + 5, 952 + 5, 960 + 5, 1386 + 6, 1394 + 6, 1402 + 6, 934, 653 + 3})
        EXPECT_EQ(amp[offset], Img()[offset]) << "image " << offset;
    for (int offset : {SettingsOffset::NoiseLevel, SettingsOffset::Standby, SettingsOffset::MasterMute})
        EXPECT_EQ(ampSettings[offset], Set()[offset]) << "settings " << offset;
    EXPECT_EQ(Img()[1628 + 4], 6);
    // Master volume position 31 gives 101 - 31 = 70, as in the gain table.
    EXPECT_EQ(Img()[934], 70);
    EXPECT_EQ(Img()[653 + 3], 100);
}

} // namespace

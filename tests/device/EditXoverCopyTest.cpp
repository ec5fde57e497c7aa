// Copying an output's crossover to its linked outputs: records, frames and amplifier memory.
#include "device/EditXoverCopy.h"
#include "core/DeviceCommands.h"
#include "device/ModFuncCommon.h"
#include "tests/link/LinkTestSupport.h"

namespace {

// D is the slot every test works on; SetUp puts it on line to one simulated TCP amplifier of model
// 7 with eight inputs and eight outputs.
constexpr int D = 1;

class XoverCopyTest : public LinkTest
{
  protected:
    // The tables and hooks are reset before the image is read. The alignment hook is installed
    // only once ReadDeviceImage has passed, because ASSERT_TRUE leaves SetUp on failure. Each test
    // then counts its own alignLinkedLatency calls in alignments_.
    void SetUp() override
    {
        LinkTest::SetUp();
        ModDevice::ResetDeviceTables();
        ModFunc::xoverCopyHooks().reset();
        StartSim(1, TcpAmp());
        Amp().SetModelType(7);
        ConnectTcp(D);
        deviceTable().InputCount[D] = 8;
        deviceTable().OutputCount[D] = 8;
        ASSERT_TRUE(ModVar::ReadDeviceImage(D, false));
        ModFunc::xoverCopyHooks().alignLinkedLatency = [this](int) { ++alignments_; };
    }
    void TearDown() override
    {
        // Resets the hooks before the base teardown so that no hook still holds the captured this.
        ModFunc::xoverCopyHooks().reset();
        LinkTest::TearDown();
    }

    // Writes one link state into each listed channel of the record; channels 8 and up stand for
    // outputs 0 and up, so 12 and 13 are outputs 4 and 5.
    void Link(std::initializer_list<int> channels, int state)
    {
        for (int ch : channels)
            ModVar::RecordOf(D).LinkStates[ch] = static_cast<std::int16_t>(state);
    }

    // Returns the command of every frame the amplifier received, in arrival order, so a test can
    // check the sequence of a copy.
    std::vector<int> Commands()
    {
        std::vector<int> c;
        for (const auto& f : Amp().Frames())
            c.push_back(f.command);
        return c;
    }

    // Counts calls of the alignLinkedLatency hook installed in SetUp.
    int alignments_ = 0;
};

TEST_F(XoverCopyTest, TargetsFollowTheLinkStates)
{
    DeviceImage& im = ModVar::ImageOf(D);
    // All outputs are set to mode 0, so no copy needs a mode change or a memory write, and only
    // HpLp frames are left to count.
    for (int o = 0; o < 8; ++o)
        im[ImageOffset::XoverMode + o] = 0;
    Amp().ClearFrames();
    ModFunc::CopyXoverToLinked(D, 10); // a free output copies nothing
    EXPECT_EQ(Amp().FrameCount(), 0u);
    // State 2 pairs channels 12 and 13; copying from 13 reaches only 12, which both HpLp frames
    // name as output 4 in d1.
    Link({12, 13}, 2);
    ModFunc::CopyXoverToLinked(D, 13); // stereo pair: the partner only
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdHpLp), 2u);
    EXPECT_EQ(Amp().Frames(ModRxTx::CmdHpLp)[0].d(1), 4);
    Amp().ClearFrames();
    alignments_ = 0;
    // State 1 links three channels; the source 11 is skipped and each other channel gets two HpLp
    // frames, so hp[0] and hp[2] open the blocks for outputs 1 and 4.
    Link({9, 11, 12}, 1);
    ModFunc::CopyXoverToLinked(D, 11); // mono links: outputs 2 then 5, aligned after each
    const auto hp = Amp().Frames(ModRxTx::CmdHpLp);
    ASSERT_EQ(hp.size(), 4u);
    EXPECT_EQ(hp[0].d(1), 1);
    EXPECT_EQ(hp[2].d(1), 4);
    // One alignment for each mono target.
    EXPECT_EQ(alignments_, 2);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);
}

TEST_F(XoverCopyTest, IirToAnotherModeWritesTheFilterBlock)
{
    DeviceImage& im = ModVar::ImageOf(D);
    // The source output 0 is in mode 0 and the target output 1 is in mode 2, so the whole filter
    // block is written to amplifier memory before the mode frame.
    im[ImageOffset::XoverMode + 0] = 0;
    im[ImageOffset::XoverMode + 1] = 2;
    im[ImageOffset::HighPassFreqHigh + 0] = 0;
    im[ImageOffset::HighPassFreqLow + 0] = 90;
    im[ImageOffset::HighPassType + 0] = 5;
    Amp().ClearFrames();
    ModFunc::CopyOutputXover(D, 8, 9);
    EXPECT_EQ(Commands(), (std::vector<int>{ModRxTx::CmdMemoryWrite, ModRxTx::CmdXoverMode}));
    const auto w = Amp().Frames(ModRxTx::CmdMemoryWrite)[0];
    // d2 and d3 form a big-endian address: 6 * 256 + 18 = 1554.
    EXPECT_EQ((w.d(2) << 8) | w.d(3), 1554);
    EXPECT_EQ(w.d(5), 48);
    // Amplifier memory holds the image from byte 192, so the target output's high-pass bytes sit
    // at 192 + offset + 1.
    EXPECT_EQ(Amp().MemoryByte(192 + ImageOffset::HighPassFreqLow + 1), 90);
    EXPECT_EQ(Amp().MemoryByte(192 + ImageOffset::HighPassType + 1), 5);
    // The target takes the source's mode 0 both in the record and in d2 of the XoverMode frame.
    EXPECT_EQ(im[ImageOffset::XoverMode + 1], 0);
    EXPECT_EQ(Amp().Frames(ModRxTx::CmdXoverMode)[0].d(2), 0);
}

TEST_F(XoverCopyTest, FirCopyWritesDeviceOrderAndLeavesOtherOutputs)
{
    DeviceImage& im = ModVar::ImageOf(D);
    // Output 3 is the FIR source; output 1 is in mode 0 and output 4 is already in mode 1, so only
    // output 1 needs a mode change.
    im[ImageOffset::XoverMode + 3] = 1;
    im[ImageOffset::XoverMode + 1] = 0;
    im[ImageOffset::XoverMode + 4] = 1;
    ModVar::SetFirName(im, "Horn HF", 11);
    im[ImageOffset::FirDesignType + 3] = 2;
    im[ImageOffset::FirLowPassFreq + 3] = 0x1F;      // upper cut-off high
    im[ImageOffset::FirLowPassFreq + 8 + 3] = 0x40;  // upper cut-off low
    im[ImageOffset::FirHighPassFreq + 3] = 0x01;     // lower cut-off high
    im[ImageOffset::FirHighPassFreq + 8 + 3] = 0xF4; // lower cut-off low
    im[ImageOffset::FirDesignAttenuation + 3] = 40;
    im[ImageOffset::FirWindow + 3] = 6;
    im[ImageOffset::OutputFirData1 + 3] = 1;
    im[ImageOffset::OutputFirData2 + 3] = 2;
    // Channel 11's taps are 0, 3, 6, and so on; each target's tap block in amplifier memory must
    // show tap 1 as 3.
    for (int t = 0; t < FirTapCount; ++t)
        ModVar::RecordOf(D).firTap(t, 11) = t * 3;
    // What the other outputs hold in the amplifier before the copy.
    const auto before = Amp().Image();
    Link({9, 11, 12}, 1);
    Amp().ClearFrames();
    ModFunc::CopyXoverToLinked(D, 11);
    // Output 2 changes mode, output 5 keeps it.
    EXPECT_EQ(Amp().Frames(ModRxTx::CmdXoverMode).size(), 1u);
    EXPECT_EQ(Amp().Frames(ModRxTx::CmdXoverMode)[0].d(1), 1);
    ASSERT_EQ(Amp().Frames(ModRxTx::CmdLatencyApply).size(), 1u);
    EXPECT_EQ(Amp().Frames(ModRxTx::CmdLatencyApply)[0].d(1), 1);
    EXPECT_EQ(Amp().Frames(ModRxTx::CmdLatencyApply)[0].d(2), 4);
    const auto after = Amp().Image();
    // Reads the amplifier's image at a device offset; these offsets follow the amplifier's own
    // layout, not ImageOffset.
    auto dev = [&](int offset) { return after[static_cast<std::size_t>(offset)]; };
    for (int d : {1, 4}) {
        SCOPED_TRACE(d);
        std::string name;
        for (int i = 0; i < 16; ++i)
            name += static_cast<char>(dev(1427 + 16 * d + i));
        EXPECT_EQ(name.substr(0, 7), "Horn HF");
        EXPECT_EQ(dev(1563 + 2 * d), 0x1F);
        EXPECT_EQ(dev(1564 + 2 * d), 0x40);
        EXPECT_EQ(dev(1579 + 2 * d), 0x01);
        EXPECT_EQ(dev(1580 + 2 * d), 0xF4);
        EXPECT_EQ(dev(1595 + d), 40);
        EXPECT_EQ(dev(1603 + d), 6);
        EXPECT_EQ(dev(1676 + d), 1);
        EXPECT_EQ(dev(1684 + d), 2);
        EXPECT_EQ(Amp().MemoryByte(8192 + 1536 * (8 + d) + 5), (3 * 1) & 0xFF); // tap 1, low byte
    }
    // Outputs outside the link keep every FIR byte they held before the copy.
    for (int o : {0, 2, 5, 6, 7}) {
        SCOPED_TRACE(o);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(dev(1427 + 16 * o + i), before[static_cast<std::size_t>(1427 + 16 * o + i)]);
        for (int off : {1563 + 2 * o, 1564 + 2 * o, 1579 + 2 * o, 1595 + o, 1603 + o, 1676 + o, 1684 + o})
            EXPECT_EQ(dev(off), before[static_cast<std::size_t>(off)]);
    }
    // The record's tap 7 of channel 9 is 7 * 3 = 21, copied from channel 11.
    EXPECT_EQ(ModVar::RecordOf(D).firTap(7, 9), 21);
}

TEST_F(XoverCopyTest, MirSettingsFollowOnlyOutputsOfTheSameMode)
{
    DeviceImage& im = ModVar::ImageOf(D);
    // Outputs 0 and 1 share mode 2 while output 2 is in mode 0, so output 1 is the only linked
    // output of the same mode.
    for (int o : {0, 1})
        im[ImageOffset::XoverMode + o] = 2;
    im[ImageOffset::XoverMode + 2] = 0;
    im[ImageOffset::FirModeHighPassSlope + 0] = 7;
    im[ImageOffset::LowLatency] = 0x01;
    std::vector<int> designed;
    // Records which channel the FIR design hook is asked for, in place of running a design.
    ModFunc::xoverCopyHooks().designSendXoverFir = [&](int, int ch) { designed.push_back(ch); };
    Link({8, 9, 10}, 1);
    Amp().ClearFrames();
    ModFunc::SendLowLatencyLinked(D, 8);
    EXPECT_EQ(designed, std::vector<int>{9});
    EXPECT_EQ(im[ImageOffset::FirModeHighPassSlope + 1], 7);
    // LowLatency gains bit 1 for output 1 beside the source's bit 0, so 0x01 becomes 0x03.
    EXPECT_EQ(im[ImageOffset::LowLatency], 0x03);
    EXPECT_EQ(im[ImageOffset::XoverMode + 2], 0);
    // Two memory writes and one latency apply, with no mode frame for output 2.
    EXPECT_EQ(Commands(),
              (std::vector<int>{ModRxTx::CmdMemoryWrite, ModRxTx::CmdMemoryWrite, ModRxTx::CmdLatencyApply}));
    EXPECT_EQ(Amp().MemoryByte(192 + ImageOffset::FirModeHighPassSlope + 1), 7);
    // This path does not call the alignment hook, unlike the crossover copy.
    EXPECT_EQ(alignments_, 0);
}

} // namespace

// Channel copy procedure against the simulator: memory side by side and the order of the frames.
#include "tests/programs/ProgramTestSupport.h"

#include "link/ModLoadSettings.h"
#include "link/ModVarMemory.h"
#include "programs/ModCopyChannel.h"

namespace {

using ModFunc::CopyBlocks;

// Builds a block set in which only the listed indices are true. The braces value-initialise every
// other entry to false. Each index must lie inside the set, because it is used unchecked as a
// subscript.
CopyBlocks Only(std::initializer_list<int> blocks)
{
    CopyBlocks b{};
    for (const int i : blocks)
        b[static_cast<std::size_t>(i)] = true;
    return b;
}

// The fixture is one model-7 amplifier whose channel arrays hold a repeating byte pattern. A copy
// that reads or writes the wrong slot therefore produces a visible mismatch.
class CopyChannelTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start(7);
        // A distinct value in every byte, so a wrong offset shows; the crossover modes and
        // masks are set by each case.
        for (int i = 0; i < DeviceImage::Size; ++i)
            Img()[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0x7F);
        for (int n = 0; n < 8; ++n)
            Img()[ImageOffset::XoverMode + n] = 0;
        Img()[ImageOffset::InputFirBypass] = 0x01;
        // The pattern goes to the amplifier before any case runs, so host and amplifier start out
        // equal.
        ASSERT_TRUE(ModVar::WriteDeviceImage(Dev, false));
        // Input 1 and output 9 get different tap ramps, and each tap differs by t. This makes a
        // swapped channel or a shifted tap detectable.
        for (int t = 0; t < FirTapCount; ++t) {
            ModVar::RecordOf(Dev).firTap(t, 1) = 0x010203 + t;
            ModVar::RecordOf(Dev).firTap(t, 9) = 0x040506 + t;
        }
        ModVar::RecordOf(Dev).FirNames[1] = "input fir";
        ModVar::RecordOf(Dev).FirNames[9] = "output fir";
        // The log is cleared last, so a case sees only the frames that its own copy sends.
        Amp().ClearFrames();
    }
    // Byte b + ch of source and destination agree in the amplifier's memory (host order).
    void ExpectSideBySide(const std::vector<int>& bases, int s, int d)
    {
        // The amplifier image is read once per call. Each base is the start of a per-channel
        // array, so b + s and b + d are the source and destination slots. For example, base 75
        // with 1 and 3 compares byte 76 against byte 78.
        const DeviceImage amp = AmpImage();
        for (const int b : bases) {
            EXPECT_EQ(amp[b + d], Img()[b + s]) << "offset " << b;
            EXPECT_EQ(Img()[b + d], Img()[b + s]) << "offset " << b;
        }
    }
    // Packs the host record's taps of one channel with the same encoder the upload uses, so the
    // result compares directly with AmpTaps.
    std::vector<std::uint8_t> HostTaps(int channel)
    {
        std::vector<std::int32_t> taps;
        for (int t = 0; t < FirTapCount; ++t)
            taps.push_back(ModVar::RecordOf(Dev).firTap(t, channel));
        return ModVar::FirTapsToBytes(taps);
    }
    // Returns only the command numbers, in the order the simulator received them.
    std::vector<int> Commands()
    {
        std::vector<int> out;
        for (const auto& f : Amp().Frames())
            out.push_back(f.command);
        return out;
    }
};

TEST_F(CopyChannelTest, InputBlocksInTheirOrder)
{
    // Copies blocks 0 to 8 from input 1 to input 3.
    ModFunc::CopyChannel(Dev, 1, 3, Only({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    using namespace ModRxTx;
    std::vector<int> want{CmdGain, CmdMute, CmdPolarity, CmdNoiseGate, CmdLfBoost, CmdEqBypass};
    want.insert(want.end(), 12, CmdPeqBand);
    want.insert(want.end(), {CmdCompressor, CmdFirEnable, CmdMemoryWrite, CmdMemoryWrite, CmdMemoryWrite,
                             CmdMemoryWrite, CmdMemoryWrite});
    const auto commands = Commands();
    // The copy sends more frames than the fixed prefix. Only the prefix and the last two frames
    // are checked.
    ASSERT_GT(commands.size(), want.size());
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + static_cast<long>(want.size())), want);
    EXPECT_EQ(commands[commands.size() - 2], CmdLatencyApply);
    EXPECT_EQ(commands.back(), CmdDelay);

    ExpectSideBySide({75, 108, 116, 124, 613, 621, 629, 637, 645, 653, 661, 669, 1660, 1668, 678, 686}, 1, 3);
    // There are twelve PEQ bands, each 8 bytes further on in five arrays. Band 2, for example,
    // starts at 149, 245, 341, 437 and 533.
    for (int k = 0; k < 12; ++k)
        ExpectSideBySide({133 + 8 * k, 229 + 8 * k, 325 + 8 * k, 421 + 8 * k, 517 + 8 * k}, 1, 3);
    EXPECT_EQ(ModVar::GetFirName(Dev, 3), ModVar::GetFirName(Dev, 1));
    EXPECT_EQ(ModVar::GetFirName(AmpImage(), 3), ModVar::GetFirName(Dev, 1));
    EXPECT_EQ(ModVar::RecordOf(Dev).FirNames[3], "input fir");
    EXPECT_EQ(AmpTaps(3), HostTaps(1));
    // The host record also receives the copied taps: tap 5 of channel 3 equals the source ramp
    // value 0x010203 + 5.
    EXPECT_EQ(ModVar::RecordOf(Dev).firTap(5, 3), 0x010203 + 5);
    // Bit 1 of byte 74 (source input 1) must reappear as bit 3 (input 3) in the amplifier.
    EXPECT_EQ((AmpImage()[74] >> 3) & 1, (Img()[74] >> 1) & 1);
    EXPECT_EQ((AmpImage()[677] >> 3) & 1, 0) << "input 1 has its FIR on";
    // The copy refreshes the edit window once, and it does so while the send flag is set.
    EXPECT_EQ(refreshes_, 1);
    EXPECT_TRUE(refreshedQuietly_);
}

TEST_F(CopyChannelTest, CompressorFrameCarriesTheDestination)
{
    // Channels 10 and 12 are outputs 2 and 4, which is why the side-by-side check below uses 2 and
    // 4.
    ModFunc::CopyChannel(Dev, 10, 12, Only({6}));
    const auto f = FramesOf(ModRxTx::CmdCompressor);
    ASSERT_EQ(f.size(), 1u);
    // The byte at 1612 is indexed by the full channel number, not by the index within the side.
    EXPECT_EQ(Img()[1612 + 12], Img()[1612 + 10]);
    ExpectSideBySide({1290, 1298, 1306, 1314, 1322, 1330}, 2, 4);
}

TEST_F(CopyChannelTest, OutputBlocksInTheirOrder)
{
    // Blocks are listed out of order, yet the frames follow the fixed order in want.
    ModFunc::CopyChannel(Dev, 9, 11, Only({0, 1, 2, 3, 5, 8, 4, 9}));
    using namespace ModRxTx;
    std::vector<int> want{CmdGain, CmdMute, CmdPolarity, CmdPeakLimiter, CmdEqBypass};
    want.insert(want.end(), 8, CmdPeqBand);
    want.insert(want.end(), {CmdDelay, CmdHpLp, CmdHpLp});
    // This is an exact match, so no frame may follow the two HpLp frames.
    EXPECT_EQ(Commands(), want);
    ExpectSideBySide({936, 1338, 1346, 1354, 944, 952, 960, 1362, 1370, 1378, 1386, 1394, 1402}, 1, 3);
    for (int k = 0; k < 8; ++k)
        ExpectSideBySide({970 + 8 * k, 1034 + 8 * k, 1098 + 8 * k, 1162 + 8 * k, 1226 + 8 * k}, 1, 3);
    const auto hp = FramesOf(CmdHpLp);
    // Each HpLp frame carries the destination index 3 and a band of 0 or 1. It then carries the
    // destination's bytes after the copy, for example 1373 = 1370 + 3.
    EXPECT_EQ(hp[0], F(CmdHpLp, {3, 0, Img()[1373], Img()[1381], Img()[1365]}));
    EXPECT_EQ(hp[1], F(CmdHpLp, {3, 1, Img()[1397], Img()[1405], Img()[1389]}));
}

TEST_F(CopyChannelTest, OutputFirWithAModeChangeEndsWithTheMode)
{
    Img()[ImageOffset::XoverMode + 1] = 1; // source output 1 in FIR mode, destination in IIR
    // Copies from output 1 (channel 9) to output 5 (channel 13) with the FIR, crossover and delay
    // blocks.
    ModFunc::CopyChannel(Dev, 9, 13, Only({7, 4, 9}));
    using namespace ModRxTx;
    const auto commands = Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), CmdXoverMode);
    // The mode frame names destination 5 and the source's mode 1.
    EXPECT_EQ(FramesOf(CmdXoverMode).back(), F(CmdXoverMode, {5, 1}));
    EXPECT_EQ(FramesOf(CmdHpLp).size(), 0u) << "a FIR source is carried by the FIR block only";
    EXPECT_EQ(AmpImage()[ImageOffset::XoverMode + 5], 1);
    EXPECT_EQ(AmpTaps(13), HostTaps(9));
    EXPECT_EQ(ModVar::GetFirName(AmpImage(), 13), ModVar::GetFirName(Dev, 9));
    ExpectSideBySide({1411, 1419, 1555, 1563, 1571, 1579, 1587, 1595, 1603, 1676, 1684}, 1, 5);

    // Again, now without a mode change: FIR switch and latency apply close the block.
    Amp().ClearFrames();
    // The destination is now already in mode 1, so no mode frame is expected.
    ModFunc::CopyChannel(Dev, 9, 13, Only({7}));
    const auto again = Commands();
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[again.size() - 2], CmdFirEnable);
    EXPECT_EQ(again.back(), CmdLatencyApply);
}

TEST_F(CopyChannelTest, MirCopyDesignsBeforeItWritesTheSetUp)
{
    // Puts output 0 (channel 8) in mode 2.
    Img()[ImageOffset::XoverMode + 0] = 2;
    std::vector<std::string> order;
    // The hook stands in for the design step. It records the channel and checks that no memory
    // write has gone out yet, which proves the design step runs first.
    ModLoadSettings::hooks().designSendXoverFir = [&](int, int c) {
        order.push_back("design " + std::to_string(c));
        EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);
        return true;
    };
    ModFunc::CopyChannel(Dev, 8, 10, Only({4}));
    // The hooks are reset so the recorder cannot reach later tests.
    ModLoadSettings::hooks().reset();
    EXPECT_EQ(order, (std::vector<std::string>{"design 10"}));
    using namespace ModRxTx;
    EXPECT_EQ(Commands(), (std::vector<int>{CmdMemoryWrite, CmdMemoryWrite, CmdXoverMode}));
    ExpectSideBySide({1370, 1378, 1394, 1402, 1644, 1652, 1636}, 0, 2);
}

TEST_F(CopyChannelTest, InputDelayIsCappedOutputDelayIsNot)
{
    // The coarse value 1 * 256 + 44 = 300 ms with fine 0 is 28800 samples at 96 per ms.
    Img()[83 + 0] = 1, Img()[91 + 0] = 44, Img()[99 + 0] = 0;    // 300 ms
    Set()[114 + 2] = 0, Set()[122 + 2] = 10, Set()[130 + 2] = 0; // group 960 samples
    ModFunc::CopyChannel(Dev, 0, 2, Only({8}));
    // 28895 - 960 = 27935 = 290 ms and 95
    EXPECT_EQ(FramesOf(ModRxTx::CmdDelay).back(), F(6, {0, 2, 1, 34, 95}));
    Img()[944] = 1, Img()[952] = 44, Img()[960] = 0;
    ModFunc::CopyChannel(Dev, 8, 9, Only({8}));
    // The same 300 ms copied between outputs arrives whole, as 1, 44, 0.
    EXPECT_EQ(FramesOf(ModRxTx::CmdDelay).back(), F(6, {1, 1, 1, 44, 0}));
}

TEST_F(CopyChannelTest, NothingAcrossSidesOrWithoutBlocks)
{
    const DeviceImage before = Img();
    // Copying from an input to an output is refused.
    ModFunc::CopyChannel(Dev, 1, 9, Only({0, 1, 2}));
    // An empty block set is refused.
    ModFunc::CopyChannel(Dev, 1, 2, CopyBlocks{});
    EXPECT_EQ(Img(), before);
    EXPECT_EQ(Amp().FrameCount(), 0u);
    // Even a refused copy refreshes the edit window, once per call.
    EXPECT_EQ(refreshes_, 2);
}

} // namespace

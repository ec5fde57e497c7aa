// Store of imported and designed FIRs against the simulator: addresses, order, stop points, copies.
#include "tests/link/LinkTestSupport.h"

#include "core/DeviceCommands.h"
#include "dsp/DspObjects.h"
#include "dsp/SysData.h"
#include "fir/FirAnalysis.h"
#include "fir/ModFirMir.h"
#include "fir/ModFirStore.h"

#include <tuple>

using namespace ModRxTx;
namespace O = ImageOffset;

namespace {

// (command, address, length) of each frame; CmdLatencyApply as (16, d1, d2).
using Frame = std::tuple<int, int, int>;

// Each channel's taps sit at 8192 + 1536 × channel and are sent in 384-byte frames. Channel 3
// covers 12800 to 14335 in four frames, while a 768-byte upload takes two.
std::vector<Frame> Taps(int channel, int bytes = 1536)
{
    std::vector<Frame> out;
    for (int off = 0; off < bytes; off += 384)
        out.emplace_back(CmdMemoryWrite, 8192 + 1536 * channel + off, 384);
    return out;
}

std::vector<Frame> Join(std::vector<Frame> a, const std::vector<Frame>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Turns device bytes into a string so the 16-byte blank-padded names can be compared.
std::string Text(const std::vector<std::uint8_t>& b)
{
    return {b.begin(), b.end()};
}

} // namespace

class FirStoreTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // Every test starts with the built-in system data in the crossover designer.
        dspObjects().xoverDesigner.setSystemData(SysData::builtIn());
    }

    // One 8-in, 8-out amplifier on slot 1 with the factory image and unit-impulse FIRs.
    void StartAmp(std::uint8_t model = 7)
    {
        // Channels 0 to 7 are inputs and 8 to 15 are outputs, and every FIR is reset to a unit
        // impulse.
        StartFactoryAmp(model);
        for (int ch = 0; ch < 16; ++ch)
            ModVar::ResetFirToImpulse(1, ch);
    }

    // A 256-tap FIR with its peak at tap 300's latency bytes 1 and 44 stored by hand.
    static ModFirStore::PendingFir Pending(const std::string& name)
    {
        std::vector<double> c(256, 0.0);
        // 0.5 quantises to 0x100000, and -0.25 to 0xF80000 as a 24-bit pattern.
        c[100] = 0.5;
        c[101] = -0.25;
        const auto analysed = FirAnalysis::Analyse(c);
        EXPECT_TRUE(analysed);
        ModFirStore::PendingFir fir;
        fir.name = name;
        fir.tapCount = 256;
        fir.tapBytes = analysed->tapBytes;
        // 300 = 1 × 256 + 44, so it is stored as the high byte 1 and the low byte 44.
        fir.peakLatency = 300;
        fir.flag = 1;
        // For outputs these become a type byte, 12000 as two big-endian bytes, 300 as {1, 44}, 59
        // and 1.
        fir.design = {FirDesign::External, 12000, 300, 59, 1};
        return fir;
    }
};

// Device address = 192 + image offset. The order is name (16 bytes), the 16-byte length block,
// latency high, latency low and the flag byte; outputs write their design fields between the
// length block and the latency. The taps follow, then the latency apply. The apply carries 0 for
// an input or 1 for an output, followed by the side, so channel 10 gives {16, 1, 2}.
TEST_F(FirStoreTest, InputAndOutputStoreWriteEachFieldInOrderThenApply)
{
    StartAmp();
    struct Case
    {
        int channel;
        std::vector<Frame> frames;
    };
    const std::vector<Case> cases = {
        {3, Join({{21, 192 + 694 + 48, 16},
                  {21, 192 + 678, 16},
                  {21, 192 + 1660 + 3, 1},
                  {21, 192 + 1668 + 3, 1},
                  {21, 192 + 1692, 1}},
                 Join(Taps(3), {{16, 0, 3}}))},
        {10, Join({{21, 192 + 1427 + 32, 16},
                   {21, 192 + 1411, 16},
                   {21, 192 + 1555 + 2, 1},
                   {21, 192 + 1563 + 4, 2},
                   {21, 192 + 1579 + 4, 2},
                   {21, 192 + 1595 + 2, 1},
                   {21, 192 + 1603 + 2, 1},
                   {21, 192 + 1676 + 2, 1},
                   {21, 192 + 1684 + 2, 1},
                   {21, 192 + 1693, 1}},
                  Join(Taps(10), {{16, 1, 2}}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Amp().ClearFrames();
        const auto fir = Pending("Sub48");
        ASSERT_TRUE(ModFirStore::WriteFirToDevice(1, c.channel, fir));
        EXPECT_EQ(StoreFrames(Amp()), c.frames);

        const bool out = c.channel >= 8;
        const int side = c.channel % 8;
        const int nameAt = 192 + (out ? 1427 : 694) + 16 * side;
        EXPECT_EQ(Text(Amp().ReadMemory(nameAt, 16)), "Sub48           ");
        EXPECT_EQ(ModVar::RecordOf(1).FirNames[static_cast<std::size_t>(c.channel)], "Sub48");
        const int lengthAt = 192 + (out ? 1411 : 678);
        // The length block holds eight high bytes and then eight low bytes: 256 is 1 in the first
        // half and 0 in the second.
        EXPECT_EQ(Amp().MemoryByte(lengthAt + side), 1);
        EXPECT_EQ(Amp().MemoryByte(lengthAt + 8 + side), 0);
        const int latencyAt = 192 + (out ? 1676 : 1660);
        EXPECT_EQ(Amp().MemoryByte(latencyAt + side), 1);
        EXPECT_EQ(Amp().MemoryByte(latencyAt + 8 + side), 44);
        // One flag byte for inputs and one for outputs, with a bit per side.
        EXPECT_TRUE(Amp().MemoryByte(192 + (out ? 1693 : 1692)) & (1 << side));
        EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * c.channel, 1536), fir.tapBytes);
        EXPECT_EQ(ModVar::RecordOf(1).firTap(100, c.channel), 0x100000);
        EXPECT_EQ(ModVar::RecordOf(1).firTap(101, c.channel), 0xF80000);
        EXPECT_EQ(ModVar::RecordOf(1).firTap(0, c.channel), 0); // the unit impulse is gone
        if (out) {
            EXPECT_EQ(Amp().MemoryByte(192 + 1555 + side), FirDesign::External);
            EXPECT_EQ(Amp().ReadMemory(192 + 1563 + 2 * side, 2),
                      (std::vector<std::uint8_t>{12000 >> 8, 12000 & 0xFF}));
            EXPECT_EQ(Amp().ReadMemory(192 + 1579 + 2 * side, 2), (std::vector<std::uint8_t>{1, 44}));
            EXPECT_EQ(Amp().MemoryByte(192 + 1595 + side), 59);
            EXPECT_EQ(Amp().MemoryByte(192 + 1603 + side), 1);
        }
    }
}

TEST_F(FirStoreTest, AFailedWriteStopsTheStoreWhereItFailed)
{
    struct Case
    {
        const char* what;
        int skip; // memory writes answered before the one that fails
        int failCommand;
        std::size_t writesSent; // the failed one included: nothing follows it
    };
    // With the write order name, length, latency high, latency low, flag and then four tap frames,
    // skip 2 fails the third write and skip 5 fails the first tap frame. When the apply fails, all
    // 9 writes have already gone out.
    const Case cases[] = {
        {"name", 0, CmdMemoryWrite, 1},
        {"latency", 2, CmdMemoryWrite, 3},
        {"tap upload", 5, CmdMemoryWrite, 6},
        {"latency apply", 0, CmdLatencyApply, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartAmp();
        Amp().SetFault(Sim::Fault{Sim::FaultKind::DropConnection, c.failCommand, 1, 0, c.skip});
        const auto fir = Pending("Kick");
        EXPECT_FALSE(ModFirStore::WriteFirToDevice(1, 3, fir));
        // The latency apply is sent only in the case whose fault targets it.
        EXPECT_EQ(Amp().FrameCount(CmdLatencyApply), c.failCommand == CmdLatencyApply ? 1u : 0u);
        EXPECT_EQ(Amp().FrameCount(CmdMemoryWrite), c.writesSent);
        // The host already holds the new name; the taps change only once the flag is written.
        EXPECT_EQ(ModVar::RecordOf(1).FirNames[3], "Kick");
        EXPECT_EQ(ModVar::RecordOf(1).firTap(100, 3) == 0x100000, c.writesSent > 5);
        // The simulator is stopped and the device marked disconnected so that the next case's
        // StartAmp begins afresh.
        StopSim();
        deviceTable()[1].Connected = false;
    }
}

// With the device disconnected the store sends no frames but still updates the name, length and
// taps on the host.
TEST_F(FirStoreTest, OfflineStoreChangesOnlyTheHost)
{
    StartAmp();
    deviceTable()[1].Connected = false;
    const auto fir = Pending("Offline");
    ASSERT_TRUE(ModFirStore::WriteFirToDevice(1, 12, fir));
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_EQ(ModVar::RecordOf(1).FirNames[12], "Offline");
    EXPECT_EQ(ModVar::ImageOf(1).firLength(12), 256);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(100, 12), 0x100000);
}

TEST_F(FirStoreTest, LinkedAndBridgedTargets)
{
    struct Case
    {
        const char* what;
        int model;
        int outputMode;
        std::vector<std::pair<int, int>> links; // (channel, LinkState)
        std::vector<std::pair<int, int>> modes; // (channel, XoverMode)
        int channel;
        std::vector<int> targets;
    };
    // In these cases state 2 pairs two channels and state 1 joins a group, and mixed states do not
    // match. Outputs link only when their XoverMode bytes agree. The bridged rows depend on model,
    // output mode and the link state of the named channel.
    const std::vector<Case> cases = {
        {"input stereo pair", 7, 0, {{3, 2}, {2, 2}}, {}, 3, {2}},
        {"input linked group", 7, 0, {{1, 1}, {4, 1}, {6, 1}, {5, 2}}, {}, 4, {1, 6}},
        {"free input", 7, 0, {}, {}, 3, {}},
        {"input beyond the model", 12, 0, {{5, 2}}, {}, 5, {}},
        {"output pair, same mode", 7, 0, {{9, 2}}, {}, 9, {8}},
        {"output pair, other mode", 7, 0, {{9, 2}}, {{8, 2}}, 9, {}},
        {"linked outputs of one mode", 7, 0, {{8, 1}, {10, 1}, {12, 1}}, {{12, 1}}, 8, {10}},
        {"bridged, model 8", 8, 1, {{8, 2}}, {}, 10, {11}},
        {"bridged, model 9 mode 1", 9, 1, {{8, 2}}, {}, 13, {12}},
        {"bridged, model 9 mode 3", 9, 3, {{10, 2}}, {}, 12, {13}},
        {"not bridged, model 9 mode 3 without link", 9, 3, {{8, 2}}, {}, 12, {}},
    };
    for (const Case& c : cases) {
        // The tables are reset for each case so that links and modes from earlier rows do not
        // carry over.
        deviceTable().reset();
        ModVar::imageTables().reset();
        ModVar::deviceRecordTable().reset();
        deviceTable()[1].Used = true;
        deviceTable()[1].ModelType = static_cast<std::int16_t>(c.model);
        ModVar::ImageOf(1)[O::OutputMode] = static_cast<std::uint8_t>(c.outputMode);
        for (auto [ch, state] : c.links)
            ModVar::RecordOf(1).LinkStates[static_cast<std::size_t>(ch)] = static_cast<std::int16_t>(state);
        for (auto [ch, mode] : c.modes)
            ModVar::ImageOf(1)[O::XoverMode + ch - 8] = static_cast<std::uint8_t>(mode);
        EXPECT_EQ(ModFirStore::LinkedFirTargets(1, c.channel), c.targets) << c.what;
    }
}

TEST_F(FirStoreTest, StereoPartnerFollowsTheStore)
{
    StartAmp();
    ModVar::RecordOf(1).LinkStates[3] = 2;
    ModVar::RecordOf(1).LinkStates[2] = 2;
    const auto fir = Pending("Pair");
    ASSERT_TRUE(ModFirStore::WriteFirToDevice(1, 3, fir));
    Amp().ClearFrames();
    ASSERT_TRUE(ModFirStore::CopyFirToLinked(1, 3));
    // The copy repeats the full store on channel 2 (side 2): name at 694 + 32, latency bytes at +2
    // and an apply of {16, 0, 2}.
    EXPECT_EQ(StoreFrames(Amp()), Join({{21, 192 + 694 + 32, 16},
                                        {21, 192 + 678, 16},
                                        {21, 192 + 1660 + 2, 1},
                                        {21, 192 + 1668 + 2, 1},
                                        {21, 192 + 1692, 1}},
                                       Join(Taps(2), {{16, 0, 2}})));
    EXPECT_EQ(Text(Amp().ReadMemory(192 + 694 + 32, 16)), "Pair            ");
    EXPECT_EQ(Amp().MemoryByte(192 + 678 + 2), 1);
    EXPECT_EQ(Amp().MemoryByte(192 + 1660 + 2), 1);
    EXPECT_EQ(Amp().MemoryByte(192 + 1668 + 2), 44);
    EXPECT_TRUE(Amp().MemoryByte(192 + 1692) & (1 << 2));
    EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * 2, 1536), fir.tapBytes);
    EXPECT_EQ(ModVar::RecordOf(1).FirNames[2], "Pair");

    // A copy whose writes fail says so.
    Amp().SetFault(Sim::FaultKind::DropConnection, CmdMemoryWrite, 1);
    EXPECT_FALSE(ModFirStore::CopyFirToLinked(1, 3));
}

// On model 8 in output mode 1, a link on channel 8 bridges channel 10 to 11. The copy writes side
// 3's name, taps and type, and each channel gets its own latency apply.
TEST_F(FirStoreTest, BridgedOutputFollowsTheStore)
{
    StartAmp(8);
    ModVar::ImageOf(1)[O::OutputMode] = 1;
    ModVar::RecordOf(1).LinkStates[8] = 2;
    const auto fir = Pending("Bridge");
    ASSERT_TRUE(ModFirStore::WriteFirToDevice(1, 10, fir));
    ASSERT_TRUE(ModFirStore::CopyFirToLinked(1, 10));
    EXPECT_EQ(Text(Amp().ReadMemory(192 + 1427 + 48, 16)), "Bridge          ");
    EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * 11, 1536), fir.tapBytes);
    EXPECT_EQ(Amp().MemoryByte(192 + 1555 + 3), FirDesign::External);
    EXPECT_EQ(Amp().FrameCount(CmdLatencyApply), 2u);
}

TEST_F(FirStoreTest, DesignedOutputFirIsRebuiltAndSent)
{
    StartAmp();
    DeviceImage& image = ModVar::ImageOf(1);
    // Output index 2 is channel 10.
    const int o = 2, ch = 10;
    image[O::FirDesignType + o] = FirDesign::LowPass;
    image.setFirLowPassFrequency(o, 2000);
    image.setFirLength(ch, 256);
    image[O::FirWindow + o] = FirDesign::Hamming;
    image[O::FirDesignAttenuation + o] = 32;
    ASSERT_TRUE(ModFirMir::BuildSendOutputFir(1, ch));
    // The designed path writes the name, the length block and the type, then sends the 18-byte
    // block from image 1676 to 1693 (latency bytes and both flag bytes) in one frame before the
    // taps, with no latency apply.
    EXPECT_EQ(
        StoreFrames(Amp()),
        Join({{21, 192 + 1427 + 32, 16}, {21, 192 + 1411, 16}, {21, 192 + 1555 + 2, 1}, {21, 192 + 1676, 18}},
             Taps(ch)));
    EXPECT_EQ(Text(Amp().ReadMemory(192 + 1427 + 32, 16)), "Low Pass        ");
    EXPECT_EQ(ModVar::RecordOf(1).FirNames[ch], "Low Pass");
    // A symmetric 256-tap low pass peaks in its middle; the amplifier holds what the host holds.
    const int latency = image[O::OutputFirData1 + o] << 8 | image[O::OutputFirData2 + o];
    // A symmetric 256-tap filter peaks between taps 127 and 128.
    EXPECT_NEAR(latency, 127, 1);
    EXPECT_EQ(Amp().ReadMemory(192 + 1676, 18),
              std::vector<std::uint8_t>(image.bytes.begin() + 1676, image.bytes.begin() + 1694));
    EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * ch, 1536), ModVar::FirTapsToBytes([&] {
                  std::vector<std::int32_t> t;
                  for (int i = 0; i < 512; ++i)
                      t.push_back(ModVar::RecordOf(1).firTap(i, ch));
                  return t;
              }()));
    // Taps beyond the 256-tap length are zero on the host.
    EXPECT_EQ(ModVar::RecordOf(1).firTap(300, ch), 0);
    EXPECT_EQ(Amp().FrameCount(CmdLatencyApply), 0u);
}

TEST_F(FirStoreTest, InvalidStoredDesignSendsNothing)
{
    StartAmp();
    struct Case
    {
        const char* what;
        int type, window, att, length;
    };
    // Each case makes one stored design field invalid: a window of 11, an attenuation of 100, or a
    // type of 7.
    const Case cases[] = {
        {"window out of range", FirDesign::LowPass, 11, 10, 256},
        {"attenuation out of range", FirDesign::LowPass, 1, 100, 256},
        {"type out of range", 7, 1, 10, 256},
    };
    for (const Case& c : cases) {
        DeviceImage& image = ModVar::ImageOf(1);
        image[O::FirDesignType + 1] = static_cast<std::uint8_t>(c.type);
        image[O::FirWindow + 1] = static_cast<std::uint8_t>(c.window);
        image[O::FirDesignAttenuation + 1] = static_cast<std::uint8_t>(c.att);
        image.setFirLength(9, c.length);
        dialogs_->clear();
        EXPECT_FALSE(ModFirMir::BuildSendOutputFir(1, 9)) << c.what;
        EXPECT_TRUE(dialogs_->sawMessage(ModFirMir::WrongXoverParameters)) << c.what;
        // The error is raised before any frame is sent.
        EXPECT_EQ(Amp().FrameCount(), 0u) << c.what;
    }
}

TEST_F(FirStoreTest, ExternalOutputFirKeepsItsStoredTapsUpToItsCount)
{
    StartAmp();
    DeviceImage& image = ModVar::ImageOf(1);
    image[O::FirDesignType + 3] = FirDesign::External;
    image.setFirLength(11, 300);
    for (int t = 0; t < 512; ++t)
        // An inverted peak, the small positive taps after it.
        ModVar::RecordOf(1).firTap(t, 11) = t == 40 ? 0xE00000 : (t > 40 && t % 7 == 0 ? 0x000100 : 0);
    ModVar::RecordOf(1).FirNames[11] = "Horn";
    ASSERT_TRUE(ModFirMir::BuildSendOutputFir(1, 11));
    EXPECT_EQ(ModVar::RecordOf(1).firTap(299, 11), 0);
    // With the length set to 300, tap 294 (7 × 42) is kept and tap 301 (7 × 43) is cleared on both
    // the host and the device.
    EXPECT_EQ(ModVar::RecordOf(1).firTap(294, 11), 0x100);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(301, 11), 0);
    EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * 11 + 3 * 301, 3), std::vector<std::uint8_t>(3, 0));
    // The polarity-inverted main tap is the latency: it is more than twice the largest positive tap
    // and does not come after it.
    EXPECT_EQ(image[O::OutputFirData2 + 3], 40);
    // The name comes from the host record, not from the design type.
    EXPECT_EQ(Text(Amp().ReadMemory(192 + 1427 + 48, 16)), "Horn            ");
}

TEST_F(FirStoreTest, MirCrossoverFirStore)
{
    StartAmp();
    DeviceImage& image = ModVar::ImageOf(1);
    const int o = 1, ch = 9;
    image[O::XoverMode + o] = 2;
    image[O::FirModeHighPassSlope + o] = 17;
    image[O::FirModeLowPassSlope + o] = 4;
    image.setHighPassFrequency(o, 80);
    image.setLowPassFrequency(o, 2000);
    for (int t = 0; t < 512; ++t)
        ModVar::RecordOf(1).firTap(t, ch) = 0x000123;
    ASSERT_TRUE(ModFirMir::DesignSendXoverFir(1, ch));
    // The 19-byte block at 1868 is image 1676 to 1694, and it goes first. It is followed by 768
    // bytes, which are 256 taps.
    EXPECT_EQ(StoreFrames(Amp()), Join({{21, 1868, 19}}, Taps(ch, 768)));
    const int latency = image[O::OutputFirData1 + o] << 8 | image[O::OutputFirData2 + o];
    EXPECT_GT(latency, 0);
    EXPECT_FALSE(image.channelBit(ImageSide::FirMask, ch)); // a low pass: band limit shown
    EXPECT_EQ(Amp().ReadMemory(1868, 19),
              std::vector<std::uint8_t>(image.bytes.begin() + 1676, image.bytes.begin() + 1695));
    const auto taps = Amp().ReadMemory(8192 + 1536 * ch, 768);
    for (int t = 0; t < 256; ++t) {
        // Rebuilds each big-endian 24-bit word and compares it with the host value as stored.
        const std::uint32_t w = taps[3 * t] << 16 | taps[3 * t + 1] << 8 | taps[3 * t + 2];
        ASSERT_EQ(static_cast<std::int32_t>(w), ModVar::RecordOf(1).firTap(t, ch)) << t;
    }
    EXPECT_EQ(ModVar::RecordOf(1).firTap(256, ch), 0x000123); // taps 256..511 untouched
    // Only 768 bytes were sent, so the device's tap 256 is still zero while the host keeps 0x123.
    EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * ch + 768, 3), std::vector<std::uint8_t>(3, 0));

    // Both slopes bypassed: the unit impulse, flag set.
    Amp().ClearFrames();
    image[O::FirModeHighPassSlope + o] = 0;
    image[O::FirModeLowPassSlope + o] = 0;
    ASSERT_TRUE(ModFirMir::DesignSendXoverFir(1, ch));
    // With both slopes at 0 the design is the unit impulse, 0x200000 in tap 0.
    EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * ch, 6), (std::vector<std::uint8_t>{0x20, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(image.channelBit(ImageSide::FirMask, ch));

    // A refused latency block leaves the taps unsent.
    Amp().ClearFrames();
    // The first memory write, the 19-byte block, is dropped, so no tap frame is sent.
    Amp().SetFault(Sim::FaultKind::DropConnection, CmdMemoryWrite, 1);
    EXPECT_FALSE(ModFirMir::DesignSendXoverFir(1, ch));
    EXPECT_EQ(StoreFrames(Amp()), (std::vector<Frame>{{21, 1868, 19}}));
}

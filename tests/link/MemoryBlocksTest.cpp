// Block reads and chunked writes of records, stored programs and FIR tables, checked in the simulator's
// memory.
#include "LinkTestSupport.h"

#include "link/DeviceMemoryMap.h"
#include "link/ModDeviceLink.h"

#include <array>
#include <span>

using namespace ModRxTx;
namespace Map = DeviceMemoryMap;

namespace {

// (address, length) of every memory command the amplifier received, in order.
std::vector<std::pair<int, int>> MemoryFrames(const Sim::SimAmp& amp, int command)
{
    std::vector<std::pair<int, int>> out;
    // d1..d3 are read as a big-endian 24-bit address and d4,d5 as a 16-bit length. For example, d
    // = 0x00,0x01,0x80,0x01,0x80 decodes to (384, 384).
    for (const auto& f : amp.Frames(command))
        out.emplace_back(f.d(1) << 16 | f.d(2) << 8 | f.d(3), f.d(4) << 8 | f.d(5));
    return out;
}

// Splits total into chunk-sized steps with a shorter rest. Expected(192, 1920, 384) gives five
// chunks starting at 192, 576, 960, 1344 and 1728.
std::vector<std::pair<int, int>> Expected(int start, int total, int chunk)
{
    std::vector<std::pair<int, int>> out;
    for (int off = 0; off < total; off += chunk)
        out.emplace_back(start + off, std::min(chunk, total - off));
    return out;
}

// Turns a packed array into a vector so it compares directly with the simulator's byte vectors.
template <std::size_t N> std::vector<std::uint8_t> ToVector(const std::array<std::uint8_t, N>& a)
{
    return {a.begin(), a.end()};
}

} // namespace

// Every TEST_P below runs once per link kind, named Tcp and Usb by the instantiation at the end.
class MemoryBlocksTest : public LinkTest, public ::testing::WithParamInterface<bool>
{
  protected:
    // Parameter: true over USB (pseudo-terminal), false over TCP.
    void StartOne()
    {
        if (GetParam()) {
            StartSim({SerialAmp()});
            ConnectUsb(1);
        } else {
            StartSim({TcpAmp()});
            ConnectTcp(1);
        }
    }
    // Write chunk sizes depend on the link: 48 bytes over USB, 384 over TCP. Reads in these tests
    // use 384 or one whole block either way.
    int WriteChunk() const { return GetParam() ? 48 : 384; }
};

TEST_P(MemoryBlocksTest, SettingsReadAndWriteRoundTrip)
{
    StartOne();
    const auto pattern = Pattern(192, 3);
    Amp().WriteMemory(0, pattern);

    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    EXPECT_EQ(state().LastSendResult, 0);
    EXPECT_EQ(ModVar::SettingsOf(1),
              ModVar::UnpackDeviceSettings(std::span<const std::uint8_t, 192>(pattern)));
    // The 192-byte settings block at address 0 comes back in a single read.
    EXPECT_EQ(MemoryFrames(Amp(), CmdMemoryRead), Expected(0, 192, 192));

    // toScratch leaves the slot's record alone.
    Amp().WriteMemoryByte(5, 0xAB);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, true));
    EXPECT_EQ(ModVar::ScratchSettings()[5], 0xAB);
    EXPECT_EQ(ModVar::SettingsOf(1)[5], pattern[5]);

    DeviceSettings& s = ModVar::SettingsOf(1);
    s.setAutoSwitchSource(2, 1, 0x5C);
    s.setGroupPeqMask(6, 0x0ABC);
    s[SettingsOffset::Standby] = 1;
    ASSERT_TRUE(ModVar::WriteDeviceSettings(1, false));
    EXPECT_EQ(state().LastSendResult, 0);
    EXPECT_EQ(Amp().Settings(), ToVector(ModVar::PackDeviceSettings(s)));
    EXPECT_EQ(MemoryFrames(Amp(), CmdMemoryWrite), Expected(0, 192, WriteChunk()));
}

TEST_P(MemoryBlocksTest, ImageReadAndWriteRoundTrip)
{
    StartOne();
    const auto pattern = Pattern(1920, 4);
    Amp().WriteMemory(192, pattern);

    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    EXPECT_EQ(ModVar::ImageOf(1), ModVar::UnpackDeviceImage(std::span<const std::uint8_t, 1920>(pattern)));
    EXPECT_EQ(MemoryFrames(Amp(), CmdMemoryRead), Expected(192, 1920, 384));

    DeviceImage& img = ModVar::ImageOf(1);
    img.setPeqFrequency(3, 7, 12345);
    img.routing(2, 5) = 0x9E;
    // Clearing the frames here leaves only the image write for MemoryFrames to see.
    Amp().ClearFrames();
    ASSERT_TRUE(ModVar::WriteDeviceImage(1, false));
    EXPECT_EQ(state().LastSendResult, 0);
    EXPECT_EQ(Amp().Image(), ToVector(ModVar::PackDeviceImage(img)));
    const auto writes = MemoryFrames(Amp(), CmdMemoryWrite);
    EXPECT_EQ(writes, Expected(192, 1920, WriteChunk()));
    // The last chunk's address differs by link. USB: 192 + 48 × 39 = 2064. TCP: 192 + 384 × 4 =
    // 1728.
    EXPECT_EQ(writes.back().first, GetParam() ? 2064 : 1728);
    // Every write frame is its chunk plus the 10 fixed bytes of the memory-write form.
    for (const auto& f : Amp().Frames(CmdMemoryWrite))
        EXPECT_EQ(f.bytes.size(), static_cast<std::size_t>(WriteChunk() + 10));
}

TEST_P(MemoryBlocksTest, FirTapsWriteAndReadBack)
{
    StartOne();
    DeviceRecord& rec = ModVar::RecordOf(1);
    // Channel 9's 512 taps cycle through six words covering +1.0, -1/2^21, the two saturation
    // words, an arbitrary word and zero.
    const std::int32_t words[] = {0x200000, 0xFFFFFF, 0x800000, 0x7FFFFF, 0x123456, 0};
    for (int t = 0; t < 512; ++t)
        rec.firTap(t, 9) = words[t % 6];
    rec.firTap(5, 9) = -1; // a signed entry reaches the amplifier as its low 24 bits

    ASSERT_TRUE(ModVar::WriteFirTaps(1, 9));
    // 512 taps at three bytes each is 1536 bytes, starting at firAddress(9) = 8192 + 1536 × 9.
    EXPECT_EQ(MemoryFrames(Amp(), CmdMemoryWrite), Expected(Map::firAddress(9), 1536, WriteChunk()));
    const auto mem = Amp().ReadMemory(Map::firAddress(9), 9);
    // Taps are stored high byte first, three bytes each, so 0x200000 becomes 20 00 00.
    EXPECT_EQ(mem, (std::vector<std::uint8_t>{0x20, 0, 0, 0xFF, 0xFF, 0xFF, 0x80, 0, 0}));
    // Tap 5 starts at byte 5 × 3 = 15, and its -1 arrives as FF FF FF.
    EXPECT_EQ(Amp().ReadMemory(Map::firAddress(9) + 15, 3), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}));

    // Emptying the record table makes every tap checked below come from the amplifier's memory.
    ModVar::deviceRecordTable().reset();
    int refreshed = 0;
    ModDevice::views().firResponseChanged = [&](int, int) { ++refreshed; };
    ASSERT_TRUE(ModVar::ReadFirTaps(1, 9));
    EXPECT_EQ(MemoryFrames(Amp(), CmdMemoryRead), Expected(Map::firAddress(9), 1536, 384));
    EXPECT_EQ(ModVar::RecordOf(1).firTap(0, 9), 0x200000);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(1, 9), 0xFFFFFF);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(2, 9), 0x800000);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(4, 9), 0x123456);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(5, 9), 0xFFFFFF);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(0, 8), 0); // other channels untouched
    EXPECT_EQ(refreshed, 0);                        // output in IIR mode: no refresh
}

INSTANTIATE_TEST_SUITE_P(Links, MemoryBlocksTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Usb" : "Tcp"; });

TEST_F(LinkTest, FirResponseRefreshFollowsTheChannelKind)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    std::vector<int> refreshed;
    ModDevice::views().firResponseChanged = [&](int, int channel) { refreshed.push_back(channel); };
    // Output channel 8 + k reads its mode from XoverMode + k. A refresh is expected for channel 0
    // and for FIR-mode channel 9, but not for MIR-mode channel 10 or channel 8 in mode 0.
    ModVar::ImageOf(1)[ImageOffset::XoverMode + 1] = 1; // output 9 in FIR mode
    ModVar::ImageOf(1)[ImageOffset::XoverMode + 2] = 2; // output 10 in MIR mode
    for (int channel : {0, 9, 10, 8})
        ASSERT_TRUE(ModVar::ReadFirTaps(1, channel));
    EXPECT_EQ(refreshed, (std::vector<int>{0, 9}));
    // Channels outside 0..15 are refused.
    EXPECT_FALSE(ModVar::ReadFirTaps(1, 16));
    EXPECT_FALSE(ModVar::ReadFirTaps(1, -1));
}

TEST_F(LinkTest, StoredProgramHeaderLockImageAndFir)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    // A stored program's 17-byte header is a 16-character name followed by one flag byte. It sits
    // at the program's image address.
    const std::string name = "PROGRAM FORTY9  ";
    std::vector<std::uint8_t> header(name.begin(), name.end());
    header.push_back(7);
    Amp().WriteMemory(Map::programImageAddress(49), header);
    ASSERT_TRUE(ModVar::ReadProgramHeader(1, 49));
    EXPECT_EQ(MemoryFrames(Amp(), CmdMemoryRead),
              (std::vector<std::pair<int, int>>{{0x8000 * 50 + 192, 17}}));
    EXPECT_EQ(ModVar::RecordOf(1).ProgramNames[49], name);
    EXPECT_EQ(ModVar::RecordOf(1).ProgramFlags[49], 7);

    // The lock block holds six password bytes followed by the two-byte lock mask.
    Amp().WriteMemory(Map::programLockAddress(2),
                      std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 0x12, 0x34});
    ASSERT_TRUE(ModVar::ReadProgramLock(1, 2));
    EXPECT_EQ(ModVar::memoryBlocks().StoredProgramPassword,
              (std::array<std::uint8_t, 6>{'a', 'b', 'c', 'd', 'e', 'f'}));
    EXPECT_EQ(ModVar::memoryBlocks().StoredProgramLockMask, (std::array<std::uint8_t, 2>{0x12, 0x34}));

    const auto image = Pattern(1920, 9);
    Amp().WriteMemory(Map::programImageAddress(3), image);
    ASSERT_TRUE(ModVar::ReadStoredProgramImage(1, 3));
    EXPECT_EQ(ModVar::ScratchImage(), ModVar::UnpackDeviceImage(std::span<const std::uint8_t, 1920>(image)));
    ModVar::ScratchImage()[ImageOffset::ProgramFlag] = 0x44;
    ASSERT_TRUE(ModVar::WriteStoredProgramImage(1, 4));
    EXPECT_EQ(state().LastSendResult, 0);
    EXPECT_EQ(Amp().ReadMemory(Map::programImageAddress(4), 1920),
              ToVector(ModVar::PackDeviceImage(ModVar::ScratchImage())));
    // The write starts at base + 192, so the 192 bytes below it stay zero.
    EXPECT_EQ(Amp().ReadMemory(Map::programBase(4), 192),
              std::vector<std::uint8_t>(192, 0)); // below base + 192

    // The stored table is read into ScratchFirTable with index tap × 16 + channel. Tap 1 of
    // channel 12 lands at 16 + 12 = 28.
    Amp().WriteMemory(Map::programFirAddress(4, 12), std::vector<std::uint8_t>{0xE0, 0, 0, 0, 0, 1});
    ASSERT_TRUE(ModVar::ReadStoredProgramFir(1, 4, 12));
    EXPECT_EQ(ModVar::memoryBlocks().ScratchFirTable[12], 0xE00000);
    EXPECT_EQ(ModVar::memoryBlocks().ScratchFirTable[16 + 12], 1);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(0, 12), 0); // the slot's own table is not touched

    // Stored programs are numbered 0..49, so 50 and -1 are refused.
    EXPECT_FALSE(ModVar::ReadProgramHeader(1, 50));
    EXPECT_FALSE(ModVar::ReadStoredProgramImage(1, -1));
}

TEST_F(LinkTest, FailedChunkStopsTheWriteAndLaterWritesReportFailure)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    // With no reply to memory writes, the image write stops after its first chunk, records -1 and
    // takes the slot off-line.
    Amp().SetFault(Sim::FaultKind::NoReply, CmdMemoryWrite);
    EXPECT_FALSE(ModVar::WriteDeviceImage(1, false));
    EXPECT_EQ(state().LastSendResult, -1);
    EXPECT_EQ(Amp().FrameCount(CmdMemoryWrite), 1u);
    EXPECT_FALSE(deviceTable()[1].Connected);

    // Off-line: nothing can be sent, and nothing is reported as written.
    Amp().ClearFault();
    // Once off-line, every writer fails without sending. The write count stays at the single frame
    // from the failed chunk.
    EXPECT_FALSE(ModVar::WriteDeviceSettings(1, false));
    EXPECT_EQ(state().LastSendResult, -1);
    EXPECT_FALSE(ModVar::WriteStoredProgramImage(1, 0));
    EXPECT_FALSE(ModVar::WriteFirTaps(1, 0));
    EXPECT_EQ(Amp().FrameCount(CmdMemoryWrite), 1u);
}

TEST_F(LinkTest, FailedReadsLeaveEveryTargetUntouched)
{
    StartSim({TcpAmp(1), TcpAmp(2)});
    ConnectTcp(1, 0);
    ConnectTcp(2, 1);
    // This read leaves slot 1's bytes in the receive buffer. A failed read for slot 2 that copied
    // from the buffer would then show slot 1's data instead of the sentinels set below.
    Amp(0).WriteMemory(0, Pattern(0x8000 * 51, 5)); // slot 1 fills RxBuffer with its data
    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));

    // Each target gets a sentinel value so that any write by a failed reader shows up.
    ModVar::RecordOf(2).ProgramNames[0] = "untouched";
    ModVar::RecordOf(2).firTap(0, 3) = 0x200000;
    ModVar::memoryBlocks().StoredProgramLockMask = {9, 9};
    ModVar::ScratchImage()[100] = 0x77;
    const DeviceImage image = ModVar::ImageOf(2);

    // A short reply to the image read: nothing of it reaches the record.
    Amp(1).SetFault(Sim::FaultKind::ShortReply, CmdMemoryRead);
    ASSERT_FALSE(ModVar::ReadDeviceImage(2, false));
    EXPECT_EQ(ModVar::ImageOf(2), image);
    EXPECT_FALSE(deviceTable()[2].Connected);

    // Off-line now: every reader fails without touching its target.
    EXPECT_FALSE(ModVar::ReadProgramHeader(2, 0));
    EXPECT_FALSE(ModVar::ReadProgramLock(2, 0));
    EXPECT_FALSE(ModVar::ReadFirTaps(2, 3));
    EXPECT_FALSE(ModVar::ReadStoredProgramImage(2, 0));
    EXPECT_FALSE(ModVar::ReadStoredProgramFir(2, 0, 3));
    EXPECT_EQ(ModVar::RecordOf(2).ProgramNames[0], "untouched");
    EXPECT_EQ(ModVar::RecordOf(2).firTap(0, 3), 0x200000);
    EXPECT_EQ(ModVar::memoryBlocks().StoredProgramLockMask, (std::array<std::uint8_t, 2>{9, 9}));
    EXPECT_EQ(ModVar::ScratchImage()[100], 0x77);
    // ScratchFirTable is zero before this point, so the off-line stored-FIR read must leave it at
    // zero.
    EXPECT_EQ(ModVar::memoryBlocks().ScratchFirTable[3], 0);
}

TEST_F(LinkTest, SingleFieldWritesSendDeviceOrderBytes)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    DeviceSettings& s = ModVar::SettingsOf(1);
    std::string name = "STAGE LEFT";
    ModDevice::SetDeviceName(1, name);
    ASSERT_TRUE(ModDevice::SendDeviceName(1));
    // The device name goes out as one 16-byte write at address 3.
    EXPECT_EQ(MemoryFrames(Amp(), CmdMemoryWrite), (std::vector<std::pair<int, int>>{{3, 16}}));
    EXPECT_EQ(Amp().Name(), "STAGE LEFT");

    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k)
            s.setAutoSwitchSource(c, k, static_cast<std::uint8_t>(10 * c + k));
    ASSERT_TRUE(ModVar::WriteSettingsField(1, ModVar::SmAutoSwitchSources));
    const auto table = Amp().ReadMemory(70, 24);
    // The auto-switch table starts at 70 with three bytes per channel. Channel 5, source 2 sits at
    // 3 × 5 + 2 = 17 and holds 10 × 5 + 2 = 52.
    EXPECT_EQ(table[3 * 5 + 2], 52); // device order 70 + 3c + k

    DeviceImage& img = ModVar::ImageOf(1);
    ModVar::SetChannelName(1, "KICK", 2);
    ASSERT_TRUE(ModVar::WriteImageChannelArray(1, ImageOffset::InputNames, 2));
    // Input names are six bytes each from image offset 25, padded with spaces. Channel 2 sits at
    // 192 + 25 + 12.
    EXPECT_EQ(Amp().ReadMemory(192 + 25 + 12, 6), (std::vector<std::uint8_t>{'K', 'I', 'C', 'K', ' ', ' '}));

    img[ImageOffset::CorrectionFlag] = 1;
    ASSERT_TRUE(ModVar::WriteImageRange(1, ImageOffset::CorrectionFlag, 1));
    // The correction flag is image byte 1727, which is amplifier address 192 + 1727.
    EXPECT_EQ(Amp().MemoryByte(192 + 1727), 1);

    // Ranges past a block's end are refused: 1900 + 21 > 1920, 180 + 13 > 192. Input channel 8
    // lies past 0..7.
    EXPECT_FALSE(ModVar::WriteImageRange(1, 1900, 21));
    EXPECT_FALSE(ModVar::WriteSettingsRange(1, 180, 13));
    EXPECT_FALSE(ModVar::WriteImageChannelArray(1, ImageOffset::InputNames, 8));
}

TEST_F(LinkTest, StandbyReachesTileRecordAmplifierAndEditView)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    std::vector<std::string> calls;
    ModDevice::views().refreshTileImages = [&](int) { calls.push_back("tile"); };
    ModDevice::views().showEditStandby = [&](int, bool on) { calls.push_back(on ? "edit on" : "edit off"); };
    DeviceListEntry& e = deviceTable()[1];

    // Standby sends CmdStandby with d1 = 1, then mirrors the value into amplifier byte 105 and the
    // record's Standby byte. The edit view is only notified while EditWindowOpen is set.
    e.Standby = 1;
    EXPECT_EQ(ModDevice::SendStandby(1), 0);
    EXPECT_EQ(Amp().LastFrame(CmdStandby)->d(1), 1);
    EXPECT_EQ(Amp().MemoryByte(105), 1);
    EXPECT_EQ(ModVar::SettingsOf(1)[SettingsOffset::Standby], 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"tile"}));

    calls.clear();
    e.EditWindowOpen = true;
    e.Standby = 0;
    EXPECT_EQ(ModDevice::SendStandby(1), 0);
    EXPECT_EQ(Amp().MemoryByte(105), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"tile", "edit off"}));

    // Off-line: the views and the record follow, nothing is sent.
    calls.clear();
    // Off-line, SendStandby still returns 0 and updates the record and both views, but sends no
    // frame.
    e.Connected = false;
    e.Standby = 1;
    Amp().ClearFrames();
    EXPECT_EQ(ModDevice::SendStandby(1), 0);
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_EQ(ModVar::SettingsOf(1)[SettingsOffset::Standby], 1);
    EXPECT_EQ(e.Standby, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"tile", "edit on"}));
}

// The simulator answers every command with the expected reply and keeps what it was sent.
#include "SimTestFrames.h"

#include "core/FirmwareImage.h"
#include "sim/lib/SimMemoryMap.h"
#include "tests/support/SimFixture.h"

#include <gtest/gtest.h>

using namespace SimTest;

namespace {

// Fixture that starts two simulated amplifiers sharing one config and connects link index 1 to the
// first one, so each test can talk to amplifier 0 without setting up its own link.
class SimProtocol : public SimFixture
{
  protected:
    void SetUp() override
    {
        // The name, unique id and device address are set here rather than left at their defaults,
        // so the identify and settings tests can check that configured values show up in the
        // replies.
        Sim::AmpConfig config;
        config.name = "STAGE LEFT";
        config.uniqueId = std::array<uint8_t, 6>{0x0A, 0x1B, 0x00, 0xFF, 0x10, 0x02};
        config.deviceAddress = 7;
        // Two amplifiers are started so EachAmplifierAnswersOnItsOwnAddress has a second one to
        // reach. An ASSERT failure in SetUp ends the test before its body runs.
        StartSim(2, config);
        ASSERT_EQ(link.Connect(1, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    }

    // Exchange on link index 1 with the default wait. It returns an empty vector when the reply
    // does not arrive whole, which is why callers check the size first.
    std::vector<uint8_t> send(const std::vector<uint8_t>& frame, size_t length)
    {
        return Exchange(link, 1, frame, length);
    }

    TcpLink link;
};

TEST_F(SimProtocol, IdentifyReplyCarriesAddressIdModelAndName)
{
    const auto r = send(Frame(0, {}, 0), 30);
    ASSERT_EQ(r.size(), 30u);
    EXPECT_EQ(r[0], 0xF0);
    // Byte 2 carries the configured device address (7), not the frame's address 0. Byte 12 is the
    // model type: SetModelType(3) elsewhere changes it to 3, and 12 is what this config gives.
    EXPECT_EQ(r[2], 7);
    EXPECT_EQ(r[4], 0x70);
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 6, r.begin() + 12),
              (std::vector<uint8_t>{0x0A, 0x1B, 0x00, 0xFF, 0x10, 0x02}));
    EXPECT_EQ(r[12], 12);
    // The 10-character name is padded with six spaces to fill the 16 bytes from 13 to 28.
    EXPECT_EQ(std::string(r.begin() + 13, r.begin() + 29), "STAGE LEFT      ");
    EXPECT_EQ(r[29], 0xF7);
    // Each id byte becomes two uppercase hex digits and leading zeros are kept, so 0x00 is written
    // "00" and 0x02 is written "02".
    EXPECT_EQ(Amp(0).UniqueIdText(), "0A1B00FF1002");
}

TEST_F(SimProtocol, EachAmplifierAnswersOnItsOwnAddress)
{
    // Amplifier n listens on 127.0.0.(10 + n).
    EXPECT_EQ(AmpAddress(0), "127.0.0.10");
    EXPECT_EQ(AmpAddress(1), "127.0.0.11");
    ASSERT_EQ(link.Connect(2, AmpAddress(1), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    const auto r = Exchange(link, 2, Frame(0, {}, 0), 30);
    ASSERT_EQ(r.size(), 30u);
    // Per-amplifier frame counts show the request reached only the amplifier it was addressed to.
    EXPECT_EQ(Amp(1).FrameCount(0), 1u);
    EXPECT_EQ(Amp(0).FrameCount(0), 0u);
}

TEST_F(SimProtocol, ReplyLengthsFollowTheCommand)
{
    struct Case
    {
        std::vector<uint8_t> frame;
        size_t length;
    };
    // For a memory read, the reply is the requested length plus 5 bytes of framing (192 gives 197,
    // 384 gives 389). Commands without a longer reply, including 99, get the 5-byte
    // acknowledgement.
    const std::vector<Case> cases = {
        {Frame(0, {}, 0), 30},
        {Frame(15), 13},
        {ReadFrame(0, 192), 197},
        {ReadFrame(8192, 384), 389},
        {Frame(22), 17},
        {Frame(27), 105},
        {Frame(41), 18},
        {Frame(64), 13},
        {Frame(1), 5},
        {Frame(16), 5},
        {Frame(30), 5},
        {Frame(35), 5},
        {Frame(99), 5},
        {WriteFrame(0x8000 * 50 + 192, std::vector<uint8_t>(17, 1)), 5},
    };
    for (const Case& c : cases) {
        // An acknowledged frame right behind it: its reply starts where this one ends, so nothing
        // more follows this reply.
        auto frames = c.frame;
        const auto next = Frame(1);
        frames.insert(frames.end(), next.begin(), next.end());
        // Exactly length + 5 bytes are read. If the reply were longer, its extra bytes would sit
        // where the acknowledgement is expected and AckAt would fail. If it were shorter, the end
        // marker check below would miss. The ASSERT stops at the first bad case.
        const auto r = send(frames, c.length + 5);
        ASSERT_EQ(r.size(), c.length + 5) << "command " << int(c.frame[3]);
        EXPECT_EQ(r[3], c.frame[3]);
        EXPECT_EQ(r[c.length - 1], 0xF7);
        EXPECT_TRUE(AckAt(r, c.length, 1)) << "command " << int(c.frame[3]);
    }
}

TEST_F(SimProtocol, MemoryWriteThenReadReturnsTheBytes)
{
    // The i * 7 + 3 pattern (wrapping at 256) gives neighbouring bytes different values, so a
    // shifted or partial write would not read back equal.
    std::vector<uint8_t> data(384);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint32_t address = Sim::FirChannelAddress(9) + 384;
    ASSERT_EQ(send(WriteFrame(address, data), 5).size(), 5u);
    const auto r = send(ReadFrame(address, 384), 389);
    ASSERT_EQ(r.size(), 389u);
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 4, r.end() - 1), data);
    // Checking the simulator's memory directly confirms the write was stored, not only echoed back
    // through the protocol.
    EXPECT_EQ(Amp(0).ReadMemory(address, 384), data);
}

TEST_F(SimProtocol, PowerOnSettingsAreThoseOfAWorkingAmplifier)
{
    const auto r = send(ReadFrame(0, 192), 197);
    ASSERT_EQ(r.size(), 197u);
    // Read data starts at reply offset 4, after the F0 70 address command header, so r[4 + k] is
    // settings byte k. Here 8 * 10 + 3 gives 83.
    EXPECT_EQ(r[4 + 1] * 10 + r[4 + 2], 83); // firmware 8.3
    EXPECT_EQ(std::string(r.begin() + 4 + 3, r.begin() + 4 + 19), "STAGE LEFT      ");
    // Bytes 26 to 29 of the settings hold the amplifier's own address, 127.0.0.10.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 4 + 26, r.begin() + 4 + 30),
              (std::vector<uint8_t>{127, 0, 0, 10}));
    EXPECT_EQ(r[4 + 105], 0);   // not in standby
    EXPECT_EQ(r[4 + 106], 131); // group gain 0 dB
    // The image is the factory program; FIR tables are unit impulses.
    const auto image = Amp(0).Image();
    EXPECT_EQ(std::string(image.begin(), image.begin() + 16), "FACTORY PRESET  ");
    EXPECT_EQ(Amp(0).ReadMemory(Sim::FirChannelAddress(15), 6), (std::vector<uint8_t>{0x20, 0, 0, 0, 0, 0}));
}

TEST_F(SimProtocol, LanSettingsReportAddressMaskAndGateway)
{
    // Command 24 sets the mask, and command 22 then reports address, mask and gateway in reply
    // bytes 4 to 15, with the gateway defaulting to 127.0.0.1.
    ASSERT_EQ(send(Frame(24, {255, 255, 255, 0}), 5).size(), 5u);
    const auto r = send(Frame(22), 17);
    ASSERT_EQ(r.size(), 17u);
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 4, r.begin() + 16),
              (std::vector<uint8_t>{127, 0, 0, 10, 255, 255, 255, 0, 127, 0, 0, 1}));
    ASSERT_EQ(send(Frame(23, {192, 168, 1, 50, 1}), 5).size(), 5u);
    ASSERT_EQ(send(Frame(25, {192, 168, 1, 1}), 5).size(), 5u);
    // The final data byte of command 23 (1) is stored first, at address 25, followed by the new
    // address, the mask and the gateway.
    EXPECT_EQ(Amp(0).ReadMemory(25, 13),
              (std::vector<uint8_t>{1, 192, 168, 1, 50, 255, 255, 255, 0, 192, 168, 1, 1}));
}

// Each parameter command lands in memory where the amplifier's records keep it.
TEST_F(SimProtocol, ParameterCommandsAreStoredAtTheirOffsets)
{
    // Image-relative offsets are added to I. Offsets written without I, such as 104, 105 and 106,
    // are absolute settings addresses.
    const uint32_t I = Sim::ImageAddress;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> frame;
        std::vector<std::pair<uint32_t, uint8_t>> expect;
    };
    // Per-channel flags are packed one bit per channel: input mute on channel 5 sets 0x20,
    // polarity on channel 1 sets 0x02, and clearing EQ bypass on output 6 leaves 0xBF. For PEQ,
    // input 2 band 5 stores its values at 229 + 2 * 12 + 5, and output 1 band 7 at 1034 + 1 * 8 +
    // 7. The compressor and limiter store fields in a different order from the frame: the
    // limiter's last byte goes to 1338, ahead of 1346.
    const std::vector<Case> cases = {
        {"standby", Frame(1, {1}), {{105, 1}}},
        {"input source", Frame(2, {3, 2}), {{I + 17 + 3, 2}}},
        {"input mute", Frame(3, {0, 5, 1}), {{I + 74, 0x20}}},
        {"output mute", Frame(3, {1, 2, 1}), {{I + 935, 0x04}}},
        {"master mute", Frame(3, {2, 0, 1}), {{104, 1}}},
        {"input gain", Frame(4, {0, 3, 100}), {{I + 75 + 3, 100}}},
        {"output gain", Frame(4, {1, 7, 90}), {{I + 936 + 7, 90}}},
        {"input master gain", Frame(4, {2, 0, 77}), {{I + 73, 77}}},
        {"output master gain", Frame(4, {3, 0, 66}), {{I + 934, 66}}},
        {"group gain", Frame(4, {4, 2, 120}), {{106 + 2, 120}}},
        {"auto-switch gain", Frame(4, {5, 23, 44}), {{156 + 23, 44}}},
        {"input polarity", Frame(5, {0, 1, 1}), {{I + 107, 0x02}}},
        {"input delay", Frame(6, {0, 4, 1, 2, 3}), {{I + 83 + 4, 1}, {I + 91 + 4, 2}, {I + 99 + 4, 3}}},
        {"output delay", Frame(6, {1, 0, 4, 5, 6}), {{I + 944, 4}, {I + 952, 5}, {I + 960, 6}}},
        {"group delay", Frame(6, {2, 6, 7, 8, 9}), {{114 + 6, 7}, {122 + 6, 8}, {130 + 6, 9}}},
        {"latency A", Frame(6, {3, 1, 11, 12}), {{I + 1728 + 1, 11}, {I + 1736 + 1, 12}}},
        {"latency B", Frame(6, {4, 2, 13, 14}), {{I + 1744 + 2, 13}, {I + 1752 + 2, 14}}},
        {"routing out 3 from in 1", Frame(7, {3, 1, 140}), {{I + 822 + 8 * 1 + 3, 140}}},
        {"output EQ bypass", Frame(8, {1, 6, 0}), {{I + 969, 0xBF}}},
        {"input PEQ band 5 of input 2",
         Frame(9, {0, 2, 5, 1, 0x03, 0xE8, 40, 150}),
         {{I + 133 + 12 * 2 + 5, 1},
          {I + 229 + 29, 0x03},
          {I + 325 + 29, 0xE8},
          {I + 421 + 29, 40},
          {I + 517 + 29, 150}}},
        {"output PEQ band 7 of output 1",
         Frame(9, {1, 1, 7, 2, 0x0F, 0xA0, 30, 170}),
         {{I + 970 + 8 + 7, 2},
          {I + 1034 + 15, 0x0F},
          {I + 1098 + 15, 0xA0},
          {I + 1162 + 15, 30},
          {I + 1226 + 15, 170}}},
        {"compressor of output 4",
         Frame(10, {1, 4, 22, 33, 11, 44, 55, 66}),
         {{I + 1290 + 4, 11},
          {I + 1298 + 4, 22},
          {I + 1306 + 4, 33},
          {I + 1314 + 4, 44},
          {I + 1322 + 4, 55},
          {I + 1330 + 4, 66}}},
        {"peak limiter", Frame(11, {5, 1, 2, 3}), {{I + 1346 + 5, 1}, {I + 1354 + 5, 2}, {I + 1338 + 5, 3}}},
        {"high-pass",
         Frame(12, {2, 0, 0, 80, 4}),
         {{I + 1370 + 2, 0}, {I + 1378 + 2, 80}, {I + 1362 + 2, 4}}},
        {"low-pass",
         Frame(12, {2, 1, 0x2E, 0xE0, 5}),
         {{I + 1394 + 2, 0x2E}, {I + 1402 + 2, 0xE0}, {I + 1386 + 2, 5}}},
        {"noise gate",
         Frame(13, {6, 21, 150, 30}),
         {{I + 116 + 6, 21}, {I + 124 + 6, 150}, {I + 108 + 6, 30}}},
        {"noise generator", Frame(14, {1, 0, 12}), {{63, 1}, {64, 0}, {65, 12}}},
        {"bridge pair 2", Frame(17, {2, 1}), {{62, 0x04}}},
        {"speaker drive output 5", Frame(18, {5, 3}), {{68, 0x0C}}},
        {"external pot 3", Frame(19, {3, 1, 0, 9}), {{94, 0x08}, {96 + 3, 9}}},
        {"output FIR bypass", Frame(33, {1, 0, 0}), {{I + 1410, 0xFE}}},
        {"LF boost", Frame(34, {1, 200, 50}), {{I + 661 + 1, 200}, {I + 669 + 1, 50}}},
        {"output mode", Frame(36, {2}), {{I + 1611, 2}}},
        {"hard limiter", Frame(37, {7, 12}), {{I + 1628 + 7, 12}}},
        {"crossover mode", Frame(38, {3, 1}), {{I + 1636 + 3, 1}}},
        {"amplifier gain", Frame(39, {5}), {{155, 5}}},
        {"auto-switch", Frame(42, {1}), {{69, 1}}},
    };
    for (const Case& c : cases) {
        const auto r = send(c.frame, 5);
        ASSERT_EQ(r.size(), 5u) << c.what;
        for (const auto& [address, value] : c.expect)
            EXPECT_EQ(int(Amp(0).MemoryByte(address)), int(value)) << c.what << " at " << address;
    }
    // Only these frames were sent to amplifier 0, so its total frame count equals the number of
    // cases, and the last frame is the auto-switch one.
    EXPECT_EQ(Amp(0).FrameCount(), cases.size());
    EXPECT_EQ(Amp(0).LastFrame()->command, 42);
}

TEST_F(SimProtocol, BootLoaderErasesOnlyWhatFitsItsFlash)
{
    using namespace BootProtocol;
    // Returns the status byte at reply offset 2, or -1 when the boot reply did not arrive whole.
    auto status = [&](Op op, std::vector<uint8_t> payload) {
        const auto r = send(Request(op, payload), ReplySize);
        return r.size() == ReplySize ? int(r[2]) : -1;
    };
    // The erase length is sent as four bytes, least significant first.
    auto erase = [&](uint32_t length) {
        return status(OpErase,
                      {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)});
    };
    ASSERT_EQ(status(OpHello, {12}), StatusOk);
    // Zero, one byte past 1 MiB, and the largest 32-bit value are all refused. EraseCount staying
    // 0 shows a refused erase touches nothing, while exactly 1 MiB is accepted and sizes the flash
    // image to match.
    EXPECT_EQ(erase(0xFFFFFFFF), StatusWrongImage);
    EXPECT_EQ(erase((1u << 20) + 1), StatusWrongImage);
    EXPECT_EQ(erase(0), StatusWrongImage);
    EXPECT_EQ(Amp(0).EraseCount(), 0);
    EXPECT_EQ(erase(1u << 20), StatusOk);
    EXPECT_EQ(Amp(0).FlashImage().size(), 1u << 20);
}

} // namespace

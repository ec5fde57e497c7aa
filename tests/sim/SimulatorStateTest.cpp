// The simulator's programs, meter block, change flags, announcements and serial side.
#include "SimTestFrames.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "platform/UsbLink.h"
#include "sim/lib/SimMemoryMap.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SimFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace SimTest;

namespace {

constexpr uint32_t I = Sim::ImageAddress;

class SimState : public SimFixture
{
  protected:
    void SetUp() override
    {
        StartSim(1);
        // An ASSERT in SetUp stops the test when the connection fails, since every test sends on
        // slot 1 at once.
        ASSERT_EQ(link.Connect(1, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    }
    // Sends frame on link slot index and returns what came back; callers compare its size with
    // length.
    std::vector<uint8_t> send(const std::vector<uint8_t>& frame, size_t length, int index = 1)
    {
        return Exchange(link, index, frame, length);
    }
    TcpLink link;
};

TEST_F(SimState, FactoryImageMatchesTheGoldenFile)
{
    // The simulator builds the factory program on its own; the application's record test holds
    // its build to the same file, in device order.
    const auto packed = ReadFixture("factory-image.bin");
    const auto simulated = Sim::FactoryImage();
    ASSERT_EQ(simulated.size(), packed.size());
    // Compared byte by byte, so a failure names each differing offset rather than printing both
    // vectors whole.
    for (size_t i = 0; i < packed.size(); ++i)
        EXPECT_EQ(int(simulated[i]), int(packed[i])) << "image byte " << i;
}

// Puts a gain edit and a FIR channel into program slot 4, restores the factory program over the
// working image, then recalls slot 4 and expects both edits back.
TEST_F(SimState, StoreAndRecallProgramCopyImageAndFir)
{
    ASSERT_EQ(send(Frame(4, {0, 2, 99}), 5).size(), 5u);
    ASSERT_EQ(send(WriteFrame(Sim::FirChannelAddress(3), {0x12, 0x34, 0x56}), 5).size(), 5u);
    ASSERT_EQ(send(Frame(31, {4}), 5).size(), 5u);
    // Slot 4's copy of the image starts at ProgramBase(4) + I, so the gain edit shows up at the
    // same image offset within that copy.
    EXPECT_EQ(Amp(0).MemoryByte(Sim::ProgramBase(4) + I + 75 + 2), 99);
    EXPECT_EQ(Amp(0).ReadMemory(Sim::ProgramBase(4) + Sim::FirChannelAddress(3), 3),
              (std::vector<uint8_t>{0x12, 0x34, 0x56}));

    ASSERT_EQ(send(Frame(32), 5).size(), 5u); // factory recall
    // After the factory recall, the byte the edit changed reads 120 and FIR channel 3 begins 0x20,
    // 0, 0.
    EXPECT_EQ(Amp(0).MemoryByte(I + 75 + 2), 120);
    EXPECT_EQ(Amp(0).ReadMemory(Sim::FirChannelAddress(3), 3), (std::vector<uint8_t>{0x20, 0, 0}));

    ASSERT_EQ(send(Frame(29, {4}), 5).size(), 5u);
    EXPECT_EQ(Amp(0).MemoryByte(I + 75 + 2), 99);
    EXPECT_EQ(Amp(0).ReadMemory(Sim::FirChannelAddress(3), 3), (std::vector<uint8_t>{0x12, 0x34, 0x56}));
    // The test reads the current program number from the low seven bits of memory byte 38 and
    // masks off the top bit.
    EXPECT_EQ(Amp(0).MemoryByte(38) & 0x7F, 4);

    // A program number beyond the last slot changes nothing but is still answered.
    ASSERT_EQ(send(Frame(29, {50}), 5).size(), 5u);
    EXPECT_EQ(Amp(0).MemoryByte(38) & 0x7F, 4);
}

// Memory byte 56 selects the recall mode. With 3, recalling program 0 keeps the mute and source
// set just before. With 0, the recall puts back program 0's values.
TEST_F(SimState, RecallKeepsMutesAndSourcesWhenTheRecallModeSaysSo)
{
    ASSERT_EQ(send(Frame(3, {0, 1, 1}), 5).size(), 5u); // input 1 muted
    ASSERT_EQ(send(Frame(2, {0, 2}), 5).size(), 5u);    // input 0 on source 2
    Amp(0).WriteMemoryByte(56, 3);
    ASSERT_EQ(send(Frame(29, {0}), 5).size(), 5u);
    // I + 74 holds the input mutes as bits: input 1 muted gives 0x02. I + 17 holds the source of
    // input 0.
    EXPECT_EQ(Amp(0).MemoryByte(I + 74), 0x02);
    EXPECT_EQ(Amp(0).MemoryByte(I + 17), 2);
    Amp(0).WriteMemoryByte(56, 0);
    ASSERT_EQ(send(Frame(29, {0}), 5).size(), 5u);
    EXPECT_EQ(Amp(0).MemoryByte(I + 74), 0);
    EXPECT_EQ(Amp(0).MemoryByte(I + 17), 0);
}

// The reply to command 27 is 105 bytes, and its block starts after four leading bytes. The test
// reads levels from block bytes 0 to 47 (low six bits), temperatures from 73 to 80, the source of
// each input from 81 onward, and the change flags from 97.
TEST_F(SimState, MeterBlockFollowsMutesSourcesAndStandby)
{
    ASSERT_EQ(send(Frame(3, {0, 3, 1}), 5).size(), 5u);
    ASSERT_EQ(send(Frame(2, {5, 1}), 5).size(), 5u);
    auto r = send(Frame(27), 105);
    ASSERT_EQ(r.size(), 105u);
    const uint8_t* block = r.data() + 4;
    EXPECT_EQ(block[3] & 0x3F, 0); // muted input at -48 dB
    EXPECT_GT(block[2] & 0x3F, 0); // the others move
    EXPECT_EQ(block[81 + 5], 1);   // input 5 plays its digital source
    for (int k = 0; k < 8; ++k)
        EXPECT_LT(block[73 + k] & 0x7F, 60) << "temperature " << k;
    // No edit made elsewhere is pending, so the change-flag byte is zero.
    EXPECT_EQ(block[97], 0);

    // In standby, all 48 levels read zero.
    ASSERT_EQ(send(Frame(1, {1}), 5).size(), 5u); // standby
    r = send(Frame(27), 105);
    ASSERT_EQ(r.size(), 105u);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(r[4 + i] & 0x3F, 0) << "level " << i;

    // A byte written straight into the meter block comes back unchanged at the same offset in the
    // next reply.
    Amp(0).SetMeterByte(72, 0x11);
    r = send(Frame(27), 105);
    EXPECT_EQ(r[4 + 72], 0x11);
}

// Flags are cleared once read: the second read of the block reports nothing.
TEST_F(SimState, ChangeFlagsReportEditsMadeElsewhereOnce)
{
    // Fills the three flag bytes at block offsets 97, 98 and 99, as an edit by another user would.
    Amp(0).ReportRemoteChange(4, 0x01, 0x80);
    auto r = send(Frame(27), 105);
    ASSERT_EQ(r.size(), 105u);
    EXPECT_EQ(r[4 + 97], 4);
    EXPECT_EQ(r[4 + 98], 0x01);
    EXPECT_EQ(r[4 + 99], 0x80);
    r = send(Frame(27), 105);
    EXPECT_EQ(r[4 + 97], 0);

    // A second user edits a gain and an output FIR: the first user hears of it, the editor not.
    ASSERT_EQ(link.Connect(2, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    // The second connection starts with an identify request, whose reply is 30 bytes.
    ASSERT_EQ(send(Frame(0, {}, 0), 30, 2).size(), 30u);
    ASSERT_EQ(send(Frame(4, {0, 1, 80}), 5, 2).size(), 5u);
    ASSERT_EQ(send(WriteFrame(Sim::FirChannelAddress(10), {1, 2, 3}), 5, 2).size(), 5u);
    r = send(Frame(27), 105, 2);
    EXPECT_EQ(r[4 + 97], 0);
    r = send(Frame(27), 105, 1);
    // Bit 1 of byte 97 marks the edit. Bytes 98 and 99 mask the FIR channels, with 98 covering
    // channels 0 to 7 and 99 covering 8 to 15, so channel 10 gives bit 10 - 8 = 2, which is 0x04
    // in byte 99.
    EXPECT_EQ(r[4 + 97] & 2, 2);
    EXPECT_EQ(r[4 + 98], 0);
    EXPECT_EQ(r[4 + 99], 0x04);
    r = send(Frame(27), 105, 1);
    EXPECT_EQ(r[4 + 97], 0);

    // Requests that store nothing report nothing.
    ASSERT_EQ(send(Frame(30), 5, 2).size(), 5u);
    // A 192-byte read from address 0 is answered with 197 bytes, five more than the data it
    // carries.
    ASSERT_EQ(send(ReadFrame(0, 192), 197, 2).size(), 197u);
    r = send(Frame(27), 105, 1);
    EXPECT_EQ(r[4 + 97], 0);
}

// A program recalled by another user replaces FIR tables: the masks name the channels that changed.
TEST_F(SimState, RecallByAnotherUserReportsTheChangedFirChannels)
{
    // Program slot 5 is given differing bytes in FIR channels 0 and 11 only. Recalling it
    // therefore changes those two tables, and the masks name just them.
    Amp(0).WriteMemory(Sim::ProgramBase(5) + Sim::FirChannelAddress(0), std::vector<uint8_t>{0x11});
    Amp(0).WriteMemory(Sim::ProgramBase(5) + Sim::FirChannelAddress(11) + 3, std::vector<uint8_t>{0x22});
    ASSERT_EQ(send(Frame(27), 105).size(), 105u); // the first user is known to the amplifier

    ASSERT_EQ(link.Connect(2, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    ASSERT_EQ(send(Frame(29, {5}), 5, 2).size(), 5u);
    auto r = send(Frame(27), 105, 1);
    ASSERT_EQ(r.size(), 105u);
    EXPECT_EQ(r[4 + 97] & 2, 2);
    EXPECT_EQ(r[4 + 98], 0x01);
    // Channel 0 is bit 0 of byte 98, which is 0x01. Channel 11 is bit 11 - 8 = 3 of byte 99, which
    // is 0x08.
    EXPECT_EQ(r[4 + 99], 0x08);
    r = send(Frame(27), 105, 2);
    EXPECT_EQ(r[4 + 97], 0); // not the one who recalled
}

TEST_F(SimState, FrameLogKeepsWholeFramesWithTheirConnection)
{
    ASSERT_EQ(send(WriteFrame(0x1000, {9, 8, 7}), 5).size(), 5u);
    ASSERT_EQ(send(Frame(0, {}, 0), 30).size(), 30u);
    const auto frames = Amp(0).Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, WriteFrame(0x1000, {9, 8, 7}));
    EXPECT_EQ(frames[0].command, 21);
    EXPECT_EQ(frames[0].d(5), 3);
    EXPECT_EQ(frames[1].address, 0);
    // Both frames came in over the same TCP connection, so they carry the same connection value.
    EXPECT_EQ(frames[0].connection, frames[1].connection);
    EXPECT_EQ(frames[0].side, Sim::LinkSide::Tcp);
    Amp(0).ClearFrames();
    EXPECT_EQ(Amp(0).FrameCount(), 0u);
}

// Four stray bytes come before the identify frame. The amplifier still answers it, logs that one
// frame and counts at least one malformed event.
TEST_F(SimState, NoiseBeforeAFrameIsSkipped)
{
    std::vector<uint8_t> bytes{0x00, 0x13, 0xF0, 0x55};
    const auto identify = Frame(0, {}, 0);
    bytes.insert(bytes.end(), identify.begin(), identify.end());
    const auto r = send(bytes, 30);
    ASSERT_EQ(r.size(), 30u);
    EXPECT_EQ(r[4], 0x70);
    EXPECT_EQ(Amp(0).FrameCount(), 1u);
    EXPECT_GE(Amp(0).MalformedCount(), 1u);
}

TEST_F(SimState, OverlongMemoryWriteIsNotTaken)
{
    // 402 data bytes: more than a request may carry; the amplifier drops it without a reply.
    const auto before = Amp(0).ReadMemory(0x1000, 402);
    // An identify frame right after it: its reply is the first to come.
    auto bytes = WriteFrame(0x1000, std::vector<uint8_t>(402, 5));
    const auto identify = Frame(0, {}, 0);
    bytes.insert(bytes.end(), identify.begin(), identify.end());
    const auto r = send(bytes, 30);
    ASSERT_EQ(r.size(), 30u);
    // The first reply to arrive is the 30-byte identify answer, so the overlong write drew no
    // reply ahead of it.
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], 0x70);
    // No write frame (command 21) was logged, and the 402 bytes at 0x1000 are unchanged.
    EXPECT_EQ(Amp(0).FrameCount(21), 0u);
    EXPECT_EQ(Amp(0).ReadMemory(0x1000, 402), before);
}

TEST_F(SimState, AnnouncementsComeFromTheAmplifiersAddress)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binds to the discovery port the runner picked so this socket receives the announcement. The
    // 3-second receive timeout keeps the test from hanging when none arrives.
    address.sin_port = htons(static_cast<uint16_t>(Runner().discoveryPort()));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    timeval wait{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Sends an announcement at once, so the test does not wait for the once-a-second cycle.
    Runner().sim().AnnounceNow();

    uint8_t buffer[64];
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
    close(fd);
    ASSERT_EQ(n, 26);
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    // The datagram's source is the amplifier's own loopback address.
    EXPECT_EQ(std::string(text), AmpAddress(0));
    EXPECT_EQ(buffer[0], 0x70);
    EXPECT_EQ(buffer[2], 12);
    // The name is padded with spaces to 16 bytes at offsets 9 to 24.
    EXPECT_EQ(std::string(buffer + 9, buffer + 25), "SIM-AMP-1       ");
    // The last byte is the sum of the first 25 bytes modulo 256. For example, a sum of 1000 gives
    // 1000 - 768 = 232.
    unsigned sum = 0;
    for (int i = 0; i < 25; ++i)
        sum += buffer[i];
    EXPECT_EQ(buffer[25], sum % 256);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 26), Amp(0).Announcement());
}

// Uses SimFixture directly, so no SetUp starts a simulator, and the test starts a serial-only one
// itself.
TEST_F(SimFixture, SerialAmplifierAnswersOnItsPseudoTerminal)
{
    Sim::AmpConfig config;
    config.serial = true;
    config.tcp = false;
    config.modelType = 8;
    StartSim(1, config);
    const std::string path = Amp(0).PtyPath();
    ASSERT_FALSE(path.empty());

    UsbLink usb;
    ASSERT_EQ(usb.Open(path, UsbLink::BaudRate), UsbLink::Ok);
    ASSERT_EQ(usb.Write(Frame(0, {}, 0)), UsbLink::Ok);
    std::vector<uint8_t> reply(30);
    ASSERT_EQ(usb.Read(reply, ReplyWaitMs), UsbLink::Ok);
    EXPECT_EQ(reply[4], 0x70);
    // Byte 12 of the identify reply carries the configured model type, 8.
    EXPECT_EQ(reply[12], 8);

    // Model type 8 takes the 14-byte compressor frame with the ninth data byte.
    std::vector<uint8_t> compressor{0xF0, 0x70, 1, 10, 0, 6, 1, 2, 3, 4, 5, 6, 77, 0xF7};
    ASSERT_EQ(usb.Write(compressor), UsbLink::Ok);
    std::vector<uint8_t> ack(5);
    ASSERT_EQ(usb.Read(ack, ReplyWaitMs), UsbLink::Ok);
    // After the compressor frame, the ninth data byte, 77, is read back at I + 1612 + 6, and I +
    // 613 + 6 reads 3.
    EXPECT_EQ(Amp(0).MemoryByte(I + 1612 + 6), 77);
    EXPECT_EQ(Amp(0).MemoryByte(I + 613 + 6), 3);
    // Both the identify frame and the compressor frame are logged, and the second is marked as
    // coming from the serial side.
    ASSERT_EQ(Amp(0).Frames().size(), 2u);
    EXPECT_EQ(Amp(0).Frames()[1].side, Sim::LinkSide::Serial);
}

} // namespace

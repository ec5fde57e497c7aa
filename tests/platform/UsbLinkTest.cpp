// Serial link over pseudo-terminals: a bare pty pair and the simulator's USB amplifier.
#include "platform/UsbLink.h"
#include "platform/SerialPortList.h"
#include "tests/support/SimFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The far end of a pseudo-terminal: the test plays the amplifier on the master side.
class PtyPair
{
  public:
    // path_ stays empty when posix_openpt, grantpt or unlockpt fails, and the test checks for this
    // before opening the slave side.
    PtyPair()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            path_ = ptsname(master_);
    }
    ~PtyPair()
    {
        if (master_ >= 0)
            close(master_);
    }
    const std::string& path() const { return path_; }
    void write(const std::vector<uint8_t>& bytes)
    {
        // An assertion in this void helper returns only from write; the calling test goes on.
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Collects up to count bytes, never reading more than are still missing, so later bytes stay
    // for the next call. It stops early after 3 s with nothing arriving, or on a read error or end
    // of file. The caller detects a shortfall by comparing the result.
    std::vector<uint8_t> read(size_t count)
    {
        std::vector<uint8_t> out;
        while (out.size() < count) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 3000) <= 0)
                break;
            uint8_t buffer[256];
            const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - out.size()));
            if (n <= 0)
                break;
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }

  private:
    int master_ = -1;
    std::string path_;
};

const std::vector<uint8_t> Request{0xF0, 0x70, 1, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};

TEST(UsbLink, WriteReadAndTimeOutOverAPtyPair)
{
    PtyPair pty;
    ASSERT_FALSE(pty.path().empty());
    UsbLink usb;
    EXPECT_FALSE(usb.IsOpen());
    ASSERT_EQ(usb.Open(pty.path(), UsbLink::BaudRate), UsbLink::Ok);
    EXPECT_TRUE(usb.IsOpen());
    EXPECT_EQ(usb.PortPath(), pty.path());

    ASSERT_EQ(usb.Write(Request), UsbLink::Ok);
    EXPECT_EQ(pty.read(Request.size()), Request);
    // A five-byte reply written on the master side must fill reply exactly in one Read.
    pty.write({0xF0, 0x70, 1, 27, 0xF7});
    std::vector<uint8_t> reply(5);
    ASSERT_EQ(usb.Read(reply, 3000), UsbLink::Ok);
    EXPECT_EQ(reply, (std::vector<uint8_t>{0xF0, 0x70, 1, 27, 0xF7}));

    // Too few bytes: a time-out, not a partial success.
    pty.write({1, 2});
    std::vector<uint8_t> three(3);
    // The two bytes 1 and 2 are still in the port after this read times out.
    EXPECT_EQ(usb.Read(three, 100), UsbLink::ErrTimeout);

    // Whatever waits before a request is dropped, so the reply read is the reply to it.
    pty.write({9, 9, 9});
    ASSERT_EQ(usb.Write(Request), UsbLink::Ok);
    EXPECT_EQ(pty.read(Request.size()), Request);
    pty.write({7, 7, 7});
    // The leftover 1, 2 and the 9, 9, 9 were dropped by Write, so the three bytes read are the 7s.
    // Without that discard, this read would return 1, 2, 9.
    ASSERT_EQ(usb.Read(three, 3000), UsbLink::Ok);
    EXPECT_EQ(three, (std::vector<uint8_t>{7, 7, 7}));

    usb.Close();
    EXPECT_FALSE(usb.IsOpen());
    // Once closed, both Write and Read report ErrNotOpen.
    EXPECT_EQ(usb.Write(Request), UsbLink::ErrNotOpen);
    EXPECT_EQ(usb.Read(three, 10), UsbLink::ErrNotOpen);
}

TEST(UsbLink, PortsThatDoNotExistDoNotOpen)
{
    // COM1 maps to a path that does not exist, so opening fails with ErrOpenFailed. COM999 has no
    // entry at all, which gives the separate ErrNoSuchPort.
    setenv("XRA_SERIAL_PORTS", "/nonexistent/xra-port", 1);
    UsbLink usb;
    EXPECT_EQ(usb.Open("COM1", UsbLink::BaudRate), UsbLink::ErrOpenFailed);
    EXPECT_EQ(usb.Open("COM999", UsbLink::BaudRate), UsbLink::ErrNoSuchPort);
    EXPECT_FALSE(usb.IsOpen());
    unsetenv("XRA_SERIAL_PORTS");
}

TEST_F(SimFixture, UsbAmplifierIsReachedAsCom1)
{
    Sim::AmpConfig config;
    config.serial = true;
    // The serial port is switched on; TCP keeps the configuration's default.
    StartSim(1, config);
    setenv("XRA_SERIAL_PORTS", Amp(0).PtyPath().c_str(), 1);
    EXPECT_EQ(SerialPortList::DevicePath("COM1"), Amp(0).PtyPath());

    UsbLink usb;
    ASSERT_EQ(usb.Open("COM1", UsbLink::BaudRate), UsbLink::Ok);
    ASSERT_EQ(usb.Write(std::vector<uint8_t>{0xF0, 0x70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}), UsbLink::Ok);
    std::vector<uint8_t> identify(30);
    ASSERT_EQ(usb.Read(identify, 3000), UsbLink::Ok);
    EXPECT_EQ(identify[4], 0x70);

    // A 48-byte memory write, as the chunked writer sends over USB, then read back.
    std::vector<uint8_t> write{0xF0, 0x70, 1, 21, 0, 0, 192, 0, 48};
    for (int i = 0; i < 48; ++i)
        write.push_back(static_cast<uint8_t>(i));
    write.push_back(0xF7);
    // The five-byte acknowledgement is read before the read-back request is sent.
    ASSERT_EQ(usb.Write(write), UsbLink::Ok);
    std::vector<uint8_t> ack(5);
    ASSERT_EQ(usb.Read(ack, 3000), UsbLink::Ok);
    ASSERT_EQ(usb.Write(std::vector<uint8_t>{0xF0, 0x70, 1, 20, 0, 0, 192, 0, 48, 0, 0, 0, 0xF7}),
              UsbLink::Ok);
    // The expected reply is 4 leading bytes, then the 48 data bytes, then 1 end byte, making 53.
    // The comparison strips those from read, and the 9 leading bytes and end byte from write, so
    // only the 48 data bytes are compared.
    std::vector<uint8_t> read(53);
    ASSERT_EQ(usb.Read(read, 3000), UsbLink::Ok);
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 4, read.end() - 1),
              std::vector<uint8_t>(write.begin() + 9, write.end() - 1));

    // With NoReply set, the meter request gets nothing, and a 150 ms read of 105 bytes times out.
    Amp(0).SetFault(Sim::FaultKind::NoReply);
    ASSERT_EQ(usb.Write(std::vector<uint8_t>{0xF0, 0x70, 1, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}), UsbLink::Ok);
    std::vector<uint8_t> meter(105);
    EXPECT_EQ(usb.Read(meter, 150), UsbLink::ErrTimeout);
    unsetenv("XRA_SERIAL_PORTS");
}

} // namespace

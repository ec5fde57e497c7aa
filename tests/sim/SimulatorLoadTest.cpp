// The simulator under clients that misbehave: one that never reads, and a process out of descriptors.
#include "SimTestFrames.h"

#include "tests/support/SimFixture.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace SimTest;

namespace {

constexpr uint16_t ReadLength = 2044;        // the longest memory read
constexpr size_t ReplySize = ReadLength + 5; // its reply

// A plain TCP client whose receive window is kept small, so replies pile up on the sending side.
int SmallWindowClient(const std::string& ip, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int window = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendRequests(int fd, int count)
{
    std::vector<uint8_t> all;
    for (int i = 0; i < count; ++i) {
        const auto f = ReadFrame(0x8000 + static_cast<uint32_t>(i), ReadLength);
        all.insert(all.end(), f.begin(), f.end());
    }
    ASSERT_EQ(send(fd, all.data(), all.size(), MSG_NOSIGNAL), static_cast<ssize_t>(all.size()));
}

// What the peer sends, up to `wanted` bytes, until it closes or falls silent for a while.
std::vector<uint8_t> ReadUpTo(int fd, size_t wanted, bool& closed)
{
    std::vector<uint8_t> got;
    closed = false;
    uint8_t buffer[65536];
    while (got.size() < wanted) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ReplyWaitMs) <= 0)
            return got;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed = true;
            return got;
        }
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

class SimLoad : public SimFixture
{
  protected:
    void SetUp() override { StartSim(2); }
};

TEST_F(SimLoad, ASlowReaderGetsEveryReplyInOrderWhileOthersAreServed)
{
    const int slow = SmallWindowClient(AmpAddress(0), Runner().port());
    ASSERT_GE(slow, 0);
    constexpr int Count = 300; // about 600 kB of replies, more than the small window holds
    SendRequests(slow, Count);
    ASSERT_TRUE(WaitFor([&] { return Amp(0).FrameCount(20) == Count; }));

    // The other amplifier, and the same one on another connection, answer at once meanwhile.
    TcpLink link;
    ASSERT_EQ(link.Connect(1, AmpAddress(1), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    ASSERT_EQ(link.Connect(2, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    EXPECT_EQ(Exchange(link, 1, Frame(0), 30).size(), 30u);
    EXPECT_EQ(Exchange(link, 2, ReadFrame(0, 192), 197).size(), 197u);
    // A reader that takes its time is no reason to drop it (nor to hold the thread for it): an
    // hour passes for the simulator before this one reads.
    Runner().sim().HoldClock();
    Runner().sim().AdvanceClock(std::chrono::hours(1));

    bool closed = false;
    const auto got = ReadUpTo(slow, Count * ReplySize, closed);
    close(slow);
    EXPECT_FALSE(closed);
    ASSERT_EQ(got.size(), Count * ReplySize);
    for (int i = 0; i < Count; ++i) {
        const size_t at = static_cast<size_t>(i) * ReplySize;
        EXPECT_EQ(got[at], 0xF0) << "reply " << i;
        EXPECT_EQ(got[at + ReplySize - 1], 0xF7) << "reply " << i;
    }
}

TEST_F(SimLoad, AClientThatNeverReadsIsCutOffWithoutHoldingUpTheOthers)
{
    const int stuck = SmallWindowClient(AmpAddress(0), Runner().port());
    ASSERT_GE(stuck, 0);
    constexpr int Count = 4000; // about 8 MB of replies
    SendRequests(stuck, Count);

    TcpLink link;
    ASSERT_EQ(link.Connect(1, AmpAddress(1), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    EXPECT_EQ(Exchange(link, 1, Frame(0), 30).size(), 30u);

    bool closed = false;
    const auto got = ReadUpTo(stuck, Count * ReplySize, closed);
    close(stuck);
    EXPECT_TRUE(closed);
    EXPECT_LT(got.size(), Count * ReplySize);
}

TEST_F(SimLoad, OutOfDescriptorsTheListenerRestsAndAcceptsLater)
{
    // The simulator's time stands still unless the test moves it, so its rest is exact.
    Runner().sim().HoldClock();
    auto roundTrip = [&] { Runner().sim().AdvanceClock(std::chrono::milliseconds(0)); };
    // Leave this process one descriptor: the client's socket. The simulator's accept then fails.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    std::vector<int> fillers;
    rlimit low = old;
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int fd; (fd = dup(0)) >= 0;)
        fillers.push_back(fd);
    ASSERT_FALSE(fillers.empty());
    close(fillers.back());
    fillers.pop_back();
    const int client = SmallWindowClient(AmpAddress(0), Runner().port()); // waits in the backlog
    ASSERT_GE(client, 0);

    ASSERT_TRUE(WaitFor([&] { return Runner().sim().AcceptFailures() > 0; }));
    // A spinning listener tries again on every turn of the thread; a resting one waits its time.
    for (int turn = 0; turn < 10; ++turn)
        roundTrip();
    EXPECT_EQ(Runner().sim().AcceptFailures(), 1u);
    Runner().sim().AdvanceClock(std::chrono::seconds(1));
    EXPECT_EQ(Runner().sim().AcceptFailures(), 2u);

    for (int fd : fillers)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    Runner().sim().AdvanceClock(std::chrono::seconds(1));
    const auto identify = Frame(0);
    ASSERT_EQ(send(client, identify.data(), identify.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(identify.size()));
    std::vector<uint8_t> reply(30);
    size_t got = 0;
    while (got < reply.size()) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, ReplyWaitMs) <= 0)
            break;
        const ssize_t n = recv(client, reply.data() + got, reply.size() - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(client);
    EXPECT_EQ(got, reply.size());
    EXPECT_EQ(reply[4], 0x70);
}

} // namespace

// LAN discovery listener: one event per datagram with the sender and the reachable flag.
#include "platform/DiscoveryListener.h"
#include "platform/TcpLink.h"
#include "tests/support/SimFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void SendFrom(const char* fromIp, int port, const std::vector<uint8_t>& bytes)
{
    // Binding the socket to fromIp before sending makes that loopback address the datagram's
    // sender. Port 0 in from leaves the source port to the system.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, fromIp, &from.sin_addr);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ASSERT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              ssize_t(bytes.size()));
    close(fd);
}

class Discovery : public ::testing::Test
{
  protected:
    // A free UDP port is chosen per test and published through XRA_DISCOVERY_PORT before any
    // listener is built.
    void SetUp() override
    {
        port = SimRunner::FreeUdpPort();
        ASSERT_GT(port, 0);
        setenv("XRA_DISCOVERY_PORT", std::to_string(port).c_str(), 1);
    }
    void TearDown() override { unsetenv("XRA_DISCOVERY_PORT"); }
    int port = 0;
};

TEST_F(Discovery, EveryDatagramIsDeliveredWholeWithItsSender)
{
    DiscoveryListener listener;
    // The listener takes its port from XRA_DISCOVERY_PORT.
    EXPECT_EQ(listener.port(), port);
    ASSERT_TRUE(listener.start());
    // A second start on a running listener still succeeds.
    EXPECT_TRUE(listener.start());
    EXPECT_TRUE(listener.isListening());
    std::vector<std::string> fromCallback;
    listener.setCallback([&](const std::string& sender, const std::vector<uint8_t>& bytes, bool) {
        fromCallback.push_back(sender + "/" + std::to_string(bytes.size()));
    });
    QSignalSpy spy(&listener, &DiscoveryListener::DeviceAnnounce);

    // Any length is passed on; checking the message is the handler's work.
    SendFrom("127.0.0.12", port, std::vector<uint8_t>(26, 0x70));
    SendFrom("127.0.0.13", port, std::vector<uint8_t>(25, 1));
    // wait can return false if the first signal arrived before it was called, hence the count
    // check. The loop then waits for the second datagram.
    ASSERT_TRUE(spy.wait(3000) || spy.count() > 0);
    while (spy.count() < 2)
        ASSERT_TRUE(spy.wait(3000));

    EXPECT_EQ(spy.at(0).at(0).toString(), "127.0.0.12");
    EXPECT_EQ(spy.at(0).at(1).toByteArray(), QByteArray(26, 0x70));
    EXPECT_TRUE(spy.at(0).at(2).toBool());
    EXPECT_EQ(spy.at(1).at(0).toString(), "127.0.0.13");
    EXPECT_EQ(spy.at(1).at(1).toByteArray().size(), 25);
    // The callback gets the same events, in the same order, as the signal.
    EXPECT_EQ(fromCallback, (std::vector<std::string>{"127.0.0.12/26", "127.0.0.13/25"}));

    listener.stop();
    // stop may be called twice.
    listener.stop();
    EXPECT_FALSE(listener.isListening());
}

TEST_F(Discovery, SimulatedAmplifiersAreHeard)
{
    DiscoveryListener listener; // started once the simulator has named its discovery port
    SimRunner sim(2);
    ASSERT_TRUE(sim.ok());
    setenv("XRA_DISCOVERY_PORT", std::to_string(sim.discoveryPort()).c_str(), 1);
    ASSERT_TRUE(listener.start());
    QSignalSpy spy(&listener, &DiscoveryListener::DeviceAnnounce);
    sim.sim().AnnounceNow();
    QStringList senders;
    // After every wait, the sender list is rebuilt from all signals so far, since one amplifier
    // may announce more than once. The loop ends when both are seen or a wait times out.
    while (senders.size() < 2 && spy.wait(3000)) {
        senders.clear();
        for (const auto& args : spy)
            if (!senders.contains(args.at(0).toString()))
                senders << args.at(0).toString();
    }
    senders.sort();
    EXPECT_EQ(senders, (QStringList{"127.0.0.10", "127.0.0.11"}));
    const QByteArray message = spy.at(0).at(1).toByteArray();
    EXPECT_EQ(message.size(), 26);
    EXPECT_EQ(static_cast<uint8_t>(message[0]), 0x70);
    EXPECT_TRUE(spy.at(0).at(2).toBool());
}

TEST(DiscoveryReachable, LoopbackAndOwnSubnetsOnly)
{
    EXPECT_TRUE(DiscoveryListener::IsReachable(QHostAddress("127.0.0.10")));
    // Any address in 127/8 counts as reachable, not only 127.0.0.1.
    EXPECT_TRUE(DiscoveryListener::IsReachable(QHostAddress("127.200.1.1")));
    const auto own = TcpLink::LocalAddresses();
    // When the first local address is loopback, the checks above already cover it, so it is
    // skipped.
    if (own.front() != "127.0.0.1") {
        EXPECT_TRUE(DiscoveryListener::IsReachable(QHostAddress(QString::fromStdString(own.front()))));
    }
    // Documentation ranges that no test machine sits in.
    EXPECT_FALSE(DiscoveryListener::IsReachable(QHostAddress("203.0.113.9")));
    EXPECT_FALSE(DiscoveryListener::IsReachable(QHostAddress("198.51.100.200")));
}

} // namespace

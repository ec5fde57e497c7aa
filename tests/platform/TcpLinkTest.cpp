// TCP link: connect, send, exact-length receive with time-out, stale-input discard, disconnect.
#include "platform/TcpLink.h"
#include "tests/support/SimFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::vector<uint8_t> Identify()
{
    return {0xF0, 0x70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};
}

// A listening socket on a free loopback port for one client; port receives the port.
int ListenOnLoopback(int& port)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    listen(listener, 1);
    return listener;
}

// A one-connection loopback server that answers every request with a fixed byte string.
class ScriptedServer
{
  public:
    explicit ScriptedServer(std::vector<uint8_t> answer) : answer_(std::move(answer))
    {
        listener_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (client_ >= 0)
            shutdown(client_, SHUT_RDWR);
        thread_.join();
        if (client_ >= 0)
            close(client_);
    }
    int port() const { return port_; }

  private:
    void serve()
    {
        client_ = accept(listener_, nullptr, nullptr);
        if (client_ < 0)
            return;
        uint8_t buffer[256];
        while (recv(client_, buffer, sizeof buffer, 0) > 0)
            send(client_, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    }

    std::vector<uint8_t> answer_;
    int listener_ = -1;
    std::atomic<int> client_{-1};
    int port_ = 0;
    std::thread thread_;
};

// A loopback server that, once a client is connected, sends without pause and counts what the
// client's side took.
class FloodingServer
{
  public:
    FloodingServer()
    {
        listener_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~FloodingServer()
    {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (client_ >= 0)
            shutdown(client_, SHUT_RDWR); // wakes a send blocked by a full window
        thread_.join();
        if (client_ >= 0)
            close(client_);
    }
    int port() const { return port_; }
    long long sent() const { return sent_; }

  private:
    void serve()
    {
        client_ = accept(listener_, nullptr, nullptr);
        if (client_ < 0)
            return;
        std::vector<uint8_t> junk(64 * 1024, 0x55);
        while (!stop_) {
            const ssize_t n = send(client_, junk.data(), junk.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent_ += n;
        }
    }

    int listener_ = -1;
    std::atomic<int> client_{-1};
    std::atomic<bool> stop_{false};
    std::atomic<long long> sent_{0};
    int port_ = 0;
    std::thread thread_;
};

class TcpLinkSim : public SimFixture
{
  protected:
    void SetUp() override { StartSim(2); }
    TcpLink link;
};

TEST_F(TcpLinkSim, ConnectSendAndReceiveAFullReply)
{
    ASSERT_EQ(link.Connect(5, AmpAddress(1), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    EXPECT_TRUE(link.IsConnected(5));
    EXPECT_EQ(link.PeerAddress(5), AmpAddress(1));
    ASSERT_EQ(link.Send(5, Identify()), TcpLink::Ok);
    std::vector<uint8_t> reply(30);
    ASSERT_EQ(link.Receive(5, reply, 3000), TcpLink::Ok);
    EXPECT_EQ(reply[4], 0x70);
    EXPECT_EQ(Amp(1).FrameCount(0), 1u);
    link.Disconnect(5);
    EXPECT_FALSE(link.IsConnected(5));
}

TEST_F(TcpLinkSim, IndexesKeepTheirOwnConnections)
{
    ASSERT_EQ(link.Connect(0, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    ASSERT_EQ(link.Connect(32, AmpAddress(1), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    std::vector<uint8_t> reply(30);
    ASSERT_EQ(link.Send(32, Identify()), TcpLink::Ok);
    ASSERT_EQ(link.Receive(32, reply, 3000), TcpLink::Ok);
    EXPECT_EQ(Amp(0).FrameCount(), 0u);
    EXPECT_EQ(Amp(1).FrameCount(), 1u);
    EXPECT_TRUE(link.IsConnected(0));
}

TEST_F(TcpLinkSim, ReceiveTimesOutWhenTheReplyDoesNotComeWhole)
{
    ASSERT_EQ(link.Connect(1, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    std::vector<uint8_t> reply(31); // one more than the identify reply
    ASSERT_EQ(link.Send(1, Identify()), TcpLink::Ok);
    EXPECT_EQ(link.Receive(1, reply, 200), TcpLink::ErrTimeout);
    EXPECT_TRUE(link.IsConnected(1));

    Amp(0).SetFault(Sim::FaultKind::NoReply);
    std::vector<uint8_t> exact(30);
    ASSERT_EQ(link.Send(1, Identify()), TcpLink::Ok);
    EXPECT_EQ(link.Receive(1, exact, 200), TcpLink::ErrTimeout);
}

TEST_F(TcpLinkSim, ALateReplyIsNeverTakenForTheNextAnswer)
{
    ASSERT_EQ(link.Connect(1, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    Sim::Fault late{Sim::FaultKind::LateReply, 27, 1, 100};
    Amp(0).SetFault(late);
    std::vector<uint8_t> meter(105);
    ASSERT_EQ(link.Send(1, std::vector<uint8_t>{0xF0, 0x70, 1, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}),
              TcpLink::Ok);
    EXPECT_EQ(link.Receive(1, meter, 20), TcpLink::ErrTimeout);
    // Let the late meter block arrive and sit in the socket.
    std::vector<uint8_t> first(1);
    ASSERT_EQ(link.Receive(1, first, 3000), TcpLink::Ok);
    ASSERT_EQ(link.Send(1, Identify()), TcpLink::Ok);
    std::vector<uint8_t> reply(30);
    ASSERT_EQ(link.Receive(1, reply, 3000), TcpLink::Ok);
    EXPECT_EQ(reply[3], 0);
    EXPECT_EQ(reply[4], 0x70);
}

TEST_F(TcpLinkSim, ADroppedConnectionIsReportedAtOnce)
{
    ASSERT_EQ(link.Connect(1, AmpAddress(0), TcpLink::DefaultPort, 2000), TcpLink::Ok);
    Amp(0).SetFault(Sim::FaultKind::DropConnection);
    ASSERT_EQ(link.Send(1, Identify()), TcpLink::Ok);
    std::vector<uint8_t> reply(30);
    // A long time-out: the link must notice the close rather than wait it out.
    EXPECT_EQ(link.Receive(1, reply, 60000), TcpLink::ErrConnectionLost);
    EXPECT_FALSE(link.IsConnected(1));
    EXPECT_EQ(link.Send(1, Identify()), TcpLink::ErrNotConnected);
}

TEST_F(TcpLinkSim, PortComesFromTheEnvironment)
{
    EXPECT_EQ(TcpLink::EffectivePort(1001), Runner().port());
    Runner().stop();
    EXPECT_NE(link.Connect(1, "127.0.0.10", TcpLink::DefaultPort, 500), TcpLink::Ok);
}

TEST(TcpLink, RefusedAndBadArgumentsFailCleanly)
{
    ScriptedServer server({1, 2, 3});
    const int port = server.port();
    TcpLink link;
    unsetenv("XRA_TCP_PORT");
    EXPECT_EQ(TcpLink::EffectivePort(1001), 1001);
    EXPECT_EQ(link.Connect(33, "127.0.0.1", port, 500), TcpLink::ErrBadIndex);
    EXPECT_EQ(link.Connect(-1, "127.0.0.1", port, 500), TcpLink::ErrBadIndex);
    EXPECT_EQ(link.Connect(1, "not an address", port, 500), TcpLink::ErrConnectFailed);
    EXPECT_EQ(link.Connect(1, "127.0.0.1", port + 1 == 65536 ? 1 : 0, 500), TcpLink::ErrConnectFailed);
    std::vector<uint8_t> reply(3);
    EXPECT_EQ(link.Send(1, Identify()), TcpLink::ErrNotConnected);
    EXPECT_EQ(link.Receive(1, reply, 10), TcpLink::ErrNotConnected);
    EXPECT_EQ(link.Send(40, Identify()), TcpLink::ErrBadIndex);
    EXPECT_FALSE(link.IsConnected(40));
    link.Disconnect(40);
    link.Disconnect(1);
    EXPECT_EQ(link.Init(8), TcpLink::Ok);
    EXPECT_EQ(link.Connect(8, "127.0.0.1", port, 500), TcpLink::ErrBadIndex);
}

TEST(TcpLink, ReceiveTakesExactlyTheLengthAndSendDropsTheRest)
{
    ScriptedServer server({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    TcpLink link;
    unsetenv("XRA_TCP_PORT");
    ASSERT_EQ(link.Connect(3, "127.0.0.1", server.port(), 2000), TcpLink::Ok);
    ASSERT_EQ(link.Send(3, Identify()), TcpLink::Ok);
    std::vector<uint8_t> part(4);
    ASSERT_EQ(link.Receive(3, part, 3000), TcpLink::Ok);
    EXPECT_EQ(part, (std::vector<uint8_t>{1, 2, 3, 4}));
    ASSERT_EQ(link.Receive(3, part, 3000), TcpLink::Ok);
    EXPECT_EQ(part, (std::vector<uint8_t>{5, 6, 7, 8}));
    // Bytes 9 and 10 are left over; the next request starts clean.
    ASSERT_EQ(link.Send(3, Identify()), TcpLink::Ok);
    ASSERT_EQ(link.Receive(3, part, 3000), TcpLink::Ok);
    EXPECT_EQ(part, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(TcpLink, AFloodingPeerIsHeldBackAndFailsTheNextExchange)
{
    FloodingServer server;
    TcpLink link;
    unsetenv("XRA_TCP_PORT");
    ASSERT_EQ(link.Connect(2, "127.0.0.1", server.port(), 2000), TcpLink::Ok);
    // The link lies idle while the window's event loop runs. An unbounded socket would take all
    // the peer sends; a bounded one stops reading and TCP's window holds the peer still.
    constexpr long long Unbounded = 256ll << 20;
    long long last = -1;
    for (int round = 0, still = 0; round < 5000 && still < 50 && server.sent() < Unbounded; ++round) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // lets the peer fill the pipe
        still = server.sent() == last ? still + 1 : 0;
        last = server.sent();
    }
    // What the peer got out is the bound plus the system's socket buffers, a few megabytes.
    EXPECT_LT(server.sent(), 64ll << 20);

    EXPECT_EQ(link.Send(2, Identify()), TcpLink::ErrFlooded);
    EXPECT_TRUE(link.IsConnected(2));
}

TEST(TcpLink, LocalAddressesAreIpv4AndNeverEmpty)
{
    const auto addresses = TcpLink::LocalAddresses();
    ASSERT_FALSE(addresses.empty());
    for (const std::string& a : addresses) {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, a.c_str(), &parsed), 1) << a;
    }
    if (addresses.front() == "127.0.0.1") {
        EXPECT_EQ(addresses.size(), 1u);
    }
}

} // namespace

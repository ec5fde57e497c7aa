// TCP link: connect, send, exact-length receive with time-out, stale-input discard, disconnect.
#include "platform/TcpLink.h"
#include "tests/support/SimFixture.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
    // The client's own port, once it is connected (0 before).
    int clientPort() const { return clientPort_; }
    // True while the pipe to the client is full and the server waits for room in it.
    bool blocked() const { return blocked_; }

  private:
    void serve()
    {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        client_ = accept(listener_, reinterpret_cast<sockaddr*>(&peer), &size);
        if (client_ < 0)
            return;
        clientPort_ = ntohs(peer.sin_port);
        std::vector<uint8_t> junk(64 * 1024, 0x55);
        while (!stop_) {
            const ssize_t n = send(client_, junk.data(), junk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                blocked_ = true;
                pollfd room{client_, POLLOUT, 0};
                poll(&room, 1, -1); // the destructor's shutdown ends it too
                blocked_ = false;
                continue;
            }
            if (n <= 0)
                return;
            sent_ += n;
        }
    }

    int listener_ = -1;
    std::atomic<int> client_{-1};
    std::atomic<int> clientPort_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> blocked_{false};
    std::atomic<long long> sent_{0};
    int port_ = 0;
    std::thread thread_;
};

// This process's socket from localPort to peerPort on loopback (the link's own), -1 when none.
int OwnSocket(int localPort, int peerPort)
{
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
            local.sin_family == AF_INET && ntohs(local.sin_port) == localPort &&
            ntohs(peer.sin_port) == peerPort)
            return fd;
    }
    return -1;
}

// How many bytes the program has taken off a socket: what its system received less what still
// waits there.
long long TakenFrom(int fd)
{
    // Both counts from one moment: read again when bytes arrived between them.
    const auto received = [fd] {
        tcp_info info{};
        socklen_t size = sizeof info;
        return getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
                   ? static_cast<long long>(info.tcpi_bytes_received)
                   : -1;
    };
    while (true) {
        const long long before = received();
        int waiting = 0;
        if (before < 0 || ioctl(fd, SIOCINQ, &waiting) != 0)
            return -1;
        if (received() == before)
            return before - waiting;
    }
}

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
    ASSERT_TRUE(WaitFor([&] { return server.clientPort() != 0; }));
    const int socket = OwnSocket(server.clientPort(), server.port());
    ASSERT_GE(socket, 0);
    // The link lies idle while the window's event loop runs. An unbounded socket would take all
    // the peer sends; a bounded one stops reading and TCP's window holds the peer still. Held is
    // when the pipe is full and turns of the event loop, with bytes waiting, take none of them
    // (three in a row: a socket that reads may now and then let one turn pass).
    constexpr long long Unbounded = 256ll << 20;
    const auto unbounded = [&] { return server.sent() >= Unbounded; };
    for (int idleTurns = 0; idleTurns < 3 && !unbounded();) {
        ASSERT_TRUE(WaitFor([&] { return server.blocked() || unbounded(); }));
        const long long taken = TakenFrom(socket);
        QCoreApplication::processEvents();
        int waiting = 0;
        ioctl(socket, SIOCINQ, &waiting);
        idleTurns = waiting > 0 && TakenFrom(socket) == taken ? idleTurns + 1 : 0;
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

// The simulator thread: loopback TCP listeners, pseudo-terminals, delayed replies, announcements.
#include "sim/lib/Simulator.h"

#include "core/FirmwareImage.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace Sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultPort = 1001;
constexpr int SerialConnection = 0;

int EnvPort(const char* name, int fallback)
{
    if (const char* text = std::getenv(name); text && *text) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0 && value < 65536)
            return static_cast<int>(value);
    }
    return fallback;
}

void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool MakeAddress(const std::string& ip, int port, sockaddr_in& out)
{
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<uint16_t>(port));
    return inet_pton(AF_INET, ip.c_str(), &out.sin_addr) == 1;
}

// A listening socket on ip:port (port 0 = any free one); -1 on failure.
int Listen(const std::string& ip, int port, std::string& error)
{
    sockaddr_in address{};
    if (!MakeAddress(ip, port, address)) {
        error = "bad address " + ip;
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
        error = ip + ":" + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    SetNonBlocking(fd);
    return fd;
}

int BoundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

// Replies a client has not taken yet, per link. A client that asks and never reads is cut off
// here rather than holding the thread (and so every other amplifier) up.
constexpr size_t MaxPendingOutput = 1u << 20;

constexpr int SendBufferBytes = 64 * 1024;

// A listener that cannot accept (out of descriptors) stays readable; it rests this long before
// the next try instead of waking the thread at once.
constexpr auto AcceptBackOff = std::chrono::milliseconds(100);

// Writes what the descriptor takes now from the front of `out`; false when the peer is gone.
bool WriteSome(int fd, std::vector<uint8_t>& out, bool isSocket)
{
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = isSocket ? send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL)
                                   : write(fd, out.data() + done, out.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        out.clear();
        return false;
    }
    out.erase(out.begin(), out.begin() + static_cast<long>(done));
    return true;
}

} // namespace

struct Simulator::Impl
{
    struct Link
    {
        int fd = -1;
        size_t amp = 0;
        int id = 0;
        LinkSide side = LinkSide::Tcp;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out; // replies waiting for room in the descriptor
    };
    struct Delayed
    {
        Clock::time_point due;
        int fd;
        std::vector<uint8_t> bytes;
    };

    std::vector<int> listeners;  // per amplifier, -1 without TCP
    std::vector<int> announcers; // per amplifier, UDP socket bound to its address
    std::vector<int> ptyMasters; // per amplifier, -1 without a pseudo-terminal
    std::vector<int> ptySlaves;  // kept open so the terminal stays set up between users
    std::vector<Link> links;     // TCP connections and pseudo-terminals
    std::vector<Delayed> delayed;
    int wake[2] = {-1, -1};
    int nextId = 1;
    Clock::time_point nextAnnounce;
    Clock::time_point acceptResumes; // listeners rest until then after a failed accept
    std::atomic<uint64_t> acceptFailures{0};
    std::optional<Clock::time_point> held; // the simulator's time while a test holds its clock

    std::mutex requestMutex;
    std::condition_variable requestDone;
    std::vector<size_t> dropRequests;
    bool announceRequest = false;
    bool holdRequest = false;
    Clock::duration advanceRequest{};
    uint64_t requestsMade = 0;
    uint64_t requestsDone = 0;

    Clock::time_point now() const { return held ? *held : Clock::now(); }

    // Wakes the thread for a request just recorded under `lock` and returns once it has been
    // carried out (or the simulator stopped).
    void awaitThread(std::unique_lock<std::mutex>& lock, char byte, const std::atomic<bool>& running)
    {
        const uint64_t ticket = ++requestsMade;
        [[maybe_unused]] const ssize_t n = write(wake[1], &byte, 1);
        requestDone.wait_for(lock, std::chrono::seconds(5),
                             [&] { return requestsDone >= ticket || !running; });
    }

    // Bytes waiting to be read at the terminal end of amplifier i's pseudo-terminal.
    int ptyWaiting(size_t i) const
    {
        int n = 0;
        return ptySlaves[i] >= 0 && ioctl(ptySlaves[i], TIOCINQ, &n) == 0 ? n : 0;
    }

    void closeAll()
    {
        for (int* group : {&wake[0], &wake[1]})
            if (*group >= 0) {
                close(*group);
                *group = -1;
            }
        for (auto* list : {&listeners, &announcers, &ptyMasters, &ptySlaves}) {
            for (int fd : *list)
                if (fd >= 0)
                    close(fd);
            list->clear();
        }
        for (const Link& link : links)
            if (link.side == LinkSide::Tcp && link.fd >= 0)
                close(link.fd);
        links.clear();
        delayed.clear();
        held.reset();
    }
};

Simulator::Simulator(SimOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>())
{
    for (size_t i = 0; i < options_.amps.size(); ++i) {
        const std::string ip = "127.0.0." + std::to_string(options_.firstHost + static_cast<int>(i));
        amps_.push_back(std::make_unique<SimAmp>(static_cast<int>(i), options_.amps[i], ip));
    }
}

Simulator::~Simulator()
{
    Stop();
}

bool Simulator::Start(std::string* error)
{
    if (running_)
        return true;
    std::string reason;
    auto fail = [&](const std::string& why) {
        impl_->closeAll();
        if (error)
            *error = why;
        return false;
    };

    // TCP listeners, all on one port.
    const int wantedPort = options_.port < 0 ? EnvPort("XRA_TCP_PORT", DefaultPort) : options_.port;
    const int attempts = wantedPort == 0 ? 50 : 1;
    bool bound = false;
    for (int attempt = 0; attempt < attempts && !bound; ++attempt) {
        for (int fd : impl_->listeners)
            if (fd >= 0)
                close(fd);
        impl_->listeners.assign(amps_.size(), -1);
        int port = wantedPort;
        bound = true;
        for (size_t i = 0; i < amps_.size(); ++i) {
            if (!amps_[i]->Config().tcp)
                continue;
            const int fd = Listen(amps_[i]->Address(), port, reason);
            if (fd < 0) {
                bound = false;
                break;
            }
            impl_->listeners[i] = fd;
            if (port == 0)
                port = BoundPort(fd);
        }
        if (bound)
            port_ = port;
    }
    if (!bound)
        return fail("cannot listen: " + reason);

    // Pseudo-terminals of the USB amplifiers.
    impl_->ptyMasters.assign(amps_.size(), -1);
    impl_->ptySlaves.assign(amps_.size(), -1);
    for (size_t i = 0; i < amps_.size(); ++i) {
        if (!amps_[i]->Config().serial)
            continue;
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            if (master >= 0)
                close(master);
            return fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
        }
        const char* name = ptsname(master);
        const std::string path = name ? name : "";
        const int slave = path.empty() ? -1 : open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) {
            close(master);
            return fail("cannot open " + path);
        }
        termios tio{};
        if (tcgetattr(slave, &tio) == 0) {
            cfmakeraw(&tio);
            cfsetispeed(&tio, B57600);
            cfsetospeed(&tio, B57600);
            tcsetattr(slave, TCSANOW, &tio);
        }
        SetNonBlocking(master);
        impl_->ptyMasters[i] = master;
        impl_->ptySlaves[i] = slave;
        impl_->links.push_back(Impl::Link{master, i, SerialConnection, LinkSide::Serial, {}, {}});
        amps_[i]->SetPtyPath(path);
    }

    // Announcement senders, each from its amplifier's own address.
    discoveryPort_ =
        options_.discoveryPort < 0 ? EnvPort("XRA_DISCOVERY_PORT", DefaultPort) : options_.discoveryPort;
    impl_->announcers.assign(amps_.size(), -1);
    if (discoveryPort_ > 0) {
        for (size_t i = 0; i < amps_.size(); ++i) {
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in from{};
            if (fd < 0 || !MakeAddress(amps_[i]->Address(), 0, from) ||
                bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
                if (fd >= 0)
                    close(fd);
                return fail("cannot open an announcement socket for " + amps_[i]->Address());
            }
            impl_->announcers[i] = fd;
        }
    }

    if (pipe2(impl_->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail("cannot create a pipe");

    impl_->nextAnnounce = Clock::now();
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void Simulator::Stop()
{
    if (!running_)
        return;
    running_ = false;
    const char byte = 'q';
    [[maybe_unused]] const ssize_t n = write(impl_->wake[1], &byte, 1);
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard lock(impl_->requestMutex);
        impl_->requestsDone = impl_->requestsMade;
    }
    impl_->requestDone.notify_all();
    for (const Impl::Link& link : impl_->links)
        if (link.side == LinkSide::Tcp)
            amps_[link.amp]->ConnectionClosed(link.id);
    impl_->closeAll();
    for (auto& amp : amps_)
        amp->SetPtyPath("");
}

uint64_t Simulator::AcceptFailures() const
{
    return impl_->acceptFailures;
}

void Simulator::AnnounceNow()
{
    {
        std::lock_guard lock(impl_->requestMutex);
        impl_->announceRequest = true;
    }
    if (running_) {
        const char byte = 'a';
        [[maybe_unused]] const ssize_t n = write(impl_->wake[1], &byte, 1);
    }
}

void Simulator::DropConnections(size_t i)
{
    if (!running_)
        return;
    std::unique_lock lock(impl_->requestMutex);
    impl_->dropRequests.push_back(i);
    // Done when the thread has taken it, so the caller may rely on the links being closed.
    impl_->awaitThread(lock, 'd', running_);
}

void Simulator::HoldClock()
{
    if (!running_)
        return;
    std::unique_lock lock(impl_->requestMutex);
    impl_->holdRequest = true;
    impl_->awaitThread(lock, 'h', running_);
}

void Simulator::AdvanceClock(std::chrono::milliseconds by)
{
    if (!running_)
        return;
    std::unique_lock lock(impl_->requestMutex);
    impl_->advanceRequest += by;
    impl_->awaitThread(lock, 't', running_);
}

void Simulator::run()
{
    Impl& s = *impl_;

    auto closeLink = [&](size_t index) {
        Impl::Link& link = s.links[index];
        if (link.side == LinkSide::Tcp) {
            close(link.fd);
            amps_[link.amp]->ConnectionClosed(link.id);
            const int fd = link.fd;
            s.delayed.erase(std::remove_if(s.delayed.begin(), s.delayed.end(),
                                           [fd](const Impl::Delayed& d) { return d.fd == fd; }),
                            s.delayed.end());
            s.links.erase(s.links.begin() + static_cast<long>(index));
        }
    };

    auto announce = [&] {
        if (discoveryPort_ <= 0)
            return;
        sockaddr_in to{};
        if (!MakeAddress(options_.discoveryHost, discoveryPort_, to))
            return;
        for (size_t i = 0; i < amps_.size(); ++i) {
            if (s.announcers[i] < 0 || !amps_[i]->Announces())
                continue;
            const std::vector<uint8_t> message = amps_[i]->Announcement();
            sendto(s.announcers[i], message.data(), message.size(), MSG_NOSIGNAL,
                   reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    };

    // Queues a reply behind what the link has not taken yet and writes what fits now. A TCP
    // client that lets too much pile up is closed (false); a pseudo-terminal nobody reads just
    // loses the reply, as a serial line would.
    auto send = [&](size_t index, const std::vector<uint8_t>& bytes) -> bool {
        Impl::Link& link = s.links[index];
        const bool isSocket = link.side == LinkSide::Tcp;
        if (link.out.size() + bytes.size() > MaxPendingOutput) {
            if (!isSocket)
                return true;
            closeLink(index);
            return false;
        }
        link.out.insert(link.out.end(), bytes.begin(), bytes.end());
        if (!WriteSome(link.fd, link.out, isSocket) && isSocket) {
            closeLink(index);
            return false;
        }
        return true;
    };

    // Takes every complete frame off the front of a link's input; false when the link is closed.
    auto serve = [&](size_t index) -> bool {
        Impl::Link& link = s.links[index];
        SimAmp& amp = *amps_[link.amp];
        auto& in = link.in;
        while (!in.empty()) {
            if (in[0] == BootProtocol::BootStart) {
                // A firmware loader talks to the boot loader.
                const size_t length = BootProtocol::RequestLength(in);
                if (length == 0 || in.size() < length)
                    return true;
                std::vector<uint8_t> request(in.begin(), in.begin() + static_cast<long>(length));
                in.erase(in.begin(), in.begin() + static_cast<long>(length));
                bool drop = false;
                const std::vector<uint8_t> reply = amp.HandleBoot(request, drop);
                if (drop && link.side == LinkSide::Tcp) {
                    closeLink(index);
                    return false;
                }
                if (!reply.empty() && !send(index, reply))
                    return false;
                continue;
            }
            if (in[0] != 0xF0) {
                const auto next = std::find(in.begin(), in.end(), uint8_t(0xF0));
                in.erase(in.begin(), next);
                amp.NoteMalformed();
                continue;
            }
            const int length = amp.FrameLength(in);
            if (length == 0 || (length > 0 && in.size() < static_cast<size_t>(length)))
                return true; // wait for the rest
            if (length < 0 || in[static_cast<size_t>(length) - 1] != 0xF7) {
                in.erase(in.begin());
                amp.NoteMalformed();
                continue;
            }
            std::vector<uint8_t> frame(in.begin(), in.begin() + length);
            in.erase(in.begin(), in.begin() + length);
            const SimAmp::Response response = amp.Handle(frame, link.id, link.side);
            if (response.drop) {
                closeLink(index);
                return false;
            }
            if (response.bytes.empty())
                continue;
            const int delayMs = std::max(response.delayMs, options_.replyDelayMs);
            if (delayMs > 0) {
                s.delayed.push_back(
                    Impl::Delayed{s.now() + std::chrono::milliseconds(delayMs), link.fd, response.bytes});
            } else if (!send(index, response.bytes)) {
                return false;
            }
        }
        return true;
    };

    // ready: per listener, whether poll saw a connection waiting (empty = try every listener).
    auto acceptAll = [&](const std::vector<bool>& ready) {
        if (s.now() < s.acceptResumes)
            return;
        for (size_t i = 0; i < s.listeners.size(); ++i) {
            if (s.listeners[i] < 0 || (!ready.empty() && !ready[i]))
                continue;
            while (true) {
                const int fd = accept4(s.listeners[i], nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0 && (errno == EINTR || errno == ECONNABORTED))
                    continue;
                if (fd < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    // Out of descriptors or memory: the connection waits in the backlog.
                    ++s.acceptFailures;
                    s.acceptResumes = s.now() + AcceptBackOff;
                    return;
                }
                if (fd < 0)
                    break;
                const int on = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                // An amplifier's network stack holds little; what a client leaves unread waits
                // in the link's own queue, where it is bounded.
                setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &SendBufferBytes, sizeof SendBufferBytes);
                s.links.push_back(Impl::Link{fd, i, s.nextId++, LinkSide::Tcp, {}, {}});
            }
        }
    };

    // The announcements and late replies whose time has come (a link that closes takes its own
    // with it). Returns where the replies went: bytes per amplifier's pseudo-terminal, and sockets.
    struct Sent
    {
        std::vector<size_t> ptyBytes;
        std::vector<int> sockets;
    };
    auto timeHasCome = [&] {
        Sent sent{std::vector<size_t>(amps_.size(), 0), {}};
        const auto now = s.now();
        if (now >= s.nextAnnounce) {
            announce();
            s.nextAnnounce = now + std::chrono::milliseconds(std::max(50, options_.announceIntervalMs));
        }
        for (size_t i = 0; i < s.delayed.size();) {
            if (s.delayed[i].due > now) {
                ++i;
                continue;
            }
            const Impl::Delayed due = std::move(s.delayed[i]);
            s.delayed.erase(s.delayed.begin() + static_cast<long>(i));
            const int fd = due.fd;
            const auto it =
                std::find_if(s.links.begin(), s.links.end(), [fd](const auto& l) { return l.fd == fd; });
            if (it == s.links.end())
                continue;
            if (it->side == LinkSide::Serial)
                sent.ptyBytes[it->amp] += due.bytes.size();
            else
                sent.sockets.push_back(fd);
            if (!send(static_cast<size_t>(it - s.links.begin()), due.bytes))
                i = 0; // the list changed under the index
        }
        return sent;
    };

    // Whether what was sent on a socket has reached the client's receive queue: nothing waits in
    // the link's own queue and the client's end has acknowledged every byte (or the link is gone).
    auto socketDelivered = [&](int fd) {
        const auto it =
            std::find_if(s.links.begin(), s.links.end(), [fd](const auto& l) { return l.fd == fd; });
        int unacknowledged = 0;
        return it == s.links.end() ||
               (it->out.empty() && ioctl(fd, TIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0);
    };

    // A moved clock: what fell due goes out now, and the mover hears back only once it can be read
    // at the far end (a pseudo-terminal and the loopback pass bytes on a moment after the write).
    auto advance = [&](Clock::duration by) {
        *s.held += by;
        std::vector<int> before(amps_.size());
        for (size_t i = 0; i < amps_.size(); ++i)
            before[i] = s.ptyWaiting(i);
        const Sent sent = timeHasCome();
        auto delivered = [&] {
            for (size_t i = 0; i < amps_.size(); ++i)
                if (sent.ptyBytes[i] > 0 && s.ptyWaiting(i) < before[i] + static_cast<int>(sent.ptyBytes[i]))
                    return false;
            return std::all_of(sent.sockets.begin(), sent.sockets.end(), socketDelivered);
        };
        const auto giveUp = Clock::now() + std::chrono::seconds(1);
        while (!delivered() && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };

    std::vector<pollfd> fds;
    while (running_) {
        timeHasCome();
        const auto now = s.now();
        const bool acceptResting = now < s.acceptResumes;
        auto wakeAt = s.nextAnnounce;
        for (const auto& d : s.delayed)
            wakeAt = std::min(wakeAt, d.due);
        if (acceptResting)
            wakeAt = std::min(wakeAt, s.acceptResumes);
        const int timeout = static_cast<int>(std::clamp<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1, 0, 200));

        fds.clear();
        fds.push_back({s.wake[0], POLLIN, 0});
        for (int fd : s.listeners)
            fds.push_back({fd, static_cast<short>(fd >= 0 && !acceptResting ? POLLIN : 0), 0});
        const size_t linkBase = fds.size();
        for (const auto& link : s.links)
            fds.push_back({link.fd, static_cast<short>(link.out.empty() ? POLLIN : POLLIN | POLLOUT), 0});
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            break;
        if (!running_)
            break;

        if (fds[0].revents & POLLIN) {
            char buffer[64];
            while (read(s.wake[0], buffer, sizeof buffer) > 0) {
            }
            std::vector<size_t> drops;
            bool announceNow = false;
            bool hold = false;
            Clock::duration by{};
            uint64_t made = 0;
            {
                std::lock_guard lock(s.requestMutex);
                drops.swap(s.dropRequests);
                announceNow = std::exchange(s.announceRequest, false);
                hold = std::exchange(s.holdRequest, false);
                by = std::exchange(s.advanceRequest, Clock::duration{});
                made = s.requestsMade;
            }
            if (hold && !s.held)
                s.held = Clock::now();
            if (s.held && by > Clock::duration{})
                advance(by);
            // Connections the system has completed count as open: take them before dropping.
            acceptAll({});
            if (announceNow)
                announce();
            for (size_t amp : drops)
                for (size_t i = s.links.size(); i-- > 0;)
                    if (s.links[i].amp == amp && s.links[i].side == LinkSide::Tcp)
                        closeLink(i);
            {
                std::lock_guard lock(s.requestMutex);
                s.requestsDone = made;
            }
            s.requestDone.notify_all();
            continue; // the link list may have changed under the poll results
        }

        // Only the listeners poll saw ready are asked to accept, and only the links with input
        // are read: a request costs the same with 1 or 32 amplifiers listening.
        std::vector<bool> readyListeners(s.listeners.size(), false);
        bool anyListener = false;
        for (size_t i = 0; i < s.listeners.size(); ++i)
            if (s.listeners[i] >= 0 && (fds[1 + i].revents & POLLIN))
                readyListeners[i] = anyListener = true;

        // What each link is ready for, taken before any link closes (indexes shift then).
        std::vector<std::pair<int, short>> ready;
        for (size_t i = 0; i < s.links.size(); ++i)
            if (fds[linkBase + i].revents)
                ready.emplace_back(s.links[i].fd, fds[linkBase + i].revents);
        for (const auto& [fd, events] : ready) {
            const auto it =
                std::find_if(s.links.begin(), s.links.end(), [fd](const auto& l) { return l.fd == fd; });
            if (it == s.links.end())
                continue;
            const size_t index = static_cast<size_t>(it - s.links.begin());
            Impl::Link& link = *it;
            const bool isSocket = link.side == LinkSide::Tcp;
            // Waiting replies first, where there is room again.
            if ((events & POLLOUT) && !link.out.empty() && !WriteSome(fd, link.out, isSocket) && isSocket) {
                closeLink(index);
                continue;
            }
            if (!(events & (POLLIN | POLLHUP | POLLERR)))
                continue;
            uint8_t buffer[4096];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                link.in.insert(link.in.end(), buffer, buffer + n);
                serve(index);
            } else if (isSocket && (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))) {
                closeLink(index);
            }
        }

        if (anyListener)
            acceptAll(readyListeners);
    }
}

} // namespace Sim

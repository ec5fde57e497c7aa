// Blocking TCP connections per device index over QTcpSocket's waitFor* calls.
#include "platform/TcpLink.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>

#include <cstdlib>

// The slots are created here, so Connect works without a separate Init call.
TcpLink::TcpLink()
{
    Init(DefaultConnections);
}

TcpLink::~TcpLink() = default;

// A count below 1 is refused and the existing sockets stay as they are. Otherwise every old socket
// is destroyed before the resize, so each index starts with no socket.
int TcpLink::Init(int count)
{
    if (count < 1)
        return ErrBadIndex;
    sockets_.clear();
    sockets_.resize(static_cast<size_t>(count));
    return Ok;
}

// Null means either an index out of range or an empty slot. Send and Receive check the range again
// to tell the two apart.
QTcpSocket* TcpLink::socketAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(sockets_.size()))
        return nullptr;
    return sockets_[static_cast<size_t>(index)].get();
}

// The whole value must be a number from 1 to 65535. "5000" gives 5000; "5000x", "0", "70000" or ""
// fall back to port.
int TcpLink::EffectivePort(int port)
{
    if (const char* text = std::getenv("XRA_TCP_PORT"); text && *text) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0 && value < 65536)
            return static_cast<int>(value);
    }
    return port;
}

int TcpLink::Connect(int index, const std::string& address, int port, int timeoutMs)
{
    if (index < 0 || index >= static_cast<int>(sockets_.size()))
        return ErrBadIndex;
    auto& slot = sockets_[static_cast<size_t>(index)];
    // The old connection is dropped before anything can fail, so a failed Connect leaves the index
    // unconnected instead of keeping the old socket.
    if (slot) {
        slot->abort();
        slot.reset();
    }
    QHostAddress host;
    // QHostAddress accepts only a literal IP address; a host name fails here and no lookup is
    // made.
    if (!host.setAddress(QString::fromStdString(address)))
        return ErrConnectFailed;
    const int effective = EffectivePort(port);
    // This catches a caller's port of 0 or above 65535 when XRA_TCP_PORT does not replace it.
    if (effective <= 0 || effective > 65535)
        return ErrConnectFailed;

    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, static_cast<quint16>(effective));
    // A time-out of 0 or less becomes 1 ms, because waitForConnected(-1) would wait without limit.
    if (!socket->waitForConnected(timeoutMs > 0 ? timeoutMs : 1)) {
        socket->abort();
        return ErrConnectFailed;
    }
    // Low delay turns off Nagle's algorithm, so a short request leaves at once instead of waiting
    // to be joined with later data.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setReadBufferSize(ReadBufferLimit);
    slot = std::move(socket);
    return Ok;
}

bool TcpLink::Discard(int index)
{
    QTcpSocket* socket = socketAt(index);
    if (!socket)
        return true;
    // A stale reply is at most one reply long; anything near the limit is a peer that keeps
    // sending, and pulling on would only keep the caller past its time-out.
    qint64 dropped = 0;
    // Each round skips what Qt holds, then polls the system for more without waiting. It stops at
    // the first quiet poll or when the connection is gone. With the 64 KiB limit, 65537 dropped
    // bytes give false.
    for (;;) {
        dropped += socket->skip(socket->bytesAvailable());
        if (dropped > ReadBufferLimit)
            return false;
        // A lost connection still returns true; Send checks the state again right after.
        if (socket->state() != QAbstractSocket::ConnectedState || !socket->waitForReadyRead(0))
            return true;
    }
}

int TcpLink::Send(int index, std::span<const uint8_t> bytes)
{
    QTcpSocket* socket = socketAt(index);
    if (!socket && (index < 0 || index >= static_cast<int>(sockets_.size())))
        return ErrBadIndex;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return ErrNotConnected;
    if (!Discard(index))
        return ErrFlooded;
    // The peer may have closed the connection while Discard was running, so the state is checked
    // again before writing.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return ErrConnectionLost;
    const qint64 written =
        socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()))
        return ErrWriteFailed;
    // Hand the bytes to the system now; loopback and LAN writes finish at once.
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(1000))
            return ErrWriteFailed;
    }
    return Ok;
}

int TcpLink::Receive(int index, std::span<uint8_t> buffer, int timeoutMs)
{
    QTcpSocket* socket = socketAt(index);
    if (!socket && (index < 0 || index >= static_cast<int>(sockets_.size())))
        return ErrBadIndex;
    if (!socket)
        return ErrNotConnected;
    // Taken as it arrives, so a reply longer than the bounded socket buffer still fits.
    const qint64 wanted = static_cast<qint64>(buffer.size());
    qint64 got = 0;
    // A time-out of 0 or less makes an expired deadline: what is already buffered is read once,
    // then the call gives Ok or ErrTimeout. An empty buffer gives Ok at once.
    QDeadlineTimer deadline(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        // read returns only what is buffered, possibly 0 bytes.
        const qint64 n = socket->read(reinterpret_cast<char*>(buffer.data()) + got, wanted - got);
        if (n < 0)
            return ErrConnectionLost;
        got += n;
        if (got == wanted)
            return Ok;
        // The state is checked after reading, so bytes that arrived before the peer closed are
        // still delivered.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return ErrConnectionLost;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return ErrTimeout;
        // A failed wait with nothing buffered means a lost connection or an expired deadline; any
        // other case loops and reads again with the remaining time.
        if (!socket->waitForReadyRead(static_cast<int>(left)) && socket->bytesAvailable() == 0) {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return ErrConnectionLost;
            if (deadline.hasExpired())
                return ErrTimeout;
        }
    }
}

bool TcpLink::IsConnected(int index) const
{
    const QTcpSocket* socket = socketAt(index);
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

void TcpLink::Disconnect(int index)
{
    if (index < 0 || index >= static_cast<int>(sockets_.size()))
        return;
    auto& slot = sockets_[static_cast<size_t>(index)];
    if (slot) {
        slot->abort();
        slot.reset();
    }
}

std::string TcpLink::PeerAddress(int index) const
{
    const QTcpSocket* socket = socketAt(index);
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return {};
    return socket->peerAddress().toString().toStdString();
}

// Only interfaces that are up and running and not loopback are used, and only their IPv4
// addresses.
std::vector<std::string> TcpLink::LocalAddresses()
{
    std::vector<std::string> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                result.push_back(ip.toString().toStdString());
        }
    }
    if (result.empty())
        result.push_back("127.0.0.1");
    return result;
}

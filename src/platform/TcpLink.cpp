// Blocking TCP connections per device index over QTcpSocket's waitFor* calls.
#include "platform/TcpLink.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>

#include <cstdlib>

namespace {

// Bound on the pulls of waiting input in Discard, so a peer that never stops sending cannot
// hold the caller.
constexpr int MaxDiscardRounds = 64;

} // namespace

TcpLink::TcpLink()
{
    Init(DefaultConnections);
}

TcpLink::~TcpLink() = default;

int TcpLink::Init(int count)
{
    if (count < 1)
        return ErrBadIndex;
    sockets_.clear();
    sockets_.resize(static_cast<size_t>(count));
    return Ok;
}

QTcpSocket* TcpLink::socketAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(sockets_.size()))
        return nullptr;
    return sockets_[static_cast<size_t>(index)].get();
}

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
    if (slot) {
        slot->abort();
        slot.reset();
    }
    QHostAddress host;
    if (!host.setAddress(QString::fromStdString(address)))
        return ErrConnectFailed;
    const int effective = EffectivePort(port);
    if (effective <= 0 || effective > 65535)
        return ErrConnectFailed;

    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, static_cast<quint16>(effective));
    if (!socket->waitForConnected(timeoutMs > 0 ? timeoutMs : 1)) {
        socket->abort();
        return ErrConnectFailed;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    slot = std::move(socket);
    return Ok;
}

void TcpLink::Discard(int index)
{
    QTcpSocket* socket = socketAt(index);
    if (!socket)
        return;
    for (int round = 0; round < MaxDiscardRounds; ++round) {
        socket->readAll();
        if (socket->state() != QAbstractSocket::ConnectedState || !socket->waitForReadyRead(0))
            break;
    }
    socket->readAll();
}

int TcpLink::Send(int index, std::span<const uint8_t> bytes)
{
    QTcpSocket* socket = socketAt(index);
    if (!socket && (index < 0 || index >= static_cast<int>(sockets_.size())))
        return ErrBadIndex;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return ErrNotConnected;
    Discard(index);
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
    const qint64 wanted = static_cast<qint64>(buffer.size());
    QDeadlineTimer deadline(timeoutMs > 0 ? timeoutMs : 0);
    while (socket->bytesAvailable() < wanted) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return ErrConnectionLost;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return ErrTimeout;
        if (!socket->waitForReadyRead(static_cast<int>(left))) {
            if (socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() < wanted)
                return ErrConnectionLost;
            if (deadline.hasExpired())
                return ErrTimeout;
        }
    }
    const qint64 got = socket->read(reinterpret_cast<char*>(buffer.data()), wanted);
    return got == wanted ? Ok : ErrConnectionLost;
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

// LAN discovery listener over QUdpSocket.
#include "platform/DiscoveryListener.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <cstdlib>

DiscoveryListener::DiscoveryListener(QObject* parent) : QObject(parent) {}

DiscoveryListener::~DiscoveryListener()
{
    stop();
}

int DiscoveryListener::DiscoveryPort()
{
    // The whole string must be a decimal from 1 to 65535: "1234" gives 1234, while "12ab", "0" or
    // "70000" fall back to DefaultPort.
    if (const char* text = std::getenv("XRA_DISCOVERY_PORT"); text && *text) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0 && value < 65536)
            return static_cast<int>(value);
    }
    return DefaultPort;
}

bool DiscoveryListener::start()
{
    // Already listening: the existing socket is kept and start succeeds.
    if (socket_)
        return true;
    auto* socket = new QUdpSocket(this);
    // ShareAddress with ReuseAddressHint lets other sockets bind the same port, so this listener
    // can run alongside others on it.
    if (!socket->bind(QHostAddress::AnyIPv4, static_cast<quint16>(DiscoveryPort()),
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        // On a failed bind the socket is deleted at once; socket_ stays null, so isListening stays
        // false and a later start tries again.
        delete socket;
        return false;
    }
    connect(socket, &QUdpSocket::readyRead, this, &DiscoveryListener::readPending);
    socket_ = socket;
    return true;
}

void DiscoveryListener::stop()
{
    if (!socket_)
        return;
    // Disconnected first so no further readyRead reaches readPending; deleteLater because stop may
    // run from a DeviceAnnounce handler inside the socket's readyRead, and the loop in readPending
    // sees socket_ null and ends.
    socket_->disconnect(this);
    socket_->close();
    socket_->deleteLater();
    socket_ = nullptr;
}

bool DiscoveryListener::isListening() const
{
    return socket_ != nullptr;
}

int DiscoveryListener::port() const
{
    return socket_ ? socket_->localPort() : DiscoveryPort();
}

bool DiscoveryListener::IsReachable(const QHostAddress& sender)
{
    bool ok = false;
    // An IPv4-mapped IPv6 sender converts as well; any other IPv6 sender is not reachable.
    const QHostAddress ip(sender.toIPv4Address(&ok));
    if (!ok)
        return false;
    if (ip.isLoopback())
        return true;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (!(iface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            // Only IPv4 entries with a known prefix length are compared.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.prefixLength() < 0)
                continue;
            if (ip.isInSubnet(entry.ip(), entry.prefixLength()))
                return true;
        }
    }
    return false;
}

void DiscoveryListener::readPending()
{
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        if (!datagram.isValid())
            continue;
        bool ok = false;
        const quint32 ipv4 = datagram.senderAddress().toIPv4Address(&ok);
        const QHostAddress sender = ok ? QHostAddress(ipv4) : datagram.senderAddress();
        const bool reachable = IsReachable(sender);
        const QByteArray data = datagram.data();
        const QString address = sender.toString();
        emit DeviceAnnounce(address, data, reachable);
        if (callback_)
            callback_(address.toStdString(), std::vector<uint8_t>(data.begin(), data.end()), reachable);
    }
}

// Non-blocking connect attempts over QTcpSocket, a bounded number at a time.
#include "platform/DeviceScanner.h"

#include "platform/TcpLink.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

DeviceScanner::DeviceScanner(QObject* parent) : QObject(parent) {}

DeviceScanner::~DeviceScanner()
{
    Cancel();
}

void DeviceScanner::Scan(const QStringList& addresses, int port, int timeoutMs)
{
    // A scan still running is dropped first, so its sockets and late signals cannot mix into the
    // vectors, which are then sized to the new list.
    Cancel();
    addresses_ = addresses;
    // accepted_ and sockets_ are indexed like addresses_; every entry starts false and null, so an
    // address that is never tried counts as not accepting.
    accepted_.assign(static_cast<std::size_t>(addresses.size()), false);
    sockets_.assign(static_cast<std::size_t>(addresses.size()), nullptr);
    port_ = TcpLink::EffectivePort(port);
    // A timeout of 0 or less becomes 1 ms, so each attempt always has a positive timer.
    timeoutMs_ = std::max(1, timeoutMs);
    next_ = 0;
    running_ = 0;
    scanning_ = true;
    startNext();
}

void DeviceScanner::Cancel()
{
    // Bumping the generation makes every lambda an earlier attempt captured, including a pending
    // scanResponse, do nothing when it fires.
    ++generation_;
    for (QTcpSocket*& socket : sockets_) {
        if (!socket)
            continue;
        // Disconnected before abort, so nothing the socket emits while it is torn down reaches
        // this scanner.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
        socket = nullptr;
    }
    running_ = 0;
    scanning_ = false;
}

void DeviceScanner::startNext()
{
    const int count = static_cast<int>(addresses_.size());
    const int generation = generation_;
    // Fills free places up to MaxInFlight; ended calls back here, so each finished attempt starts
    // the next address. With 40 addresses, 32 start now and the 33rd starts when the first of
    // those ends.
    while (running_ < MaxInFlight && next_ < count) {
        const int i = next_++;
        QHostAddress host;
        // Skipped without a socket: running_ is unchanged and the address's accepted_ entry stays
        // false.
        if (!host.setAddress(addresses_[i]) || port_ <= 0 || port_ > 65535)
            continue; // not an address: nothing there accepts
        auto* socket = new QTcpSocket(this);
        sockets_[static_cast<std::size_t>(i)] = socket;
        ++running_;
        connect(socket, &QTcpSocket::connected, this, [this, i, generation] {
            if (generation == generation_)
                ended(i, true);
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, i, generation] {
            if (generation == generation_)
                ended(i, false);
        });
        // The timer is parented to the socket and dies with it; whichever of connected, error or
        // timeout comes first wins, and ended ignores the rest because the socket entry is null by
        // then.
        QTimer::singleShot(timeoutMs_, socket, [this, i, generation] {
            if (generation == generation_)
                ended(i, false);
        });
        socket->connectToHost(host, static_cast<quint16>(port_));
    }
    // The scan ends only when nothing runs, nothing waits and it was not cancelled; an empty or
    // all-invalid list reaches this on the first call from Scan.
    if (running_ > 0 || next_ < count || !scanning_)
        return;

    scanning_ = false;
    QStringList result;
    for (int i = 0; i < count; ++i)
        if (accepted_[static_cast<std::size_t>(i)])
            result.push_back(addresses_[i]);
    if (result.isEmpty())
        result.push_back(QString());
    // Always from the event loop, never from inside Scan.
    QTimer::singleShot(0, this, [this, result, generation] {
        if (generation == generation_)
            emit scanResponse(result);
    });
}

void DeviceScanner::ended(int index, bool accepted)
{
    // A reference into sockets_, so clearing it below marks this attempt as ended for any signal
    // that arrives later.
    QTcpSocket*& socket = sockets_[static_cast<std::size_t>(index)];
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
    socket = nullptr;
    accepted_[static_cast<std::size_t>(index)] = accepted;
    --running_;
    startNext();
}

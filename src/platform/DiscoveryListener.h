// LAN discovery listener: one DeviceAnnounce per datagram received on the discovery port.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QUdpSocket;

// Announcements arrive through the Qt event loop of the thread that called start(); each
// datagram is delivered whole (checking it is the handler's business), with the sender's
// dotted IPv4 address and whether this host can reach the sender.
class DiscoveryListener : public QObject
{
    Q_OBJECT
  public:
    static constexpr int DefaultPort = 1001;

    using Callback = std::function<void(const std::string& senderAddress, const std::vector<uint8_t>& bytes,
                                        bool reachable)>;

    explicit DiscoveryListener(QObject* parent = nullptr);
    ~DiscoveryListener() override;

    // Listens on the discovery port of every IPv4 interface (broadcasts included). Starting a
    // running listener does nothing. false when the port cannot be bound.
    bool start();
    // Stops listening; stopping a stopped listener does nothing.
    void stop();
    bool isListening() const;
    // The port in use while listening, else the port start() would use.
    int port() const;

    // Also called once per announcement, after the signal.
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // XRA_DISCOVERY_PORT when it names a valid port, else 1001.
    static int DiscoveryPort();
    // True for loopback senders and for senders inside the subnet of one of this host's
    // interfaces that are up.
    static bool IsReachable(const QHostAddress& sender);

  signals:
    void DeviceAnnounce(const QString& senderAddress, const QByteArray& bytes, bool reachable);

  private:
    void readPending();

    QUdpSocket* socket_ = nullptr;
    Callback callback_;
};

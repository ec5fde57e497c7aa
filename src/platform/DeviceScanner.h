// The search component's address scan: which hosts of a list accept a TCP connection.
#pragma once

#include <QObject>
#include <QStringList>

#include <vector>

class QTcpSocket;

// Scan returns at once; the connect attempts run on the event loop, at most MaxInFlight at a
// time, and scanResponse comes once every attempt has ended. No attempt blocks the window.
class DeviceScanner : public QObject
{
    Q_OBJECT
  public:
    static constexpr int MaxInFlight = 32;

    explicit DeviceScanner(QObject* parent = nullptr);
    ~DeviceScanner() override;

    // Tries a connection to every address on port (XRA_TCP_PORT applies, as for TcpLink), each
    // given timeoutMs. A scan still running is cancelled first.
    void Scan(const QStringList& addresses, int port, int timeoutMs);
    // Drops every attempt; the cancelled scan reports nothing.
    void Cancel();
    bool IsScanning() const { return scanning_; }

  signals:
    // The addresses that accepted, in list order; a single empty element when none did.
    void scanResponse(const QStringList& accepted);

  private:
    void startNext();
    void ended(int index, bool accepted);

    QStringList addresses_;
    std::vector<bool> accepted_;
    std::vector<QTcpSocket*> sockets_; // attempt of each address while it runs
    int port_ = 0;
    int timeoutMs_ = 0;
    int next_ = 0;
    int running_ = 0;
    bool scanning_ = false;
    int generation_ = 0; // a late signal of an earlier scan's attempt is recognised by it
};

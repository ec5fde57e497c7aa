// TCP link to the amplifiers: one blocking connection per device index, with time-outs.
#pragma once

#include "core/DeviceTable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QTcpSocket;

// Every call blocks until it is done or its time-out has passed; the caller needs no event loop.
// Results: 0 success, a negative code otherwise (see the constants).
class TcpLink
{
  public:
    static constexpr int DefaultPort = 1001;
    static constexpr int DefaultConnections = DeviceSlotCount; // indexes 0..32

    static constexpr int Ok = 0;
    static constexpr int ErrBadIndex = -1;
    static constexpr int ErrNotConnected = -2;
    static constexpr int ErrTimeout = -3;
    static constexpr int ErrConnectionLost = -4;
    static constexpr int ErrConnectFailed = -5;
    static constexpr int ErrWriteFailed = -6;
    static constexpr int ErrFlooded = -7;

    // Most bytes a connection holds unread. Far above the longest reply, so only a peer that sends
    // unasked (a fault or a flood) ever fills it; then the socket stops reading and the peer is
    // held back by TCP itself instead of by this process's memory.
    static constexpr int ReadBufferLimit = 64 * 1024;

    TcpLink();
    ~TcpLink();
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    // Drops every connection and makes room for indexes 0..count-1. 0 = ready.
    int Init(int count = DefaultConnections);

    // Connects index to address:port within timeoutMs; an earlier connection of the index is
    // dropped first. XRA_TCP_PORT, when set, replaces the port (see EffectivePort). 0 = connected.
    int Connect(int index, const std::string& address, int port, int timeoutMs);

    // Discards any bytes waiting on the connection, then writes the bytes (so a late reply to an
    // earlier request can never be taken for the answer to this one). 0 = written; ErrFlooded
    // (nothing written) when more than ReadBufferLimit unasked bytes were waiting.
    int Send(int index, std::span<const uint8_t> bytes);

    // Waits until exactly buffer.size() bytes have arrived or timeoutMs has passed.
    // 0 = buffer filled; bytes beyond the buffer stay queued until the next Send discards them.
    // On a failure the bytes that did arrive are used up (the next Send would drop them anyway).
    int Receive(int index, std::span<uint8_t> buffer, int timeoutMs);

    bool IsConnected(int index) const;
    void Disconnect(int index);

    // Drops whatever has arrived on the connection and not been read, at most ReadBufferLimit
    // bytes. False when more was waiting than that: the peer is sending without being asked.
    bool Discard(int index);

    // The address the index is connected to ("" when none).
    std::string PeerAddress(int index) const;

    // The host's own IPv4 addresses (interfaces that are up, loopback left out); a list holding
    // only "127.0.0.1" means the host has no network.
    static std::vector<std::string> LocalAddresses();

    // The port actually used for `port`: XRA_TCP_PORT when it names a valid port, else `port`.
    static int EffectivePort(int port);

  private:
    QTcpSocket* socketAt(int index) const;
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
};

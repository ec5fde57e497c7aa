// Serial link to a USB-connected amplifier: one port at a time, 57600 baud 8N1, blocking reads.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class QSerialPort;

// Ports are named "COM" + n; SerialPortList maps the name to a device on this system.
// Results: 0 success, a negative code otherwise.
class UsbLink
{
  public:
    static constexpr int BaudRate = 57600;

    static constexpr int Ok = 0;
    static constexpr int ErrNoSuchPort = -1;
    static constexpr int ErrOpenFailed = -2;
    static constexpr int ErrNotOpen = -3;
    static constexpr int ErrTimeout = -4;
    static constexpr int ErrWriteFailed = -5;
    static constexpr int ErrReadFailed = -6;

    UsbLink();
    ~UsbLink();
    UsbLink(const UsbLink&) = delete;
    UsbLink& operator=(const UsbLink&) = delete;

    // Opens "COMn" (or a device path given directly) at baud, 8 data bits, no parity, 1 stop
    // bit, no flow control. A port that is open already is closed first. 0 = opened.
    int Open(const std::string& portName, int baud = BaudRate);
    bool IsOpen() const;
    void Close();

    // Discards any bytes waiting on the port, then writes the bytes. 0 = written.
    int Write(std::span<const uint8_t> bytes);

    // Waits until exactly buffer.size() bytes have arrived or timeoutMs has passed. 0 = filled.
    int Read(std::span<uint8_t> buffer, int timeoutMs);

    // Drops whatever has arrived and not been read.
    void Discard();

    // The device path of the open port ("" when closed).
    std::string PortPath() const;

  private:
    std::unique_ptr<QSerialPort> port_;
    std::string path_;
};

// Loads a firmware container into an amplifier's boot loader over TCP or a serial port.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// The load calls block until the load has ended; progress events arrive while they run (the
// loader lets the window repaint after each). The file and the amplifier's model are checked
// before anything is erased.
class FirmwareLoader : public QObject
{
    Q_OBJECT
  public:
    // Results of a load, and the error codes of its progress events.
    enum Code : int {
        Loaded = 0,
        WrongFile = 1,
        FlashProtected = 2,
        EraseFailed = 3,
        WriteFailed = 4,
        CantConnect = 5,
        Timeout = 6,
        ChecksumError = 7,
        NotAvailable = 8,
    };

    explicit FirmwareLoader(QObject* parent = nullptr);

    // Takes the byte that opens a device frame; the loader keeps it for nothing but the order of
    // the calls the windows make.
    void Setup(std::uint8_t frameStart);

    // port: "COMn" (or a device path); speed: the boot loader's baud rate.
    int LoadSerial(const QString& path, const QString& port, int speed);
    // host: the amplifier's address; the port is the amplifiers' TCP port.
    int LoadTcp(const QString& path, const QString& host);

  signals:
    // errorCode 0: progress (status text, percent); 1..8: the load failed (see Code).
    void FwLoadProgress(int errorCode, const QString& status, int progress);

  private:
    struct Transport;
    int load(const QString& path, Transport& transport);
    int fail(int code, const QString& status);
    void progress(const QString& status, int percent);
};

// Blocking serial link over QSerialPort's waitFor* calls.
#include "platform/UsbLink.h"

#include "platform/SerialPortList.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace {

// Caps the read-and-poll rounds of Discard, so a device that keeps sending cannot hold it for
// ever.
constexpr int MaxDiscardRounds = 64;

} // namespace

UsbLink::UsbLink() = default;

UsbLink::~UsbLink()
{
    Close();
}

// Close comes first, so a failed Open leaves the link closed; path_ is set only on success.
int UsbLink::Open(const std::string& portName, int baud)
{
    Close();
    const std::string path = SerialPortList::DevicePath(portName);
    if (path.empty())
        return ErrNoSuchPort;

    auto port = std::make_unique<QSerialPort>();
    port->setPortName(QString::fromStdString(path));
    // On a failure the unique_ptr destroys the port that was never stored.
    if (!port->open(QIODevice::ReadWrite))
        return ErrOpenFailed;
    const bool configured = port->setBaudRate(baud) && port->setDataBits(QSerialPort::Data8) &&
                            port->setParity(QSerialPort::NoParity) &&
                            port->setStopBits(QSerialPort::OneStop) &&
                            port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        port->close();
        return ErrOpenFailed;
    }
    port_ = std::move(port);
    path_ = path;
    // Drops anything the device sent before this link was ready, so it cannot be taken for a
    // reply.
    Discard();
    return Ok;
}

bool UsbLink::IsOpen() const
{
    return port_ && port_->isOpen();
}

void UsbLink::Close()
{
    if (port_) {
        if (port_->isOpen())
            port_->close();
        port_.reset();
    }
    path_.clear();
}

void UsbLink::Discard()
{
    if (!IsOpen())
        return;
    // Each round empties Qt's buffer, then polls for more without waiting. It stops at the first
    // quiet poll or after MaxDiscardRounds rounds.
    for (int round = 0; round < MaxDiscardRounds; ++round) {
        port_->readAll();
        if (!port_->waitForReadyRead(0))
            break;
    }
    port_->readAll();
    // clear(Input) also drops what the serial driver still holds and Qt has not read yet.
    port_->clear(QSerialPort::Input);
}

int UsbLink::Write(std::span<const uint8_t> bytes)
{
    if (!IsOpen())
        return ErrNotOpen;
    Discard();
    const qint64 written =
        port_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()))
        return ErrWriteFailed;
    // A 400-byte frame takes about 70 ms at 57600 baud.
    while (port_->bytesToWrite() > 0) {
        // Each wait may take up to 2000 ms; a wait that ends with bytes still unsent fails the
        // call.
        if (!port_->waitForBytesWritten(2000))
            return ErrWriteFailed;
    }
    return Ok;
}

int UsbLink::Read(std::span<uint8_t> buffer, int timeoutMs)
{
    if (!IsOpen())
        return ErrNotOpen;
    const qint64 wanted = static_cast<qint64>(buffer.size());
    // A time-out of 0 or less gives an expired deadline: the call is Ok only if enough bytes are
    // buffered already. Bytes beyond the buffer stay queued until the next Write discards them.
    QDeadlineTimer deadline(timeoutMs > 0 ? timeoutMs : 0);
    while (port_->bytesAvailable() < wanted) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return ErrTimeout;
        if (!port_->waitForReadyRead(static_cast<int>(left))) {
            // TimeoutError is the normal result of a wait with no data; any other error fails the
            // read.
            if (port_->error() != QSerialPort::NoError && port_->error() != QSerialPort::TimeoutError)
                return ErrReadFailed;
            if (deadline.hasExpired())
                return ErrTimeout;
        }
    }
    // This runs only once at least wanted bytes are buffered, so one read fills the buffer.
    const qint64 got = port_->read(reinterpret_cast<char*>(buffer.data()), wanted);
    return got == wanted ? Ok : ErrReadFailed;
}

std::string UsbLink::PortPath() const
{
    return IsOpen() ? path_ : std::string();
}

// Firmware loading: container check, then hello, erase, chunked writes and finish over one link.
#include "platform/FirmwareLoader.h"

#include "core/FileBytes.h"
#include "core/FirmwareImage.h"
#include "platform/SerialPortList.h"
#include "platform/TcpLink.h"
#include "platform/Timeouts.h"
#include "platform/UsbLink.h"

#include <QCoreApplication>
#include <QFile>

#include <functional>

namespace {

// Base timeouts in milliseconds, scaled through Timeouts::Scaled where used; erase and finish get
// the longer one.
constexpr int ReplyTimeoutMs = 3000;
constexpr int EraseTimeoutMs = 10000;
constexpr int ConnectTimeoutMs = 3000;

// Little-endian: 0x12345678 appends 78 56 34 12.
void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

// One open link to the boot loader: write a request, read its fixed-length reply.
struct FirmwareLoader::Transport
{
    // Both return true on success; read takes the reply buffer and a timeout in milliseconds.
    std::function<bool(std::span<const std::uint8_t>)> write;
    std::function<bool(std::span<std::uint8_t>, int)> read;
};

FirmwareLoader::FirmwareLoader(QObject* parent) : QObject(parent) {}

// Does nothing with the byte.
void FirmwareLoader::Setup(std::uint8_t) {}

int FirmwareLoader::LoadTcp(const QString& path, const QString& host)
{
    TcpLink link;
    link.Init(1);
    // Index 0 is used for every call on this link; an empty host fails as CantConnect before any
    // connect is tried.
    if (host.isEmpty() ||
        link.Connect(0, host.toStdString(), TcpLink::DefaultPort, Timeouts::Scaled(ConnectTimeoutMs)) != 0)
        return fail(CantConnect, QString());
    // The lambdas hold the link by reference, so they are used only inside this call, before
    // Disconnect.
    Transport t{[&](std::span<const std::uint8_t> b) { return link.Send(0, b) == 0; },
                [&](std::span<std::uint8_t> b, int ms) { return link.Receive(0, b, ms) == 0; }};
    const int result = load(path, t);
    link.Disconnect(0);
    return result;
}

int FirmwareLoader::LoadSerial(const QString& path, const QString& port, int speed)
{
    UsbLink link;
    // The port name becomes a device path; an empty path means no such port and fails as
    // CantConnect.
    const std::string device = SerialPortList::DevicePath(port.toStdString());
    if (device.empty() || link.Open(device, speed) != 0)
        return fail(CantConnect, QString());
    Transport t{[&](std::span<const std::uint8_t> b) { return link.Write(b) == 0; },
                [&](std::span<std::uint8_t> b, int ms) { return link.Read(b, ms) == 0; }};
    const int result = load(path, t);
    link.Close();
    return result;
}

int FirmwareLoader::load(const QString& path, Transport& t)
{
    using namespace BootProtocol;

    // The whole file is checked before the amplifier is asked for anything.
    QFile file(path);
    // A file larger than the biggest header plus payload is refused before it is read into memory.
    if (!file.open(QIODevice::ReadOnly) ||
        file.size() > qint64(FirmwareImage::MaxPayload + FirmwareImage::HeaderSize))
        return fail(WrongFile, QString());
    const QByteArray data = file.readAll();
    const auto image = FirmwareImage::Parse(
        std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<size_t>(data.size())));
    if (!image)
        return fail(WrongFile, QString());

    // One request and its reply; 0 when the boot loader took it, else the failure code.
    auto exchange = [&](Op op, const std::vector<std::uint8_t>& payload, int timeoutMs) -> int {
        if (!t.write(Request(op, payload)))
            return CantConnect;
        std::uint8_t reply[ReplySize];
        if (!t.read(std::span(reply), Timeouts::Scaled(timeoutMs)))
            return Timeout;
        // A reply must be the start byte, the request's op with the top bit set, a status, and a
        // check byte over those three; anything else counts as a checksum error.
        if (reply[0] != BootStart || reply[1] != (op | 0x80) ||
            CheckByte(std::span<const std::uint8_t>(reply, 3)) != reply[3])
            return ChecksumError;
        if (reply[2] == StatusOk)
            return 0;
        // Failure statuses up to NotAvailable pass on as the matching Code; any higher value
        // becomes NotAvailable.
        return reply[2] <= int(NotAvailable) ? int(reply[2]) : int(NotAvailable);
    };

    progress(tr("Connecting"), 0);
    // Hello carries the image's target model, so the boot loader can turn the image down before
    // anything is erased.
    if (const int code = exchange(OpHello, {image->targetModel}, ReplyTimeoutMs))
        return fail(code, QString());

    progress(tr("Erasing"), 0);
    std::vector<std::uint8_t> length;
    // Erase carries the payload length as 4 bytes little-endian and gets the longer timeout.
    PutLe32(length, static_cast<std::uint32_t>(image->payload.size()));
    if (const int code = exchange(OpErase, length, EraseTimeoutMs))
        return fail(code, QString());

    const size_t total = image->payload.size();
    // Each write carries its offset as 4 bytes little-endian, then up to ChunkSize bytes; the last
    // chunk is shorter when the length is not a multiple of ChunkSize.
    for (size_t offset = 0; offset < total; offset += ChunkSize) {
        const size_t n = std::min(ChunkSize, total - offset);
        std::vector<std::uint8_t> payload;
        payload.reserve(4 + n);
        PutLe32(payload, static_cast<std::uint32_t>(offset));
        payload.insert(payload.end(), image->payload.begin() + static_cast<long>(offset),
                       image->payload.begin() + static_cast<long>(offset + n));
        if (const int code = exchange(OpWrite, payload, ReplyTimeoutMs))
            return fail(code, QString());
        // The percent of bytes sent so far, truncated: 500 of 1000 bytes gives 50, and the last
        // chunk always gives 100.
        progress(tr("Writing"), static_cast<int>((offset + n) * 100 / total));
    }

    progress(tr("Verifying"), 100);
    std::vector<std::uint8_t> finish;
    // Finish carries the CRC-32 of the payload, then the major and minor version bytes.
    PutLe32(finish, FileBytes::Crc32(image->payload));
    finish.push_back(image->versionMajor);
    finish.push_back(image->versionMinor);
    if (const int code = exchange(OpFinish, finish, EraseTimeoutMs))
        return fail(code, QString());
    progress(tr("Done"), 100);
    return Loaded;
}

int FirmwareLoader::fail(int code, const QString& status)
{
    // A failure event always carries percent 0 and the failure code as its errorCode.
    emit FwLoadProgress(code, status, 0);
    return code;
}

void FirmwareLoader::progress(const QString& status, int percent)
{
    emit FwLoadProgress(0, status, percent);
    // Lets paint and network events run while the load blocks its caller; user input is left
    // waiting, so the window cannot start another action mid-load.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

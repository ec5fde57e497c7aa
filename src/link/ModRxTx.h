// The frame sender: every exchange with an amplifier, its failure road, and the USB port scan.
#pragma once

#include "core/DeviceCommands.h"
#include "core/DeviceTable.h"
#include "link/DeviceFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class TcpLink;
class UsbLink;

namespace ModRxTx {

// State shared by the sender and its callers; one instance (state()).
struct TransportState
{
    // The last reply: bytes 0..L-1 of the last completed exchange; bytes beyond L keep what an
    // earlier reply left. Read it at once, before the next exchange.
    std::array<std::uint8_t, DeviceFrame::RxBufferSize> RxBuffer{};
    // Address byte of every frame but CmdIdentify, per slot 0..32; learnt from identify replies.
    std::array<std::int16_t, DeviceSlotCount> DeviceAddress{};
    // While set, nothing is sent (views being filled from the records).
    bool NoSendFlag = false;
    // Result of the last exchange or block transfer a caller kept, in SendCommand's form
    // whatever the routine returned: 0 succeeded (or nothing had to be sent), -1 failed.
    int LastSendResult = 0;
    // Set while the failure road runs (and by modal dialogs that must not be interrupted);
    // discovery ignores announcements meanwhile. The failure road puts back what it found.
    bool ModalBusy = false;
    // n of the serial port "COMn" of the USB amplifier.
    int UsbComPort = 0;
    // Set while ScanUsbPorts tries a port, and while the firmware window is up: no failure
    // message then.
    bool UsbScanActive = false;
    bool FirmwareUpdateOpen = false;

    void reset() { *this = TransportState{}; }
};
TransportState& state();

// Sets ModalBusy for the life of the guard, even when a dialog throws, and puts back the value
// it found: a failure inside a modal dialog that holds ModalBusy itself (the connect dialog)
// must not let announcements in while that dialog is still open.
class ModalBusyGuard
{
  public:
    ModalBusyGuard() : before_(state().ModalBusy) { state().ModalBusy = true; }
    ~ModalBusyGuard() { state().ModalBusy = before_; }
    ModalBusyGuard(const ModalBusyGuard&) = delete;
    ModalBusyGuard& operator=(const ModalBusyGuard&) = delete;

  private:
    bool before_;
};

// The link objects, created at start-up by the application (tests install their own). The sender
// never owns them. A missing object makes every exchange over it fail.
struct LinkObjects
{
    TcpLink* tcp = nullptr;
    UsbLink* usb = nullptr;
};
LinkObjects& links();

// How one exchange ended.
enum class SendOutcome {
    Done,     // the reply of the command's length arrived and is in RxBuffer
    NotSent,  // NoSendFlag set, or the slot is off-line (or not a slot 1..32): nothing happened
    Rejected, // nothing wrong with the link, but no usable reply: an identify reply without the
              // 0x70 mark, or a length beyond the buffers (nothing sent); the slot stays on-line
    Failed,   // no complete reply: the failure road has run, the slot is off-line, link closed
};

// The result an exchange leaves in LastSendResult: 0 when it went through, and also when it was
// not due (an off-line slot, NoSendFlag), since an off-line amplifier is brought in line when
// it connects; -1 when it failed or was refused.
int SendResult(SendOutcome outcome);

// One exchange: builds the frame of `command` for slot `device`, writes it, waits for the
// reply of the command's fixed length within its time-out (scaled by XRA_TIMEOUT_SCALE) and
// copies it to RxBuffer. TCP makes one attempt, USB three. An identify reply marked 0x70 in
// byte 4 teaches DeviceAddress[device] its byte 2.
SendOutcome Exchange(int device, std::uint8_t command, const DeviceFrame::Params& d = {});
// The same exchange for a CmdCompressor or CmdMemoryWrite, whose data bytes the caller gives
// (the form without them sends none, and such a frame is refused).
SendOutcome Exchange(int device, std::uint8_t command, const DeviceFrame::Params& d,
                     std::span<const std::uint8_t> txData);

// An exchange split in two, so that requests to many amplifiers, each on its own link, are all
// on their way before the first reply is waited for. Post writes a TCP request at once; a USB
// request (one port, shared) is left whole to Collect. Collect then ends it exactly as Exchange
// would (reply into RxBuffer, address learning, failure road). Every Post is followed by its
// Collect before any other exchange with the same slot.
struct PostedExchange
{
    int device = 0;
    std::uint8_t command = 0;
    DeviceFrame::Params d{};
    SendOutcome early = SendOutcome::Done; // NotSent or Rejected: Collect only returns it
    bool written = false;                  // the TCP request is out; Collect waits for the reply
};
PostedExchange Post(int device, std::uint8_t command, const DeviceFrame::Params& d = {});
SendOutcome Collect(const PostedExchange& posted);

// The classic form: 0 = success or nothing sent, -1 = failure. Callers that must know whether
// the amplifier really answered (block transfers, the connect road) use Exchange.
int SendCommand(int device, std::uint8_t command, std::uint8_t d1 = 0, std::uint8_t d2 = 0,
                std::uint8_t d3 = 0, std::uint8_t d4 = 0, std::uint8_t d5 = 0, std::uint8_t d6 = 0,
                std::uint8_t d7 = 0, std::uint8_t d8 = 0);
// The classic form of a CmdCompressor or CmdMemoryWrite whose data bytes the caller gives.
int SendCommand(int device, std::uint8_t command, const DeviceFrame::Params& d,
                std::span<const std::uint8_t> txData);
// One CmdMemoryWrite of `bytes` (at most MaxWriteLength) at device address `address`, in the
// classic form.
int SendMemoryWrite(int device, std::uint32_t address, std::span<const std::uint8_t> bytes);

// Closes the link of a slot (its TCP connection, or the serial port of a USB slot) when it is
// open. The slot's Connected flag is left to the caller.
void CloseLink(int device);

// Takes a slot off-line after a failed exchange: closes its link, shows " The system will close
// the communication with this device" ("Communication problem") when the edit window shows
// the slot (not during a port scan or a firmware update), and refreshes the tile.
void FailureRoad(int device);

// Finds the serial port of the USB amplifier of slot `device` (whose LinkKind is USB) by
// sending CmdIdentify on COM1..COM72 in turn. -1 when a port answered: UsbComPort names it,
// DeviceAddress[device] holds the reported address, CmdEndSession has been sent (its result is
// in LastSendResult) and the port is closed again. 0 when none answered. The slot is off-line
// on return either way. When `accept` is given it is asked, with the identify reply in RxBuffer,
// whether the amplifier that answered is the one wanted; a refused one has its session ended and
// the scan goes on.
int ScanUsbPorts(int device, const std::function<bool()>& accept = {});

inline constexpr int UsbPortCount = 72;
inline constexpr int UsbBaudRate = 57600;
std::string ComPortName(int port);

inline constexpr const char* CommunicationProblemTitle = "Communication problem";
inline constexpr const char* CommunicationProblemText =
    " The system will close the communication with this device";

} // namespace ModRxTx

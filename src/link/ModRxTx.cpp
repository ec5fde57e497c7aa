// The frame sender: attempts, reply wait, address learning, failure road and USB port scan.
#include "link/ModRxTx.h"

#include "core/DeviceTable.h"
#include "core/Views.h"
#include "platform/Dialogs.h"
#include "platform/TcpLink.h"
#include "platform/Timeouts.h"
#include "platform/UsbLink.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace ModRxTx {

namespace {

// Each USB exchange gets three attempts. attemptUsb returns Retry for attempts 0 and 1 and Fail
// after attempt 2.
constexpr int UsbAttempts = 3;
// An identify reply counts as an amplifier's only when byte 4 holds this mark. Without it the
// exchange is Rejected and the slot stays on-line.
constexpr std::uint8_t IdentifyMark = 0x70;

// Only the USB path produces Retry. A TCP attempt either gets its reply or fails.
enum class AttemptResult { Replied, Retry, Fail };

// One send and one receive on the TCP connection indexed by the device slot. Any nonzero status
// fails at once, with no second attempt.
AttemptResult attemptTcp(int device, std::span<const std::uint8_t> frame, std::span<std::uint8_t> reply,
                         int timeoutMs)
{
    TcpLink* tcp = links().tcp;
    if (!tcp)
        return AttemptResult::Fail;
    // A peer that floods the link fails here, before its bytes could pass for a reply.
    if (tcp->Send(device, frame) != 0)
        return AttemptResult::Fail;
    return tcp->Receive(device, reply, timeoutMs) == 0 ? AttemptResult::Replied : AttemptResult::Fail;
}

// Opens the port named by UsbComPort when it is closed. Only the read decides whether the attempt
// succeeded.
AttemptResult attemptUsb(int attempt, std::span<const std::uint8_t> frame, std::span<std::uint8_t> reply,
                         int timeoutMs)
{
    UsbLink* usb = links().usb;
    if (!usb)
        return AttemptResult::Fail;
    if (!usb->IsOpen() && usb->Open(ComPortName(state().UsbComPort), UsbBaudRate) != 0)
        return AttemptResult::Fail; // no further attempt on a port that will not open
    // The write's status is not checked. A frame that did not go out shows up as a read that times
    // out.
    usb->Write(frame);
    if (usb->Read(reply, timeoutMs) == 0)
        return AttemptResult::Replied;
    // For example, attempt 0 gives 1 < 3, so Retry; attempt 2 gives 3 < 3, which is false, so
    // Fail.
    return attempt + 1 < UsbAttempts ? AttemptResult::Retry : AttemptResult::Fail;
}

} // namespace

// A function-local static, created on the first call and shared by every caller in the process.
TransportState& state()
{
    static TransportState instance;
    return instance;
}

LinkObjects& links()
{
    static LinkObjects instance;
    return instance;
}

// For example, port 5 gives "COM5".
std::string ComPortName(int port)
{
    return "COM" + std::to_string(port);
}

// The form without data passes an empty span.
SendOutcome Exchange(int device, std::uint8_t command, const DeviceFrame::Params& d)
{
    return Exchange(device, command, d, {});
}

SendOutcome Exchange(int device, std::uint8_t command, const DeviceFrame::Params& d,
                     std::span<const std::uint8_t> txData)
{
    TransportState& st = state();
    // The checks run in this order: NoSendFlag, slot range, Connected, then buffer fit. So an
    // off-line slot reports NotSent even for a command that would not fit.
    if (st.NoSendFlag || !ModDevice::IsDeviceSlot(device))
        return SendOutcome::NotSent;
    DeviceListEntry& entry = deviceTable()[device];
    if (!entry.Connected)
        return SendOutcome::NotSent;
    if (!DeviceFrame::fitsBuffers(command, d))
        return SendOutcome::Rejected;

    // Identify goes to address 0, since the slot's address is learnt from its reply. Every other
    // command uses the low byte of the learnt DeviceAddress.
    const std::uint8_t address =
        command == CmdIdentify ? 0 : static_cast<std::uint8_t>(st.DeviceAddress[device] & 0xFF);
    const DeviceFrame::ReplySpec spec = DeviceFrame::replyFor(command, d);
    // The scaled time-out is worked out once and used for every attempt.
    const int timeoutMs = Timeouts::Scaled(spec.timeoutMs);
    const bool usb = entry.LinkKind == LinkKindUsb;

    try {
        // The loop ends only by a return or by the break on Fail. Retry goes round again with
        // attempt raised, and the frame is rebuilt each time.
        for (int attempt = 0;; ++attempt) {
            const std::vector<std::uint8_t> frame =
                DeviceFrame::build(address, command, d, entry.ModelType, txData);
            if (frame.empty())
                return SendOutcome::Rejected;
            // The reply buffer has the command's fixed reply length, so the link waits for exactly
            // that many bytes.
            std::vector<std::uint8_t> reply(static_cast<std::size_t>(spec.length));
            const AttemptResult result = usb ? attemptUsb(attempt, frame, reply, timeoutMs)
                                             : attemptTcp(device, frame, reply, timeoutMs);
            if (result == AttemptResult::Retry)
                continue;
            if (result == AttemptResult::Fail)
                break;

            // Only spec.length bytes are copied. fitsBuffers was checked above, and the rest of
            // RxBuffer keeps what earlier replies left there.
            std::copy(reply.begin(), reply.end(), st.RxBuffer.begin());
            if (command != CmdIdentify)
                return SendOutcome::Done;
            // A reply without the mark is refused without the failure road. The slot stays on-line
            // and DeviceAddress is unchanged.
            if (st.RxBuffer[4] != IdentifyMark)
                return SendOutcome::Rejected;
            // Byte 2 of the identify reply becomes the address byte of every later frame to this
            // slot.
            st.DeviceAddress[device] = st.RxBuffer[2];
            return SendOutcome::Done;
        }
    } catch (const std::exception&) {
        // A link object that throws is a failed exchange like any other.
    }
    // Reached after a Fail or a caught exception. The slot goes off-line and its link is closed.
    FailureRoad(device);
    return SendOutcome::Failed;
}

// Runs the same checks as Exchange, in the same order, and keeps their result in early for Collect
// to return.
PostedExchange Post(int device, std::uint8_t command, const DeviceFrame::Params& d)
{
    // early set to Done means Collect still has work to do. written false means no TCP request is
    // out yet.
    PostedExchange posted{device, command, d, SendOutcome::Done, false};
    TransportState& st = state();
    if (st.NoSendFlag || !ModDevice::IsDeviceSlot(device) || !deviceTable()[device].Connected) {
        posted.early = SendOutcome::NotSent;
        return posted;
    }
    if (!DeviceFrame::fitsBuffers(command, d)) {
        posted.early = SendOutcome::Rejected;
        return posted;
    }
    const DeviceListEntry& entry = deviceTable()[device];
    TcpLink* tcp = links().tcp;
    // A USB slot, or a missing TCP object, returns with written false. Collect then runs the whole
    // Exchange, which fails through attemptTcp and the failure road when there is no TCP object.
    if (entry.LinkKind == LinkKindUsb || !tcp)
        return posted; // Collect runs the whole exchange (or its failure)
    const std::uint8_t address =
        command == CmdIdentify ? 0 : static_cast<std::uint8_t>(st.DeviceAddress[device] & 0xFF);
    try {
        const std::vector<std::uint8_t> frame = DeviceFrame::build(address, command, d, entry.ModelType, {});
        if (frame.empty()) {
            posted.early = SendOutcome::Rejected;
            return posted;
        }
        // Send's status is ignored. If the send failed, Collect's receive fails too and runs the
        // failure road.
        tcp->Send(device, frame); // a failed send shows as a missing reply
        posted.written = true;
    } catch (const std::exception&) {
        // Left to Collect: a fresh exchange there fails or succeeds on its own.
    }
    return posted;
}

// Ends a Post. An early result is returned as it stands, an unwritten request becomes a full
// Exchange, and a written one waits only for its reply.
SendOutcome Collect(const PostedExchange& posted)
{
    if (posted.early != SendOutcome::Done)
        return posted.early;
    const int device = posted.device;
    // This Exchange repeats its own checks, so a slot taken off-line since the Post gives NotSent.
    if (!posted.written)
        return Exchange(device, posted.command, posted.d);
    // Taken off-line meanwhile (by the failure road of another request): the reply is not wanted.
    if (!deviceTable()[device].Connected)
        return SendOutcome::NotSent;
    TransportState& st = state();
    const DeviceFrame::ReplySpec spec = DeviceFrame::replyFor(posted.command, posted.d);
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(spec.length));
    bool replied = false;
    try {
        TcpLink* tcp = links().tcp;
        // A missing TCP object counts as no reply.
        replied = tcp && tcp->Receive(device, reply, Timeouts::Scaled(spec.timeoutMs)) == 0;
    } catch (const std::exception&) {
        replied = false;
    }
    if (!replied) {
        FailureRoad(device);
        return SendOutcome::Failed;
    }
    // From here on the handling matches Exchange: copy the reply, then check the identify mark and
    // learn the address.
    std::copy(reply.begin(), reply.end(), st.RxBuffer.begin());
    if (posted.command == CmdIdentify) {
        if (st.RxBuffer[4] != IdentifyMark)
            return SendOutcome::Rejected;
        st.DeviceAddress[device] = st.RxBuffer[2];
    }
    return SendOutcome::Done;
}

// Packs the eight bytes into Params in order and maps the outcome to 0 or -1.
int SendCommand(int device, std::uint8_t command, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3,
                std::uint8_t d4, std::uint8_t d5, std::uint8_t d6, std::uint8_t d7, std::uint8_t d8)
{
    return SendResult(Exchange(device, command, {d1, d2, d3, d4, d5, d6, d7, d8}));
}

int SendCommand(int device, std::uint8_t command, const DeviceFrame::Params& d,
                std::span<const std::uint8_t> txData)
{
    return SendResult(Exchange(device, command, d, txData));
}

// Frame data bytes 1 to 3 carry address bits 23–16, 15–8 and 7–0, and bytes 4 and 5 carry the
// length. For example, address 0x012345 with 16 bytes gives {0x01, 0x23, 0x45, 0x00, 0x10}.
int SendMemoryWrite(int device, std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    // Too long a block is refused without sending and gives -1.
    if (bytes.size() > static_cast<std::size_t>(DeviceFrame::MaxWriteLength))
        return SendResult(SendOutcome::Rejected);
    const auto n = static_cast<std::uint32_t>(bytes.size());
    const DeviceFrame::Params d{static_cast<std::uint8_t>(address >> 16),
                                static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
                                static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    return SendCommand(device, CmdMemoryWrite, d, bytes);
}

// NotSent maps to 0, the same as Done. Rejected and Failed both map to -1.
int SendResult(SendOutcome outcome)
{
    return outcome == SendOutcome::Done || outcome == SendOutcome::NotSent ? 0 : -1;
}

// There is a single UsbLink object, so closing a USB slot's link closes the one serial port.
void CloseLink(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    if (deviceTable()[device].LinkKind == LinkKindUsb) {
        if (UsbLink* usb = links().usb; usb && usb->IsOpen())
            usb->Close();
    } else if (TcpLink* tcp = links().tcp; tcp && tcp->IsConnected(device)) {
        tcp->Disconnect(device);
    }
}

void FailureRoad(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    TransportState& st = state();
    DeviceListEntry& entry = deviceTable()[device];
    // The guard holds ModalBusy through the dialog and restores the earlier value on return or on
    // an exception.
    ModalBusyGuard busy;
    // Connected is cleared first, so the slot is off-line even if closing the link or showing the
    // message throws.
    entry.Connected = false;
    try {
        CloseLink(device);
        if (!st.UsbScanActive && entry.EditWindowOpen && !st.FirmwareUpdateOpen)
            Dialogs::message(QString::fromLatin1(CommunicationProblemText),
                             QString::fromLatin1(CommunicationProblemTitle), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Warning);
        // The tile refresh includes its on-line state.
        if (entry.Used)
            ModDevice::views().refreshTile(device);
    } catch (const std::exception&) {
        // The slot is off-line whatever a link object or a view does on the way.
    }
}

// Tries each port in turn with the slot briefly on-line. Exchange's own failure road stays silent
// because UsbScanActive is set.
int ScanUsbPorts(int device, const std::function<bool()>& accept)
{
    if (!ModDevice::IsDeviceSlot(device))
        return 0;
    TransportState& st = state();
    DeviceListEntry& entry = deviceTable()[device];
    UsbLink* usb = links().usb;
    if (!usb || entry.LinkKind != LinkKindUsb)
        return 0;

    int result = 0;
    // The loop stops at the first port that answered and was accepted, which leaves result at -1.
    for (int port = 1; port <= UsbPortCount && result == 0; ++port) {
        // Closes whatever port was left open, from an earlier port or earlier use, before opening
        // the next one.
        if (usb->IsOpen())
            usb->Close();
        st.UsbComPort = port;
        st.UsbScanActive = true;
        if (usb->Open(ComPortName(port), UsbBaudRate) == 0) {
            // Connected is set only so that Exchange will send. It is cleared again below before
            // the next port.
            entry.Connected = true;
            // Only a real answer counts: "nothing sent" (NoSendFlag) must not find a port.
            if (Exchange(device, CmdIdentify) == SendOutcome::Done) {
                // An empty accept counts as accepting. A refused amplifier still gets its
                // end-of-session, and the scan goes on.
                if (!accept || accept())
                    result = -1;
                // If the end-of-session fails, its failure road closes the port and clears
                // Connected. The code below then has nothing left to undo.
                st.LastSendResult = SendCommand(device, CmdEndSession);
            }
            // An identify reply without its mark leaves the slot on-line and the port open;
            // the scan takes both back before the next port.
            if (usb->IsOpen())
                usb->Close();
            // Every port that opened leaves the slot off-line again, whether it answered or not.
            entry.Connected = false;
        }
        st.UsbScanActive = false;
    }
    return result;
}

} // namespace ModRxTx

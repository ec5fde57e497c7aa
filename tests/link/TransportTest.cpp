// The frame sender against the simulator: frames as received, address learning, retries and the failure road.
#include "LinkTestSupport.h"

#include "platform/Timeouts.h"

#include <algorithm>
#include <chrono>
#include <span>

using namespace ModRxTx;

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<std::uint8_t>(b));
    return v;
}

} // namespace

TEST_F(LinkTest, IdentifyIsSentToAddressZeroAndTeachesTheAddress)
{
    StartSim({TcpAmp(0x2A)});
    ConnectTcp(1);
    // A stale address of 5 shows that identify ignores the stored value: the frame's third byte is
    // 0. Afterwards the slot holds 0x2A, the address the simulated amplifier was built with.
    state().DeviceAddress[1] = 5;

    ASSERT_EQ(SendCommand(1, CmdIdentify), 0);
    const auto identify = Amp().LastFrame(CmdIdentify);
    ASSERT_TRUE(identify);
    // An identify frame carries no arguments. Every byte between the command byte and the closing
    // 0xF7 is zero, 13 bytes in all.
    EXPECT_EQ(identify->bytes, Bytes({0xF0, 0x70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
    EXPECT_EQ(state().DeviceAddress[1], 0x2A);
    EXPECT_EQ(state().RxBuffer[4], 0x70);

    // Every later frame carries the learnt address; a gain frame byte for byte.
    ASSERT_EQ(SendCommand(1, CmdGain, 1, 3, 150), 0);
    const auto gain = Amp().LastFrame(CmdGain);
    ASSERT_TRUE(gain);
    // The gain arguments 1, 3 and 150 follow the command byte in order. The rest of the frame is
    // zero-padded to the same 13-byte length as the identify frame.
    EXPECT_EQ(gain->bytes, Bytes({0xF0, 0x70, 0x2A, 4, 1, 3, 150, 0, 0, 0, 0, 0, 0xF7}));
    // The value lands in simulator memory at 192 + 936 + 3, whose last term matches the frame's
    // second argument, 3.
    EXPECT_EQ(Amp().MemoryByte(192 + 936 + 3), 150);
    // A successful exchange leaves the slot marked connected.
    EXPECT_TRUE(deviceTable()[1].Connected);
}

// A reply that is not a proper identify answer makes the send fail (-1, Rejected), but it is not
// handled as a link failure. The old address 9 is kept, the slot and its TCP link stay up, and no
// message appears.
TEST_F(LinkTest, UnmarkedIdentifyReplyFailsButKeepsTheSlotOnline)
{
    StartSim({TcpAmp(0x2A)});
    ConnectTcp(1);
    // With the edit window open, the failure road would show a message, so the empty dialog list
    // shows that road was not taken.
    deviceTable()[1].EditWindowOpen = true;
    state().DeviceAddress[1] = 9;
    // A malformed identify reply and garbage bytes must both end the same way; the trace names
    // which fault failed.
    for (const Sim::FaultKind fault : {Sim::FaultKind::BadIdentify, Sim::FaultKind::Garbage}) {
        SCOPED_TRACE(static_cast<int>(fault));
        Amp().SetFault(fault, CmdIdentify);
        EXPECT_EQ(SendCommand(1, CmdIdentify), -1);
        // Exchange reports the same rejection as an outcome value instead of -1.
        EXPECT_EQ(Exchange(1, CmdIdentify), SendOutcome::Rejected);
        EXPECT_EQ(state().DeviceAddress[1], 9);
        EXPECT_TRUE(deviceTable()[1].Connected);
        EXPECT_TRUE(tcp_->IsConnected(1));
        EXPECT_TRUE(dialogs_->messages().empty());
    }
}

// Slot 1 is wired to simulator amp 0 and slot 2 to amp 1, as the address bytes 2 and 3 in the
// expected frames show.
TEST_F(LinkTest, CompressorFrameLengthFollowsTheModel)
{
    Sim::AmpConfig brix = TcpAmp(3);
    // Model type 8 lengthens the compressor frame. That amplifier receives all nine bytes of tx
    // and the other only the first eight, so the frames are 14 and 13 bytes long.
    brix.modelType = 8;
    StartSim({TcpAmp(2), brix});
    ConnectTcp(1, 0);
    ConnectTcp(2, 1);
    // Distinct bytes 0x10 to 0x18 make visible how many of them each frame carries.
    std::array<std::uint8_t, 9> tx{};
    for (int i = 0; i < 9; ++i)
        tx[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x10 + i);

    // The {0xEE, 0xEE} argument appears in neither expected frame; only tx is copied after the
    // command byte 10.
    ASSERT_EQ(SendCommand(1, CmdCompressor, {0xEE, 0xEE}, tx), 0);
    ASSERT_EQ(SendCommand(2, CmdCompressor, {0xEE, 0xEE}, tx), 0);
    EXPECT_EQ(Amp(0).LastFrame(CmdCompressor)->bytes,
              Bytes({0xF0, 0x70, 2, 10, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0xF7}));
    EXPECT_EQ(Amp(1).LastFrame(CmdCompressor)->bytes,
              Bytes({0xF0, 0x70, 3, 10, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0xF7}));
}

// Suppressed sending and off-line slots both return 0, not -1: nothing goes out and nothing counts
// as a failure.
TEST_F(LinkTest, NothingIsSentWhileSuppressedOrOffline)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    state().NoSendFlag = true;
    EXPECT_EQ(SendCommand(1, CmdGain, 0, 0, 10), 0);
    // Exchange reports this case as NotSent.
    EXPECT_EQ(Exchange(1, CmdGain), SendOutcome::NotSent);
    state().NoSendFlag = false;
    deviceTable()[1].Connected = false;
    EXPECT_EQ(SendCommand(1, CmdGain, 0, 0, 10), 0);
    // Slot numbers 0 and 33 also return 0 with nothing sent.
    EXPECT_EQ(SendCommand(0, CmdGain), 0);
    EXPECT_EQ(SendCommand(33, CmdGain), 0);
    // The simulator saw no frame at all across the five requests above.
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_TRUE(tcp_->IsConnected(1)); // not sending is not a failure
}

// The size limit is checked before anything is written. Refused commands return -1, send no frame
// and, unlike a transport failure, leave the slot connected.
TEST_F(LinkTest, OversizedMemoryCommandsAreRefusedWithoutSending)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    // The last two bytes form the length high byte first: 0x0192 = 402.
    EXPECT_EQ(SendCommand(1, CmdMemoryWrite, 0, 0, 0, 0x01, 0x92), -1); // 402 bytes
    EXPECT_EQ(SendCommand(1, CmdMemoryRead, 0, 0, 0, 0x07, 0xFD), -1);  // reply of 2050 bytes
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_TRUE(deviceTable()[1].Connected);
    // The largest read that fits still works.
    EXPECT_EQ(SendCommand(1, CmdMemoryRead, 0, 0, 0, 0x07, 0xFC), 0);
}

// Over TCP a missing reply is not retried: one frame goes out, then the slot, its TCP link and
// ModalBusy are all cleared.
TEST_F(LinkTest, TcpMakesOneAttemptOnASilentDevice)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    Amp().SetFault(Sim::FaultKind::NoReply);
    EXPECT_EQ(SendCommand(1, CmdMute, 1, 2, 1), -1);
    EXPECT_EQ(Amp().FrameCount(CmdMute), 1u);
    EXPECT_FALSE(deviceTable()[1].Connected);
    EXPECT_FALSE(tcp_->IsConnected(1));
    EXPECT_FALSE(state().ModalBusy);
    // Off-line now: the next request is not sent.
    EXPECT_EQ(SendCommand(1, CmdMute, 1, 2, 0), 0);
    EXPECT_EQ(Amp().FrameCount(CmdMute), 1u);
}

// Over USB the sender tries three times, resending identical bytes each time. It then closes the
// port and takes the slot off-line.
TEST_F(LinkTest, UsbSendsTheSameFrameThreeTimesOnASilentDevice)
{
    StartSim({SerialAmp()});
    ConnectUsb(1);
    Amp().SetFault(Sim::FaultKind::NoReply);
    EXPECT_EQ(SendCommand(1, CmdPolarity, 1, 4, 1), -1);
    const auto frames = Amp().Frames(CmdPolarity);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].bytes, Bytes({0xF0, 0x70, 1, 5, 1, 4, 1, 0, 0, 0, 0, 0, 0xF7}));
    EXPECT_EQ(frames[1].bytes, frames[0].bytes);
    EXPECT_EQ(frames[2].bytes, frames[0].bytes);
    EXPECT_FALSE(deviceTable()[1].Connected);
    EXPECT_FALSE(usb_->IsOpen());
}

// ConnectUsb leaves the port closed. The first send opens it, and later sends reuse it instead of
// reopening.
TEST_F(LinkTest, UsbOpensThePortOnDemandAndKeepsItOpen)
{
    StartSim({SerialAmp()});
    ConnectUsb(1);
    ASSERT_FALSE(usb_->IsOpen());
    EXPECT_EQ(SendCommand(1, CmdIdentify), 0);
    EXPECT_TRUE(usb_->IsOpen());
    EXPECT_EQ(SendCommand(1, CmdGain, 0, 1, 77), 0);
    EXPECT_EQ(Amp().MemoryByte(192 + 75 + 1), 77);
    EXPECT_TRUE(usb_->IsOpen());
}

// The slot is set up by hand as a connected USB device whose port cannot be opened. Failing to
// open is treated like a silent device: -1, slot off-line, and one message because the edit window
// is open.
TEST_F(LinkTest, UnopenablePortGoesStraightToTheFailureRoad)
{
    StartSim({TcpAmp()});
    // Ports are numbered from 1 in this list, so UsbComPort 1 below selects this path.
    setenv("XRA_SERIAL_PORTS", "/nonexistent/tty-xra", 1);
    DeviceListEntry& e = deviceTable()[1];
    e.Used = true;
    e.LinkKind = LinkKindUsb;
    e.Connected = true;
    e.EditWindowOpen = true;
    state().UsbComPort = 1;
    EXPECT_EQ(SendCommand(1, CmdGain), -1);
    EXPECT_FALSE(e.Connected);
    EXPECT_EQ(dialogs_->messages().size(), 1u);
}

// Every fault that leaves the sender without a complete reply takes the slot off-line, and a
// block read stops there without touching its record.
TEST_F(LinkTest, InjectedFaultsEndInTheFailureRoad)
{
    // The faults cover no reply, a truncated reply, a reply that comes too late and a dropped
    // connection.
    const Sim::FaultKind faults[] = {Sim::FaultKind::NoReply, Sim::FaultKind::ShortReply,
                                     Sim::FaultKind::LateReply, Sim::FaultKind::DropConnection};
    StartSim({TcpAmp(1), TcpAmp(2)});
    for (const Sim::FaultKind fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Each pass reconnects both slots because the previous pass took slot 2 off-line.
        ConnectTcp(1, 0);
        ConnectTcp(2, 1);
        // Different patterns in each amplifier make a record read from the wrong one detectable.
        Amp(0).WriteMemory(0, Pattern(192, 1));
        Amp(1).WriteMemory(0, Pattern(192, 2));
        int refreshed = 0;
        // Counts refreshes of slot 2's tile only; the failure road must refresh it exactly once.
        ModDevice::views().refreshTile = [&](int device) { refreshed += device == 2 ? 1 : 0; };
        // The altered name byte makes the record differ from any amplifier memory, so comparing
        // with before shows the failed read wrote nothing into it.
        ModVar::SettingsOf(2)[SettingsOffset::DeviceName] = 'Q';
        const DeviceSettings before = ModVar::SettingsOf(2);

        // The last reply in RxBuffer is slot 1's record.
        ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
        // Clearing amp 1's frames makes the counts below cover only the failing read.
        Amp(1).ClearFrames();
        Amp(1).SetFault(fault, CmdMemoryRead);

        EXPECT_FALSE(ModVar::ReadDeviceSettings(2, false));
        EXPECT_EQ(state().LastSendResult, -1);
        EXPECT_EQ(ModVar::SettingsOf(2), before);
        // One frame means the TCP sender made a single attempt for every one of the four faults.
        EXPECT_EQ(Amp(1).FrameCount(CmdMemoryRead), 1u);
        EXPECT_FALSE(deviceTable()[2].Connected);
        EXPECT_FALSE(tcp_->IsConnected(2));
        // The failure stays confined to slot 2; slot 1 on the same simulator remains connected.
        EXPECT_TRUE(deviceTable()[1].Connected);
        EXPECT_EQ(refreshed, 1);
        EXPECT_TRUE(dialogs_->messages().empty());
        EXPECT_FALSE(state().ModalBusy);

        // A second read of the off-line slot sends nothing and still fails.
        EXPECT_FALSE(ModVar::ReadDeviceImage(2, false));
        EXPECT_EQ(Amp(1).FrameCount(CmdMemoryRead), 1u);
        // The fault and amp 0's frames are reset for the next pass.
        Amp(1).ClearFault();
        Amp(0).ClearFrames();
    }
}

TEST_F(LinkTest, CommunicationMessageOnlyForTheEditWindowDevice)
{
    struct Case
    {
        const char* what;
        bool editWindow;
        bool scan;
        bool firmware;
        bool message;
    };
    // Only the first case shows the message. An open edit window is required, and an active port
    // scan or firmware update suppresses the message even then.
    const Case cases[] = {
        {"edit window", true, false, false, true},
        {"no edit window", false, false, false, false},
        {"during a port scan", true, true, false, false},
        {"during a firmware update", true, false, true, false},
    };
    StartSim({TcpAmp()});
    // Every case meets a silent device, so each send takes the failure road.
    Amp().SetFault(Sim::FaultKind::NoReply);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_->clear();
        ConnectTcp(1);
        deviceTable()[1].Used = true;
        deviceTable()[1].EditWindowOpen = c.editWindow;
        state().UsbScanActive = c.scan;
        state().FirmwareUpdateOpen = c.firmware;
        // The tile refresh comes after the message, still inside the busy failure road.
        bool busyAtRefresh = false;
        // The hook overwrites 99 and false, so a refresh that never happens fails the checks
        // below.
        std::size_t messagesAtRefresh = 99;
        ModDevice::views().refreshTile = [&](int) {
            busyAtRefresh = state().ModalBusy;
            messagesAtRefresh = dialogs_->messages().size();
        };
        EXPECT_EQ(SendCommand(1, CmdEqBypass, 0, 1, 1), -1);
        EXPECT_TRUE(busyAtRefresh);
        // The message count at refresh time shows the message comes before the tile refresh, while
        // ModalBusy is still held.
        EXPECT_EQ(messagesAtRefresh, c.message ? 1u : 0u);
        EXPECT_FALSE(state().ModalBusy);
        ASSERT_EQ(dialogs_->messages().size(), c.message ? 1u : 0u);
        if (c.message) {
            const auto& m = dialogs_->messages()[0];
            // The text is compared exactly, leading space included.
            EXPECT_EQ(m.text, QString(" The system will close the communication with this device"));
            EXPECT_EQ(m.title, QString("Communication problem"));
            EXPECT_EQ(m.icon, Dialogs::Icon::Warning);
        }
        EXPECT_FALSE(deviceTable()[1].Connected);
    }
    // The flags set by the last cases are cleared so they do not stay set after the test.
    state().UsbScanActive = false;
    state().FirmwareUpdateOpen = false;
}

// The first listed port cannot be opened, so the scan must move on to the simulator's pty, listed
// second.
TEST_F(LinkTest, ScanFindsTheAnsweringPortAndLeavesItClosed)
{
    StartSim({SerialAmp()});
    Amp().SetDeviceAddress(0x33);
    setenv("XRA_SERIAL_PORTS", ("/nonexistent/tty-a:" + Amp().PtyPath()).c_str(), 1);
    DeviceListEntry& e = deviceTable()[4];
    e.Used = true;
    e.LinkKind = LinkKindUsb;
    e.EditWindowOpen = true;

    // A scan that finds an answering port returns -1. It records the port's 1-based position, 2,
    // in UsbComPort, along with the address the device reported.
    EXPECT_EQ(ScanUsbPorts(4), -1);
    EXPECT_EQ(state().UsbComPort, 2);
    EXPECT_EQ(state().DeviceAddress[4], 0x33);
    EXPECT_EQ(state().LastSendResult, 0);
    // After finding the device, the scan sends one end-session frame, closes the port, leaves the
    // slot unconnected and clears the scan flag.
    EXPECT_EQ(Amp().FrameCount(CmdEndSession), 1u);
    EXPECT_FALSE(usb_->IsOpen());
    EXPECT_FALSE(e.Connected);
    EXPECT_FALSE(state().UsbScanActive);
}

TEST_F(LinkTest, ScanOfSilentPortsFindsNothingAndShowsNothing)
{
    StartSim({SerialAmp()});
    setenv("XRA_SERIAL_PORTS", Amp().PtyPath().c_str(), 1);
    Amp().SetFault(Sim::FaultKind::NoReply);
    DeviceListEntry& e = deviceTable()[4];
    e.Used = true;
    e.LinkKind = LinkKindUsb;
    e.EditWindowOpen = true;

    // With no answer the scan returns 0, and UsbComPort is expected to end at 72.
    EXPECT_EQ(ScanUsbPorts(4), 0);
    EXPECT_EQ(state().UsbComPort, 72);
    // The scan's identify goes through the USB retry: three frames for the one listed port.
    EXPECT_EQ(Amp().FrameCount(CmdIdentify), 3u);
    // No message appears although the edit window is open, because a scan is running.
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_FALSE(e.Connected);
    EXPECT_FALSE(usb_->IsOpen());

    // Suppressed sending never "finds" a port.
    Amp().ClearFault();
    // With sending suppressed, the scan returns 0 even though the device would now answer.
    state().NoSendFlag = true;
    EXPECT_EQ(ScanUsbPorts(4), 0);
}

// A failure inside a dialog that holds ModalBusy (the connect dialog) keeps it held, so no
// announcement is taken while that dialog is still open; outside one, it ends cleared.
TEST_F(LinkTest, FailureRoadPutsModalBusyBackAsItFoundIt)
{
    StartSim({TcpAmp()});
    Amp().SetFault(Sim::FaultKind::NoReply);
    // Runs once with ModalBusy already held by an outer dialog and once without.
    for (const bool outer : {true, false}) {
        SCOPED_TRACE(outer);
        ConnectTcp(1);
        bool busyInside = false;
        ModDevice::views().refreshTile = [&](int) { busyInside = state().ModalBusy; };
        state().ModalBusy = outer;
        EXPECT_EQ(SendCommand(1, CmdMute, 0, 1, 1), -1);
        // The failure road holds ModalBusy during the tile refresh either way, then restores the
        // value it found.
        EXPECT_TRUE(busyInside);
        EXPECT_EQ(state().ModalBusy, outer);
    }
}

// Over USB a reply that comes after its attempt gave up is still in the port when the next
// request goes out; it is dropped then and never taken for a later answer.
TEST_F(LinkTest, UsbLateReplyIsNeverTakenForALaterAnswer)
{
    StartSim({SerialAmp()});
    // The late reply comes when the test says, not after a wait.
    Runner().sim().HoldClock();
    ConnectUsb(1);
    const auto settings = Pattern(192, 6);
    Amp().WriteMemory(0, settings);
    // Late past the sender's scaled wait for a meter reply.
    const int lateMs = Timeouts::Scaled(5000) + 150;
    Sim::Fault late{Sim::FaultKind::LateReply, CmdMeterPoll, 1, lateMs};
    Amp().SetFault(late);

    // The first poll times out, the second attempt is answered at once.
    ASSERT_EQ(Exchange(1, CmdMeterPoll), SendOutcome::Done);
    EXPECT_EQ(Amp().FrameCount(CmdMeterPoll), 2u);
    EXPECT_EQ(state().RxBuffer[3], CmdMeterPoll);
    EXPECT_EQ(state().RxBuffer[104], 0xF7);

    // The late 105-byte reply lands in the port, unread.
    Runner().sim().AdvanceClock(std::chrono::milliseconds(lateMs));

    // The settings read must pick up its own reply, not the stale meter reply waiting in the port.
    // RxBuffer[3] shows a memory-read reply, and the unpacked settings equal the pattern written
    // at the start.
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    EXPECT_EQ(state().RxBuffer[3], CmdMemoryRead);
    EXPECT_EQ(ModVar::SettingsOf(1),
              ModVar::UnpackDeviceSettings(std::span<const std::uint8_t, 192>(settings)));
    EXPECT_TRUE(deviceTable()[1].Connected);
}

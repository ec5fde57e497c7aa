// The connect road against the simulator: read and load mode, every fail reason, locks, unit changes and the
// group store.
#include "LinkTestSupport.h"

#include "core/GroupTable.h"
#include "core/ModAccess.h"
#include "core/UnknownChannels.h"
#include "link/ModConnect.h"
#include "link/ModLoadSettings.h"
#include "link/ModProject.h"
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

using namespace ModConnect;

namespace {

class ConnectTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        setenv("XRA_TIMEOUT_SCALE", "0.05", 0);
        LinkTest::SetUp();
    }

    // Slot `device` used and off-line, pointing at simulated amplifier `amp` over TCP.
    void AddSlot(int device, std::size_t amp = 0)
    {
        DeviceListEntry& e = deviceTable()[device];
        e.Used = true;
        e.Connected = false;
        e.LinkKind = LinkKindLan;
        e.Address = AmpAddress(amp);
        e.ModelType = Amp(amp).ModelType();
        e.SlotIndex = static_cast<std::int16_t>(device);
    }
    // Slot 1 used, off-line, on the USB link.
    static DeviceListEntry& AddUsbSlot()
    {
        DeviceListEntry& e = deviceTable()[1];
        e.Used = true;
        e.LinkKind = LinkKindUsb;
        e.Address = "USB";
        e.ModelType = 12;
        return e;
    }

    bool Connect(int device, ConnectMode mode)
    {
        ModConnect::state().ConnectOneDevice = true;
        ModConnect::state().ConnectDeviceIndex = device;
        return RunConnect(mode) == 1;
    }

    std::array<std::uint8_t, 192> AmpSettings(std::size_t amp = 0)
    {
        std::array<std::uint8_t, 192> a{};
        const auto v = Amp(amp).Settings();
        std::copy(v.begin(), v.end(), a.begin());
        return a;
    }

    static bool ReadAt(const Sim::ReceivedFrame& f, std::int32_t address)
    {
        return (f.d(1) << 16 | f.d(2) << 8 | f.d(3)) == address;
    }

    int CountReadsAt(std::size_t amp, std::int32_t address)
    {
        int n = 0;
        for (const auto& f : Amp(amp).Frames(ModRxTx::CmdMemoryRead))
            n += ReadAt(f, address);
        return n;
    }
};

// While it lives, the reply time-outs are three times the amplifier's own: where every exchange is
// answered, they only guard against a hang. The fixture's short ones are for waiting out a silent
// amplifier; scaled down (an identify's to 100 ms), a loaded machine's late reply passes for a
// missing one.
class RepliesAnswered
{
  public:
    RepliesAnswered()
    {
        if (const char* old = std::getenv("XRA_TIMEOUT_SCALE"))
            old_ = old;
        setenv("XRA_TIMEOUT_SCALE", "3", 1);
    }
    ~RepliesAnswered()
    {
        if (old_)
            setenv("XRA_TIMEOUT_SCALE", old_->c_str(), 1);
        else
            unsetenv("XRA_TIMEOUT_SCALE");
    }
    RepliesAnswered(const RepliesAnswered&) = delete;
    RepliesAnswered& operator=(const RepliesAnswered&) = delete;

  private:
    std::optional<std::string> old_;
};

} // namespace

TEST_F(ConnectTest, ReadModeTakesTheWholeAmplifier)
{
    StartSim({TcpAmp(7)});
    // Give the amplifier's records and one FIR channel recognisable contents.
    auto settings = Pattern(192, 1);
    settings[1] = 8;
    settings[2] = 4;
    for (int i = 3; i < 19; ++i)
        settings[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i == 3 ? ' ' : 'A' + i - 4);
    settings[154] = 0;
    Amp().WriteMemory(0, settings);
    Amp().WriteMemory(192, Pattern(1920, 2));
    Amp().WriteMemory(8192 + 1536 * 9, Pattern(1536, 3));
    Amp().SetName("  READ ME  ");
    AddSlot(1);

    ASSERT_TRUE(Connect(1, ConnectMode::Read)) << dialogs_->transcript().join("|").toStdString();

    const DeviceListEntry& e = deviceTable()[1];
    EXPECT_TRUE(e.Connected);
    EXPECT_EQ(e.UniqueId, Amp().UniqueIdText());
    EXPECT_EQ(e.Name, "READ ME");
    // The first frame is the identify to address 0; later ones carry the learnt address 7.
    const auto frames = Amp().Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().command, ModRxTx::CmdIdentify);
    EXPECT_EQ(frames.front().address, 0);
    EXPECT_EQ(frames.back().address, 7);

    const auto amp = AmpSettings();
    EXPECT_EQ(ModVar::SettingsOf(1), ModVar::UnpackDeviceSettings(amp));
    std::array<std::uint8_t, 1920> image{};
    const auto iv = Amp().Image();
    std::copy(iv.begin(), iv.end(), image.begin());
    EXPECT_EQ(ModVar::ImageOf(1), ModVar::UnpackDeviceImage(image));
    EXPECT_EQ(ModConnect::state().FirmwareVersionText[1], "8.4");
    // Program headers 0..49 and the FIR tables of 4 inputs and 4 outputs were read.
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryRead), 1u + 5u + 50u + 8u * 4u);
    const auto fir = Pattern(1536, 3);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(0, 9), fir[0] << 16 | fir[1] << 8 | fir[2]);
    EXPECT_EQ(e.Standby, ModVar::SettingsOf(1)[105]);
    EXPECT_TRUE(dialogs_->messages().empty());
}

TEST_F(ConnectTest, LoadModeMergesHostAndAmplifierSettings)
{
    StartSim({TcpAmp(3)});
    AddSlot(1);
    const auto before = AmpSettings();
    DeviceSettings& host = ModVar::SettingsOf(1);
    for (int i = 0; i < 192; ++i)
        host[i] = static_cast<std::uint8_t>(0xA0 ^ i);
    host[46] = host[47] = 0; // no user lock in the host copy
    host[105] = 1;           // standby goes to the amplifier
    host[56] = 0;            // recall mode: take everything
    host[154] = 0;
    DeviceImage& image = ModVar::ImageOf(1);
    image = ModVar::BuildFactoryImage();
    image[ImageOffset::InputGain + 2] = 77;
    image[ImageOffset::OutputMutes] = 0x05;
    for (int c = 0; c < 16; ++c)
        ModVar::ResetFirToImpulse(1, c);

    ASSERT_TRUE(Connect(1, ConnectMode::Load)) << dialogs_->transcript().join("|").toStdString();

    const auto after = AmpSettings();
    for (int i = 0; i < 192; ++i) {
        const bool fromHost =
            (i >= 3 && i <= 18) || i == 46 || i == 47 || (i >= 54 && i <= 65) || (i >= 67 && i <= 154);
        if (i >= 70 && i < 94)
            continue; // transposed between host and device order; checked through the host copy
        if (i >= 138 && i < 154)
            continue;
        EXPECT_EQ(after[static_cast<std::size_t>(i)],
                  fromHost ? ModVar::PackDeviceSettings(ModVar::SettingsOf(1))[static_cast<std::size_t>(i)]
                           : before[static_cast<std::size_t>(i)])
            << "settings byte " << i;
    }
    EXPECT_EQ(after[105], 1);
    EXPECT_EQ(after[155], before[155]); // amplifier gain stays the amplifier's
    EXPECT_EQ(ModVar::SettingsOf(1), ModVar::UnpackDeviceSettings(after));
    EXPECT_EQ(Amp().MemoryByte(192 + ImageOffset::InputGain + 2), 77);
    EXPECT_EQ(Amp().MemoryByte(192 + ImageOffset::OutputMutes), 0x05);
    EXPECT_EQ(Amp().MemoryByte(8192), 0x20); // unit impulse of input 0
    ASSERT_TRUE(Amp().LastFrame(ModRxTx::CmdProgramLoaded));
    EXPECT_EQ(Amp().Frames().back().command, ModRxTx::CmdProgramLoaded);
    EXPECT_TRUE(deviceTable()[1].Connected);
    EXPECT_EQ(deviceTable()[1].Standby, 1);
}

TEST_F(ConnectTest, LoadModeRecallKeepsAmplifierMutesAndSources)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    Amp().WriteMemoryByte(192 + ImageOffset::InputMutes, 0x0F);
    Amp().WriteMemoryByte(192 + ImageOffset::OutputMutes, 0x03);
    for (int c = 0; c < 8; ++c)
        Amp().WriteMemoryByte(192 + ImageOffset::InputSource + c, 2);
    ModVar::SettingsOf(1)[56] = ModLoadSettings::RecallKeepMutes | ModLoadSettings::RecallKeepSources;
    ModVar::ImageOf(1) = ModVar::BuildFactoryImage();

    ASSERT_TRUE(Connect(1, ConnectMode::Load));
    const DeviceImage& host = ModVar::ImageOf(1);
    EXPECT_EQ(host[ImageOffset::InputMutes], 0x0F);
    EXPECT_EQ(host[ImageOffset::OutputMutes], 0x03);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(host[ImageOffset::InputSource + c], 2) << c;
    for (int c = 4; c < 8; ++c)
        EXPECT_EQ(host[ImageOffset::InputSource + c], 0) << c; // only InputCount inputs are kept
    EXPECT_EQ(Amp().MemoryByte(192 + ImageOffset::InputMutes), 0x0F);
}

TEST_F(ConnectTest, FailReasonsTable)
{
    Sim::AmpConfig old = TcpAmp();
    old.firmwareMajor = 6;
    old.firmwareMinor = 9;
    Sim::AmpConfig loadOld = TcpAmp();
    loadOld.firmwareMajor = 8;
    loadOld.firmwareMinor = 2;
    StartSim({TcpAmp(), old, loadOld});

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        ConnectMode mode;
        int reason;
        const char* message; // shown text, or nullptr for none
        bool endSession;
        bool silent = false; // an exchange is left unanswered or cut short: waited out, kept short
    };
    const Case cases[] = {
        {"TCP connect fails", [&] { deviceTable()[1].Address = "127.0.0.250"; }, ConnectMode::Read,
         FailTcpConnect, "Device not found", false},
        {"other model", [&] { deviceTable()[1].ModelType = 0; }, ConnectMode::Read, FailModelMismatch,
         "Device mismatch", true},
        {"no identify reply", [&] { Amp().SetFault(Sim::FaultKind::NoReply, ModRxTx::CmdIdentify); },
         ConnectMode::Read, FailNone, nullptr, false, true},
        {"unmarked identify reply", [&] { Amp().SetFault(Sim::FaultKind::BadIdentify); }, ConnectMode::Read,
         FailNone, nullptr, false},
        {"firmware 6.9 in read mode", [&] { AddSlot(1, 1); }, ConnectMode::Read, FailStopped,
         OldFirmwareReadText, false},
        {"firmware 8.2 in load mode", [&] { AddSlot(1, 2); }, ConnectMode::Load, FailStopped,
         OldFirmwareLoadText, false},
        {"settings read gets no reply",
         [&] { Amp().SetFault(Sim::FaultKind::NoReply, ModRxTx::CmdMemoryRead); }, ConnectMode::Read,
         FailStopped, nullptr, false, true},
        {"short memory read reply",
         [&] { Amp().SetFault(Sim::FaultKind::ShortReply, ModRxTx::CmdMemoryRead); }, ConnectMode::Read,
         FailStopped, nullptr, false, true},
        {"program loaded not acknowledged",
         [&] { Amp().SetFault(Sim::FaultKind::NoReply, ModRxTx::CmdProgramLoaded); }, ConnectMode::Load,
         FailNone, nullptr, false, true},
        {"unique id differs, answer No",
         [&] {
             deviceTable()[1].UniqueId = "000000000001";
             dialogs_->queueAnswer(Dialogs::Answer::No);
         },
         ConnectMode::Read, FailStopped, OtherUniqueIdText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RepliesAnswered> answered;
        if (!c.silent)
            answered.emplace();
        for (std::size_t i = 0; i < 3; ++i) {
            Amp(i).ClearFault();
            Amp(i).ClearFrames();
        }
        tcp_->Disconnect(1);
        deviceTable().reset();
        dialogs_->clear();
        AddSlot(1, 0);
        const DeviceSettings hostBefore = ModVar::SettingsOf(1);
        c.arrange();

        EXPECT_FALSE(Connect(1, c.mode));
        EXPECT_EQ(ModConnect::state().ConnectFailReason, c.reason);
        EXPECT_FALSE(deviceTable()[1].Connected);
        if (c.message) {
            EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(c.message)))
                << dialogs_->transcript().join("|").toStdString();
        } else {
            EXPECT_FALSE(dialogs_->sawMessage(QString::fromLatin1(CantConnectTitle)));
        }
        const std::size_t amp = deviceTable()[1].Address == AmpAddress(1)
                                    ? 1
                                    : (deviceTable()[1].Address == AmpAddress(2) ? 2 : 0);
        if (deviceTable()[1].Address != "127.0.0.250") {
            EXPECT_EQ(Amp(amp).FrameCount(ModRxTx::CmdEndSession), c.endSession ? 1u : 0u);
        }
        if (c.endSession) {
            EXPECT_FALSE(tcp_->IsConnected(1));
        }
        if (c.reason == FailStopped && c.mode == ConnectMode::Read) {
            EXPECT_EQ(ModVar::SettingsOf(1), hostBefore) << "host settings replaced by a refused amplifier";
        }
        EXPECT_FALSE(ModRxTx::Exchange(1, ModRxTx::CmdMeterPoll) == ModRxTx::SendOutcome::Done);
    }
}

TEST_F(ConnectTest, AReadThatFailsHalfWayLeavesTheHostRecordsAsTheyWere)
{
    StartSim({TcpAmp()});
    Amp().WriteMemory(192, Pattern(1920, 2));
    Amp().WriteMemory(8192, Pattern(1536 * 16, 3));
    int firRefreshes = 0;
    ModDevice::views().firResponseChanged = [&](int, int) { ++firRefreshes; };

    // The memory reads of the read mode, in order: settings 1, image 5, program headers 50,
    // FIR tables 8 channels of 4 pieces. The fault lets `before` of them through.
    struct Case
    {
        const char* name;
        int before;
    };
    const Case cases[] = {
        {"first image piece", 1}, {"last image piece", 5}, {"eleventh program header", 16},
        {"first FIR piece", 56},  {"last FIR piece", 87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tcp_->Disconnect(1);
        deviceTable().reset();
        AddSlot(1);
        deviceTable()[1].Name = "HOST NAME"; // no unique id yet: any amplifier of the model fits
        ModVar::UnpackDeviceSettings(std::span<const std::uint8_t, 192>(Pattern(192, 7)),
                                     ModVar::SettingsOf(1));
        ModVar::UnpackDeviceImage(std::span<const std::uint8_t, 1920>(Pattern(1920, 8)), ModVar::ImageOf(1));
        DeviceRecord& record = ModVar::RecordOf(1);
        record.ProgramNames.fill("HOST PROGRAM    ");
        record.ProgramFlags.fill(3);
        record.FirTable.fill(0x123456);
        const DeviceSettings settingsBefore = ModVar::SettingsOf(1);
        const DeviceImage imageBefore = ModVar::ImageOf(1);
        const DeviceRecord recordBefore = record;
        firRefreshes = 0;
        Amp().ClearFrames();
        Sim::Fault fault{Sim::FaultKind::NoReply, ModRxTx::CmdMemoryRead, 1};
        fault.skip = c.before;
        Amp().SetFault(fault);

        EXPECT_FALSE(Connect(1, ConnectMode::Read));
        EXPECT_EQ(ModConnect::state().ConnectFailReason, FailStopped);
        EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryRead), static_cast<std::size_t>(c.before) + 1);
        EXPECT_TRUE(ModVar::SettingsOf(1) == settingsBefore);
        EXPECT_TRUE(ModVar::ImageOf(1) == imageBefore);
        EXPECT_TRUE(ModVar::RecordOf(1) == recordBefore);
        EXPECT_EQ(firRefreshes, 0);
        EXPECT_EQ(ModConnect::state().FirmwareVersionText[1], "");
        EXPECT_EQ(deviceTable()[1].UniqueId, "");
        EXPECT_EQ(deviceTable()[1].Name, "HOST NAME");
    }

    // The same slot reads whole once the amplifier answers.
    Amp().ClearFault();
    const RepliesAnswered answered;
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    EXPECT_EQ(ModVar::RecordOf(1).firTap(0, 0),
              Pattern(3, 3)[0] << 16 | Pattern(3, 3)[1] << 8 | Pattern(3, 3)[2]);
    EXPECT_EQ(firRefreshes, 4); // the four inputs; the outputs are not in FIR crossover mode
}

TEST_F(ConnectTest, ALoadThatFailsAtAnyExchangeLeavesTheHostRecordsAsTheyWere)
{
    StartSim({TcpAmp()});
    const std::vector<std::uint8_t> ampSettings = Amp().Settings();
    // Everything the load may take into the host: the merge, the kept mutes and sources, the
    // locked input FIRs read back, a group member brought in line. The amplifier starts from the
    // same memory each time (a load leaves its user lock there, which would turn the next into a read).
    auto prepareHost = [&] {
        Amp().WriteMemory(0, ampSettings);
        Amp().WriteMemory(192, Pattern(1920, 2));
        Amp().WriteMemory(8192, Pattern(1536 * 16, 3));
        tcp_->Disconnect(1);
        deviceTable().reset();
        channelGroupTable().reset();
        AddSlot(1);
        deviceTable()[1].Name = "HOST NAME"; // no unique id yet: any amplifier of the model fits
        DeviceSettings& settings = ModVar::SettingsOf(1);
        ModVar::UnpackDeviceSettings(std::span<const std::uint8_t, 192>(Pattern(192, 7)), settings);
        settings.setUserLockMask(1u << ModAccess::LockInputFir);
        settings[SettingsOffset::RecallMode] =
            ModLoadSettings::RecallKeepMutes | ModLoadSettings::RecallKeepSources;
        settings[SettingsOffset::GroupBits] = 0;
        DeviceImage& image = ModVar::ImageOf(1);
        image = ModVar::BuildFactoryImage();
        image[ImageOffset::InputMutes] = 0x05;
        image[ImageOffset::InputSource] = 1;
        ModVar::RecordOf(1).FirTable.fill(0x123456);
        ChannelGroup& g = channelGroupTable()[0];
        g.InUse = true;
        g.Params.Gain = static_cast<std::uint8_t>(settings[SettingsOffset::GroupGain] ^ 0x11);
        g.setPeqCount(0);
        g.GroupMemberArea[static_cast<std::size_t>(GroupArea::MemberFlag + ToMemberSlot(1, 0))] = -1;
    };

    // Every exchange of a whole load, counted once it succeeds.
    prepareHost();
    Amp().ClearFrames();
    ASSERT_TRUE(Connect(1, ConnectMode::Load)) << dialogs_->transcript().join("|").toStdString();
    const std::size_t exchanges = Amp().FrameCount();
    ASSERT_GT(exchanges, 30u);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryRead), 1u + 5u + 4u * 4u); // no read instead of the load
    ASSERT_TRUE(Amp().LastFrame(ModRxTx::CmdProgramLoaded));
    EXPECT_EQ(ModVar::ImageOf(1)[ImageOffset::InputMutes], Pattern(1920, 2)[ImageOffset::InputMutes]);

    for (std::size_t k = 0; k < exchanges; ++k) {
        SCOPED_TRACE("exchange " + std::to_string(k) + " of " + std::to_string(exchanges));
        prepareHost();
        const DeviceSettings settingsBefore = ModVar::SettingsOf(1);
        const DeviceImage imageBefore = ModVar::ImageOf(1);
        const auto recordBefore = std::make_unique<DeviceRecord>(ModVar::RecordOf(1));
        Amp().ClearFrames();
        // A dropped connection fails the exchange at once, as a silent amplifier would after its
        // time-out.
        Sim::Fault fault{Sim::FaultKind::DropConnection, -1, 1};
        fault.skip = static_cast<int>(k);
        Amp().SetFault(fault);

        EXPECT_FALSE(Connect(1, ConnectMode::Load));
        EXPECT_EQ(Amp().FrameCount(), k + 1); // the road stops at the failed exchange
        EXPECT_FALSE(deviceTable()[1].Connected);
        EXPECT_TRUE(ModVar::SettingsOf(1) == settingsBefore);
        EXPECT_TRUE(ModVar::ImageOf(1) == imageBefore);
        EXPECT_TRUE(ModVar::RecordOf(1) == *recordBefore);
        EXPECT_EQ(deviceTable()[1].UniqueId, "");
        EXPECT_EQ(deviceTable()[1].Name, "HOST NAME");
        Amp().ClearFault();
    }
}

TEST_F(ConnectTest, FirmwareLimitsAcceptTheFirstGoodVersion)
{
    Sim::AmpConfig seven = TcpAmp();
    seven.firmwareMajor = 7;
    seven.firmwareMinor = 0;
    StartSim({seven, TcpAmp()});
    AddSlot(1, 0);
    AddSlot(2, 1);
    EXPECT_TRUE(Connect(1, ConnectMode::Read));
    EXPECT_EQ(ModConnect::state().FirmwareVersionText[1], "7.0");
    EXPECT_TRUE(Connect(2, ConnectMode::Load)); // 8.3
}

TEST_F(ConnectTest, UsbSlotsOneAtATime)
{
    StartSim({SerialAmp(), TcpAmp()});
    ConnectUsb(2); // slot 2 is an on-line USB amplifier
    AddUsbSlot();
    EXPECT_FALSE(Connect(1, ConnectMode::Read));
    EXPECT_EQ(ModConnect::state().ConnectFailReason, FailUsbInUse);
    EXPECT_TRUE(dialogs_->sawMessage("USB already used"));
    // A TCP slot is not affected by the on-line USB slot.
    AddSlot(3, 1);
    EXPECT_TRUE(Connect(3, ConnectMode::Read));
}

TEST_F(ConnectTest, UsbSlotConnectsThroughThePortScan)
{
    StartSim({SerialAmp()});
    setenv("XRA_SERIAL_PORTS", Amp().PtyPath().c_str(), 1);
    DeviceListEntry& e = AddUsbSlot();
    ASSERT_TRUE(Connect(1, ConnectMode::Read)) << dialogs_->transcript().join("|").toStdString();
    EXPECT_EQ(e.UniqueId, Amp().UniqueIdText());

    // With no answering port the slot gets reason 2.
    usb_->Close();
    e.Connected = false;
    setenv("XRA_SERIAL_PORTS", "/nonexistent/tty", 1);
    dialogs_->clear();
    EXPECT_FALSE(Connect(1, ConnectMode::Read));
    EXPECT_EQ(ModConnect::state().ConnectFailReason, FailNoSerialPort);
    EXPECT_TRUE(dialogs_->sawMessage("Device not found"));
}

TEST_F(ConnectTest, UnusedOrOnlineSlotReturnsAtOnce)
{
    StartSim({TcpAmp()});
    EXPECT_TRUE(SendConnectDevice(5, ConnectMode::Read));
    ConnectTcp(1);
    EXPECT_TRUE(SendConnectDevice(1, ConnectMode::Read));
    EXPECT_EQ(Amp().FrameCount(), 0u);
}

TEST_F(ConnectTest, EmptyUniqueIdTakesAnyAmplifierOfItsModel)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    EXPECT_EQ(deviceTable()[1].UniqueId, Amp().UniqueIdText());
    EXPECT_FALSE(dialogs_->sawMessage(QString::fromLatin1(OtherUniqueIdText)));
}

TEST_F(ConnectTest, LockedLoadTurnsIntoReadOrStops)
{
    StartSim({TcpAmp()});
    // A program lock bit in the host image: Yes reads instead of loading.
    AddSlot(1);
    ModVar::ImageOf(1)[ImageOffset::ProgramLockMask + 1] = 0x01;
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    ASSERT_TRUE(Connect(1, ConnectMode::Load));
    EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(LoadModeCaption)));
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdProgramLoaded), 0u);

    // A user lock bit in the amplifier: No stops the road and ends the session.
    tcp_->Disconnect(1);
    deviceTable()[1].Connected = false;
    ModVar::ImageOf(1)[ImageOffset::ProgramLockMask + 1] = 0;
    Amp().WriteMemoryByte(46, 0x04);
    Amp().ClearFrames();
    dialogs_->clear();
    dialogs_->queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(Connect(1, ConnectMode::Load));
    EXPECT_EQ(ModConnect::state().ConnectFailReason, FailStopped);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdEndSession), 1u);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);
    EXPECT_FALSE(tcp_->IsConnected(1));
}

TEST_F(ConnectTest, LoginNeverCarriesOverToAnotherAmplifier)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    // Connected once: the slot knows the amplifier and its admin password.
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    ModVar::RecordOf(1).AdminSession = 1;
    ModAccess::SetEnteredProgramPassword(1, {'A', 'B', 'C', 'D', 'E', 'F'});
    tcp_->Disconnect(1);
    deviceTable()[1].Connected = false;

    // The same amplifier again: the login stays.
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    EXPECT_EQ(ModVar::RecordOf(1).AdminSession, 1);

    // Its admin password changed meanwhile: the login ends.
    tcp_->Disconnect(1);
    deviceTable()[1].Connected = false;
    Amp().WriteMemory(39, std::vector<std::uint8_t>{'N', 'E', 'W', 'P', 'W', 'D'});
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    EXPECT_EQ(ModVar::RecordOf(1).AdminSession, 0);
    EXPECT_EQ(ModAccess::accessTable().enteredProgramPassword[1], ModAccess::EnteredPassword{});

    // Another amplifier behind the slot (user says Yes): the login ends too.
    ModVar::RecordOf(1).AdminSession = 1;
    tcp_->Disconnect(1);
    deviceTable()[1].Connected = false;
    Amp().SetUniqueId({1, 2, 3, 4, 5, 6});
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    ASSERT_TRUE(Connect(1, ConnectMode::Load));
    EXPECT_EQ(deviceTable()[1].UniqueId, "010203040506");
    EXPECT_EQ(ModVar::RecordOf(1).AdminSession, 0);
}

TEST_F(ConnectTest, ExtraFirChannelsOfModelsEightAndNine)
{
    Sim::AmpConfig brix = TcpAmp();
    brix.modelType = 8;
    Sim::AmpConfig golm = TcpAmp();
    golm.modelType = 9;
    StartSim({brix, golm});
    AddSlot(1, 0);
    AddSlot(2, 1);
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    ASSERT_TRUE(Connect(2, ConnectMode::Read));
    EXPECT_EQ(CountReadsAt(0, 8192 + 1536 * 10), 1);
    EXPECT_EQ(CountReadsAt(0, 8192 + 1536 * 11), 1);
    EXPECT_EQ(CountReadsAt(0, 8192 + 1536 * 12), 0);
    EXPECT_EQ(CountReadsAt(1, 8192 + 1536 * 12), 1);
    EXPECT_EQ(CountReadsAt(1, 8192 + 1536 * 13), 1);
    EXPECT_EQ(CountReadsAt(1, 8192 + 1536 * 2), 0); // model 9 has two inputs
}

TEST_F(ConnectTest, LockedFirsFlowBackInALoad)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    DeviceSettings& host = ModVar::SettingsOf(1);
    host.setUserLockMask(1u << 10); // input FIR locked; goes to the amplifier with the load
    ModVar::ImageOf(1) = ModVar::BuildFactoryImage();
    ModVar::ImageOf(1)[ImageOffset::XoverMode + 1] = 1; // output 1 in FIR mode
    Amp().WriteMemory(8192, Pattern(1536, 9));
    ASSERT_TRUE(Connect(1, ConnectMode::Load)) << dialogs_->transcript().join("|").toStdString();
    const auto fir = Pattern(1536, 9);
    EXPECT_EQ(ModVar::RecordOf(1).firTap(0, 0), fir[0] << 16 | fir[1] << 8 | fir[2]);
    EXPECT_EQ(CountReadsAt(0, 8192), 1);
    // Output 1 in FIR mode is written; outputs in IIR mode get no FIR exchange.
    int writesOut1 = 0, writesOut0 = 0;
    for (const auto& f : Amp().Frames(ModRxTx::CmdMemoryWrite)) {
        writesOut1 += ReadAt(f, 8192 + 1536 * 9);
        writesOut0 += ReadAt(f, 8192 + 1536 * 8);
    }
    EXPECT_EQ(writesOut1, 1);
    EXPECT_EQ(writesOut0, 0);
}

TEST_F(ConnectTest, GroupStoreTakesFreeMembersAndLeavesTakenOnes)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    ChannelGroup& g = channelGroupTable()[0];
    g.InUse = true;
    g.Params.Gain = 140;
    g.Params.DelayHi = 1;
    g.Params.DelayLo = 2;
    g.Params.DelayFine = 3;
    g.Params.Type[0] = 0;
    g.Params.FreqHi[0] = 3;
    g.Params.FreqLo[0] = 232;
    g.Params.QCode[0] = 16;
    g.Params.GainCode[0] = 40;
    g.setPeqCount(1);
    for (int c : {0, 1}) {
        const MemberSlot s = ToMemberSlot(1, c);
        g.GroupMemberArea[static_cast<std::size_t>(GroupArea::MemberFlag + s)] = -1;
        g.GroupMemberArea[static_cast<std::size_t>(GroupArea::BandMap + s)] = 11;
        g.GroupMemberArea[static_cast<std::size_t>(GroupArea::OutOfSync + s)] = -1;
    }
    for (int b = 1; b < 12; ++b)
        for (int c : {0, 1})
            g.GroupMemberArea[static_cast<std::size_t>(GroupArea::BandMap + 512 * b + ToMemberSlot(1, c))] =
                255;
    Amp().WriteMemoryByte(154, 0x02); // channel 1 is taken by another host already
    int listRefreshes = 0;
    ModLoadSettings::hooks().refreshGroupList = [&](int) { ++listRefreshes; };

    ASSERT_TRUE(Connect(1, ConnectMode::Read));

    const auto& taken = ModLoadSettings::groupStore().MemberBitTaken;
    EXPECT_FALSE(taken[0]);
    EXPECT_TRUE(taken[1]);
    EXPECT_EQ(Amp().MemoryByte(154), 0x03);
    EXPECT_EQ(Amp().MemoryByte(138), 0x08); // band 11 taken on channel 0 (high byte)
    EXPECT_EQ(Amp().MemoryByte(139), 0x00);
    EXPECT_EQ(Amp().MemoryByte(140), 0x00); // channel 1 untouched
    const auto gain = Amp().Frames(ModRxTx::CmdGain);
    ASSERT_EQ(gain.size(), 1u);
    EXPECT_EQ(gain[0].d(1), 4);
    EXPECT_EQ(gain[0].d(2), 0);
    EXPECT_EQ(gain[0].d(3), 140);
    const auto delay = Amp().Frames(ModRxTx::CmdDelay);
    ASSERT_EQ(delay.size(), 1u);
    EXPECT_EQ(delay[0].d(1), 2);
    EXPECT_EQ(delay[0].d(3), 1);
    const auto peq = Amp().Frames(ModRxTx::CmdPeqBand);
    ASSERT_EQ(peq.size(), 1u);
    EXPECT_EQ(peq[0].d(3), 11);
    EXPECT_EQ(peq[0].d(8), 40);
    EXPECT_EQ(ModVar::ImageOf(1).cell(ImageOffset::InputPeqGain, 0, 11), 40);
    EXPECT_EQ(g.GroupMemberArea[static_cast<std::size_t>(GroupArea::OutOfSync + 0)], 0);
    EXPECT_EQ(g.GroupMemberArea[static_cast<std::size_t>(GroupArea::OutOfSync + 1)], -1);
    EXPECT_EQ(listRefreshes, 1);

    // A second store finds the channel's bit set in the host copy: it counts as taken and
    // nothing is sent.
    Amp().ClearFrames();
    ASSERT_TRUE(ModLoadSettings::StoreGroupsAfterRead(1));
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_TRUE(taken[0]);
}

TEST_F(ConnectTest, ConnectAllIsSilentPerSlotAndReportsWhenNoneConnected)
{
    const RepliesAnswered answered; // the mismatched slot is refused on its answer, not its silence
    StartSim({TcpAmp(), TcpAmp()});
    AddSlot(1, 0);
    AddSlot(2, 1);
    deviceTable()[2].ModelType = 3; // mismatch: fails silently
    deviceTable()[1].EditWindowOpen = true;
    int rebuilt = 0;
    ModConnect::hooks().initEditWindow = [&](int d) { rebuilt = d; };
    ModConnect::state().ConnectOneDevice = false;
    ModConnect::state().ConnectDeviceIndex = 9;
    EXPECT_EQ(RunConnect(ConnectMode::Read), 1);
    EXPECT_TRUE(deviceTable()[1].Connected);
    EXPECT_FALSE(deviceTable()[2].Connected);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(ModConnect::state().ConnectDeviceIndex, 1);
    EXPECT_TRUE(dialogs_->messages().empty());

    dialogs_->clear();
    EXPECT_EQ(RunConnect(ConnectMode::Read), 0);
    EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(NoDeviceText)));
}

TEST_F(ConnectTest, LoggedInAdminIsAskedForALockedProgramsPassword)
{
    StartSim({TcpAmp()});
    AddSlot(1);
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    tcp_->Disconnect(1);
    deviceTable()[1].Connected = false;
    ModVar::RecordOf(1).AdminSession = 1;
    deviceTable()[1].EditWindowOpen = true;
    // The amplifier's current program is locked with a password of its own.
    Amp().WriteMemory(192 + ImageOffset::ProgramPassword,
                      std::vector<std::uint8_t>{'P', 'R', 'O', 'G', '0', '1', 0x00, 0x04});
    std::vector<std::string> calls;
    ModConnect::hooks().askProgramPassword = [&](int d) { calls.push_back("password " + std::to_string(d)); };
    ModConnect::hooks().initEditWindow = [&](int d) { calls.push_back("init " + std::to_string(d)); };
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].title, "Program Locked");
    EXPECT_EQ(dialogs_->messages()[0].text,
              "Please insert the program password to view/edit locked parameters\r\ndo you want to continue");
    EXPECT_EQ(calls, (std::vector<std::string>{"password 1", "init 1"}));

    // Answered No: the edit window is rebuilt without the password dialog.
    tcp_->Disconnect(1);
    deviceTable()[1].Connected = false;
    calls.clear();
    dialogs_->queueAnswer(Dialogs::Answer::No);
    ASSERT_TRUE(Connect(1, ConnectMode::Read));
    EXPECT_EQ(calls, (std::vector<std::string>{"init 1"}));
}

TEST_F(ConnectTest, UnlockedLoadHandsFirAndMirOutputsToTheFirDesign)
{
    Sim::AmpConfig brix = TcpAmp();
    brix.modelType = 8; // two outputs, plus FIR channels 10 and 11
    StartSim({brix});
    AddSlot(1);
    ModVar::ImageOf(1) = ModVar::BuildFactoryImage();
    ModVar::ImageOf(1)[ImageOffset::XoverMode + 0] = 1;
    ModVar::ImageOf(1)[ImageOffset::XoverMode + 1] = 2;
    std::vector<std::string> calls;
    ModLoadSettings::hooks().buildSendOutputFir = [&](int d, int c) {
        calls.push_back("fir " + std::to_string(d) + "/" + std::to_string(c));
        return true;
    };
    ModLoadSettings::hooks().designSendXoverFir = [&](int d, int c) {
        calls.push_back("mir " + std::to_string(d) + "/" + std::to_string(c));
        return true;
    };
    ASSERT_TRUE(Connect(1, ConnectMode::Load));
    EXPECT_EQ(calls, (std::vector<std::string>{"fir 1/8", "mir 1/9"}));
    std::vector<int> firWrites;
    for (const auto& f : Amp().Frames(ModRxTx::CmdMemoryWrite)) {
        const int address = f.d(1) << 16 | f.d(2) << 8 | f.d(3);
        if (address >= 8192 && (address - 8192) % 1536 == 0)
            firWrites.push_back((address - 8192) / 1536);
    }
    EXPECT_EQ(firWrites, (std::vector<int>{0, 1, 10, 11})); // two inputs, then the extra channels
}

TEST_F(ConnectTest, GroupStoreAfterALoadSkipsOffLineDevicesAndForeignGroups)
{
    StartSim({TcpAmp()});
    ConnectTcp(1);
    for (int g : {0, 1}) {
        channelGroupTable()[g].InUse = true;
        channelGroupTable()[g].Params.Gain = 131;
        channelGroupTable()[g].setPeqCount(0);
    }
    // Group 0 has channel 2 of device 1; group 1 only a channel of device 2.
    channelGroupTable()[0].GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(1, 2)] = -1;
    channelGroupTable()[1].GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(2, 0)] = -1;
    ModVar::SettingsOf(1)[SettingsOffset::GroupGain + 2] = 131; // already equal to the group
    std::vector<int> lists;
    ModLoadSettings::hooks().refreshGroupList = [&](int g) { lists.push_back(g); };

    ASSERT_TRUE(ModLoadSettings::StoreParameterOfTheGroup(1));
    // Only the take of the channel is written: everything else already matches.
    ASSERT_EQ(Amp().FrameCount(), 1u);
    EXPECT_EQ(Amp().Frames()[0].command, ModRxTx::CmdMemoryWrite);
    EXPECT_EQ(Amp().MemoryByte(154), 0x04);
    EXPECT_EQ(lists, std::vector<int>{0});

    // Off-line: nothing is sent, the read variant still refreshes every group in use.
    Amp().ClearFrames();
    deviceTable()[1].Connected = false;
    ModVar::SettingsOf(1).setGroupBit(2, false);
    lists.clear();
    ASSERT_TRUE(ModLoadSettings::StoreGroupsAfterRead(1));
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_EQ(lists, (std::vector<int>{0, 1}));
}

TEST_F(ConnectTest, AFailedGroupStoreExchangeFailsTheConnect)
{
    StartSim({TcpAmp()});
    ChannelGroup& g = channelGroupTable()[0];
    g.InUse = true;
    g.Params.Gain = 140; // differs from the amplifier: the store sends CmdGain
    g.setPeqCount(0);
    g.GroupMemberArea[static_cast<std::size_t>(GroupArea::MemberFlag + ToMemberSlot(1, 0))] = -1;

    struct Case
    {
        ConnectMode mode;
        int reason;
    };
    for (const Case& c : {Case{ConnectMode::Read, FailStopped}, Case{ConnectMode::Load, FailNone}}) {
        SCOPED_TRACE(c.mode == ConnectMode::Read ? "read" : "load");
        tcp_->Disconnect(1);
        deviceTable().reset();
        AddSlot(1);
        ModVar::SettingsOf(1) = DeviceSettings{};
        ModVar::ImageOf(1) = ModVar::BuildFactoryImage();
        Amp().WriteMemoryByte(154, 0);
        Amp().ClearFrames();
        Amp().SetFault(Sim::FaultKind::NoReply, ModRxTx::CmdGain);
        EXPECT_FALSE(Connect(1, c.mode));
        EXPECT_EQ(ModConnect::state().ConnectFailReason, c.reason);
        EXPECT_FALSE(deviceTable()[1].Connected);
        EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdGain), 1u);
        Amp().ClearFault();
    }
}

TEST_F(ConnectTest, ALinkLeftOpenByAFirmwareRefusalIsReused)
{
    Sim::AmpConfig old = TcpAmp();
    old.firmwareMajor = 8;
    old.firmwareMinor = 2;
    StartSim({old});
    AddSlot(1);
    EXPECT_FALSE(Connect(1, ConnectMode::Load));
    EXPECT_EQ(ModConnect::state().ConnectFailReason, FailStopped);
    EXPECT_FALSE(deviceTable()[1].Connected);
    EXPECT_TRUE(tcp_->IsConnected(1)); // no end of session, the link stays open
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdEndSession), 0u);
    // The read mode accepts 8.2 and goes on over the same link.
    EXPECT_TRUE(Connect(1, ConnectMode::Read));
    EXPECT_TRUE(deviceTable()[1].Connected);
}

TEST_F(ConnectTest, UsbSlotWithAnotherUnitGoesOnAfterYes)
{
    StartSim({SerialAmp()});
    setenv("XRA_SERIAL_PORTS", Amp().PtyPath().c_str(), 1);
    DeviceListEntry& e = AddUsbSlot();
    e.UniqueId = "000000000001";
    // The port is closed before the question; the first exchange after it opens it again.
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    ASSERT_TRUE(Connect(1, ConnectMode::Read)) << dialogs_->transcript().join("|").toStdString();
    EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(OtherUniqueIdText)));
    EXPECT_EQ(e.UniqueId, Amp().UniqueIdText());
    EXPECT_TRUE(e.Connected);
    unsetenv("XRA_SERIAL_PORTS");
}

TEST_F(ConnectTest, OutputFirLockReadsFirModeOutputsBackUnlessTheAdminIsIn)
{
    StartSim({TcpAmp()});
    struct Case
    {
        const char* name;
        int adminSession;
        bool readBack;
    };
    for (const Case& c : {Case{"logged out", 0, true}, Case{"admin logged in", 1, false}}) {
        SCOPED_TRACE(c.name);
        tcp_->Disconnect(1);
        deviceTable().reset();
        AddSlot(1);
        deviceTable()[1].UniqueId = Amp().UniqueIdText(); // the same unit: a login stays valid
        DeviceSettings& host = ModVar::SettingsOf(1);
        host = DeviceSettings{};
        for (int i = 0; i < 6; ++i)
            host[39 + i] = Amp().MemoryByte(static_cast<std::uint32_t>(39 + i));
        host.setUserLockMask(1u << 7);
        ModVar::RecordOf(1).AdminSession = static_cast<std::int16_t>(c.adminSession);
        ModVar::ImageOf(1) = ModVar::BuildFactoryImage();
        ModVar::ImageOf(1)[ImageOffset::XoverMode + 0] = 1; // output 0 in FIR mode, output 1 IIR
        ModVar::ImageOf(1)[ImageOffset::XoverMode + 1] = 0;
        for (int ch = 0; ch < 16; ++ch)
            ModVar::ResetFirToImpulse(1, ch);
        Amp().WriteMemory(8192 + 1536 * 8, Pattern(1536, 5));
        Amp().WriteMemoryByte(46, 0); // the previous case's load locked the amplifier itself
        Amp().WriteMemoryByte(47, 0);
        Amp().ClearFrames();

        ASSERT_TRUE(Connect(1, ConnectMode::Load)) << dialogs_->transcript().join("|").toStdString();
        int writes8 = 0, writes9 = 0, writesIn0 = 0;
        for (const auto& f : Amp().Frames(ModRxTx::CmdMemoryWrite)) {
            writes8 += ReadAt(f, 8192 + 1536 * 8);
            writes9 += ReadAt(f, 8192 + 1536 * 9);
            writesIn0 += ReadAt(f, 8192);
        }
        EXPECT_EQ(writesIn0, 1); // input FIRs are not locked
        EXPECT_EQ(writes9, 0);   // IIR output: no FIR exchange either way
        EXPECT_EQ(CountReadsAt(0, 8192 + 1536 * 9), 0);
        const auto fir = Pattern(1536, 5);
        if (c.readBack) {
            EXPECT_EQ(CountReadsAt(0, 8192 + 1536 * 8), 1);
            EXPECT_EQ(writes8, 0);
            EXPECT_EQ(ModVar::RecordOf(1).firTap(0, 8), fir[0] << 16 | fir[1] << 8 | fir[2]);
        } else {
            EXPECT_EQ(CountReadsAt(0, 8192 + 1536 * 8), 0);
            EXPECT_EQ(writes8, 1);
            EXPECT_EQ(Amp().MemoryByte(8192 + 1536 * 8), 0x20); // the host's unit impulse
        }
    }
}

// A marks file that cannot be read is said at start-up. Which channels a cut store left unknown is
// lost with it, so every channel the amplifier has is read back at the next load rather than
// loaded over, and the file is written anew.
TEST_F(ConnectTest, ADamagedMarksFileIsSaidAndEveryChannelIsReadBackAtTheNextLoad)
{
    const RepliesAnswered answered;
    TempHome home("connect-marks");
    Sim::AmpConfig c = TcpAmp();
    c.modelType = 12; // four inputs, four outputs
    StartSim({c});
    AddSlot(1);
    ModVar::ImageOf(1) = ModVar::BuildFactoryImage();
    ModVar::RecordOf(1).FirTable.fill(0x123456);
    const auto ampFir = Pattern(1536 * 16, 3);
    Amp().WriteMemory(8192, ampFir);
    const std::filesystem::path file = home.path() / "UnknownChannels.tmp";
    std::filesystem::create_directories(home.path());
    std::ofstream(file, std::ios::binary) << "XRA channels to read back, version 1\nslot 1: 00C\n";

    ASSERT_TRUE(ModProject::LoadSession());
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].title, "Connect");
    EXPECT_TRUE(dialogs_->messages()[0].text.contains(
        "UnknownChannels.tmp cannot be read: line 2: the channels are not four hexadecimal digits."))
        << dialogs_->messages()[0].text.toStdString();
    EXPECT_EQ(unknownChannels().bits[1], 0xFFFF);
    EXPECT_EQ(unknownChannels().bits[2], 0);
    std::ifstream in(file, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "XRA channels to read back, version 1\nslot 1: FFFF\n");

    Amp().ClearFrames();
    ASSERT_TRUE(Connect(1, ConnectMode::Load)) << dialogs_->transcript().join("|").toStdString();
    std::set<int> read;
    for (const auto& f : Amp().Frames(ModRxTx::CmdMemoryRead)) {
        const int at = f.d(1) << 16 | f.d(2) << 8 | f.d(3);
        if (at >= 8192 && at < 8192 + 1536 * 16)
            read.insert((at - 8192) / 1536);
    }
    EXPECT_EQ(read, (std::set<int>{0, 1, 2, 3, 8, 9, 10, 11}));
    for (int ch : read)
        EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * ch, 1536),
                  std::vector<std::uint8_t>(ampFir.begin() + 1536 * ch, ampFir.begin() + 1536 * (ch + 1)))
            << ch;
    EXPECT_EQ(unknownChannels().bits[1], 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

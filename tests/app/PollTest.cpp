// The status poll against simulated amplifiers: meters, off-line blocks, failures, change flags.
#include "tests/link/LinkTestSupport.h"

#include "app/AppWiring.h"
#include "app/EditWindowMeters.h"
#include "app/ModAutoUpdate.h"
#include "app/ModMeters.h"
#include "app/ModPoll.h"
#include "app/WindowHooks.h"
#include "controls/UCButton.h"
#include "controls/UCLink.h"
#include "core/Conversions.h"
#include "core/GroupTable.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "device/ParamViews.h"
#include "link/DeviceFrame.h"
#include "link/ModLoadSettings.h"

#include <QApplication>

using ModMeters::Block;

namespace {

class PollTest : public LinkTest
{
  protected:
    // Resets the poll state, the pause flags and the poll and auto-update view hooks, all shared
    // globals, before each test.
    void SetUp() override
    {
        LinkTest::SetUp();
        ModPoll::state().reset();
        ModPoll::pollPause().reset();
        ModPoll::views().reset();
        ModAutoUpdate::views().reset();
    }
    void TearDown() override
    {
        ModPoll::views().reset();
        ModAutoUpdate::views().reset();
        // One test sets the monitor flag directly, so it is cleared here for the tests that
        // follow.
        WindowHooks::MonitorWindowOpen() = false;
        LinkTest::TearDown();
    }
    // Fixes both channel counts at four. The poll reports monitor columns only for slots that have
    // counts, as the off-line slot in the meter test shows.
    void Connect(int device, std::size_t amp)
    {
        ConnectTcp(device, amp);
        deviceTable().InputCount[static_cast<std::size_t>(device)] = 4;
        deviceTable().OutputCount[static_cast<std::size_t>(device)] = 4;
    }
};

} // namespace

TEST(MeterDecode, LevelsIndicationsAndReductions)
{
    struct LevelCase
    {
        std::uint8_t byte;
        int db;
        bool clip, limit;
    };
    // The low six bits are the level, with dB = value - 48, so 63 is +15 and 0 is -48. Bit 6 marks
    // clip and bit 7 marks limit.
    for (const LevelCase& c : {LevelCase{63, 15, false, false}, LevelCase{0, -48, false, false},
                               LevelCase{0x7F, 15, true, false}, LevelCase{0xBF, 15, false, true}}) {
        const ModMeters::Level l = ModMeters::DecodeLevel(c.byte);
        EXPECT_EQ(l.db, c.db);
        EXPECT_EQ(l.clip, c.clip);
        EXPECT_EQ(l.limit, c.limit);
    }

    Block block{};
    // Channels 0 to 7 are inputs and 8 onward are outputs, with output 0's level byte at 32. The
    // limit bit counts on an input's level byte but not on an output's.
    block[32] = 0x80; // limit bit of output 0's level byte: no output limit
    block[0] = 0x80;  // but an input limit
    EXPECT_FALSE(ModMeters::DecodeChannel(block, 8, 12).limit);
    EXPECT_TRUE(ModMeters::DecodeChannel(block, 0, 12).limit);
    // Byte 72 holds output limit flags, and the bit for each output depends on the model: bit 4 is
    // channel 12 on model 12 but channel 8 on model 10.
    block[72] = 0x10; // bit 4: output 4, and output 0 on model 10
    EXPECT_TRUE(ModMeters::DecodeChannel(block, 12, 12).limit);
    EXPECT_FALSE(ModMeters::DecodeChannel(block, 8, 12).limit);
    EXPECT_TRUE(ModMeters::DecodeChannel(block, 8, 10).limit);
    block[72] = 0;
    // A peak limiter activity byte at 64 + output with bit 7 set also marks that output as
    // limiting.
    block[64 + 2] = 0x80 | 60; // peak limiter LED of output 2
    EXPECT_TRUE(ModMeters::DecodeChannel(block, 10, 12).limit);
    // Input 1's meter point levels start at 16 + 1, so 20 decodes to 20 - 48 = -28 dB.
    block[16 + 1] = 20; // input 1, meter point 1
    EXPECT_EQ(ModMeters::DecodeChannel(block, 1, 12).db[1], -28);
    EXPECT_EQ(ModMeters::LevelByte(9, 1), 41);
    EXPECT_EQ(ModMeters::LevelByte(9, 7), ModMeters::LevelByte(9, 2)); // meter point clamped

    struct GrCase
    {
        std::uint8_t activity;
        int height;
        const char* text;
    };
    // Activity 60 means no reduction, and each step below it is 0.5 dB: 57 gives -1.5 and 0 gives
    // -30. Bit 7 is ignored, and values above 60 read as 0.
    for (const GrCase& c : {GrCase{60, 0, "0"}, GrCase{59, 32, "-0.5"}, GrCase{57, 96, "-1.5"},
                            GrCase{0, 1930, "-30"}, GrCase{0x80 | 60, 0, "0"}, GrCase{100, 0, "0"}}) {
        const double gr = ModMeters::GainReduction(c.activity);
        EXPECT_EQ(ModMeters::ReductionBarHeight(gr), c.height) << int(c.activity);
        EXPECT_EQ(ModMeters::ReductionText(gr, false), c.text) << int(c.activity);
    }
    // The second argument selects a comma as the decimal separator.
    EXPECT_EQ(ModMeters::ReductionText(-3.5, true), "-3,5");

    struct PotCase
    {
        std::uint8_t v;
        bool enabled;
        const char* text;
        int position;
    };
    // The position is value - 2, capped at 31, and the text is value - 33 dB, so 20 gives position
    // 18 and -13. Value 2 shows -00, and a disabled pot shows -- at position 0.
    for (const PotCase& c :
         {PotCase{2, true, "-00", 0}, PotCase{3, true, "-30", 1}, PotCase{32, true, "-1", 30},
          PotCase{33, true, "0", 31}, PotCase{255, true, "0", 31}, PotCase{20, false, "--", 0}}) {
        const ModMeters::PotView p = ModMeters::DecodePot(c.v, c.enabled);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.position, c.position);
    }
    EXPECT_EQ(ModMeters::SourceText(1, 0), "Digital");
    EXPECT_EQ(ModMeters::SourceText(3, 0), "White Noise");
    EXPECT_EQ(ModMeters::SourceText(7, 5), "Pink Noise"); // any non-zero noise type is pink
    EXPECT_EQ(ModMeters::DecodeTemperature(0xA8).degrees, 40);
    EXPECT_TRUE(ModMeters::DecodeTemperature(0xA8).alarm);
}

TEST_F(PollTest, MetersFollowTheAmplifiersAndOfflineSlotsRest)
{
    StartSim({TcpAmp(), TcpAmp(), TcpAmp()});
    Connect(1, 0);
    Connect(3, 2);
    // Slot 2 used but off-line, its noise generator on.
    deviceTable()[2].Used = true;
    ModVar::SettingsOf(2)[SettingsOffset::NoiseGenerator] = 1;
    Amp(0).SetMeterByte(0, 0x7F);
    Amp(2).SetMeterByte(9, 40);

    std::vector<std::pair<int, int>> monitor;
    int sync = 0;
    WindowHooks::MonitorWindowOpen() = true;
    ModPoll::views().printMeterMonitor = [&](int d, int c) { monitor.emplace_back(d, c); };
    ModPoll::views().checkGroupsSync = [&] { ++sync; };
    ModPoll::Tick();

    EXPECT_EQ(ModPoll::MeterByte(1, 0), 0x7F);
    EXPECT_EQ(ModPoll::MeterByte(3, 9), 40);
    // Only connected slots are polled: amplifier 1 is behind no connected slot and gets no meter
    // poll frame.
    EXPECT_EQ(Amp(0).FrameCount(ModPoll::CmdMeterPoll), 1u);
    EXPECT_EQ(Amp(1).FrameCount(ModPoll::CmdMeterPoll), 0u);
    // The used but off-line slot gets a block filled in by the poll itself, with these fixed
    // bytes, rather than a reply.
    const Block offline = ModPoll::BlockOf(2);
    EXPECT_EQ(offline[0], 0);
    EXPECT_EQ(offline[48], 60);
    EXPECT_EQ(offline[73], 25);
    EXPECT_EQ(offline[81], 3);
    EXPECT_EQ(offline[97], 0);
    // Monitor columns of every used slot in slot order, inputs then outputs; group check for all.
    ASSERT_EQ(monitor.size(), 16u); // slot 2 has no channel counts
    EXPECT_EQ(monitor.front(), std::make_pair(1, 0));
    EXPECT_EQ(monitor[4], std::make_pair(1, 8));
    EXPECT_EQ(monitor.back(), std::make_pair(3, 11));
    // The group sync hook runs once per tick, not once per slot.
    EXPECT_EQ(sync, 1);
}

TEST_F(PollTest, DeadAmplifierGoesOfflineWithoutStoppingTheOthers)
{
    StartSim({TcpAmp(), TcpAmp(), TcpAmp()});
    for (int d = 1; d <= 3; ++d)
        Connect(d, static_cast<std::size_t>(d - 1));
    deviceTable()[2].EditWindowOpen = true;
    // Amplifier 1 leaves the meter poll unanswered.
    Amp(1).SetFault(Sim::FaultKind::NoReply, ModPoll::CmdMeterPoll);
    Amp(0).SetMeterByte(5, 50);
    Amp(2).SetMeterByte(5, 51);
    ModPoll::Tick();

    // Slot 2 goes off-line and the problem is shown in a message, while slots 1 and 3 still get
    // their meters in the same tick.
    EXPECT_TRUE(deviceTable()[1].Connected);
    EXPECT_FALSE(deviceTable()[2].Connected);
    EXPECT_TRUE(deviceTable()[3].Connected);
    EXPECT_EQ(ModPoll::MeterByte(1, 5), 50);
    EXPECT_EQ(ModPoll::MeterByte(3, 5), 51);
    EXPECT_EQ(ModPoll::MeterByte(2, 48), 60); // the off-line block in the same tick
    EXPECT_TRUE(dialogs_->sawMessage(QString::fromLatin1(ModRxTx::CommunicationProblemTitle)));

    // The next tick no longer asks it.
    ModPoll::Tick();
    // Once off-line, slot 2 is skipped: amplifier 1's poll count stays at one while amplifier 0
    // has been polled twice.
    EXPECT_EQ(Amp(1).FrameCount(ModPoll::CmdMeterPoll), 1u);
    EXPECT_EQ(Amp(0).FrameCount(ModPoll::CmdMeterPoll), 2u);
}

TEST_F(PollTest, PausedOrRunningTickDoesNothing)
{
    StartSim({TcpAmp()});
    Connect(1, 0);
    // Each PauseGuard sets one pause flag for its scope, and a tick under any of them sends no
    // meter poll. The flags are clear again afterwards, as the polling tick below shows.
    for (bool ModPoll::PollPauseFlags::*flag :
         {&ModPoll::PollPauseFlags::PollPauseGui, &ModPoll::PollPauseFlags::PollPauseDevices,
          &ModPoll::PollPauseFlags::PollPauseConnect}) {
        ModPoll::PauseGuard pause(flag);
        ModPoll::Tick();
    }
    // A set TickRunning also makes the tick return without polling.
    ModPoll::state().TickRunning = true;
    ModPoll::Tick();
    ModPoll::state().TickRunning = false;
    EXPECT_EQ(Amp(0).FrameCount(ModPoll::CmdMeterPoll), 0u);

    // A tick started from inside a tick (a box's event loop) is refused.
    int inner = 0;
    // The hook runs inside the tick and calls Tick again. That inner call returns without polling,
    // so the hook runs once and only one meter poll frame goes out.
    ModPoll::views().showEditMark = [&](int) {
        ModPoll::Tick();
        ++inner;
    };
    ModPoll::Tick();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(Amp(0).FrameCount(ModPoll::CmdMeterPoll), 1u);
}

TEST_F(PollTest, ChangesByAnotherUserReachTheRecords)
{
    StartSim({TcpAmp()});
    Connect(1, 0);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    deviceTable()[1].Name = "x";

    // Another user, on a link of their own, changes output 3's gain.
    TcpLink other;
    other.Init();
    ASSERT_EQ(other.Connect(5, AmpAddress(0), TcpLink::DefaultPort, 2000), 0);
    // The data bytes 1, 3, 150 are what the tick later finds in the image at 936 + 3.
    const std::vector<std::uint8_t> frame =
        DeviceFrame::build(Amp(0).DeviceAddress(), ModRxTx::CmdGain, {1, 3, 150, 0, 0, 0, 0, 0}, 12,
                           std::span<const std::uint8_t>{});
    ASSERT_EQ(other.Send(5, frame), 0);
    std::vector<std::uint8_t> reply(5);
    // The reply is awaited so the amplifier has applied the change before the tick.
    ASSERT_EQ(other.Receive(5, reply, 2000), 0);

    // The tick records device 1 as the device it updated, takes the new gain into the image and
    // clears the update flags.
    ModPoll::Tick();
    EXPECT_EQ(ModPoll::state().AutoUpdateDevice, 1);
    EXPECT_EQ(ModVar::ImageOf(1)[936 + 3], 150);
    EXPECT_EQ(ModPoll::state().AutoUpdateFlag1, 0);
    EXPECT_EQ(ModPoll::state().AutoUpdateFirInputs, 0);
    // Nothing written back: the only gain frame is the other user's.
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdGain), 1u);
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdMemoryWrite), 0u);
}

TEST_F(PollTest, FailedReadBackTakesNothingOver)
{
    StartSim({TcpAmp(), TcpAmp()});
    Connect(1, 0);
    Connect(2, 1);
    ModVar::ScratchImage()[936 + 3] = 77; // left by an earlier read of another device
    const DeviceImage before = ModVar::ImageOf(1);
    // The reported change leads the tick to read the amplifier's memory, which the fault then
    // leaves unanswered.
    Amp(0).ReportRemoteChange(2);
    Amp(0).SetFault(Sim::FaultKind::NoReply, ModRxTx::CmdMemoryRead);
    ModPoll::Tick();
    // With the read failing, the record keeps its old image and not the scratch contents. Slot 1
    // goes off-line while slot 2 is still polled in the same tick.
    EXPECT_EQ(ModVar::ImageOf(1), before);
    EXPECT_FALSE(deviceTable()[1].Connected);
    EXPECT_TRUE(deviceTable()[2].Connected);
    EXPECT_EQ(Amp(1).FrameCount(ModPoll::CmdMeterPoll), 1u);
}

TEST_F(PollTest, EditWindowDeviceTakesOverOnlyWhatChangedAndSendsNothing)
{
    StartSim({TcpAmp()});
    Connect(1, 0);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    deviceTable()[1].EditWindowOpen = true;
    std::vector<std::pair<int, int>> sliders; // (control, index) of every slider the views moved
    ModFunc::paramViews().slider = [&](int, ModFunc::Control c, int index, int) {
        sliders.emplace_back(static_cast<int>(c), index);
    };

    // Another user moves input 2's gain (in the amplifier's memory) and reports it.
    const std::uint8_t before = ModVar::ImageOf(1)[ImageOffset::InputGain + 2];
    // The image starts at amplifier memory 192, so the gain byte is written at 192 plus its image
    // offset.
    Amp(0).WriteMemoryByte(192 + ImageOffset::InputGain + 2, static_cast<std::uint8_t>(before + 7));
    Amp(0).ReportRemoteChange(2);
    // Frames are cleared so the counts below show only what the tick sends.
    Amp(0).ClearFrames();
    ModPoll::Tick();

    EXPECT_EQ(ModVar::ImageOf(1)[ImageOffset::InputGain + 2], before + 7);
    ASSERT_FALSE(sliders.empty());
    for (const auto& [control, index] : sliders)
        EXPECT_EQ(index, 2); // only input 2's gain view moved
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdGain), 0u);
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdMemoryWrite), 0u);
    // NoSendFlag must be clear again once the views are updated.
    EXPECT_FALSE(ModRxTx::state().NoSendFlag);
    ModFunc::paramViews().reset();
}

TEST_F(PollTest, MemberChannelsOfThisProgramsGroupsClaimTheirBitsAndBandsBack)
{
    StartSim({TcpAmp()});
    Connect(1, 0);
    // Input 1 joins group bit 1 with PEQ mask 0x0028, which has bits 3 and 5 set. The packed
    // settings are written to the amplifier and read back.
    ModVar::SettingsOf(1).setGroupBit(1, true);
    ModVar::SettingsOf(1).setGroupPeqMask(1, 0x0028);
    Amp(0).WriteMemory(0, ModVar::PackDeviceSettings(ModVar::SettingsOf(1)));
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    // Group 2 holds inputs 0 and 1 of device 1. All band maps are 255 except input 1's bands 0 and
    // 1, which map to 3 and 5.
    ChannelGroup& g = channelGroupTable()[2];
    g.InUse = true;
    for (int c : {0, 1}) {
        g.area(GroupArea::MemberFlag, ToMemberSlot(1, c)) = -1;
        for (int e = 0; e < GroupBandCountMax; ++e)
            g.setBandMap(e, ToMemberSlot(1, c), 255);
    }
    g.setBandMap(0, ToMemberSlot(1, 1), 3);
    g.setBandMap(1, ToMemberSlot(1, 1), 5);
    auto& taken = ModLoadSettings::groupStore().MemberBitTaken;
    taken[static_cast<std::size_t>(ToMemberSlot(1, 0))] = true; // another host held input 0's bit

    // Not shown in the edit window: only the bit another host held and has now given up.
    Amp(0).ReportRemoteChange(2);
    ModPoll::Tick();
    // Both members' bits are now set on the amplifier, and the taken mark for input 0 is dropped.
    EXPECT_EQ(Amp(0).MemoryByte(SettingsOffset::GroupBits) & 0x03, 0x03);
    EXPECT_FALSE(taken[static_cast<std::size_t>(ToMemberSlot(1, 0))]);

    // Shown: a cleared bit and a changed band mask of input 1 are written back at once.
    deviceTable()[1].EditWindowOpen = true;
    // The amplifier's copy loses input 1's group bit and the mask byte holding 0x28.
    Amp(0).WriteMemoryByte(SettingsOffset::GroupBits, 0x01);
    Amp(0).WriteMemoryByte(SettingsOffset::GroupPeqMasks + 2 * 1 + 1, 0);
    Amp(0).ReportRemoteChange(2);
    ModPoll::Tick();
    EXPECT_EQ(Amp(0).MemoryByte(SettingsOffset::GroupBits), 0x03);
    // Input 1's mask sits at 2 * 1, high byte first, so 0x0028 reads back as 0x00 then 0x28.
    EXPECT_EQ(Amp(0).MemoryByte(SettingsOffset::GroupPeqMasks + 2 * 1), 0x00);
    EXPECT_EQ(Amp(0).MemoryByte(SettingsOffset::GroupPeqMasks + 2 * 1 + 1), 0x28);
    EXPECT_FALSE(ModRxTx::state().NoSendFlag);
}

TEST_F(PollTest, EditWindowShowsReductionTemperaturesAndPotsFromTheBlock)
{
    StartSim({TcpAmp()});
    Connect(1, 0);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    ModVar::SettingsOf(1)[SettingsOffset::Standby] = 0;
    // Bit 0 of PotEnable turns on pot 0 only.
    ModVar::SettingsOf(1)[SettingsOffset::PotEnable] = 0x01;
    OpenEditWindow(1);
    FrmXRA8& w = *EditWindow();
    EXPECT_TRUE(w.remoteVolumeOn(0)); // the page set-up shows which pots are on
    EXPECT_FALSE(w.remoteVolumeOn(1));
    // Sends the poll's edit window refresh to the real meter display.
    ModPoll::views().refreshEditWindow = [](int d) { EditWindowMeters::Refresh(d); };
    Amp(0).SetMeterByte(ModMeters::OutputCompActivity + 1, 0x80 | 54); // -3 dB, LED lit
    Amp(0).SetMeterByte(ModMeters::PeakLimActivity + 1, 60);           // no reduction
    Amp(0).SetMeterByte(ModMeters::Temperatures + 2, 0xA8);            // 40 degrees, too hot
    Amp(0).SetMeterByte(ModMeters::RemoteVolumes + 0, 20);             // -13 dB
    Amp(0).SetMeterByte(ModMeters::RemoteVolumes + 1, 20);             // pot 2 is off

    // Each page is selected before its tick: 9 for reduction, 16 for temperatures and 17 for
    // remote pots.
    w.SetPageTab(1, 9);
    ModPoll::Tick();
    EXPECT_FALSE(w.reductionBar(1)->isHidden());
    EXPECT_NEAR(EditParts::PlaceOf(w.reductionBar(1)).height, 193, 15);
    // Activity 54 is (54 - 60) / 2 = -3 dB.
    EXPECT_EQ(w.activityText(1)->text(), "-3");
    EXPECT_EQ(w.limitLed(1)->back(), 0x0000FFu);
    // Output 2 at activity 60 has no reduction, so its bar is hidden and its text reads 0.
    EXPECT_TRUE(w.reductionBar(2)->isHidden());
    EXPECT_EQ(w.activityText(2)->text(), "0");
    EXPECT_NE(w.limitLed(2)->back(), 0x0000FFu);

    w.SetPageTab(1, 16);
    ModPoll::Tick();
    EXPECT_EQ(static_cast<QLabel*>(w.temperatureReading(2))->text(), "40");
    EXPECT_EQ(static_cast<EditParts::Panel*>(w.temperatureLed(2))->back(), 0x0000FFu);

    w.SetPageTab(1, 17);
    ModPoll::Tick();
    EXPECT_EQ(w.remoteVolumeText(0)->text(), "-13");
    // Pot value 20 gives position 20 - 2 = 18 and text 20 - 33 = -13.
    EXPECT_EQ(w.remoteVolumePosition(0), 18);
    EXPECT_EQ(w.remoteVolumeText(1)->text(), "--");
    EXPECT_EQ(w.remoteVolumePosition(1), 0);
    CloseEditWindow();
}

TEST_F(PollTest, EditWindowFollowsLocksLinksBridgeNamesAndProgramsChangedElsewhere)
{
    StartSim({TcpAmp()});
    Connect(1, 0);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    // The change is made on a copy, written to the amplifier and read back, so the record and the
    // amplifier's memory agree before the remote edits.
    DeviceSettings s = ModVar::SettingsOf(1);
    s[SettingsOffset::Standby] = 0;
    Amp(0).WriteMemory(0, ModVar::PackDeviceSettings(s));
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    // Installs the hooks that carry the poll's auto-updates into the open edit window.
    AppWiring::InstallAutoUpdateHooks();
    OpenEditWindow(1);
    FrmXRA8& w = *EditWindow();
    ASSERT_EQ(w.toolButton(4)->toolTip(), "Lock GUI");
    ASSERT_TRUE(w.bridgePicture(0)->isHidden());
    QWidget* groupGain = w.paramTarget(static_cast<int>(ModFunc::Control::LabelGainGroup), 1);
    ASSERT_TRUE(groupGain && groupGain->isHidden());

    // Another user locks the GUI and the panel, links inputs 1-2, bridges outputs 1-2, renames
    // input 3 and gives input 2 a group gain.
    s[SettingsOffset::GuiLock] = 1;
    s[SettingsOffset::PanelLock] = 1;
    s.setLinkState(0, 2);
    s.setLinkState(1, 1);
    s[SettingsOffset::BridgeMode] = 0x01;
    s[SettingsOffset::GroupGain + 1] = ModCommon::GroupGainZeroDbCode + 6;
    Amp(0).WriteMemory(0, ModVar::PackDeviceSettings(s));
    DeviceImage image = ModVar::ImageOf(1);
    ModVar::SetChannelName(image, "KICK", 2);
    // The renamed image is packed into amplifier memory at 192, after the settings at 0.
    Amp(0).WriteMemory(192, ModVar::PackDeviceImage(image));
    Amp(0).ReportRemoteChange(2);
    Amp(0).ClearFrames();
    ModPoll::Tick();

    EXPECT_EQ(w.toolButton(4)->toolTip(), "Unlock GUI");
    EXPECT_EQ(w.toolButton(4)->captionColour(), 33023u);
    EXPECT_EQ(w.toolButton(15)->toolTip(), "Unlock Panel");
    EXPECT_EQ(w.inputLinks()->pairButton(0)->status(), 1);
    EXPECT_EQ(ModVar::RecordOf(1).LinkStates[0], 2);
    EXPECT_FALSE(w.bridgePicture(0)->isHidden());
    EXPECT_EQ(w.sourceRowCaption(2)->text().trimmed(), "KICK");
    EXPECT_EQ(ModVar::RecordOf(1).ChannelNames[2], "KICK");
    EXPECT_FALSE(groupGain->isHidden());
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdMemoryWrite), 0u); // views only

    // The amplifier recalls program 3: the caption names it.
    s[SettingsOffset::CurrentProgram] = 2;
    Amp(0).WriteMemory(0, ModVar::PackDeviceSettings(s));
    Amp(0).ReportRemoteChange(2);
    ModPoll::Tick();
    const QString title = w.windowTitle();
    EXPECT_TRUE(title.startsWith(QString::fromStdString(deviceTable()[1].Name + " - IP:")))
        << title.toStdString();
    EXPECT_TRUE(title.contains(" - P3: ")) << title.toStdString();
    EXPECT_FALSE(ModRxTx::state().NoSendFlag);
    CloseEditWindow();
}

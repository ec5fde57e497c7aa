// The monitor window: slot grid, placement, meters, meter points, mutes and their propagation.
#include "tests/link/LinkTestSupport.h"

#include "app/FrmMonitorMeter.h"
#include "app/ModMonitor.h"
#include "app/ModPoll.h"
#include "app/MonitorDeviceFrame.h"
#include "app/WindowHooks.h"
#include "core/DeviceRecord.h"
#include "core/WorkspaceTables.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "device/FrmXRA8Parts.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncSwitches.h"
#include "device/ParamViews.h"

#include "controls/ControlStyle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

class MonitorTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ModPoll::state().reset();
        ModPoll::views().reset();
        ModMonitor::views().reset();
        workspaceTables().reset();
    }
    // Clears the view hooks before the base tear-down, so hook functions installed during a test
    // do not outlive it.
    void TearDown() override
    {
        ModMonitor::views().reset();
        ModPoll::views().reset();
        LinkTest::TearDown();
    }
    // Slot d used, of the model, connected to simulated amplifier amp.
    void Device(int d, std::size_t amp)
    {
        // The model type is taken from the simulated amplifier before InitNewDevice, so the new
        // record is set up for that model.
        deviceTable()[d].ModelType = Amp(amp).ModelType();
        ModDevice::InitNewDevice(d);
        ConnectTcp(d, amp);
        // NotPlaced leaves the monitor slot for the window to assign. In the window test, devices
        // 1 and 2 end up in slots 0 and 1.
        deviceTable()[d].MonitorCell = NotPlaced;
    }
    // Packs data bytes 1 to 3 of each mute frame, in send order, into one decimal number: bytes 1,
    // 2, 1 give 121. The tens digit is the channel and the units digit is 1 for muted. This holds
    // only while each byte is below 10.
    std::vector<int> MuteFrames(std::size_t amp)
    {
        std::vector<int> d2;
        for (const Sim::ReceivedFrame& f : Amp(amp).Frames(ModRxTx::CmdMute))
            d2.push_back(f.d(1) * 100 + f.d(2) * 10 + f.d(3));
        return d2;
    }
};

} // namespace

// Ten rows make a column. Rows step 2225 down from 560 and columns step 4155 right from 200. Slot
// 99 is column 9, row 9: top 560 + 9 * 2225 = 20585, left 200 + 9 * 4155 = 37595.
TEST(MonitorGrid, SlotsAndPositions)
{
    struct Place
    {
        int slot, top, left;
    };
    for (const Place& p :
         {Place{0, 560, 200}, Place{1, 2785, 200}, Place{10, 560, 4355}, Place{99, 20585, 37595}}) {
        EXPECT_EQ(ModMonitor::FrameTop(p.slot), p.top) << p.slot;
        EXPECT_EQ(ModMonitor::FrameLeft(p.slot), p.left) << p.slot;
    }
    struct Point
    {
        double top, left;
        int slot;
    };
    // A point joins a row from 60 above that row's frame top, and a column from 100 left of its
    // frame left. So (2725, 4255) is row 1, column 1, slot 11, while one less in each stays in
    // slot 0. Points before the grid clamp to slot 0 and points past it to slot 99.
    for (const Point& p : {Point{560, 200, 0}, Point{2724, 4254, 0}, Point{2725, 4255, 11}, Point{-50, -9, 0},
                           Point{20525, 37495, 99}, Point{20524, 37494, 88}, Point{1e6, 1e6, 99}})
        EXPECT_EQ(ModMonitor::SlotFromPosition(p.top, p.left), p.slot) << p.top << "," << p.left;
}

// This test does not use the fixture, so it resets the global device table itself at both ends.
TEST(MonitorGrid, SlotsFromFilesAreCheckedBeforeUse)
{
    deviceTable().reset();
    for (int d = 1; d <= 4; ++d)
        deviceTable()[d].Used = true;
    deviceTable()[1].MonitorCell = 0;
    deviceTable()[2].MonitorCell = -7; // damaged file
    deviceTable()[3].MonitorCell = 0;  // occupied
    deviceTable()[4].MonitorCell = 42; // good and free
    // Slots are assigned in device order. A cell that is negative, or already held by an earlier
    // device, gets the lowest free slot, so device 2 gets 1 and device 3 gets 2.
    for (int d = 1; d <= 4; ++d)
        ModMonitor::AssignMonitorSlot(d);
    EXPECT_EQ(deviceTable()[1].MonitorCell, 0);
    EXPECT_EQ(deviceTable()[2].MonitorCell, 1);
    EXPECT_EQ(deviceTable()[3].MonitorCell, 2);
    EXPECT_EQ(deviceTable()[4].MonitorCell, 42);
    deviceTable().reset();
}

TEST_F(MonitorTest, StereoOutputsOfASumModeDeviceMuteTogether)
{
    Sim::AmpConfig brix = TcpAmp();
    brix.modelType = 8;
    StartSim({brix});
    Device(1, 0);
    ModVar::ImageOf(1)[ImageOffset::OutputMode] = 1;
    ModVar::SettingsOf(1)[SettingsOffset::OutputLinkStates] = 0x0A; // outputs 0 and 1: stereo
    // One click on column 8 sends a mute for each of the four outputs, in channel order 0, 2, 1,
    // 3, and sets the low four bits of the output mutes.
    ModMonitor::ClickMute(8);
    EXPECT_EQ(MuteFrames(0), (std::vector<int>{101, 121, 111, 131}));
    EXPECT_EQ(ModVar::ImageOf(1)[ImageOffset::OutputMutes] & 0x0F, 0x0F);
    EXPECT_EQ(ModMonitor::DisplayedMute(1, 8), 1);
    EXPECT_EQ(ModMonitor::DisplayedMute(1, 9), 1);

    // The sum output alone muted from elsewhere: output 1's column shows not muted.
    ModVar::ImageOf(1)[ImageOffset::OutputMutes] = 0x04;
    EXPECT_EQ(ModMonitor::DisplayedMute(1, 8), 0);
}

TEST_F(MonitorTest, LinkedInputsRepeatByTheClickedChannelsOwnField)
{
    StartSim({TcpAmp()});
    Device(1, 0);
    ASSERT_EQ(ModDevice::GetInputCount(1), 4);
    ModVar::SettingsOf(1)[SettingsOffset::InputLinkStates] = 0x41; // fields 1, 0, 0, 1
    std::vector<int> groups;
    ModFunc::paramViews().refreshGroupMutes = [&](int, int c) { groups.push_back(c); };

    ModMonitor::ClickMute(1); // a free input repeats nothing
    EXPECT_EQ(MuteFrames(0), (std::vector<int>{11}));
    Amp(0).ClearFrames();
    // Input 3 shares its field with input 0, so input 3 is muted first and input 0 follows. Inputs
    // 1 and 2 are left alone, giving the mutes byte 0x0B (bits 1, 3 and 0).
    ModMonitor::ClickMute(3); // linked: input 0 follows
    EXPECT_EQ(MuteFrames(0), (std::vector<int>{31, 1}));
    EXPECT_EQ(ModVar::ImageOf(1)[ImageOffset::InputMutes], 0x0B);
    EXPECT_EQ(groups, (std::vector<int>{1, 3, 0}));

    // While GroupMuteBusy is set, a click does not reach the refresh hook, so the list stays at
    // three entries.
    ModFunc::editState().GroupMuteBusy = true;
    ModMonitor::ClickMute(2);
    ModFunc::editState().GroupMuteBusy = false;
    EXPECT_EQ(groups.size(), 3u);
    // The hook captures the local list, so it is cleared before the test returns.
    ModFunc::paramViews().reset();
}

TEST_F(MonitorTest, WindowShowsPolledMetersAndTheUserDrivesIt)
{
    StartSim({TcpAmp(), TcpAmp()});
    Device(1, 0);
    Device(2, 1);
    deviceTable()[2].Name = "RIGHT";
    Amp(0).SetMeterByte(0, 60); // +12 dB: every segment lit
    Amp(0).SetMeterByte(1, 59); // +11 dB: the top segment dark
    Amp(0).SetMeterByte(2, 0x40);

    FrmMonitorMeter window;
    window.show();
    ModPoll::Tick();
    MonitorDeviceFrame* f1 = window.frame(1);
    MonitorDeviceFrame* f2 = window.frame(2);
    ASSERT_TRUE(f1->isVisible());
    // Positions are the grid coordinates passed through ControlStyle::px, with left as x and top
    // as y.
    EXPECT_EQ(f1->pos(), QPoint(ControlStyle::px(200), ControlStyle::px(560)));
    EXPECT_EQ(f2->pos(), QPoint(ControlStyle::px(200), ControlStyle::px(2785)));
    EXPECT_FALSE(window.frame(3)->isVisible());
    EXPECT_EQ(f2->name(), "RIGHT");
    EXPECT_EQ(f1->led(0, 12), 0x0080FFu); // an input's top segment is orange
    EXPECT_EQ(f1->led(0, 0), 0x00FF00u);
    EXPECT_EQ(f1->led(1, 12), 0x808080u);
    EXPECT_EQ(f1->led(1, 11), 0x00FF00u);
    EXPECT_EQ(f1->led(2, 13), 0x0000FFu); // clip
    EXPECT_EQ(f1->led(2, 0), 0x808080u);  // -48 dB
    EXPECT_FALSE(f1->columnVisible(4));   // four inputs

    // A mute click mutes input 2 on the amplifier.
    QTest::mouseClick(f1, Qt::LeftButton, {}, f1->muteCentre(2));
    EXPECT_TRUE(f1->muted(2));
    // Data byte 2 is the input; byte 3 is 1 for muted.
    EXPECT_EQ(Amp(0).LastFrame(ModRxTx::CmdMute)->d(2), 2);
    EXPECT_EQ(Amp(0).LastFrame(ModRxTx::CmdMute)->d(3), 1);

    // The input selector's popup: "Before Compressor".
    QStringList offered;
    // The hook receives the popup's items and returns the chosen index, here 1, without opening a
    // real menu.
    window.choosePoint = [&](const QStringList& items, int, const QPoint&) {
        offered = items;
        return std::optional<int>(1);
    };
    QTest::mouseClick(f2, Qt::LeftButton, {}, f2->menuCentre(false));
    EXPECT_EQ(offered.value(1), "Before Compressor");
    EXPECT_EQ(f2->menuCaption(false), "------------ Meter BC --------------");
    EXPECT_EQ(f1->menuCaption(false), "------------ Meter BG --------------");
    // The chosen meter point is kept per device in the workspace tables.
    EXPECT_EQ(workspaceTables().MonitorMeterPointIn[2], 1);

    // Dragging frame 2 onto frame 1's slot swaps them.
    const QPoint start = f2->handleCentre();
    QTest::mousePress(f2, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(0, f2->y() - f1->y())),
                     f2->mapToGlobal(QPointF(start)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f2, &move);
    EXPECT_EQ(f2->pos(), f1->pos());
    QTest::mouseRelease(f2, Qt::LeftButton, {}, f2->mapFromGlobal(f2->mapToGlobal(start)));
    EXPECT_EQ(deviceTable()[2].MonitorCell, 0);
    EXPECT_EQ(deviceTable()[1].MonitorCell, 1);
    EXPECT_EQ(f1->pos(), QPoint(ControlStyle::px(200), ControlStyle::px(2785)));

    window.close();
    EXPECT_FALSE(WindowHooks::MonitorWindowOpen());
}

TEST_F(MonitorTest, DroppingAFrameOnAnyOtherSwapsTheTwoSlots)
{
    StartSim({TcpAmp(), TcpAmp(), TcpAmp()});
    for (int d = 1; d <= 3; ++d)
        Device(d, static_cast<std::size_t>(d - 1));
    FrmMonitorMeter window;
    window.show();
    struct Case
    {
        int dragged, onto;
    };
    // Downwards and upwards, onto the next frame and past it.
    for (const Case c : {Case{1, 2}, Case{3, 1}, Case{2, 3}, Case{3, 2}}) {
        SCOPED_TRACE(std::to_string(c.dragged) + " onto " + std::to_string(c.onto));
        const int from = deviceTable()[c.dragged].MonitorCell;
        const int to = deviceTable()[c.onto].MonitorCell;
        // dragFrame takes the grid offset from the dragged frame's slot to the target's slot.
        window.dragFrame(c.dragged, ModMonitor::FrameLeft(to) - ModMonitor::FrameLeft(from),
                         ModMonitor::FrameTop(to) - ModMonitor::FrameTop(from));
        EXPECT_EQ(deviceTable()[c.dragged].MonitorCell, to);
        EXPECT_EQ(deviceTable()[c.onto].MonitorCell, from);
        for (int d : {c.dragged, c.onto}) {
            const int slot = deviceTable()[d].MonitorCell;
            EXPECT_EQ(window.frame(d)->pos(), QPoint(ControlStyle::px(ModMonitor::FrameLeft(slot)),
                                                     ControlStyle::px(ModMonitor::FrameTop(slot))));
        }
    }
}

TEST_F(MonitorTest, MutesOfTheMonitorAndTheEditWindowFollowEachOther)
{
    StartSim({TcpAmp()});
    Device(1, 0);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    OpenEditWindow(1);
    FrmXRA8& edit = *EditWindow();
    FrmMonitorMeter monitor;
    monitor.show();
    MonitorDeviceFrame* f = monitor.frame(1);
    // Finds the MUTE caption in the edit window's mute frame for a channel and returns its colour,
    // or 0 if there is none.
    auto editMuteColour = [&](int ch) {
        for (const EditParts::Caption* c : edit.muteFrame(ch)->findChildren<EditParts::Caption*>())
            if (c->text() == "MUTE")
                return c->colour();
        return 0u;
    };
    ASSERT_EQ(editMuteColour(2), 0xC0C0C0u);

    // A click in the monitor redraws the edit window's picture of that input.
    QTest::mouseClick(f, Qt::LeftButton, {}, f->muteCentre(2));
    EXPECT_EQ(editMuteColour(2), 0x0000FFu);

    // The channel page's mute names the current channel; the monitor follows it.
    QTest::mouseClick(edit.tab(1), Qt::LeftButton);
    ASSERT_EQ(ModFunc::CurrentChannel(1), 1);
    ASSERT_FALSE(f->muted(1));
    edit.ToggleChannelMute(ModFunc::ChannelPageIndex);
    EXPECT_EQ(Amp(0).LastFrame(ModRxTx::CmdMute)->d(2), 1);
    EXPECT_TRUE(f->muted(1));
    CloseEditWindow();
}

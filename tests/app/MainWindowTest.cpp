// The main window driven as a user would: start-up, session restore, toolbar, output unit and the exit road.
#include "AppFixture.h"

#include "app/FrmConnect.h"
#include "app/FrmDevice.h"
#include "app/FrmMonitorMeter.h"
#include "app/FrmSplash.h"
#include "app/ModGriglia.h"
#include "app/ModMonitor.h"
#include "app/ModPoll.h"
#include "core/DeviceSettings.h"
#include "groups/GroupWindows.h"
#include "link/ModDeviceLink.h"
#include "tests/support/WaitFor.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

namespace {

using ModRxTx::CmdEndSession;
using ModRxTx::CmdMemoryWrite;

// Converts the grid cell's left and top for the device, given in design units, to pixels with
// ControlStyle::px.
QPoint TilePixels(int device)
{
    const ModGriglia::Cell c = ModGriglia::TilePlace(device);
    return {ControlStyle::px(c.Left), ControlStyle::px(c.Top)};
}

} // namespace

TEST_F(AppTest, StartUpCreatesTheWorkingFoldersAndRestoresTheSession)
{
    // A session of an earlier run: two devices (the file says one was connected and bound to
    // the edit window), a group in use, output unit Vrms.
    for (const int slot : {1, 3}) {
        DeviceListEntry& e = deviceTable()[slot];
        e.Used = true;
        e.LinkKind = LinkKindLan;
        e.Address = "192.168.0." + std::to_string(100 + slot);
        e.ModelType = 12;
        e.Name = "ROOM-" + std::to_string(slot);
    }
    deviceTable()[1].TileCell = 7;
    deviceTable()[3].TileCell = 0;
    deviceTable()[3].Connected = true;
    deviceTable()[3].EditWindowOpen = true;
    channelGroupTable()[2].InUse = true;
    channelGroupTable()[2].Name = "FRONT";
    workspaceTables().OutputUnit = OutputUnitVrms;
    // After the session is saved, ResetAll clears memory, so everything checked afterwards comes
    // from the session file.
    ASSERT_TRUE(ModProject::SaveSession());
    ResetAll();

    // The working folders already exist once the splash is built, before Timer1Tick runs.
    FrmSplash splash(sysData_);
    for (const std::string& folder : ModStartup::WorkingFolders())
        EXPECT_TRUE(std::filesystem::is_directory(AppFolder::Join(folder))) << folder;
    // Timer1Tick runs start-up, returns the main window and hides the splash.
    main_ = splash.Timer1Tick();
    ASSERT_NE(main_, nullptr);
    EXPECT_FALSE(splash.isVisible());

    ASSERT_NE(main_->tile(1), nullptr);
    ASSERT_NE(main_->tile(3), nullptr);
    EXPECT_EQ(main_->tile(2), nullptr);
    EXPECT_EQ(main_->tile(1)->pos(), TilePixels(1));
    // Cell 0 sits at (200, 160) in design units.
    EXPECT_EQ(main_->tile(3)->pos(), QPoint(ControlStyle::px(200), ControlStyle::px(160)));
    EXPECT_EQ(main_->tile(1)->LabelName()->text(), "ROOM-1");
    EXPECT_EQ(main_->tile(3)->LabelIP()->text(), "192.168.0.103");
    // The connected and edit-window flags are not restored, so the slot comes back off-line.
    EXPECT_FALSE(deviceTable()[3].Connected);
    EXPECT_FALSE(deviceTable()[3].EditWindowOpen);
    EXPECT_EQ(main_->tile(3)->LabelStatus()->text(), "Off-line");
    // Of groups 0 and 2, only group 2 was in use, and only its window is reopened.
    EXPECT_TRUE(GroupWindows::IsGroupWindowOpen(2));
    EXPECT_FALSE(GroupWindows::IsGroupWindowOpen(0));
    EXPECT_TRUE(channelGroupTable()[2].InUse);
    EXPECT_EQ(channelGroupTable()[2].Name, "FRONT");
    EXPECT_EQ(workspaceTables().OutputUnit, OutputUnitVrms);
    EXPECT_EQ(main_->outUnitLabel(0)->toolTip(), "Output units: Volt rms");
    EXPECT_EQ(main_->windowTitle(), "XRA4-Kovo");
    ASSERT_NE(main_->pollTimer(), nullptr);
    // The window starts polling every 100 ms.
    EXPECT_EQ(main_->pollTimer()->interval(), 100);
    EXPECT_TRUE(main_->pollTimer()->isActive());
}

TEST_F(AppTest, StartUpWithoutTheSystemDataFileShowsOneMessageAndWritesNothing)
{
    std::filesystem::remove(sysData_);
    FrmSplash splash(sysData_);
    bool failed = false;
    QObject::connect(&splash, &FrmSplash::startFailed, [&] { failed = true; });
    // Without the data file, Timer1Tick returns null and emits startFailed.
    EXPECT_EQ(splash.Timer1Tick(), nullptr);
    EXPECT_TRUE(failed);
    ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("|").toStdString();
    EXPECT_EQ(dialogs_->messages()[0].text, "File not found. Please reinstall the sw");
    EXPECT_EQ(dialogs_->messages()[0].title, "KEQ");
    EXPECT_EQ(dialogs_->messages()[0].icon, Dialogs::Icon::Critical);
    // Neither a session file nor a TCP link was created.
    EXPECT_FALSE(std::filesystem::exists(AppFolder::Join(ModProject::SessionFileName)));
    EXPECT_EQ(ModRxTx::links().tcp, nullptr);
}

TEST_F(AppTest, ExitAnsweredNoChangesNothing)
{
    StartSim(1, Quiet());
    StartMain();
    AddSimSlot(0);
    dialogs_->queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(main_->close());
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].text, "               Are you sure ? ");
    EXPECT_EQ(dialogs_->messages()[0].title, "Exit");
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
    // After the refusal, nothing was sent to the amplifier and no session file was written.
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(AppFolder::Join(ModProject::SessionFileName)));
}

TEST_F(AppTest, ExitReleasesOwnGroupBitsEndsEverySessionAndWritesTheSessionFiles)
{
    StartSim(3, Quiet());
    StartMain();
    for (std::size_t i = 0; i < 3; ++i)
        AddSimSlot(i);
    // The two listed addresses match slots 1 and 3, which get connected; slot 2 stays off-line.
    ModStartup::AddListedDevices({AmpAddress(0), AmpAddress(2)}, {});
    ASSERT_TRUE(deviceTable()[1].Connected);
    ASSERT_TRUE(deviceTable()[3].Connected);
    ASSERT_FALSE(deviceTable()[2].Connected);
    // Group 0 holds input 2 of device 1 and input 0 of device 3; the bit of device 3 was set by
    // another host before this one took the channel, so it stays.
    ChannelGroup& g = channelGroupTable()[0];
    g.InUse = true;
    g.GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(1, 2)] = -1;
    g.GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(3, 0)] = -1;
    ModVar::SettingsOf(1).setGroupBit(2, true);
    ModVar::SettingsOf(3).setGroupBit(0, true);
    // Marking slot 3's bit as taken by another host means the exit must leave that bit alone.
    ModLoadSettings::groupStore().MemberBitTaken[ToMemberSlot(3, 0)] = true;
    // Frames sent while connecting are cleared, so only the exit traffic is counted.
    for (std::size_t i = 0; i < 3; ++i)
        Amp(i).ClearFrames();

    bool exited = false;
    QObject::connect(main_, &MDIFrmMain::exitRequested, [&] { exited = true; });
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    EXPECT_TRUE(main_->close());
    EXPECT_TRUE(exited);

    const auto frames1 = Amp(0).Frames();
    // Amp 0 (slot 1) first gets a memory write that releases its bit, then the end of its session.
    // The bit for input 2 is 1 << 2 = 0x04, and it is clear afterwards.
    ASSERT_EQ(frames1.size(), 2u);
    EXPECT_EQ(frames1[0].command, CmdMemoryWrite);
    EXPECT_EQ(frames1[1].command, CmdEndSession);
    EXPECT_EQ(Amp(0).Settings()[SettingsOffset::GroupBits] & 0x04, 0);
    // Amp 2 (slot 3) keeps its bit, so it gets only the end of its session.
    EXPECT_EQ(Amp(2).FrameCount(CmdMemoryWrite), 0u);
    EXPECT_EQ(Amp(2).FrameCount(CmdEndSession), 1u);
    // Amp 1 (slot 2) was never connected, so it gets nothing.
    EXPECT_EQ(Amp(1).FrameCount(), 0u);
    // After a confirmed exit, ModalBusy stays up.
    EXPECT_TRUE(ModRxTx::state().ModalBusy);
    EXPECT_FALSE(ModRxTx::links().tcp->IsConnected(1));
    EXPECT_FALSE(ModRxTx::links().tcp->IsConnected(3));
    for (const char* file :
         {ModProject::SessionFileName, ModProject::ScaleSessionFileName, ModProject::ViewFileName})
        EXPECT_TRUE(std::filesystem::exists(AppFolder::Join(file))) << file;
}

// Leaving the program with a group window and its edit window open closes them with it: no
// question whether to remove the group, the group kept, and the session remembering the window.
TEST_F(AppTest, ExitWithGroupWindowsOpenKeepsTheGroupAndAsksNothingMore)
{
    StartMain();
    ChannelGroup& g = channelGroupTable()[1];
    g.InUse = true;
    g.Name = "STAGE";
    GroupWindows::OpenGroupWindow(1);
    GroupWindows::OpenGroupEditWindow(1);
    ASSERT_TRUE(GroupWindows::IsGroupWindowOpen(1));

    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    EXPECT_TRUE(main_->close());
    // What the program does next (main.cpp's quit) closes every top-level window still open.
    QApplication::closeAllWindows();
    // The exit question is the only message; closing the group windows asks nothing about removing
    // the group.
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].title, "Exit");
    EXPECT_FALSE(GroupWindows::IsGroupWindowOpen(1));
    EXPECT_TRUE(channelGroupTable()[1].InUse);
    EXPECT_EQ(channelGroupTable()[1].Name, "STAGE");
}

TEST_F(AppTest, ResizeRuleKeepsTheRightFramesFlushOrAtTheirMinimum)
{
    StartMain();
    struct Case
    {
        double width;
        double logoLeft;
    };
    // The cases trace logo = max(width - 2025, 13000). A width of 20000 gives 17975, 14000 and
    // 15025 both give 13000, and 15026 gives 13001, the first width past the minimum.
    for (const Case c :
         {Case{20000, 20000 - 2025}, Case{14000, 13000}, Case{15025, 13000}, Case{15026, 13001}}) {
        main_->ApplyResizeRule(c.width);
        const double logo = c.logoLeft;
        EXPECT_EQ(main_->frame(7)->x(), ControlStyle::px(logo)) << c.width;
        // Frame 6 sits 1095 to the left of frame 7, and frame 4 another 1575 further left, so the
        // gaps between the three frames stay fixed.
        EXPECT_EQ(main_->frame(6)->x(), ControlStyle::px(logo - 1095)) << c.width;
        EXPECT_EQ(main_->frame(4)->x(), ControlStyle::px(logo - 1095 - 1575)) << c.width;
    }
}

TEST_F(AppTest, ToolbarRefusalsAskNothingElse)
{
    StartMain();
    // No device: the monitor cannot open; a new project asks nothing.
    QTest::mouseClick(main_->imageButton(MDIFrmMain::MonitorButton), Qt::LeftButton);
    // With no device, the monitor is refused with a single message.
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].text, "Can't open window.\r\nPlease add a device");
    EXPECT_EQ(dialogs_->messages()[0].title, "VuMeter Monitor");
    QTest::mouseClick(main_->imageButton(MDIFrmMain::NewProjectButton), Qt::LeftButton);
    // A new project on an empty workspace asks nothing, so the message count stays at one.
    EXPECT_EQ(dialogs_->messages().size(), 1u);

    // Every group in use: no add-group dialog.
    int addGroupOpened = 0;
    // This hook stands in for the add-group dialog so that its openings can be counted.
    WindowHooks::hooks().openAddGroup = [&] { ++addGroupOpened; };
    QTest::mouseClick(main_->imageButton(MDIFrmMain::AddGroupButton), Qt::LeftButton);
    EXPECT_EQ(addGroupOpened, 1);
    for (int g = 0; g < GroupCount; ++g)
        channelGroupTable()[g].InUse = true;
    QTest::mouseClick(main_->imageButton(MDIFrmMain::AddGroupButton), Qt::LeftButton);
    // With all GroupCount groups in use, the hook is not called again and a message appears
    // instead.
    EXPECT_EQ(addGroupOpened, 1);
    EXPECT_TRUE(dialogs_->sawMessage("Can't add new Group, max Group number reached"));

    // With a device the monitor window opens at no less than its smallest size.
    deviceTable()[1].Used = true;
    // A stored size below the minimum, 3500 by 2000, is raised to 4000 by 3000 and written back to
    // the workspace.
    workspaceTables().MonitorWindowSize = {3500, 2000};
    int monitorShown = 0;
    WindowHooks::hooks().showMonitorWindow = [&] { ++monitorShown; };
    QTest::mouseClick(main_->imageButton(MDIFrmMain::MonitorButton), Qt::LeftButton);
    EXPECT_EQ(monitorShown, 1);
    EXPECT_TRUE(WindowHooks::MonitorWindowOpen());
    EXPECT_EQ(workspaceTables().MonitorWindowSize, (std::array<float, 2>{4000, 3000}));
}

TEST_F(AppTest, MonitorWindowOpensWholeAndOnTheScreen)
{
    StartSim({Quiet()});
    // Each scale starts from a fresh workspace and a new main window, reusing the simulator
    // started above.
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        ResetAll();
        ControlStyle::setScreenScale(scale);
        StartMain();
        AddSimSlot(0);
        // A workspace that never kept a size: the window opens at its design size, as far as the
        // screen takes it, not at its smallest size.
        QTest::mouseClick(main_->imageButton(MDIFrmMain::MonitorButton), Qt::LeftButton);
        FrmMonitorMeter* monitor = nullptr;
        // Takes the visible monitor window among the top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<FrmMonitorMeter*>(w); m && m->isVisible())
                monitor = m;
        ASSERT_NE(monitor, nullptr);
        // Pending events are handled so the window has its final size and place before they are
        // checked.
        QApplication::processEvents();
        const QRect available = monitor->screen()->availableGeometry();
        const QSize design(ControlStyle::px(ModMonitor::DesignWidth),
                           ControlStyle::px(ModMonitor::DesignHeight));
        // The expected size is the design size, cut to the screen's available area and then raised
        // to the window's minimum. For example, on a screen smaller than the design the window
        // fills the available area, unless its minimum is larger.
        EXPECT_EQ(monitor->size(), design.boundedTo(available.size()).expandedTo(monitor->minimumSize()))
            << monitor->width() << "x" << monitor->height();
        EXPECT_TRUE(available.contains(monitor->frameGeometry()))
            << monitor->frameGeometry().x() << "," << monitor->frameGeometry().y();
        monitor->close();
        // The main window is deleted and the pointer cleared, so the next scale builds a new one.
        delete main_;
        main_ = nullptr;
    }
    // The scale goes back to 1.0 so that later tests run unscaled.
    ControlStyle::setScreenScale(1.0);
}

TEST_F(AppTest, OutputUnitPopupOffersThreeUnitsAndColoursTheChosenLabel)
{
    StartMain();
    auto& menus = main_->menus();
    // This runs while the popup opened by the button click is showing. It checks the items, closes
    // the popup and then chooses item 1.
    QTimer::singleShot(0, [&] {
        using PopupMenus::Menu;
        // Items 0, 1 and 3 are offered and items 2 and 4 are hidden. Item 3, dBu, is checked as
        // the starting unit.
        EXPECT_TRUE(menus.item(Menu::Generic, 0)->isVisible());
        EXPECT_FALSE(menus.item(Menu::Generic, 2)->isVisible());
        EXPECT_FALSE(menus.item(Menu::Generic, 4)->isVisible());
        EXPECT_TRUE(menus.item(Menu::Generic, 3)->isChecked()); // dBu
        menus.menu(Menu::Generic)->close();
        menus.choose(Menu::Generic, 1);
    });
    QTest::mouseClick(main_->outUnitButton(), Qt::LeftButton);
    EXPECT_EQ(workspaceTables().OutputUnit, OutputUnitWattByDrive);
    EXPECT_EQ(main_->outUnitLabel(1)->text(), "Watt");
    // Only the chosen unit's label is coloured #ff0000, and the tooltip names the chosen unit.
    EXPECT_TRUE(main_->outUnitLabel(1)->styleSheet().contains("#ff0000"));
    EXPECT_FALSE(main_->outUnitLabel(2)->styleSheet().contains("#ff0000"));
    EXPECT_EQ(main_->outUnitLabel(2)->toolTip(), "Output units: Watt");
}

TEST_F(AppTest, ListedAmplifiersAreAddedAndConnectedAtStartUp)
{
    StartSim(2, Quiet());
    // The variable holds comma-separated addresses and overwrites any earlier value. It is unset
    // right after start-up so that later tests connect nothing.
    setenv(ModStartup::ConnectListVariable, (AmpAddress(0) + "," + AmpAddress(1)).c_str(), 1);
    FrmSplash splash(sysData_);
    main_ = splash.Timer1Tick();
    unsetenv(ModStartup::ConnectListVariable);
    ASSERT_NE(main_, nullptr);
    for (const int slot : {1, 2}) {
        EXPECT_TRUE(deviceTable()[slot].Connected) << slot;
        ASSERT_NE(main_->tile(slot), nullptr);
        EXPECT_EQ(main_->tile(slot)->LabelStatus()->text(), "On-line");
        EXPECT_EQ(main_->tile(slot)->LabelName()->text(), QString::fromStdString(deviceTable()[slot].Name));
        EXPECT_EQ(main_->tile(slot)->LabelUID()->text(),
                  QString::fromStdString(Amp(slot - 1).UniqueIdText()));
    }
    // Tiles take grid cells in slot order, so slot 1 gets cell 0 and slot 2 gets cell 1.
    EXPECT_EQ(deviceTable()[1].TileCell, 0);
    EXPECT_EQ(deviceTable()[2].TileCell, 1);
}

TEST(AppSettingsTest, ServiceModeIsOffUnlessSetExplicitly)
{
    // Of the three settings shown, unset and "no" leave service mode off, and only "1" turns it
    // on.
    AppSettings::Reset();
    unsetenv("XRA_SERVICE_MODE");
    EXPECT_FALSE(AppSettings::ServiceModeEnabled());
    setenv("XRA_SERVICE_MODE", "1", 1);
    EXPECT_TRUE(AppSettings::ServiceModeEnabled());
    setenv("XRA_SERVICE_MODE", "no", 1);
    EXPECT_FALSE(AppSettings::ServiceModeEnabled());
    // The variable is unset so later tests see no service mode.
    unsetenv("XRA_SERVICE_MODE");
}

TEST_F(AppTest, ProjectButtonsClearAndReopenTheWorkspace)
{
    StartSim(1, Quiet());
    StartMain();
    const int slot = AddSimSlot(0);
    deviceTable()[slot].TileCell = 4;
    channelGroupTable()[1].InUse = true;
    workspaceTables().GroupWindowTop[1] = 500;
    const std::string project = HomeFile("room.prj");
    // The project file is written before the connect, so it holds cell 4, group 1 and the top of
    // 500, with the slot off-line.
    ASSERT_TRUE(ModProject::WriteProjectFile(project));
    ModStartup::AddListedDevices({AmpAddress()}, {});
    ASSERT_TRUE(deviceTable()[slot].Connected);

    // New project: No keeps everything; Yes ends the session and closes the tiles.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(main_->imageButton(MDIFrmMain::NewProjectButton), Qt::LeftButton);
    EXPECT_EQ(dialogs_->messages().back().text,
              "All settings not saved will be lost.\r\nDo you want to continue?");
    EXPECT_TRUE(deviceTable()[slot].Used);
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    // Answering Yes ends the session once, frees the slot and removes its tile, and leaves both
    // the busy flag and the pause flags down.
    QTest::mouseClick(main_->imageButton(MDIFrmMain::NewProjectButton), Qt::LeftButton);
    EXPECT_FALSE(deviceTable()[slot].Used);
    EXPECT_EQ(main_->tile(slot), nullptr);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdEndSession), 1u);
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
    EXPECT_FALSE(ModPoll::pollPause().any());

    // Load project: the tile comes back off-line in its cell, the group window opens.
    std::vector<int> groups;
    // This hook records which group windows are shown.
    WindowHooks::hooks().showGroupWindow = [&](int g) { groups.push_back(g); };
    // The queued file name answers the open-file dialog that the load button raises.
    dialogs_->queueOpenFile(QString::fromStdString(project));
    QTest::mouseClick(main_->imageButton(MDIFrmMain::LoadProjectButton), Qt::LeftButton);
    ASSERT_TRUE(deviceTable()[slot].Used);
    ASSERT_NE(main_->tile(slot), nullptr);
    // The file restores cell 4 and the off-line tile, shows only group 1's window, and restores
    // its top of 500.
    EXPECT_EQ(deviceTable()[slot].TileCell, 4);
    EXPECT_EQ(main_->tile(slot)->LabelStatus()->text(), "Off-line");
    EXPECT_EQ(groups, std::vector<int>{1});
    EXPECT_EQ(workspaceTables().GroupWindowTop[1], 500);
}

TEST_F(AppTest, ConnectAllAndDisconnectAll)
{
    StartSim(2, Quiet());
    StartMain();
    AddSimSlot(0);
    AddSimSlot(1);
    // Nothing on-line: disconnect-all asks nothing.
    QTest::mouseClick(main_->deviceButton(0), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->messages().empty());

    // The handler checks the connect-all caption and presses OK.
    OnNextModal<FrmConnect>([](FrmConnect& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Connect All Device(s) in the List");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(main_->deviceButton(3), Qt::LeftButton);
    for (const int slot : {1, 2}) {
        EXPECT_TRUE(deviceTable()[slot].Connected) << slot;
        EXPECT_EQ(main_->tile(slot)->LabelStatus()->text(), "On-line");
    }
    // After Yes to the disconnect question, each slot goes off-line and its amplifier gets exactly
    // one end-session frame.
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(main_->deviceButton(0), Qt::LeftButton);
    EXPECT_EQ(dialogs_->messages().back().text, "Disconnect all Device(s),\r\nare you sure?");
    for (const int slot : {1, 2}) {
        EXPECT_FALSE(deviceTable()[slot].Connected) << slot;
        EXPECT_EQ(main_->tile(slot)->LabelStatus()->text(), "Off-line");
        EXPECT_EQ(Amp(static_cast<std::size_t>(slot - 1)).FrameCount(ModRxTx::CmdEndSession), 1u);
    }
}

TEST_F(AppTest, MainWindowPollsItsAmplifiersAndTheirMetersMove)
{
    StartSim(2, Quiet());
    // Amp 1 serves slot 2, so meter byte 0 set here before start-up should show up under slot 2,
    // channel 0.
    Amp(1).SetMeterByte(0, 50);
    setenv(ModStartup::ConnectListVariable, (AmpAddress(0) + "," + AmpAddress(1)).c_str(), 1);
    FrmSplash splash(sysData_);
    main_ = splash.Timer1Tick();
    unsetenv(ModStartup::ConnectListVariable);
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(deviceTable()[2].Connected);

    // The poll timer runs on the event loop: wait until both amplifiers were asked twice.
    EXPECT_TRUE(WaitFor([this] {
        return Amp(0).FrameCount(ModPoll::CmdMeterPoll) >= 2 && Amp(1).FrameCount(ModPoll::CmdMeterPoll) >= 2;
    }));
    EXPECT_GE(Amp(1).FrameCount(ModPoll::CmdMeterPoll), 2u);
    // The polled byte is stored under slot 2, channel 0.
    EXPECT_EQ(ModPoll::MeterByte(2, 0), 50);

    // No poll while a pause flag is up: the timer still comes round, and its ticks ask nothing.
    {
        // The guard raises the GUI pause flag for this block and lowers it when the block ends.
        ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseGui);
        const std::size_t before = Amp(0).FrameCount(ModPoll::CmdMeterPoll);
        // The spy is connected after the window's own timeout handler, so every tick it counts has
        // already been handled by the window.
        QSignalSpy ticks(main_->pollTimer(), &QTimer::timeout); // heard after the window's own tick
        ASSERT_TRUE(WaitFor([&] { return ticks.size() >= 2; }));
        // Two ticks went by without a single new poll frame.
        EXPECT_EQ(Amp(0).FrameCount(ModPoll::CmdMeterPoll), before);
    }
}

// The tile area scrolls as far as the tiles reach and no further: with tiles in the first row that
// fit the view nothing scrolls (a page step, as a click in the bar's trough makes, leaves every
// tile in view); with more than fit, the bar's end shows the last tile whole, with the grid's
// margin after it. One row of tiles never scrolls up or down.
TEST_F(AppTest, TileAreaScrollsAsFarAsTheTilesReach)
{
    struct Case
    {
        int tiles;
        bool fit;
    };
    // For each scale and tile count, the main window is rebuilt from scratch.
    for (const double scale : {1.0, 1.5}) {
        for (const Case c : {Case{1, true}, Case{3, true}, Case{6, false}}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", " << c.tiles << " tiles");
            delete main_;
            ResetAll();
            ControlStyle::setScreenScale(scale);
            StartMain();
            // Room for three columns of tiles and one row.
            main_->resize(ControlStyle::px(11000), ControlStyle::px(4500));
            main_->show();
            for (int d = 1; d <= c.tiles; ++d) {
                DeviceListEntry& e = deviceTable()[d];
                e.Used = true;
                e.Address = "10.0.0." + std::to_string(d);
                e.ModelType = 12;
                // The tiles fill the first row, one column each, so six tiles overrun the three
                // columns that fit.
                e.TileCell = static_cast<std::int16_t>(ModGriglia::CellIndex(d - 1, 0));
                main_->ShowDeviceTile(d);
            }
            QApplication::processEvents();
            auto* area = main_->findChild<QScrollArea*>();
            ASSERT_NE(area, nullptr);
            QScrollBar* bar = area->horizontalScrollBar();
            const QWidget* view = area->viewport();
            // Gives the tile's rectangle in viewport coordinates, so it can be tested against the
            // visible area.
            const auto inView = [&](int d) {
                const FrmDevice* t = main_->tile(d);
                return QRect(t->mapTo(view, QPoint(0, 0)), t->size());
            };
            // A single row never scrolls up or down.
            EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
            const QRect last = inView(c.tiles);
            if (c.fit) {
                // QRect::right() is width - 1, so the last tile fits when its right edge is at
                // most view width - 1.
                ASSERT_LE(last.right(), view->width() - 1);
                EXPECT_EQ(bar->maximum(), 0);
                // A page step and a double click in the trough must both leave every tile in view.
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                if (bar->isVisible())
                    QTest::mouseDClick(bar, Qt::LeftButton, {},
                                       QPoint(bar->width() * 3 / 4, bar->height() / 2));
                QApplication::processEvents();
                for (int d = 1; d <= c.tiles; ++d)
                    EXPECT_TRUE(view->rect().contains(inView(d))) << "tile " << d;
            } else {
                ASSERT_GT(last.right(), view->width() - 1);
                const int margin = ControlStyle::px(ModGriglia::tileGrid().params.OriginLeft);
                // The range ends at the last tile's right edge plus the grid margin. For example,
                // a right edge of 1299 with a margin of 120 and a 1000-pixel view gives 1299 + 1 +
                // 120 - 1000 = 420.
                EXPECT_EQ(bar->maximum(), last.right() + 1 + margin - view->width());
                QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2));
                // The bar is pushed to its maximum and then a page further; the range stops it
                // there, and the last tile stays whole in view.
                bar->setValue(bar->maximum());
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                QApplication::processEvents();
                EXPECT_TRUE(view->rect().contains(inView(c.tiles)));
            }
        }
    }
}

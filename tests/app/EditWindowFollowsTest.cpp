// The edit window and the tiles follow what the main window, the tiles and the connect road change.
#include "AppFixture.h"

#include "app/FrmConnect.h"
#include "app/FrmDevice.h"
#include "app/FrmMonitorMeter.h"
#include "app/ModTileActions.h"
#include "app/MonitorDeviceFrame.h"
#include "controls/UCLatencyShow.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncCommon.h"
#include "groups/FrmGroup.h"
#include "groups/GroupWindows.h"
#include "programs/FrmExportProgram.h"
#include "programs/ModLatency.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>

namespace {

class EditWindowFollowsTest : public AppTest
{
  protected:
    // A quiet amplifier whose program is called "LIVE" (locked by its own password when
    // programLocks is set), on an off-line slot whose tile is up.
    int StartWithSlot(int programLocks = 0)
    {
        StartSim(1, Quiet());
        DeviceImage image = ModVar::BuildFactoryImage();
        ModVar::SetProgramName(image, "LIVE");
        image.setProgramLockMask(programLocks);
        if (programLocks != 0)
            for (int i = 0; i < 6; ++i)
                image[ImageOffset::ProgramPassword + i] = static_cast<std::uint8_t>("secret"[i]);
        Amp(0).WriteMemory(192, ModVar::PackDeviceImage(image));
        StartMain();
        return AddSimSlot(0);
    }

    void ConnectAll()
    {
        OnNextModal<FrmConnect>(
            [](FrmConnect& dialog) { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); });
        QTest::mouseClick(main_->deviceButton(3), Qt::LeftButton);
    }

    void ChooseOutputUnit(int item)
    {
        auto& menus = main_->menus();
        QTimer::singleShot(0, [&menus, item] {
            menus.menu(PopupMenus::Menu::Generic)->close();
            menus.choose(PopupMenus::Menu::Generic, item);
        });
        QTest::mouseClick(main_->outUnitButton(), Qt::LeftButton);
    }
};

TEST_F(EditWindowFollowsTest, EditWindowFollowsTheConnectRoadTheTileAndTheOutputUnit)
{
    const int slot = StartWithSlot();
    FrmDevice& tile = *main_->tile(slot);
    QTest::mouseClick(tile.ImageEditDev(), Qt::LeftButton);
    FrmXRA8* w = EditWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(tile.ImageEditDev()->isOn());
    EXPECT_EQ(w->statusLabel()->text(), "OFF-LINE");
    EXPECT_FALSE(w->windowTitle().contains("LIVE"));

    // Connected: the window is bound again to what the amplifier holds.
    ConnectAll();
    ASSERT_TRUE(deviceTable()[slot].Connected);
    EXPECT_EQ(w->statusLabel()->text(), "ON-LINE");
    EXPECT_TRUE(w->windowTitle().contains(" - P1: LIVE")) << w->windowTitle().toStdString();

    // The latency display shows the latencies of the side its selector picks, and the alignment
    // works on that side.
    EXPECT_NE(w->latencyShow()->value(0), "20.10");
    QTest::mouseClick(w->latencySideLabel(1), Qt::LeftButton);
    EXPECT_EQ(ModFunc::editState().LatencySide[static_cast<std::size_t>(slot)], 1);
    EXPECT_NE(w->latencyShow()->value(0), "20.10");

    // The tile's standby switch: the window shows the standby view, and leaves it again.
    const bool before = w->standbyStatusCover(0)->isVisibleTo(w);
    QTest::mouseClick(tile.ImgStandBy(), Qt::LeftButton);
    EXPECT_NE(w->standbyStatusCover(0)->isVisibleTo(w), before);
    QTest::mouseClick(tile.ImgStandBy(), Qt::LeftButton);
    EXPECT_EQ(w->standbyStatusCover(0)->isVisibleTo(w), before);

    // Identify hatches the tile while it is held.
    QTest::mousePress(w->identifyButton(), Qt::LeftButton);
    EXPECT_TRUE(tile.presence());
    QTest::mouseRelease(w->identifyButton(), Qt::LeftButton);
    EXPECT_FALSE(tile.presence());

    // The output unit reaches the thresholds of the output page shown.
    QTest::mouseClick(w->tab(8), Qt::LeftButton);
    ASSERT_EQ(deviceTable().SelectedTab[slot], 8);
    ChooseOutputUnit(0);
    EXPECT_EQ(w->compressorCaption(16)->text(), "[Vrms]");
    ChooseOutputUnit(3);
    EXPECT_EQ(w->compressorCaption(16)->text(), "[dBu]");

    // Disconnected: the status label says so.
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(main_->deviceButton(0), Qt::LeftButton);
    EXPECT_EQ(w->statusLabel()->text(), "OFF-LINE");

    // Closed by the user: the tile's edit picture goes out.
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(tile.ImageEditDev()->isOn());
}

TEST_F(EditWindowFollowsTest, AdminReconnectingToALockedProgramIsOfferedItsPassword)
{
    const int slot = StartWithSlot(0x0008);
    ConnectAll();
    ModVar::RecordOf(slot).AdminSession = 1; // the admin logged in
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(main_->deviceButton(0), Qt::LeftButton);
    ASSERT_FALSE(deviceTable()[slot].Connected);
    QTest::mouseClick(main_->tile(slot)->ImageEditDev(), Qt::LeftButton);
    ASSERT_NE(EditWindow(), nullptr);

    bool asked = false;
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    OnNextModal<FrmConnect>([](FrmConnect& dialog) { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); });
    OnNextModal<FrmPwdProgram>([&asked](FrmPwdProgram&) { asked = true; });
    QTest::mouseClick(main_->deviceButton(3), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage("Program Locked"));
    EXPECT_TRUE(asked);
}

TEST_F(EditWindowFollowsTest, LoadedProgramNamesItsFileInTheCaption)
{
    const int slot = StartWithSlot();
    ConnectAll();
    QTest::mouseClick(main_->tile(slot)->ImageEditDev(), Qt::LeftButton);
    FrmXRA8* w = EditWindow();
    ASSERT_NE(w, nullptr);
    const QString path = QString::fromStdString(HomeFile("Show.xra"));
    dialogs_->queueSaveFile(path);
    QTest::mouseClick(w->toolButton(1), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(path));

    dialogs_->queueOpenFile(path);
    QTest::mouseClick(w->toolButton(0), Qt::LeftButton);
    EXPECT_TRUE(w->windowTitle().endsWith(" - Show.xra")) << w->windowTitle().toStdString();
}

TEST_F(EditWindowFollowsTest, GroupWindowFollowsTheMonitorAndTheLinkAndMarksTheTileOfAHeldRow)
{
    const int slot = StartWithSlot();
    ConnectAll();
    ASSERT_TRUE(deviceTable()[slot].Connected);
    const MemberSlot member = ToMemberSlot(slot, 2);
    ChannelGroup& g = channelGroupTable()[0];
    g = EmptyGroupRecord();
    g.InUse = true;
    g.Name = "Stage";
    g.setMember(member, true);
    g.area(GroupArea::MemberPosition, member) = 0;
    GroupWindows::OpenGroupWindow(0);
    FrmGroup* group = FrmGroup::of(0);
    ASSERT_NE(group, nullptr);
    const FrmGroup::Row* row = group->row(member);
    ASSERT_NE(row, nullptr);

    // A held row marks its device's tile.
    FrmDevice& tile = *main_->tile(slot);
    QTest::mousePress(row->device, Qt::LeftButton);
    EXPECT_TRUE(tile.presence());
    QTest::mouseRelease(row->device, Qt::LeftButton);
    EXPECT_FALSE(tile.presence());

    // The edit window came and went; a mute in the monitor still reaches the group's row.
    QTest::mouseClick(tile.ImageEditDev(), Qt::LeftButton);
    ASSERT_NE(EditWindow(), nullptr);
    EditWindow()->close();
    QApplication::processEvents();
    QTest::mouseClick(main_->imageButton(MDIFrmMain::MonitorButton), Qt::LeftButton);
    FrmMonitorMeter* monitor = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<FrmMonitorMeter*>(top))
            monitor = m;
    ASSERT_NE(monitor, nullptr);
    MonitorDeviceFrame* frame = monitor->frame(slot);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame, Qt::LeftButton, {}, frame->muteCentre(2));
    EXPECT_EQ(row->mute->toolTip(), "Muted");
    monitor->close();

    // A new address of the device reaches the row.
    ModTileActions::ChangeInterface(slot, "127.0.0.99", LinkKindLan);
    EXPECT_EQ(row->ip->text(), "127.0.0.99");
}

} // namespace

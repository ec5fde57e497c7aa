// Device tiles driven as a user would: drag and swap, connect, disconnect, standby, remove, edit; the grid
// rules.
#include "AppFixture.h"

#include "app/FrmConnect.h"
#include "app/FrmDevice.h"
#include "app/FrmMonitorMeter.h"
#include "app/ModDiscovery.h"
#include "app/ModGriglia.h"
#include "app/ModTileActions.h"
#include "app/MonitorDeviceFrame.h"
#include "link/ModSearch.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

using ModRxTx::CmdEndSession;
using ModRxTx::CmdMemoryWrite;
using ModRxTx::CmdStandby;

void Drag(FrmDevice& tile, QPoint by)
{
    // Presses at (5,5) on the tile's move strip, sends one move to start plus by, and releases
    // there.
    QWidget* strip = tile.LabelMoveFrm();
    const QPoint start(5, 5);
    QTest::mousePress(strip, Qt::LeftButton, {}, start);
    // The move event is built by hand so that it carries the held left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + by), strip->mapToGlobal(QPointF(start + by)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, start + by);
}

// A well-formed LAN announcement of unique id 0A1B00FF1002.
std::vector<std::uint8_t> Announcement(std::uint8_t type, const std::string& name)
{
    // The message is 26 bytes padded with spaces. Byte 0 is fixed, byte 2 is the model type, bytes
    // 3 to 8 are the unique id, and the name starts at byte 9.
    std::vector<std::uint8_t> m(26, ' ');
    m[0] = 0x70;
    m[2] = type;
    const std::uint8_t id[6] = {0x0A, 0x1B, 0x00, 0xFF, 0x10, 0x02};
    std::copy(id, id + 6, m.begin() + 3);
    std::copy(name.begin(), name.end(), m.begin() + 9);
    // The last byte is the sum of bytes 0 to 24, truncated to its low 8 bits.
    unsigned sum = 0;
    for (int i = 0; i < 25; ++i)
        sum += m[static_cast<std::size_t>(i)];
    m[25] = static_cast<std::uint8_t>(sum);
    return m;
}

} // namespace

// The cases show rows starting at 100 and spaced 1220 apart, and columns starting at 100 and
// spaced 3165 apart. Cells are numbered column by column, six rows per column: row 1 in column 1
// is cell 6 + 1 = 7. Positions outside the grid clamp to cell 0 or to cell 59, the last of ten
// columns.
TEST(TileGrid, CellsFromPositionsClampToTheGrid)
{
    struct Case
    {
        float top, left;
        int cell;
    };
    // Worked case: top 6200 is row (6200 - 100) / 1220 = 5 and column 9, so 9 * 6 + 5 = 59. Top
    // 2600 with column 3 lies in row 2, column 3.
    const Case cases[] = {
        {160, 200, 0},      // an unmoved tile in cell 0
        {100, 100, 0},      // exactly on a row and a column start
        {1320, 3265, 7},    // row 1, column 1
        {1319, 3264, 0},    // just before them
        {-500, -500, 0},    // above and left of the grid
        {99999, 99999, 59}, // below and right of it
        {6200, 100 + 9 * 3165, 59},
        {2540 + 60, 3 * 3165 + 200, ModGriglia::CellIndex(3, 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModGriglia::CellAt(c.top, c.left), c.cell) << c.top << "," << c.left;
}

TEST(TileGrid, FirstFreeCellAndFallbackPlace)
{
    // This test has no fixture, so the global device table is reset before use and again at the
    // end.
    ModDevice::ResetDeviceTables();
    for (const auto& [slot, cell] : {std::pair{1, 0}, {2, 1}, {4, 3}}) {
        deviceTable()[slot].Used = true;
        deviceTable()[slot].TileCell = static_cast<std::int16_t>(cell);
    }
    deviceTable()[5].Used = true;
    // Slots 1, 2 and 4 take cells 0, 1 and 3, so the first free cell for slot 5 is 2.
    ModGriglia::FirstFreeCell(5);
    EXPECT_EQ(deviceTable()[5].TileCell, 2);
    deviceTable()[5].TileCell = NotPlaced;
    // An unplaced slot is put in FallbackCell. The expected position is row 2, column 3, inset 60
    // from the cell's top and 100 from its left.
    const ModGriglia::Cell place = ModGriglia::TilePlace(5);
    EXPECT_EQ(deviceTable()[5].TileCell, ModGriglia::FallbackCell);
    EXPECT_EQ(place.Top, 100 + 2 * 1220 + 60);
    EXPECT_EQ(place.Left, 100 + 3 * 3165 + 100);
    ModDevice::ResetDeviceTables();
}

TEST_F(AppTest, DraggingATileOntoAnotherSwapsThemAndOntoAFreeCellMovesIt)
{
    StartMain();
    for (const int slot : {1, 2}) {
        deviceTable()[slot].Used = true;
        deviceTable()[slot].Address = "10.0.0." + std::to_string(slot);
        deviceTable()[slot].ModelType = 12;
    }
    // Cell 6 is row 0 of column 1.
    deviceTable()[1].TileCell = 0;
    deviceTable()[2].TileCell = 6; // column 1
    main_->ShowDeviceTile(1);
    main_->ShowDeviceTile(2);
    FrmDevice& t1 = *main_->tile(1);
    FrmDevice& t2 = *main_->tile(2);

    // Tile 1 dropped a little right of tile 2's place: they swap.
    Drag(t1, t2.pos() - t1.pos() + QPoint(4, 3));
    EXPECT_EQ(deviceTable()[1].TileCell, 6);
    EXPECT_EQ(deviceTable()[2].TileCell, 0);
    // Tile 1 now sits in column 1: left 100 + 3165 + 100 and top 100 + 60, in the units that px
    // converts to pixels.
    EXPECT_EQ(t1.pos(), QPoint(ControlStyle::px(3165 + 200), ControlStyle::px(160)));
    EXPECT_EQ(t2.pos(), QPoint(ControlStyle::px(200), ControlStyle::px(160)));

    // Dropped two rows down on an empty cell: it moves there alone.
    Drag(t2, QPoint(0, ControlStyle::px(2 * 1220)));
    EXPECT_EQ(deviceTable()[2].TileCell, 2);
    EXPECT_EQ(deviceTable()[1].TileCell, 6);
    // Released without moving: it stays.
    Drag(t2, QPoint(0, 0));
    EXPECT_EQ(deviceTable()[2].TileCell, 2);
}

TEST_F(AppTest, ConnectAndDisconnectFromTheTile)
{
    StartSim(1, Quiet());
    StartMain();
    const int slot = AddSimSlot(0);
    FrmDevice& tile = *main_->tile(slot);
    EXPECT_EQ(tile.LabelStatus()->text(), "Off-line");
    bool pausedWhileOpen = false;
    // Runs inside the modal Connect dialog. It checks that both polling pauses and ModalBusy are
    // set while the dialog is open, then confirms with OK.
    OnNextModal<FrmConnect>([&](FrmConnect& dialog) {
        pausedWhileOpen = ModPoll::pollPause().PollPauseConnect && ModPoll::pollPause().PollPauseDevices &&
                          ModRxTx::state().ModalBusy;
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString("TCP/IP - Connect Device " + AmpAddress()));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(tile.LabelStatus(), Qt::LeftButton);
    EXPECT_TRUE(pausedWhileOpen);
    // After the dialog closes, every polling pause and the busy flag must be cleared again.
    EXPECT_FALSE(ModPoll::pollPause().any());
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
    ASSERT_TRUE(deviceTable()[slot].Connected);
    EXPECT_EQ(tile.LabelStatus()->text(), "On-line");
    EXPECT_EQ(tile.LabelUID()->text(), QString::fromStdString(Amp().UniqueIdText()));
    EXPECT_EQ(tile.LabelName()->text(), "SIM-AMP-1");

    // Disconnect: No keeps it, Yes ends the session and the amplifier is not offered again.
    Amp().ClearFrames();
    dialogs_->queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(tile.LabelStatus(), Qt::LeftButton);
    EXPECT_TRUE(deviceTable()[slot].Connected);
    EXPECT_EQ(dialogs_->messages().back().text,
              QString::fromStdString("Disconnect Device: " + AmpAddress() +
                                     " - UniqueID = " + Amp().UniqueIdText() + ",\r\nare you sure?"));
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(tile.LabelStatus(), Qt::LeftButton);
    EXPECT_FALSE(deviceTable()[slot].Connected);
    EXPECT_EQ(tile.LabelStatus()->text(), "Off-line");
    EXPECT_EQ(Amp().FrameCount(CmdEndSession), 1u);
    EXPECT_FALSE(ModRxTx::links().tcp->IsConnected(slot));
    EXPECT_TRUE(ModCountry::IsListed(ModCountry::uidLists().AskedUidList, Amp().UniqueIdText()));
}

TEST_F(AppTest, DisconnectKeepsGroupBitsAnotherHostSet)
{
    StartSim(1, Quiet());
    StartMain();
    const int slot = AddSimSlot(0);
    // Connects the listed simulated amplifier, so the disconnect below has a live session to end.
    ModStartup::AddListedDevices({AmpAddress()}, {});
    ASSERT_TRUE(deviceTable()[slot].Connected);
    ChannelGroup& g = channelGroupTable()[5];
    g.InUse = true;
    // Group 5 lists channels 1 and 3 of this device as members, and channel 3 is also marked in
    // MemberBitTaken.
    g.GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(slot, 1)] = -1;
    g.GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(slot, 3)] = -1;
    ModLoadSettings::groupStore().MemberBitTaken[ToMemberSlot(slot, 3)] = true;
    std::vector<int> rebuilt;
    ModLoadSettings::hooks().refreshGroupList = [&](int group) { rebuilt.push_back(group); };
    Amp().ClearFrames();
    ModTileActions::DisconnectDevice(slot);
    // Expects a single memory write, then the taken mark for channel 3 cleared and group 5's list
    // rebuilt exactly once.
    EXPECT_EQ(Amp().FrameCount(CmdMemoryWrite), 1u); // channel 1 only
    EXPECT_FALSE(ModLoadSettings::groupStore().MemberBitTaken[ToMemberSlot(slot, 3)]);
    EXPECT_EQ(rebuilt, std::vector<int>{5});
    const auto frames = Amp().Frames();
    // Only two frames are expected, the memory write and then the end-session, in that order.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].command, CmdEndSession);
}

TEST_F(AppTest, StandbyButtonsSendOnlyToOnLineDevices)
{
    StartSim(2, Quiet());
    StartMain();
    const int online = AddSimSlot(0);
    const int offline = AddSimSlot(1);
    ModStartup::AddListedDevices({AmpAddress(0)}, {});
    ASSERT_TRUE(deviceTable()[online].Connected);
    deviceTable()[online].Standby = 0;
    deviceTable()[offline].Standby = 0;
    Amp(0).ClearFrames();
    // Standby-all sets Standby on both slots. Only the connected amplifier is sent a frame, and
    // the off-line tile still shows standby as on.
    QTest::mouseClick(main_->deviceButton(2), Qt::LeftButton); // standby all
    EXPECT_EQ(deviceTable()[online].Standby, 1);
    EXPECT_EQ(deviceTable()[offline].Standby, 1);
    EXPECT_EQ(Amp(0).FrameCount(CmdStandby), 1u);
    EXPECT_EQ(Amp(1).FrameCount(), 0u);
    EXPECT_TRUE(main_->tile(offline)->ImgStandBy()->isOn());
    EXPECT_EQ(main_->tile(offline)->ImgStandBy()->toolTip(), "Standby=ON");
    // Clicking the on-line tile's standby image switches it off again and sends a second standby
    // frame.
    QTest::mouseClick(main_->tile(online)->ImgStandBy(), Qt::LeftButton);
    EXPECT_EQ(deviceTable()[online].Standby, 0);
    EXPECT_EQ(Amp(0).FrameCount(CmdStandby), 2u);
    EXPECT_EQ(main_->tile(online)->ImgStandBy()->toolTip(), "Standby=OFF");
    EXPECT_TRUE(main_->tile(online)->ImageLCD()->lit());
}

TEST_F(AppTest, RemoveIsRefusedForAGroupMemberOrTheEditedDeviceThenEmptiesTheSlot)
{
    StartSim(1, Quiet());
    StartMain();
    const int slot = AddSimSlot(0);
    ModStartup::AddListedDevices({AmpAddress()}, {});
    ASSERT_TRUE(deviceTable()[slot].Connected);
    // Removal is refused, with its own message each time, while the device is a member of a group
    // in use and while its edit window is open.
    channelGroupTable()[0].InUse = true;
    channelGroupTable()[0].GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(slot, 0)] = -1;
    QTest::mouseClick(main_->tile(slot)->ImgWinBtn(), Qt::LeftButton);
    EXPECT_EQ(dialogs_->messages().back().text, "Can't remove device, it is present in the Group(s)");
    channelGroupTable()[0].InUse = false;
    deviceTable()[slot].EditWindowOpen = true;
    QTest::mouseClick(main_->tile(slot)->ImgWinBtn(), Qt::LeftButton);
    EXPECT_EQ(dialogs_->messages().back().text, "Can't remove device, Edit window is open");
    deviceTable()[slot].EditWindowOpen = false;
    // Answering No to the confirmation keeps the slot and sends nothing.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(main_->tile(slot)->ImgWinBtn(), Qt::LeftButton);
    EXPECT_TRUE(deviceTable()[slot].Used);
    EXPECT_EQ(Amp().FrameCount(CmdEndSession), 0u);

    // Answering Yes empties the slot, drops the tile, ends the session, lists the unique id as
    // removed, and clears every pause and busy flag.
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(main_->tile(slot)->ImgWinBtn(), Qt::LeftButton);
    EXPECT_EQ(dialogs_->messages().back().text, "Are you sure?");
    EXPECT_EQ(dialogs_->messages().back().title, "Remove Device");
    EXPECT_FALSE(deviceTable()[slot].Used);
    EXPECT_EQ(main_->tile(slot), nullptr);
    EXPECT_EQ(Amp().FrameCount(CmdEndSession), 1u);
    EXPECT_TRUE(ModCountry::IsListed(ModCountry::uidLists().RemovedUidList, Amp().UniqueIdText()));
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
    EXPECT_FALSE(ModPoll::pollPause().any());
}

TEST_F(AppTest, EditActionRebindsTheEditWindowAndMarksTheTiles)
{
    StartMain();
    for (const int slot : {1, 2}) {
        deviceTable()[slot].Used = true;
        deviceTable()[slot].ModelType = 12;
        deviceTable()[slot].TileCell = static_cast<std::int16_t>(slot);
        main_->ShowDeviceTile(slot);
    }
    // Without an edit window nothing happens.
    WindowHooks::hooks().showEditWindow.clear();
    QTest::mouseClick(main_->tile(1)->ImageEditDev(), Qt::LeftButton);
    EXPECT_FALSE(deviceTable()[1].EditWindowOpen);

    std::vector<int> shown;
    WindowHooks::hooks().showEditWindow = [&](int d) { shown.push_back(d); };
    QTest::mouseClick(main_->tile(1)->ImageEditDev(), Qt::LeftButton);
    EXPECT_TRUE(deviceTable()[1].EditWindowOpen);
    EXPECT_EQ(main_->tile(1)->editMarkColour(), QColor(0, 255, 0));
    EXPECT_TRUE(main_->tile(1)->ImageEditDev()->isOn());
    // Double-clicking tile 2's display moves the edit window to device 2. The hook sees 1 then 2,
    // tile 1's mark turns red with its button off, and tile 2's mark turns green.
    QTest::mouseDClick(main_->tile(2)->ImageLCD(), Qt::LeftButton);
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
    EXPECT_FALSE(deviceTable()[1].EditWindowOpen);
    EXPECT_TRUE(deviceTable()[2].EditWindowOpen);
    EXPECT_EQ(main_->tile(1)->editMarkColour(), QColor(255, 0, 0));
    EXPECT_FALSE(main_->tile(1)->ImageEditDev()->isOn());
    EXPECT_EQ(main_->tile(2)->editMarkColour(), QColor(0, 255, 0));
    WindowHooks::EditWindowClosed(2);
    // Once the edit window closes, tile 2 has no mark colour at all.
    EXPECT_FALSE(main_->tile(2)->editMarkColour().isValid());
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
}

TEST(TilePicture, PanelFamiliesByModel)
{
    // Pairs of model and expected panel family. All models listed with -1, including 255 and a
    // negative value, are expected to give -1.
    const std::pair<int, int> cases[] = {{0, 0},   {12, 0},  {19, 0},  {9, 2},    {17, 2},
                                         {2, 3},   {7, 8},   {23, 8},  {14, -1},  {15, -1},
                                         {18, -1}, {20, -1}, {22, -1}, {255, -1}, {-3, -1}};
    for (const auto& [model, family] : cases)
        EXPECT_EQ(TilePicture::PanelFamily(model), family) << model;
}

TEST_F(AppTest, UnknownModelGetsANeutralTile)
{
    StartMain();
    // Model 255 still gets a slot and a tile, with an empty name, no autoswitch, display family 0
    // and the address shown.
    ModTileActions::FillAddedSlot(1, "10.1.1.1", LinkKindLan, 255);
    main_->ShowDeviceTile(1);
    EXPECT_EQ(deviceTable()[1].Name, "");
    EXPECT_EQ(deviceTable()[1].HasAutoswitch, 0);
    ASSERT_NE(main_->tile(1), nullptr);
    EXPECT_EQ(main_->tile(1)->ImageLCD()->family(), 0);
    EXPECT_EQ(main_->tile(1)->LabelIP()->text(), "10.1.1.1");
}

TEST_F(AppTest, SearchAddsOnlyAmplifiersNotInTheTable)
{
    StartMain();
    ModTileActions::FillAddedSlot(1, "192.168.0.10", LinkKindLan, 12);
    // The USB slot has no unique id, so a found USB row of the same model counts as already
    // present.
    ModTileActions::FillAddedSlot(2, "USB", LinkKindUsb, 12); // no unique id yet
    main_->ShowDeviceTile(1);
    main_->ShowDeviceTile(2);
    auto row = [](const std::string& address, std::int16_t kind, int model, const std::string& uid) {
        ModSearch::FoundDeviceEntry e;
        e.Used = true;
        e.Address = address;
        e.LinkKind = kind;
        e.ModelType = static_cast<std::int16_t>(model);
        e.UniqueId = uid;
        e.Name = "FOUND-" + uid;
        return e;
    };
    auto& table = ModSearch::state().FoundDeviceTable;
    // Replaces the search dialog. It resets the found table and fills rows 0, 1, 2 and 5, leaving
    // gaps at rows 3 and 4.
    WindowHooks::hooks().runSearch = [&] {
        ModSearch::state().reset();
        table[0] = row("192.168.0.10", LinkKindLan, 12, "A1"); // same address: present
        table[1] = row("USB", LinkKindUsb, 12, "B2");          // same model, slot without id: present
        table[2] = row("192.168.0.11", LinkKindLan, 12, "C3");
        table[5] = row("192.168.0.12", LinkKindLan, 255, "D4"); // unknown model: a neutral slot
    };
    QTest::mouseClick(main_->deviceButton(4), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->messages().empty());
    // Only rows 2 and 5 are new. They take slots 3 and 4, and nothing reaches slot 5. Slot 3 gets
    // cell 2, the first one not used by slots 1 and 2.
    ASSERT_TRUE(deviceTable()[3].Used);
    EXPECT_EQ(deviceTable()[3].Address, "192.168.0.11");
    EXPECT_EQ(deviceTable()[3].UniqueId, "C3");
    EXPECT_EQ(deviceTable()[3].TileCell, 2);
    EXPECT_EQ(deviceTable()[4].ModelType, 255);
    EXPECT_EQ(deviceTable()[4].HasAutoswitch, 0);
    EXPECT_NE(main_->tile(4), nullptr);
    EXPECT_FALSE(deviceTable()[5].Used);

    // Again: nothing new. Cancelled: nothing added and nothing said.
    QTest::mouseClick(main_->deviceButton(4), Qt::LeftButton);
    EXPECT_EQ(dialogs_->messages().back().text, "No new Device(s) found");
    WindowHooks::hooks().runSearch = [&] {
        table[7] = row("192.168.0.99", LinkKindLan, 12, "E5");
        ModSearch::state().SearchCancelled = true;
    };
    QTest::mouseClick(main_->deviceButton(4), Qt::LeftButton);
    EXPECT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_FALSE(deviceTable()[5].Used);
    EXPECT_FALSE(ModSearch::state().SearchCancelled);
}

TEST_F(AppTest, AnnouncedNewcomerGetsItsTileInTheFirstFreeCell)
{
    StartMain();
    for (int s : {1, 2}) {
        ModTileActions::FillAddedSlot(s, "10.1.1." + std::to_string(s), LinkKindLan, 12);
        main_->ShowDeviceTile(s);
    }
    ASSERT_EQ(deviceTable()[2].TileCell, 1);
    // The No answer is for the question the announcement raises. The newcomer is still added, in
    // slot 3 and the first free cell 2, and its tile overlaps neither existing tile.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    ModDiscovery::DeviceAnnounce("10.0.0.7", Announcement(12, "NEWCOMER"), true);
    ASSERT_TRUE(deviceTable()[3].Used);
    EXPECT_EQ(deviceTable()[3].TileCell, 2);
    ASSERT_NE(main_->tile(3), nullptr);
    for (int s : {1, 2})
        EXPECT_NE(main_->tile(3)->pos(), main_->tile(s)->pos()) << s;
}

TEST_F(AppTest, FactoryModeOffersABootLoaderAmplifierAsADevice)
{
    // With factory mode on, an announcement of type 255 is added as an ordinary device. Its unique
    // id is the hex of the six id bytes, and the only message is the question.
    AppSettings::Set(AppSettings::FactoryMode, "1");
    StartMain();
    dialogs_->queueAnswer(Dialogs::Answer::No);
    ModDiscovery::DeviceAnnounce("10.0.0.9", Announcement(255, "BOOT"), true);
    ASSERT_TRUE(deviceTable()[1].Used);
    EXPECT_EQ(deviceTable()[1].ModelType, 255);
    EXPECT_EQ(deviceTable()[1].UniqueId, "0A1B00FF1002");
    EXPECT_NE(main_->tile(1), nullptr);
    EXPECT_EQ(dialogs_->messages().size(), 1u); // the question only: no boot-loader window
}

TEST_F(AppTest, TileIsHatchedWhileItsMonitorFrameIsDragged)
{
    StartMain();
    ModTileActions::FillAddedSlot(1, "10.1.1.1", LinkKindLan, 12);
    main_->ShowDeviceTile(1);
    FrmMonitorMeter monitor(main_);
    monitor.show();
    MonitorDeviceFrame* f = monitor.frame(1);
    ASSERT_FALSE(main_->tile(1)->presence());
    // Pressing the monitor frame's handle turns the tile's presence mark on, and releasing turns
    // it off. A press and release with no move leaves the monitor cell at 0.
    QTest::mousePress(f, Qt::LeftButton, {}, f->handleCentre());
    EXPECT_TRUE(main_->tile(1)->presence());
    QTest::mouseRelease(f, Qt::LeftButton, {}, f->handleCentre());
    EXPECT_FALSE(main_->tile(1)->presence());
    EXPECT_EQ(deviceTable()[1].MonitorCell, 0);
}

// The add-device and change-interface dialogs, their octet boxes, and the shared popup menus.
#include "AppFixture.h"

#include "app/FrmAddDevice.h"
#include "app/FrmChangeIP.h"
#include "app/FrmDevice.h"
#include "app/ModOutputUnit.h"
#include "app/ModTileActions.h"
#include "app/OctetBoxes.h"
#include "core/ModelTables.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Selects all and deletes before typing, so each box's rules start from an empty text and see
// every keystroke.
void Type(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

} // namespace

TEST(OctetRules, ClampAndClear)
{
    struct Case
    {
        int box;
        const char* typed;
        const char* shown;
    };
    // Box 0 takes 1 to 223, box 3 takes 1 to 254, and boxes 1 and 2 take 0 to 255. "-5" becomes
    // "0", any non-digit clears the box, "007" is kept as typed, and 99999 drops to 223.
    const Case cases[] = {{0, "0", "1"},     {0, "300", "223"},  {0, "223", "223"}, {0, "224", "223"},
                          {3, "255", "254"}, {3, "0", "1"},      {2, "-5", "0"},    {1, "256", "255"},
                          {1, "255", "255"}, {1, "a", ""},       {2, "", ""},       {3, "12x", ""},
                          {1, "007", "007"}, {0, "99999", "223"}};
    for (const Case& c : cases)
        EXPECT_EQ(ModTileActions::OctetRule(c.box, c.typed), c.shown) << c.box << " " << c.typed;

    // AddressFromOctets rewrites leading zeros in the array itself ("000" becomes "0"). It returns
    // nullopt when any box is empty.
    std::array<std::string, 4> boxes{"192", "168", "000", "5"};
    EXPECT_EQ(ModTileActions::AddressFromOctets(boxes), "192.168.0.5");
    EXPECT_EQ(boxes[2], "0");
    std::array<std::string, 4> broken{"10", "", "1", "1"};
    EXPECT_EQ(ModTileActions::AddressFromOctets(broken), std::nullopt);

    EXPECT_EQ(ModTileActions::OctetsFromAddress("10.1.2.3"),
              (std::array<std::string, 4>{"10", "1", "2", "3"}));
    // An address without dots gives four empty strings. With five parts only the first four are
    // used, so index 3 is "4".
    EXPECT_EQ(ModTileActions::OctetsFromAddress("USB"), (std::array<std::string, 4>{}));
    EXPECT_EQ(ModTileActions::OctetsFromAddress("1.2.3.4.5")[3], "4");
}

TEST_F(AppTest, AddingADeviceByHandFillsTheFirstFreeSlotAndShowsItsTile)
{
    StartMain();
    deviceTable()[1].Used = true;
    deviceTable()[1].Address = "192.168.0.7";
    deviceTable()[1].TileCell = 0;
    main_->ShowDeviceTile(1);

    OnNextModal<FrmAddDevice>([this](FrmAddDevice& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Add Device");
        EXPECT_EQ(dialog.modelLabel()->text(), "XRA4-Kovo");
        EXPECT_TRUE(dialog.option(1)->isChecked());
        OctetBoxes& boxes = *dialog.octets();
        EXPECT_EQ(boxes.texts(), (std::array<std::string, 4>{"192", "168", "0", "100"}));
        // An address already in the table and an empty box are refused; the dialog stays.
        Type(boxes.box(3), "7");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(dialogs_->messages().back().text, "IP address already on the list!");
        EXPECT_TRUE(dialog.isVisible());
        Type(boxes.box(1), "x");
        EXPECT_EQ(boxes.box(1)->text(), "");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(dialogs_->messages().back().text, "IP address not correct");
        EXPECT_EQ(dialogs_->messages().back().title, "Add");
        Type(boxes.box(1), "168");
        Type(boxes.box(2), "000");
        // 300 is capped at 254 in the last box. On OK, "000" is rewritten to "0" and the address
        // is accepted.
        Type(boxes.box(3), "300");
        EXPECT_EQ(boxes.box(3)->text(), "254");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(boxes.box(2)->text(), "0");
    });
    // Slot 1 is taken, so the new device goes to slot 2 with tile cell 1.
    QTest::mouseClick(main_->deviceButton(5), Qt::LeftButton);

    const DeviceListEntry& e = deviceTable()[2];
    ASSERT_TRUE(e.Used);
    EXPECT_EQ(e.Address, "192.168.0.254");
    EXPECT_EQ(e.LinkKind, LinkKindLan);
    EXPECT_EQ(e.ModelType, 12);
    EXPECT_EQ(e.Name, "XRA4-Kovo");
    EXPECT_EQ(e.Standby, 1);
    EXPECT_EQ(e.UniqueId, "");
    EXPECT_EQ(e.TileCell, 1);
    EXPECT_FALSE(e.Connected);
    ASSERT_NE(main_->tile(2), nullptr);
    EXPECT_EQ(main_->tile(2)->LabelIP()->text(), "192.168.0.254");
    EXPECT_EQ(main_->tile(2)->LabelStatus()->text(), "Off-line");
    // After the dialog closes, the modal-busy flag and every poll pause must be cleared.
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
    EXPECT_FALSE(ModPoll::pollPause().any());
}

TEST_F(AppTest, AddDeviceUsbCancelAndFullTable)
{
    StartMain();
    OnNextModal<FrmAddDevice>([](FrmAddDevice& dialog) {
        // Option 0 is USB. It hides the octet boxes and stores the address "USB".
        QTest::mouseClick(dialog.option(0), Qt::LeftButton);
        EXPECT_FALSE(dialog.octets()->isVisible());
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    main_->AddDevice();
    EXPECT_EQ(deviceTable()[1].Address, "USB");
    EXPECT_EQ(deviceTable()[1].LinkKind, LinkKindUsb);
    EXPECT_TRUE(dialogs_->messages().empty());

    OnNextModal<FrmAddDevice>(
        [](FrmAddDevice& dialog) { QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton); });
    main_->AddDevice();
    EXPECT_FALSE(deviceTable()[2].Used);
    EXPECT_EQ(main_->tile(2), nullptr);

    // With every slot used, AddDevice refuses at once with a message. That is why no modal handler
    // is queued.
    for (int d = FirstDevice; d <= LastDevice; ++d)
        deviceTable()[d].Used = true;
    main_->AddDevice();
    EXPECT_EQ(dialogs_->messages().back().text, "Can't add device, max 32 devices");
    EXPECT_EQ(dialogs_->messages().back().title, "Add Device");
}

TEST_F(AppTest, ChangingTheInterfaceOfAnOffLineDevice)
{
    StartMain();
    // The edit window is marked open so the interface change refreshes its caption exactly once.
    ModTileActions::FillAddedSlot(1, "192.168.0.100", LinkKindLan, 12);
    main_->ShowDeviceTile(1);
    int captionRefreshes = 0;
    WindowHooks::hooks().refreshEditCaption = [&](int) { ++captionRefreshes; };
    deviceTable()[1].EditWindowOpen = true;

    OnNextModal<FrmChangeIP>([this](FrmChangeIP& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Change Interface");
        EXPECT_EQ(dialog.octets()->texts(), (std::array<std::string, 4>{"192", "168", "0", "100"}));
        // OK with the unchanged address is refused as already used, and the dialog stays open for
        // the edit to 101.
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton); // unchanged: already used
        EXPECT_EQ(dialogs_->messages().back().text, "IP address already used!");
        EXPECT_EQ(dialogs_->messages().back().title, "Change");
        Type(dialog.octets()->box(3), "101");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(main_->tile(1)->LabelIP(), Qt::LeftButton);
    EXPECT_EQ(deviceTable()[1].Address, "192.168.0.101");
    EXPECT_EQ(main_->tile(1)->LabelIP()->text(), "192.168.0.101");
    EXPECT_EQ(captionRefreshes, 1);

    OnNextModal<FrmChangeIP>([](FrmChangeIP& dialog) {
        QTest::mouseClick(dialog.option(0), Qt::LeftButton);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(main_->tile(1)->LabelIP(), Qt::LeftButton);
    EXPECT_EQ(deviceTable()[1].Address, "USB");
    EXPECT_EQ(deviceTable()[1].LinkKind, LinkKindUsb);

    // A USB slot opens on "USB" with the boxes hidden; switching to TCP/IP shows them empty.
    FrmChangeIP dialog(1);
    EXPECT_TRUE(dialog.option(0)->isChecked());
    EXPECT_TRUE(dialog.octets()->isHidden());
    QTest::mouseClick(dialog.option(1), Qt::LeftButton);
    EXPECT_EQ(dialog.octets()->texts(), (std::array<std::string, 4>{}));

    // An on-line device's address does nothing.
    deviceTable()[1].Connected = true;
    // ChangeInterface returns false for a connected device.
    EXPECT_FALSE(FrmChangeIP::ChangeInterface(1, main_));
}

TEST(PopupRouting, ChoicesGoWhereTheOwnerValuesSay)
{
    // Route picks the receiver from the owner fields. DelayUnit is dropped without a group edit
    // window. PEQ goes to group 4 while the group flag is set and to the edit window once it is
    // cleared. The first SpeakerDrive choice goes to the block, and the owner flag then resets, so
    // the next one goes to the edit window. Generic with owner 19 reaches the output-unit
    // receiver, while the Source, Vumeter, Plot and owner-0 Generic routes reach none of the
    // logged receivers.
    PopupMenus::owners().reset();
    PopupMenus::receivers().reset();
    auto& r = PopupMenus::receivers();
    std::vector<std::string> got;
    auto log = [&](const char* who) {
        return [&got, who](int i) { got.push_back(std::string(who) + std::to_string(i)); };
    };
    r.editPEQItemSelected = log("editPeq");
    r.groupPEQItemSelected = [&](int g, int i) {
        got.push_back("groupPeq" + std::to_string(g) + ":" + std::to_string(i));
    };
    r.groupDelayItemSelected = [&](int g, int i) {
        got.push_back("groupDelay" + std::to_string(g) + ":" + std::to_string(i));
    };
    r.editSpeakerDriveItemSelected = log("editDrive");
    r.blockSpeakerDriveItemSelected = log("blockDrive");
    r.editSourceItemSelected = log("editSource");
    r.plotMenuItemSelected = log("plot");
    r.unitOutAmpItemSelected = log("unit");
    r.monitorSendMenuItem = log("monitor");

    using PopupMenus::Menu;
    PopupMenus::Owners& o = PopupMenus::owners();
    PopupMenus::Route(Menu::DelayUnit, 1); // no group edit window: dropped
    o.GroupEditMenuFlag = true;
    o.CurrentEditGroup = 4;
    PopupMenus::Route(Menu::PEQ, 3);
    o.GroupEditMenuFlag = false;
    PopupMenus::Route(Menu::PEQ, 5);
    o.MenuOwnerSpeakerDrive = true;
    PopupMenus::Route(Menu::SpeakerDrive, 2);
    PopupMenus::Route(Menu::SpeakerDrive, 1); // the owner went back to the edit window
    o.MenuOwnerSource = 2;
    PopupMenus::Route(Menu::Source, 0);
    o.MenuOwnerMeter = 3;
    PopupMenus::Route(Menu::Vumeter, 0);
    o.PopupMenuOwner = 1;
    PopupMenus::Route(Menu::Plot, 1);
    o.PopupMenuOwner = 0;
    PopupMenus::Route(Menu::Generic, 0);
    o.PopupMenuOwner = 19;
    PopupMenus::Route(Menu::Generic, 3);
    EXPECT_EQ(got,
              (std::vector<std::string>{"groupPeq4:3", "editPeq5", "blockDrive2", "editDrive1", "unit3"}));
    // The receivers capture the local vector by reference, so they are cleared before it goes out
    // of scope.
    PopupMenus::receivers().reset();
}

TEST_F(AppTest, APopupClosedWithoutAChoiceResetsItsOwner)
{
    StartMain();
    using PopupMenus::Menu;
    int blockChoices = 0;
    PopupMenus::receivers().blockSpeakerDriveItemSelected = [&](int) { ++blockChoices; };
    PopupMenus::owners().MenuOwnerSpeakerDrive = true;
    // The timer closes the popup as soon as it is open. popup() then returns -1 and clears the
    // speaker-drive owner, so a later choice does not reach the block receiver.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    EXPECT_EQ(main_->menus().popup(Menu::SpeakerDrive, QPoint(10, 10)), -1);
    EXPECT_FALSE(PopupMenus::owners().MenuOwnerSpeakerDrive);
    main_->menus().choose(Menu::SpeakerDrive, 1);
    EXPECT_EQ(blockChoices, 0);
    // HpLP item 13 must be hidden, DeviceList item 12 must read "XRA4-Kovo", and the generic menu
    // must hold 33 items.
    EXPECT_EQ(main_->menus().item(Menu::HpLP, 13)->isVisible(), false);
    EXPECT_EQ(main_->menus().item(Menu::DeviceList, 12)->text(), "XRA4-Kovo");
    EXPECT_EQ(main_->menus().itemCount(Menu::Generic), 33);
}

TEST(OutputUnit, ScaleByUnitAndSpeakerDrive)
{
    struct Case
    {
        int unit, drive, scale;
    };
    // Unit 4 and unit 9 give -1 for every drive tried. Unit 3 gives 4, 2, 2 and 3 for drives 0 to
    // 3, and unit 5 gives 2 only for drive 2.
    const Case cases[] = {{2, 0, 2},  {2, 1, 2},  {2, 3, 2}, {3, 0, 4}, {3, 1, 2}, {3, 2, 2}, {3, 3, 3},
                          {4, 0, -1}, {4, 3, -1}, {5, 0, 5}, {5, 2, 2}, {5, 3, 5}, {9, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ModOutputUnit::ScaleIndex(c.unit, c.drive), c.scale) << c.unit << "/" << c.drive;
}

TEST_F(AppTest, OutputUnitReachesTheEditWindowAndTheMonitor)
{
    StartMain();
    deviceTable()[1].Used = true;
    deviceTable()[2].Used = true;
    // Only slot 2 has its edit window open, so applyOutputUnit is called for slot 2 alone. The
    // monitor hook is called only once MonitorWindowOpen is set.
    deviceTable()[2].EditWindowOpen = true;
    std::vector<int> edit;
    std::vector<std::pair<int, int>> monitor;
    WindowHooks::hooks().applyOutputUnit = [&](int d) { edit.push_back(d); };
    WindowHooks::hooks().setMonitorScales = [&](int d, int u) { monitor.emplace_back(d, u); };
    main_->UnitOutAmpItemSelected(0);
    EXPECT_EQ(edit, std::vector<int>{2});
    EXPECT_TRUE(monitor.empty());
    WindowHooks::MonitorWindowOpen() = true;
    // Item 7 is outside the menu, so the unit falls back to dBu, and both used slots get monitor
    // scale 5.
    main_->UnitOutAmpItemSelected(7); // outside the menu: dBu
    EXPECT_EQ(workspaceTables().OutputUnit, OutputUnitDbu);
    EXPECT_EQ(monitor, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}}));
}

TEST_F(AppTest, TheModelListOffersOnlyTheModelAddedByHand)
{
    StartMain();
    FrmAddDevice dialog(1);
    using PopupMenus::Menu;
    auto& menus = main_->menus();
    bool onlyKovo = true;
    // While the device list is open, the timer checks that item 12 is the only visible item, then
    // closes the menu and chooses item 12. This moves ModelChoice from 3 to 12 and updates the
    // label.
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < menus.itemCount(Menu::DeviceList); ++i)
            onlyKovo = onlyKovo && menus.item(Menu::DeviceList, i)->isVisible() == (i == 12);
        menus.menu(Menu::DeviceList)->close();
        menus.choose(Menu::DeviceList, 12);
    });
    ModelTables::ModelChoice = 3;
    QTest::mouseClick(dialog.modelLabel(), Qt::LeftButton);
    EXPECT_TRUE(onlyKovo);
    EXPECT_EQ(ModelTables::ModelChoice, 12);
    EXPECT_EQ(dialog.modelLabel()->text(), "XRA4-Kovo");
}

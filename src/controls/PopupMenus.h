// The shared popup menus the main window owns, their owner values and the routing of a choice.
//
// An opener fills or checks the items it needs, sets its owner value and calls popup(); the
// choice goes to the receiver the owner value names. Receivers belong to other windows: each
// sets its entry in receivers() when it is created and clears it when it goes.
#pragma once

#include <QObject>
#include <QPoint>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace PopupMenus {

enum class Menu {
    DelayUnit,
    HpLP,
    PEQ,
    SpeakerDrive,
    Source,
    FIR,
    ShapeEq1,
    Vumeter,
    DeviceList,
    UnitThr,
    Smoothing,
    Watt,
    OutXoverMode,
    FIRPar,
    Plot,
    Generic,
};
inline constexpr int MenuCount = 16;

// Who opened a menu. Each opener sets its value before its popup; a popup closed without a
// choice resets the value of its menu, so a later choice never reaches the wrong control.
struct Owners
{
    int PopupMenuOwner =
        -1; // PlotMenu: 0 edit-window plot, 2 all-channels view; GenericMenu: 14 wizard, 19 output unit
    int MenuOwnerSource = -1;           // 0 edit window, 1 auto-switch editor
    int SourceMenuKind = 0;             // 0 source, 1 priority 2, 2 priority 3
    bool MenuOwnerSpeakerDrive = false; // true: the block scheme control opened SpeakerDriveMenu
    int MenuOwnerMeter = -1;            // 0 group window, 1 monitor inputs, 2 monitor outputs
    int GroupMeterMenuGroup = 0;
    bool GroupEditMenuFlag = false; // the group edit window shows PEQMenu or DelayUnitMenu
    int CurrentEditGroup = 0;
    int PopupOwnerIndex = 0;
    void reset() { *this = Owners{}; }
};
Owners& owners();

// The receivers of the routing table; each takes the chosen item index.
struct Receivers
{
    std::function<void(int)> editHpLpItemSelected;
    std::function<void(int)> editPEQItemSelected;
    std::function<void(int)> editSpeakerDriveItemSelected;
    std::function<void(int)> editSourceItemSelected;
    std::function<void(int)> editFirMenuItemSelected;
    std::function<void(int)> editUnitThrItemSelected;
    std::function<void(int)> editWattMenuItemSelected;
    std::function<void(int)> editOutXoverModeMenuItemSelected;
    std::function<void(int)> blockSpeakerDriveItemSelected;
    std::function<void(int)> autoswitchSourceItemSelected;
    std::function<void(int)> plotMenuItemSelected;        // the edit window's response plot
    std::function<void(int)> plotViewAllMenuItemSelected; // the all-channels view
    std::function<void(int)> smoothingMenuItemSelected;
    std::function<void(int, int)> groupSendMenuItem;      // group, item
    std::function<void(int, int)> groupDelayItemSelected; // group, item
    std::function<void(int, int)> groupPEQItemSelected;   // group, item
    std::function<void(int)> monitorSendMenuItem;
    std::function<void(int)> addDeviceListItemSelected;
    std::function<void(int)> wizardModeItemSelected;
    std::function<void(int)> unitOutAmpItemSelected;
    void reset() { *this = Receivers{}; }
};
Receivers& receivers();

// Sends a choice of item `index` of `menu` to its receiver, as the owner values say.
void Route(Menu menu, int index);

// The sixteen menus with their items, built at start-up from the caption tables.
class MenuSet : public QObject
{
    Q_OBJECT
  public:
    explicit MenuSet(QWidget* parent);
    ~MenuSet() override;

    QMenu* menu(Menu m) const { return menus_[static_cast<std::size_t>(m)]; }
    QAction* item(Menu m, int index) const;
    int itemCount(Menu m) const;

    // Shows the menu at a global position and waits for the choice (routed before it
    // returns). The chosen index, or -1 when the menu closed without one (the menu's owner
    // value is then reset).
    int popup(Menu m, const QPoint& globalPos);

    // Runs the choice of an item as a click on it would (for tests and keyboard use).
    void choose(Menu m, int index);

  private:
    void addMenu(Menu m, const QString& title, const std::vector<QString>& captions);

    std::array<QMenu*, MenuCount> menus_{};
    std::array<std::vector<QAction*>, MenuCount> items_{};
    int lastChoice_ = -1;
};

// The main window's menus, for the dialogs that open them (nullptr while there is none).
MenuSet* shared();
void setShared(MenuSet* menus);

} // namespace PopupMenus

// The shared popup menus: their items, the owner values and the routing table.
#include "controls/PopupMenus.h"

#include "core/CaptionTables.h"
#include "core/ModelTables.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace PopupMenus {
namespace {

void Call(const std::function<void(int)>& fn, int index)
{
    // A receiver that is not set is skipped, so a choice made while its window is gone does
    // nothing.
    if (fn)
        fn(index);
}

void Call(const std::function<void(int, int)>& fn, int group, int index)
{
    if (fn)
        fn(group, index);
}

template <std::size_t N> std::vector<QString> Captions(const std::array<std::string_view, N>& table)
{
    std::vector<QString> out;
    for (const auto& s : table)
        out.push_back(QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())));
    return out;
}

std::vector<QString> Dashes(int count)
{
    // These are placeholder items for FIRPar and Generic, whose openers fill in the items they
    // need.
    return std::vector<QString>(static_cast<std::size_t>(count), QStringLiteral("---"));
}

} // namespace

namespace {
// This does not own the MenuSet: setShared only stores and clears the pointer.
MenuSet* g_shared = nullptr;
}

MenuSet* shared()
{
    return g_shared;
}

void setShared(MenuSet* menus)
{
    g_shared = menus;
}

Owners& owners()
{
    // Function-local statics are built on first use and kept for the rest of the run.
    static Owners o;
    return o;
}

Receivers& receivers()
{
    static Receivers r;
    return r;
}

void Route(Menu menu, int index)
{
    Owners& o = owners();
    const Receivers& r = receivers();
    switch (menu) {
    case Menu::DelayUnit:
        // A delay-unit choice only goes anywhere from the group edit window; otherwise it is
        // dropped.
        if (o.GroupEditMenuFlag)
            Call(r.groupDelayItemSelected, o.CurrentEditGroup, index);
        break;
    case Menu::HpLP:
        Call(r.editHpLpItemSelected, index);
        break;
    case Menu::PEQ:
        if (o.GroupEditMenuFlag)
            Call(r.groupPEQItemSelected, o.CurrentEditGroup, index);
        else
            Call(r.editPEQItemSelected, index);
        break;
    case Menu::SpeakerDrive:
        if (o.MenuOwnerSpeakerDrive)
            Call(r.blockSpeakerDriveItemSelected, index);
        else
            Call(r.editSpeakerDriveItemSelected, index);
        // Cleared after every choice, so the next opening goes to the edit window unless the block
        // scheme sets the flag again.
        o.MenuOwnerSpeakerDrive = false;
        break;
    case Menu::Source:
        // An owner value other than 0 or 1 drops the choice. SourceMenuKind is not consulted here.
        if (o.MenuOwnerSource == 0)
            Call(r.editSourceItemSelected, index);
        else if (o.MenuOwnerSource == 1)
            Call(r.autoswitchSourceItemSelected, index);
        break;
    case Menu::FIR:
        Call(r.editFirMenuItemSelected, index);
        break;
    case Menu::Vumeter:
        // Owner 0 passes the group from GroupMeterMenuGroup. Monitor inputs (1) and outputs (2)
        // share one receiver.
        if (o.MenuOwnerMeter == 0)
            Call(r.groupSendMenuItem, o.GroupMeterMenuGroup, index);
        else if (o.MenuOwnerMeter == 1 || o.MenuOwnerMeter == 2)
            Call(r.monitorSendMenuItem, index);
        break;
    case Menu::DeviceList:
        Call(r.addDeviceListItemSelected, index);
        break;
    case Menu::UnitThr:
        Call(r.editUnitThrItemSelected, index);
        break;
    case Menu::Smoothing:
        Call(r.smoothingMenuItemSelected, index);
        break;
    case Menu::Watt:
        Call(r.editWattMenuItemSelected, index);
        break;
    case Menu::OutXoverMode:
        Call(r.editOutXoverModeMenuItemSelected, index);
        break;
    case Menu::Plot:
        if (o.PopupMenuOwner == 0)
            Call(r.plotMenuItemSelected, index);
        else if (o.PopupMenuOwner == 2)
            Call(r.plotViewAllMenuItemSelected, index);
        break;
    case Menu::Generic:
        // PopupMenuOwner is shared with PlotMenu. Only 14 and 19 route from here, and any other
        // value drops the choice.
        if (o.PopupMenuOwner == 14)
            Call(r.wizardModeItemSelected, index);
        else if (o.PopupMenuOwner == 19)
            Call(r.unitOutAmpItemSelected, index);
        break;
    // ShapeEq1 and FIRPar are built with items, but a choice from them reaches no receiver.
    case Menu::ShapeEq1: // no window offers it
    case Menu::FIRPar:
        break;
    }
}

MenuSet::MenuSet(QWidget* parent) : QObject(parent)
{
    using namespace CaptionTables;
    std::vector<QString> models;
    // Models are added in index order, so an item's index equals its model index.
    for (int t = 0; t < ModelTables::ModelCount; ++t) {
        const auto name = ModelTables::ModelName(t);
        models.push_back(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    addMenu(Menu::DelayUnit, QStringLiteral("UnitDelay"),
            {QStringLiteral("Time [ms]"), QStringLiteral("Distance [m]")});
    addMenu(Menu::HpLP, QStringLiteral("HpLP Menu"), Captions(XoverSlopeNames));
    addMenu(Menu::PEQ, QStringLiteral("PEQ Menu"), Captions(PeqTypeLongNames));
    addMenu(Menu::SpeakerDrive, QStringLiteral("Speaker Drive Menu"), Captions(SpeakerDriveCaptions[0]));
    addMenu(Menu::Source, QStringLiteral("Source Menu"), Captions(InputSourceNames));
    addMenu(Menu::FIR, QStringLiteral("Menu FIR"),
            {QStringLiteral("Wizard"), QStringLiteral("Import/View"), QStringLiteral("Save")});
    addMenu(Menu::ShapeEq1, QStringLiteral("PEQ FIR Menu"),
            {QStringLiteral("Bell"), QStringLiteral("Hi-Shelving"), QStringLiteral("Lo-Shelving")});
    addMenu(Menu::Vumeter, QStringLiteral("VuMeter Menu"), Captions(InputMeterPointNames));
    addMenu(Menu::DeviceList, QStringLiteral("ListaDevice"), models);
    addMenu(Menu::UnitThr, QStringLiteral("MenuUnitThr"),
            {QStringLiteral("Threshold dBu"), QStringLiteral("Threshold Volt")});
    addMenu(Menu::Smoothing, QStringLiteral("SmoothingMenu"),
            {QStringLiteral("OFF"), QStringLiteral("1"), QStringLiteral("1/2"), QStringLiteral("1/3"),
             QStringLiteral("1/6"), QStringLiteral("1/12")});
    addMenu(Menu::Watt, QStringLiteral("WattMenu"),
            {QStringLiteral("Vrms"), QStringLiteral("Watt @4Ohm"), QStringLiteral("Watt @8Ohm")});
    addMenu(Menu::OutXoverMode, QStringLiteral("OutXoverModeMenu"), Captions(XoverModeNames));
    addMenu(Menu::FIRPar, QStringLiteral("FIRParMenu"), Dashes(11));
    addMenu(Menu::Plot, QStringLiteral("PlotMenu"), {QStringLiteral("MAGNITUDE"), QStringLiteral("PHASE")});
    addMenu(Menu::Generic, QStringLiteral("GenericMenu"), Dashes(33));
    // Slopes 13 and 14 are not offered.
    item(Menu::HpLP, 13)->setVisible(false);
    // Hiding keeps the items in place, so every later item's index still equals its slope's
    // position in the table.
    item(Menu::HpLP, 14)->setVisible(false);
}

MenuSet::~MenuSet()
{
    // The menus are created without a parent, so this set owns them and must delete them itself.
    for (QMenu* m : menus_)
        delete m;
}

void MenuSet::addMenu(Menu m, const QString& title, const std::vector<QString>& captions)
{
    auto* menu = new QMenu(title);
    menu->setObjectName(title);
    auto& items = items_[static_cast<std::size_t>(m)];
    for (std::size_t i = 0; i < captions.size(); ++i) {
        QAction* a = menu->addAction(captions[i]);
        // The items are checkable so an opener can mark the current setting before the popup.
        a->setCheckable(true);
        const int index = static_cast<int>(i);
        // The lambda records the index and routes at once. Routing therefore happens inside exec,
        // before popup returns.
        connect(a, &QAction::triggered, this, [this, m, index] {
            lastChoice_ = index;
            Route(m, index);
        });
        items.push_back(a);
    }
    // The menu is stored at its enum value's slot, and each enum value is added once by the
    // constructor.
    menus_[static_cast<std::size_t>(m)] = menu;
}

QAction* MenuSet::item(Menu m, int index) const
{
    const auto& items = items_[static_cast<std::size_t>(m)];
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

int MenuSet::itemCount(Menu m) const
{
    return static_cast<int>(items_[static_cast<std::size_t>(m)].size());
}

int MenuSet::popup(Menu m, const QPoint& globalPos)
{
    // Reset before exec so that a menu closed without a trigger leaves -1.
    lastChoice_ = -1;
    menu(m)->exec(globalPos);
    const int choice = lastChoice_;
    // A menu closed without a choice resets the owner value that routes its menu. Plot and Generic
    // share PopupMenuOwner, and PEQ and DelayUnit share GroupEditMenuFlag. Menus without an owner
    // value reset nothing.
    if (choice < 0) {
        Owners& o = owners();
        switch (m) {
        case Menu::Plot:
        case Menu::Generic:
            o.PopupMenuOwner = -1;
            break;
        case Menu::Source:
            o.MenuOwnerSource = -1;
            break;
        case Menu::SpeakerDrive:
            o.MenuOwnerSpeakerDrive = false;
            break;
        case Menu::Vumeter:
            o.MenuOwnerMeter = -1;
            break;
        case Menu::PEQ:
        case Menu::DelayUnit:
            o.GroupEditMenuFlag = false;
            break;
        default:
            break;
        }
    }
    return choice;
}

void MenuSet::choose(Menu m, int index)
{
    // Triggering runs the same lambda as a click, setting lastChoice_ and routing. An index
    // outside the items does nothing.
    if (QAction* a = item(m, index))
        a->trigger();
}

} // namespace PopupMenus

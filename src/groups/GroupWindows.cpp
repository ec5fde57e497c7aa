// The group windows of the program: one per group in use, one edit window per group, and the
// hooks through which procedures reach them.
#include "groups/GroupWindows.h"

#include "controls/ControlStyle.h"
#include "core/Views.h"
#include "core/WorkspaceTables.h"
#include "groups/FrmAddGroup.h"
#include "groups/FrmEditGroup.h"
#include "groups/FrmGroup.h"
#include "groups/ModEditGroup.h"
#include "link/ModLoadSettings.h"
#include "link/ModProject.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QPointer>

#include <array>

namespace GroupWindows {

namespace {

// A single host serves all group windows. It is held as a QPointer, so a destroyed host reads as
// null. New windows take whatever it holds when they are created.
QPointer<QWidget>& Host()
{
    static QPointer<QWidget> host;
    return host;
}

FrmGroup* WindowOf(int g)
{
    return FrmGroup::of(g);
}

FrmEditGroup* EditOf(int g)
{
    return FrmEditGroup::of(g);
}

// Moves the window to the group's saved place, converting the stored values with ControlStyle::px.
// Zero on both axes counts as no saved place and leaves the default position.
void Place(QWidget* w, int g)
{
    const auto& ws = workspaceTables();
    const float top = ws.GroupWindowTop[static_cast<std::size_t>(g)];
    const float left = ws.GroupWindowLeft[static_cast<std::size_t>(g)];
    if (top > 0 || left > 0)
        w->move(ControlStyle::px(left), ControlStyle::px(top));
}

} // namespace

void SetHost(QWidget* host)
{
    Host() = host;
}

// Each hook looks up the group's window when it runs and does nothing when none is open, so
// procedures may call the hooks at any time. Assigning the same lambdas again changes nothing,
// which is why every Open function can call this.
void InstallHooks()
{
    ModEditGroup::InstallDeviceHooks();
    auto& v = ModEditGroup::groupViews();
    v.memberMute = [](int g, int s, bool m) {
        if (FrmGroup* w = WindowOf(g))
            w->ShowMemberMute(s, m);
    };
    v.memberNames = [](int g, int s) {
        if (FrmGroup* w = WindowOf(g))
            w->ShowMemberNames(s);
    };
    // Group mute shows in both the group window and the edit window, so this hook updates
    // whichever of them is open.
    v.groupMute = [](int g) {
        if (FrmGroup* w = WindowOf(g))
            w->ShowGroupMute();
        if (FrmEditGroup* e = EditOf(g))
            e->ShowMute();
    };
    v.syncCell = [](int g, int s, bool out) {
        if (FrmGroup* w = WindowOf(g))
            w->RefreshStatusSync(s, out);
    };
    v.meter = [](int g, int s, int db, bool clip, bool limit) {
        if (FrmGroup* w = WindowOf(g))
            w->GestVuMeterGroup(s, db, clip, limit);
    };
    v.gain = [](int g) {
        if (FrmEditGroup* e = EditOf(g))
            e->ShowGain();
    };
    v.delayText = [](int g, const std::string& t) {
        if (FrmEditGroup* e = EditOf(g))
            e->ShowDelayText(QString::fromStdString(t));
    };
    v.maxDelay = [](int g, const std::string& t, int x) {
        if (FrmEditGroup* e = EditOf(g))
            e->ShowMaxDelay(QString::fromStdString(t), x);
    };
    v.eqBypass = [](int g, bool mismatch) {
        if (FrmEditGroup* e = EditOf(g))
            e->ShowEqBypass(mismatch);
    };
    v.band = [](int g, int b) {
        if (FrmEditGroup* e = EditOf(g))
            e->ShowBand(b);
    };
    v.graph = [](int g) {
        if (FrmEditGroup* e = EditOf(g))
            e->Redraw();
    };
    v.closeEditWindow = [](int g) {
        if (FrmEditGroup* e = EditOf(g))
            e->CloseByCode();
    };
    v.closeGroupWindow = [](int g) {
        if (FrmGroup* w = WindowOf(g))
            w->CloseByCode();
    };

    // After a device change, every open group window is asked to refresh all eight channel slots
    // of that device, whether or not they are its members.
    ModDevice::views().refreshGroupNames = [](int device) {
        for (int g = 0; g < GroupCount; ++g)
            if (FrmGroup* w = WindowOf(g))
                for (int c = 0; c < 8; ++c)
                    w->ShowMemberNames(ToMemberSlot(device, c));
    };
    auto& load = ModLoadSettings::hooks();
    // Here the out-of-sync state is read from the group record, not passed in by the caller.
    load.refreshStatusSync = [](int g, int s) {
        if (FrmGroup* w = WindowOf(g))
            w->RefreshStatusSync(s, channelGroupTable()[g].outOfSync(s));
    };
    load.refreshGroupList = [](int g) {
        if (FrmGroup* w = WindowOf(g))
            w->RefreshListFrmGroup();
    };
    auto& project = ModProject::projectHooks();
    project.closeGroupEditWindow = [](int g) {
        if (FrmEditGroup* e = EditOf(g))
            e->CloseByCode();
    };
    project.closeGroupWindow = [](int g) {
        if (FrmGroup* w = WindowOf(g))
            w->CloseByCode();
    };
    project.deleteGroup = [](int g) { ModGroup::DeleteGroup(g); };
}

// Does nothing when every group is in use. ModalBusy is restored to its earlier value rather than
// cleared, so an outer busy state survives the dialog. Only a stored group gets its window opened.
void OpenAddGroup()
{
    InstallHooks();
    if (ModAddGroup::FirstFreeGroup() < 0)
        return;
    auto& tx = ModRxTx::state();
    const bool busy = tx.ModalBusy;
    tx.ModalBusy = true;
    FrmAddGroup dialog(false, 0, Host());
    dialog.exec();
    tx.ModalBusy = busy;
    if (dialog.storedGroup() >= 0)
        OpenGroupWindow(dialog.storedGroup());
}

void OpenGroupSettings(int group)
{
    if (group < 0 || group >= GroupCount)
        return;
    InstallHooks();
    auto& tx = ModRxTx::state();
    const bool busy = tx.ModalBusy;
    tx.ModalBusy = true;
    FrmAddGroup dialog(true, group, Host());
    dialog.exec();
    tx.ModalBusy = busy;
    // After an edit, only an already open group window is rebuilt; none is created.
    if (dialog.storedGroup() >= 0)
        if (FrmGroup* w = WindowOf(group))
            w->InitFrmGroup();
}

void OpenGroupWindow(int group)
{
    // Out-of-range groups and groups not in use are ignored.
    if (group < 0 || group >= GroupCount || !channelGroupTable()[group].InUse)
        return;
    InstallHooks();
    FrmGroup* w = WindowOf(group);
    // An existing window is reused and keeps its place; only a newly created one is placed from
    // the saved table.
    if (!w) {
        w = new FrmGroup(group, Host());
        Place(w, group);
    }
    w->show();
    w->raise();
}

bool IsGroupWindowOpen(int group)
{
    FrmGroup* w = WindowOf(group);
    // A window that exists but is hidden counts as not open.
    return w && w->isVisible();
}

void OpenGroupEditWindow(int group)
{
    if (group < 0 || group >= GroupCount)
        return;
    InstallHooks();
    ChannelGroup& g = channelGroupTable()[group];
    // A window is reused only when the record's EditWindowOpen flag also says it is open;
    // otherwise a new edit window is created.
    if (FrmEditGroup* e = EditOf(group); e && g.EditWindowOpen) {
        e->show();
        e->raise();
        return;
    }
    // Counts edit windows of other groups that are marked open in the records. At five or more the
    // request is refused with a warning, so a new window opens only while at most four others are
    // marked open.
    int others = 0;
    for (int k = 0; k < GroupCount; ++k)
        if (k != group && channelGroupTable()[k].EditWindowOpen)
            ++others;
    if (others >= 5) {
        Dialogs::message(
            QStringLiteral("Can't open new Edit Group window, max open Edit Group window number reached."),
            QStringLiteral("Open edit group window"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    auto* e = new FrmEditGroup(group, Host());
    e->show();
    e->raise();
}

void CloseAllGroupWindows()
{
    // Within each group the edit window closes before the group window. Both use CloseByCode, so
    // nothing is asked and no group is deleted.
    for (int g = 0; g < GroupCount; ++g) {
        if (FrmEditGroup* e = EditOf(g))
            e->CloseByCode();
        if (FrmGroup* w = WindowOf(g))
            w->CloseByCode();
    }
}

} // namespace GroupWindows

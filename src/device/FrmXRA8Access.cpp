// What the lock masks, the GUI lock and the admin login let the edit window show; no Qt.
#include "device/FrmXRA8Access.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModAccess.h"

namespace EditAccess {

// Copies everything the access rules need into one Inputs value: the two lock masks, the raw
// GUI-lock byte from the settings, the admin session and admin unlock, and the table's tab, output
// count, model and output mode. Each decision function below reads only this value.
// ShowChannelLocks, ShowLevelPageLocks and ShowRoutingPageLocks call InputsOf again themselves, so
// they work from a fresh snapshot.
Inputs InputsOf(int device)
{
    Inputs in;
    const DeviceSettings& s = ModVar::SettingsOf(device);
    const DeviceImage& im = ModVar::ImageOf(device);
    in.userMask = s.userLockMask();
    in.programMask = im.programLockMask();
    // The byte is stored as it is; GuiLocked treats only the value 1 as locked.
    in.guiLockByte = s[SettingsOffset::GuiLock];
    in.adminSession = ModVar::RecordOf(device).AdminSession;
    // Two different admin states: adminAccess (ModAccess::IsAdminUnlocked) lifts the lock bits,
    // while adminSession (the record's AdminSession) lifts the GUI lock and the forced leave from
    // the outputs.
    in.adminAccess = ModAccess::IsAdminUnlocked(device);
    in.tab = deviceTable().SelectedTab[device];
    in.outputCount = deviceTable().OutputCount[device];
    in.modelType = deviceTable()[device].ModelType;
    in.sumMode = im[ImageOffset::OutputMode];
    return in;
}

// A lock bit counts as set when either the device's user mask or the program's mask has it.
// Example: for bit 3, m is 0x0008, so userMask 0 with programMask 0x0008 gives true. Bits outside
// 0..15 read as not set rather than shifting past the 16-bit masks.
bool BitSet(const Inputs& in, int bit)
{
    if (bit < 0 || bit > 15)
        return false;
    const std::uint16_t m = static_cast<std::uint16_t>(1u << bit);
    return (in.userMask & m) != 0 || (in.programMask & m) != 0;
}

// HideMode uses BitSet directly and not this function, so hide mode stays set under admin access.
// That makes no difference to the result, because ViewFor returns Open whenever the bit does not
// apply.
bool BitApplies(const Inputs& in, int bit)
{
    return BitSet(in, bit) && !in.adminAccess;
}

bool HideMode(const Inputs& in)
{
    return BitSet(in, ModAccess::LockHideLocked);
}

// Example: applies=false gives Open whatever hide is; applies with hide gives Covered; applies
// without hide gives Marked.
GroupView ViewFor(bool applies, bool hide)
{
    if (!applies)
        return GroupView::Open;
    return hide ? GroupView::Covered : GroupView::Marked;
}

bool GuiLocked(const Inputs& in)
{
    // Any nonzero adminSession lifts the GUI lock. A byte of 2 or 0 reads as unlocked.
    return in.guiLockByte == 1 && in.adminSession == 0;
}

OutputsView OutputsFor(const Inputs& in)
{
    // Admin access is tested first, so the hide-all-outputs bit never hides the outputs from the
    // admin. AdminAccess is kept apart from Shown because applyOutputsView leaves the level-page
    // gain frames alone in that case.
    if (in.adminAccess)
        return OutputsView::AdminAccess;
    if (BitSet(in, ModAccess::LockHideAllOutputs))
        return OutputsView::Hidden;
    return OutputsView::Shown;
}

bool ForceRoutingBeforeCovers(const Inputs& in)
{
    // Tabs 8..15 are the output channels. Example: tab 10, LockHideAllOutputs set and no admin
    // access gives true; tab 16 (level page) gives false here.
    return OutputsFor(in) == OutputsView::Hidden && in.tab >= 8 && in.tab <= 15;
}

// Unlike the check before the covers, this one reads adminSession instead of OutputsFor, and it
// also catches tab 16. Example: tab 16, session 0, bit set gives true. Tab 17 is the routing page,
// where the page is sent.
bool ForceRoutingAfterCovers(const Inputs& in)
{
    // The admin session alone keeps the page: a logged-in admin whose program is still locked
    // by its password sees the outputs' pages.
    return in.adminSession == 0 && BitSet(in, ModAccess::LockHideAllOutputs) && in.tab > 7 && in.tab != 17;
}

ChannelViews ChannelLocks(const Inputs& in, int tab)
{
    ChannelViews v;
    // A tab outside 0..15 yields every group nullopt, no FIR view and no crossover cover.
    if (tab < 0 || tab > 15)
        return v;
    const bool hide = HideMode(in);
    auto view = [&](int bit) { return ViewFor(BitApplies(in, bit), hide); };
    // Tabs 8..15 are outputs and 0..7 inputs. Groups a tab does not fill stay nullopt: routing and
    // input FIR on an output tab, and the six output groups on an input tab.
    if (tab >= 8) {
        v.groups[GroupLimiter] = view(ModAccess::LockPeakLimiter);
        v.groups[GroupCompressor] = view(ModAccess::LockCompressor);
        v.groups[GroupCrossover] = view(ModAccess::LockHpLp);
        v.groups[GroupOutputEq] = view(ModAccess::LockPeq);
        v.groups[GroupDelay] = view(ModAccess::LockDelay);
        v.groups[GroupGainPolarity] = view(ModAccess::LockGainPolarity);
        // The FIR bit is kept as a bool because crossoverCovered needs to know whether it applies,
        // not only its view.
        const bool fir = BitApplies(in, ModAccess::LockOutputFir);
        v.outputFir = ViewFor(fir, hide);
        // Covering the FIR controls means covering the whole crossover group that holds them.
        // Example: HP-LP clear, output FIR set, hide set, no admin: the crossover group is Open,
        // outputFir is Covered and crossoverCovered is true.
        v.crossoverCovered = *v.groups[GroupCrossover] == GroupView::Covered || (fir && hide);
    } else {
        v.groups[GroupInputFir] = view(ModAccess::LockInputFir);
        // An input's delay, gain and polarity are never locked.
        v.groups[GroupDelay] = GroupView::Open;
        v.groups[GroupGainPolarity] = GroupView::Open;
    }
    return v;
}

std::array<std::optional<GroupView>, 8> LevelPageLocks(const Inputs& in)
{
    // Entries at or beyond outputCount stay nullopt. Example: outputCount 4 leaves indexes 4..7
    // empty, and ShowLevelPageLocks then just hides their covers.
    std::array<std::optional<GroupView>, 8> v{};
    // One gain/polarity bit governs all outputs, so every shown column gets the same view.
    const GroupView g = ViewFor(BitApplies(in, ModAccess::LockGainPolarity), HideMode(in));
    for (int i = 0; i < 8 && i < in.outputCount; ++i)
        v[i] = g;
    return v;
}

GroupView RoutingPageLock(const Inputs& in)
{
    return ViewFor(BitApplies(in, ModAccess::LockRouting), HideMode(in));
}

std::optional<Refusal> ToolbarRefusal(int device, int index, bool factoryFirmwareMode)
{
    const DeviceListEntry& e = deviceTable()[device];
    // The session is tested two ways: export and backup are exempted by any nonzero session, while
    // store and factory recall are exempted only by a session of exactly 1.
    const int admin = ModVar::RecordOf(device).AdminSession;
    // Saving, storing and backing up test both masks (a program's own lock counts as much as
    // the device's), with each row's admin exemption.
    switch (index) {
    case 1:
        if (admin == 0 && ModAccess::IsFunctionLocked(device, ModAccess::LockExportProgram))
            return Refusal{"The current program can't be exported", "Save"};
        return std::nullopt;
    case 2:
        if (admin != 1 && ModAccess::IsFunctionLocked(device, ModAccess::LockStoreProgram))
            return Refusal{"Function locked", "Store Program"};
        return std::nullopt;
    case 12:
        // In factory firmware mode the update needs a USB link, otherwise a LAN link. Both
        // refusals set information, so they show the information icon.
        if (factoryFirmwareMode && e.LinkKind != LinkKindUsb)
            return Refusal{"Function available in USB mode only", "Firmware Update", true};
        if (!factoryFirmwareMode && e.LinkKind != LinkKindLan)
            return Refusal{"Function available in TCP/IP mode only", "Firmware Update", true};
        return std::nullopt;
    case 14:
        // Factory recall tests only the user lock bit, not the program's mask.
        if (admin != 1 && ModAccess::TestUserLockBit(device, ModAccess::LockFactoryRecall))
            return Refusal{"Function locked", "Recall factory program"};
        return std::nullopt;
    case 17:
        // Restore checks only the connection; no lock bit is consulted.
        if (!e.Connected)
            return Refusal{"Can't restore, Device off-line", "Restore"};
        return std::nullopt;
    case 18:
        if (!e.Connected)
            return Refusal{"Can't backup, Device off-line", "Backup"};
        if (admin == 0 && ModAccess::IsFunctionLocked(device, ModAccess::LockExportProgram))
            return Refusal{"Can't Backup, locked function", "Backup"};
        return std::nullopt;
    // Any other index, such as load (0) or recall (3), is never refused here.
    default:
        return std::nullopt;
    }
}

} // namespace EditAccess

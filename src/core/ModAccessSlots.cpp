// Device-slot forms of the access tests over the shared record tables, and the reset of a login.
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModAccess.h"

#include <algorithm>

namespace ModAccess {

namespace {

// Valid slots run from 0 to DeviceSlotCount - 1.
bool ValidSlot(int device)
{
    return device >= 0 && device < DeviceSlotCount;
}

} // namespace

AccessView AccessOf(int device)
{
    // The admin session is copied into the view when it is built, while the byte pointers and the
    // entered-code pointer refer into the shared tables. A password stored later through
    // SetEnteredProgramPassword is therefore seen through the same view. at() throws for a bad
    // slot, so every form below checks ValidSlot before it calls AccessOf.
    return {ModVar::SettingsOf(device).bytes.data(), ModVar::ImageOf(device).bytes.data(),
            ModVar::RecordOf(device).AdminSession,
            &accessTable().enteredProgramPassword.at(static_cast<std::size_t>(device))};
}

bool IsProgramPasswordAdmin(int device)
{
    // An invalid slot gives false here and in every other positive test, so it is never admin,
    // entered or accessible.
    return ValidSlot(device) && IsProgramPasswordAdmin(AccessOf(device));
}
bool IsProgramPasswordEntered(int device)
{
    return ValidSlot(device) && IsProgramPasswordEntered(AccessOf(device));
}
bool TestUserLockBit(int device, int bit)
{
    return ValidSlot(device) && TestUserLockBit(AccessOf(device), bit);
}
bool TestProgramLockBit(int device, int bit)
{
    return ValidSlot(device) && TestProgramLockBit(AccessOf(device), bit);
}
// An unknown slot counts as locked, so a caller with a bad index never unlocks anything.
bool IsFunctionLocked(int device, int bit)
{
    return !ValidSlot(device) || IsFunctionLocked(AccessOf(device), bit);
}
bool IsAdminUnlocked(int device)
{
    return ValidSlot(device) && IsAdminUnlocked(AccessOf(device));
}
bool IsProgramAccessible(int device)
{
    return ValidSlot(device) && IsProgramAccessible(AccessOf(device));
}
bool IsFunctionRefused(int device, int bit)
{
    // Like IsFunctionLocked, an invalid slot is refused rather than let through.
    return !ValidSlot(device) || IsFunctionRefused(AccessOf(device), bit);
}

void SetEnteredProgramPassword(int device, const EnteredPassword& codes)
{
    // A password for an invalid slot is dropped without any report.
    if (ValidSlot(device))
        accessTable().enteredProgramPassword[static_cast<std::size_t>(device)] = codes;
}

void ForgetAccess(int device)
{
    if (!ValidSlot(device))
        return;
    // The admin session and the entered codes are cleared together. Clearing only the session
    // would still let IsProgramAccessible accept the entered program password without a login.
    ModVar::RecordOf(device).AdminSession = 0;
    accessTable().enteredProgramPassword[static_cast<std::size_t>(device)] = {};
}

bool ForgetAccessIfOtherAmplifier(int device, const std::string& newUniqueId,
                                  const std::uint8_t* newAdminPassword)
{
    if (!ValidSlot(device))
        return false;
    const DeviceListEntry& entry = deviceTable()[device];
    // An empty new id counts as unknown, so on its own it never marks the amplifier as a different
    // one.
    bool other = !newUniqueId.empty() && entry.UniqueId != newUniqueId;
    // A null password skips the comparison. A non-null one must cover PasswordLength bytes and is
    // compared with the copy still in the slot's settings, so this check has to run before the new
    // settings replace that copy.
    if (newAdminPassword) {
        const std::uint8_t* held = ModVar::SettingsOf(device).bytes.data() + SettingsOffset::AdminPassword;
        other = other || !std::equal(held, held + PasswordLength, newAdminPassword);
    }
    // Access is forgotten once, even when both the id and the password differ.
    if (other)
        ForgetAccess(device);
    return other;
}

} // namespace ModAccess

// Lock masks and password comparisons over the host copies of a device's records.
#include "core/ModAccess.h"

namespace ModAccess {

// Bits 0..7 are read from the low byte and bits 8..15 from the high byte; for example bit 9
// (LockFactoryRecall) tests the high byte against 1 << 1 = 0x02.
bool TestLockMaskBit(std::uint8_t high, std::uint8_t low, int bit)
{
    // Rejecting bit numbers here keeps the shift below inside one byte, so a bit such as 16 or -1
    // reads as clear.
    if (bit < 0 || bit > 15)
        return false;
    const std::uint8_t byte = bit < 8 ? low : high;
    return (byte & (1u << (bit % 8))) != 0;
}

namespace {

// Exactly PasswordLength bytes are compared with no terminator, so bytes after a zero still count
// and both pointers must cover the full length.
bool SamePassword(const std::uint8_t* a, const std::uint8_t* b)
{
    for (int i = 0; i < PasswordLength; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool LoggedIn(const AccessView& v)
{
    // Only the exact value 1 means logged in; 0, 2 or -1 all read as logged out.
    return v.adminSession == 1;
}

} // namespace

bool IsProgramPasswordAdmin(const AccessView& v)
{
    // The program password in the image is compared with the admin password in the settings
    // record.
    return SamePassword(v.image + ImageOffset::ProgramPassword, v.settings + SettingsOffset::AdminPassword);
}

bool IsProgramPasswordEntered(const AccessView& v)
{
    // Without a pointer to entered codes nothing can match, so the password counts as not entered.
    if (!v.entered)
        return false;
    const std::uint8_t* program = v.image + ImageOffset::ProgramPassword;
    for (int i = 0; i < PasswordLength; ++i)
        if (static_cast<int>(program[i]) != (*v.entered)[i])
            return false;
    return true;
}

bool TestUserLockBit(const AccessView& v, int bit)
{
    return TestLockMaskBit(v.settings[SettingsOffset::UserLockMask],
                           v.settings[SettingsOffset::UserLockMask + 1], bit);
}

bool TestProgramLockBit(const AccessView& v, int bit)
{
    return TestLockMaskBit(v.image[ImageOffset::ProgramLockMask], v.image[ImageOffset::ProgramLockMask + 1],
                           bit);
}

bool IsFunctionLocked(const AccessView& v, int bit)
{
    // Both masks use the same bit meanings, so a function is locked when either the user mask or
    // the program mask sets its bit.
    return TestUserLockBit(v, bit) || TestProgramLockBit(v, bit);
}

bool HasProgramPassword(const AccessView& v)
{
    // Only the first password byte is read: a zero there means no program password, whatever the
    // other bytes hold.
    return v.image[ImageOffset::ProgramPassword] != 0;
}

bool IsAdminUnlocked(const AccessView& v)
{
    // Every unlock rule below requires an admin login first.
    if (!LoggedIn(v))
        return false;
    // When logged in, the admin is unlocked if there is no program password, if it equals the
    // admin password, or if it was entered.
    return !HasProgramPassword(v) || IsProgramPasswordAdmin(v) || IsProgramPasswordEntered(v);
}

bool IsProgramAccessible(const AccessView& v)
{
    if (!HasProgramPassword(v))
        return true;
    // A program password equal to the admin password opens the program only with a login;
    // otherwise the user must have entered the program password.
    if (IsProgramPasswordAdmin(v) && LoggedIn(v))
        return true;
    return IsProgramPasswordEntered(v);
}

bool IsFunctionRefused(const AccessView& v, int bit)
{
    // An unlocked bit is never refused, whether or not anyone is logged in; a locked one is
    // refused until IsAdminUnlocked holds.
    return IsFunctionLocked(v, bit) && !IsAdminUnlocked(v);
}

bool AnyUserLockBit(const std::uint8_t* settings)
{
    // The test is true if any of the 16 user bits is set; it does not say which one.
    return settings[SettingsOffset::UserLockMask] != 0 || settings[SettingsOffset::UserLockMask + 1] != 0;
}

bool AnyProgramLockBit(const std::uint8_t* image)
{
    return image[ImageOffset::ProgramLockMask] != 0 || image[ImageOffset::ProgramLockMask + 1] != 0;
}

AccessTable& accessTable()
{
    // The table is created on the first call and then shared by every caller.
    static AccessTable table;
    return table;
}

} // namespace ModAccess

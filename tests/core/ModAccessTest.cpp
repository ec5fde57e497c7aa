// Lock masks, password comparisons and the admin/program unlock rules, as tables of cases.
#include "core/ModAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

using namespace ModAccess;

namespace {

// These records hold the offsets the access rules read: admin password at settings 39..44, user
// lock mask at 46..47, program password at image 1719..1724, and program lock mask at 1725..1726.
struct Records
{
    std::array<std::uint8_t, 192> settings{};
    std::array<std::uint8_t, 1920> image{};
    EnteredPassword entered{};
    int adminSession = 0;

    // The view points into this object's arrays, so it must not outlive the Records it came from.
    AccessView view() const { return {settings.data(), image.data(), adminSession, &entered}; }
    // This and the next two helpers copy exactly six characters, so the string must have at least
    // six.
    void adminPassword(const std::string& p)
    {
        for (int i = 0; i < 6; ++i)
            settings[39 + i] = static_cast<std::uint8_t>(p[i]);
    }
    void programPassword(const std::string& p)
    {
        for (int i = 0; i < 6; ++i)
            image[1719 + i] = static_cast<std::uint8_t>(p[i]);
    }
    void enter(const std::string& p)
    {
        for (int i = 0; i < 6; ++i)
            entered[i] = static_cast<unsigned char>(p[i]);
    }
};

} // namespace

// Bits 0..7 come from the low byte and 8..15 from the high byte, so 0x04 in the high byte is bit
// 10; any bit outside 0..15 is never set.
TEST(ModAccess, LockMaskBitsTable)
{
    struct Case
    {
        std::uint8_t high, low;
        int bit;
        bool set;
    };
    const Case cases[] = {
        {0x00, 0x08, 3, true},   {0x00, 0x08, 11, false}, {0x01, 0x00, 8, true},
        {0x01, 0x00, 0, false},  {0x80, 0x00, 15, true},  {0xFF, 0xFF, 16, false},
        {0xFF, 0xFF, -1, false}, {0x00, 0x80, 7, true},   {0x04, 0x00, 10, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestLockMaskBit(c.high, c.low, c.bit), c.set)
            << int(c.high) << "," << int(c.low) << " bit " << c.bit;
}

// A bit set in either the user mask or the program mask locks the function, and each mask's own
// test matches TestLockMaskBit on its two bytes.
TEST(ModAccess, FunctionLockedByEitherMask)
{
    struct Case
    {
        std::uint8_t user46, user47, prog1725, prog1726;
        int bit;
        bool locked;
    };
    const Case cases[] = {
        {0, 0x08, 0, 0, 3, true},  // user byte 47 bit 3
        {0, 0, 0, 0x08, 3, true},  // program byte 1726 bit 3
        {0x01, 0, 0, 0, 8, true},  // bit 8 in byte 46
        {0, 0, 0x01, 0, 8, true},  // bit 8 in byte 1725
        {0, 0x01, 0, 0, 8, false}, // bit 0 is not bit 8
        {0, 0, 0, 0, 3, false},
        {0x60, 0, 0x60, 0, 13, true}, // bits 13 and 14 exist in the masks; no user reads them
    };
    for (const Case& c : cases) {
        Records r;
        r.settings[46] = c.user46;
        r.settings[47] = c.user47;
        r.image[1725] = c.prog1725;
        r.image[1726] = c.prog1726;
        EXPECT_EQ(IsFunctionLocked(r.view(), c.bit), c.locked) << "bit " << c.bit;
        EXPECT_EQ(TestUserLockBit(r.view(), c.bit), TestLockMaskBit(c.user46, c.user47, c.bit));
        EXPECT_EQ(TestProgramLockBit(r.view(), c.bit), TestLockMaskBit(c.prog1725, c.prog1726, c.bit));
    }
}

// The admin password is always ADMIN1; with no program password a login alone unlocks admin, when
// the program password equals the admin one the login also opens the program, and an own program
// password must be entered, after which access no longer depends on the session.
TEST(ModAccess, UnlockRulesTable)
{
    struct Case
    {
        const char* name;
        const char* program; // nullptr: no program password
        const char* entered; // nullptr: nothing entered
        int session;
        bool adminUnlocked;
        bool accessible;
    };
    const Case cases[] = {
        {"no password, logged out", nullptr, nullptr, 0, false, true},
        {"no password, logged in", nullptr, nullptr, 1, true, true},
        {"program = admin, logged in", "ADMIN1", nullptr, 1, true, true},
        {"program = admin, logged out", "ADMIN1", nullptr, 0, false, false},
        {"program = admin, entered it", "ADMIN1", "ADMIN1", 0, false, true},
        {"own password entered, logged out", "PROG01", "PROG01", 0, false, true},
        {"own password entered, logged in", "PROG01", "PROG01", 1, true, true},
        {"own password, logged in, not entered", "PROG01", nullptr, 1, false, false},
        {"wrong password entered", "PROG01", "PROG02", 1, false, false},
        {"session -1 counts as logged out", nullptr, nullptr, -1, false, true},
        {"session -1 with admin password", "ADMIN1", nullptr, -1, false, false},
    };
    // A session of -1 behaves like 0, and a wrong entered password grants neither admin unlock nor
    // access.
    for (const Case& c : cases) {
        Records r;
        r.adminPassword("ADMIN1");
        if (c.program)
            r.programPassword(c.program);
        if (c.entered)
            r.enter(c.entered);
        r.adminSession = c.session;
        EXPECT_EQ(IsAdminUnlocked(r.view()), c.adminUnlocked) << c.name;
        EXPECT_EQ(IsProgramAccessible(r.view()), c.accessible) << c.name;
    }
}

// A zero first byte means there is no program password, even though the other five bytes are set.
TEST(ModAccess, NoPasswordWhateverTheLaterBytes)
{
    Records r;
    r.programPassword("XYZABC");
    r.image[1719] = 0; // the first byte alone says "no password"
    EXPECT_TRUE(IsProgramAccessible(r.view()));
    r.adminSession = 1;
    EXPECT_TRUE(IsAdminUnlocked(r.view()));
}

// Changing the last stored byte or the first entered byte breaks a match, and 'a' is not 'A', so
// all six bytes are compared exactly.
TEST(ModAccess, PasswordComparisonsStopAtFirstDifference)
{
    Records r;
    r.adminPassword("ABCDEF");
    r.programPassword("ABCDEF");
    EXPECT_TRUE(IsProgramPasswordAdmin(r.view()));
    r.image[1724] = 'X';
    EXPECT_FALSE(IsProgramPasswordAdmin(r.view()));
    r.programPassword("ABCDEF");
    r.enter("ABCDEF");
    EXPECT_TRUE(IsProgramPasswordEntered(r.view()));
    r.entered[0] = 'a';
    EXPECT_FALSE(IsProgramPasswordEntered(r.view()));
}

// 0x20 in byte 47 is bit 5, the gain/polarity lock; it refuses the function until the admin is
// logged in, and it refuses it again once a program password exists that has not been entered.
TEST(ModAccess, AccessRuleCombinesLockAndUnlock)
{
    Records r;
    r.settings[47] = 0x20; // gain/polarity locked on the device
    EXPECT_TRUE(IsFunctionRefused(r.view(), LockGainPolarity));
    EXPECT_FALSE(IsFunctionRefused(r.view(), LockDelay));
    r.adminSession = 1;
    EXPECT_FALSE(IsFunctionRefused(r.view(), LockGainPolarity));
    r.programPassword("SECRET");
    EXPECT_TRUE(IsFunctionRefused(r.view(), LockGainPolarity)); // login alone no longer opens it
}

// Each mask reports a lock when any bit in either of its two bytes is set.
TEST(ModAccess, AnyLockBit)
{
    Records r;
    EXPECT_FALSE(AnyUserLockBit(r.settings.data()));
    EXPECT_FALSE(AnyProgramLockBit(r.image.data()));
    r.settings[46] = 0x80;
    r.image[1726] = 0x01;
    EXPECT_TRUE(AnyUserLockBit(r.settings.data()));
    EXPECT_TRUE(AnyProgramLockBit(r.image.data()));
}

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "tests/support/ProgramState.h"

namespace {

class AccessSlots : public ::testing::Test
{
  protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() { ResetProgramState(); }
};

} // namespace

// The slot overloads read the shared settings, image and record tables; an index outside the table
// counts as locked, not admin-unlocked and not accessible.
TEST_F(AccessSlots, SlotFormsReadTheSharedTables)
{
    ModVar::SettingsOf(4)[47] = 0x08;
    EXPECT_TRUE(IsFunctionLocked(4, LockPeq));
    EXPECT_FALSE(IsFunctionLocked(3, LockPeq));
    EXPECT_TRUE(IsFunctionRefused(4, LockPeq));
    ModVar::RecordOf(4).AdminSession = 1;
    EXPECT_FALSE(IsFunctionRefused(4, LockPeq));
    // An index outside the table never unlocks anything.
    EXPECT_TRUE(IsFunctionLocked(40, LockPeq));
    EXPECT_FALSE(IsAdminUnlocked(-1));
    EXPECT_FALSE(IsProgramAccessible(33));

    for (int i = 0; i < 6; ++i)
        ModVar::ImageOf(4)[1719 + i] = static_cast<std::uint8_t>('p' + i);
    EXPECT_FALSE(IsProgramAccessible(4));
    // The entered password now matches slot 4's program password, and with the session set
    // earlier, both access and admin unlock follow.
    SetEnteredProgramPassword(4, {'p', 'q', 'r', 's', 't', 'u'});
    EXPECT_TRUE(IsProgramAccessible(4));
    EXPECT_TRUE(IsAdminUnlocked(4));
}

// The login is forgotten, clearing the session and the entered password, when the new id differs
// from the held one (an empty held id included); when the new id is empty, the given admin
// password is compared with the stored one.
TEST_F(AccessSlots, LoginIsForgottenOnlyForAnotherAmplifier)
{
    struct Case
    {
        const char* name;
        std::string heldId;
        std::string newId;
        const char* newAdmin; // nullptr: not compared
        bool forgotten;
    };
    const Case cases[] = {
        {"same id, same password", "0A0B0C0D0E0F", "0A0B0C0D0E0F", "ADMIN1", false},
        {"same id, password not compared", "0A0B0C0D0E0F", "0A0B0C0D0E0F", nullptr, false},
        {"another id", "0A0B0C0D0E0F", "0A0B0C0D0E10", nullptr, true},
        {"first id for a hand-added slot", "", "0A0B0C0D0E0F", nullptr, true},
        {"id unknown, password changed", "0A0B0C0D0E0F", "", "ADMIN2", true},
        {"id unknown, same password", "0A0B0C0D0E0F", "", "ADMIN1", false},
    };
    for (const Case& c : cases) {
        deviceTable()[2].UniqueId = c.heldId;
        for (int i = 0; i < 6; ++i)
            ModVar::SettingsOf(2)[39 + i] = static_cast<std::uint8_t>("ADMIN1"[i]);
        ModVar::RecordOf(2).AdminSession = 1;
        SetEnteredProgramPassword(2, {1, 2, 3, 4, 5, 6});
        // A null pointer tells the function to skip the password comparison; otherwise the six
        // characters of the literal are passed as bytes.
        const auto* admin = c.newAdmin ? reinterpret_cast<const std::uint8_t*>(c.newAdmin) : nullptr;
        EXPECT_EQ(ForgetAccessIfOtherAmplifier(2, c.newId, admin), c.forgotten) << c.name;
        EXPECT_EQ(ModVar::RecordOf(2).AdminSession, c.forgotten ? 0 : 1) << c.name;
        EXPECT_EQ(accessTable().enteredProgramPassword[2] == EnteredPassword{}, c.forgotten) << c.name;
    }
}

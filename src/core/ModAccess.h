// Access and lock tests of a device: the two 16-bit lock masks, the password comparisons and the
// admin/program unlock rules.
#pragma once

#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"

#include <array>
#include <cstdint>
#include <string>

namespace ModAccess {

// Bit numbers of UserLockFlags and ProgramLockFlags (same meaning in both masks).
enum LockBit : int {
    LockPeakLimiter = 0,
    LockCompressor = 1,
    LockHpLp = 2,
    LockPeq = 3,
    LockDelay = 4,
    LockGainPolarity = 5,
    LockRouting = 6,
    LockOutputFir = 7,
    LockStoreProgram = 8,
    LockFactoryRecall = 9,
    LockInputFir = 10,
    LockHideLocked = 11,
    LockExportProgram = 12,
    LockHideAllOutputs = 15,
};

// The fields the tests read are those of SettingsOffset and ImageOffset (host order; identical
// in device order); each lock mask is kept high byte first.
inline constexpr int PasswordLength = SettingsOffset::PasswordLength;

// Character codes of the program password last accepted by the program password dialog.
using EnteredPassword = std::array<int, PasswordLength>;

// The host bytes that decide access to one device. The pointers must cover the whole
// records (192 settings bytes, 1920 image bytes).
struct AccessView
{
    const std::uint8_t* settings = nullptr;
    const std::uint8_t* image = nullptr;
    int adminSession = 0; // 1 while the admin is logged in; any other value is logged out
    const EnteredPassword* entered = nullptr;
};

// A 16-bit mask kept high byte first; bits outside 0..15 read as clear.
bool TestLockMaskBit(std::uint8_t high, std::uint8_t low, int bit);

bool IsProgramPasswordAdmin(const AccessView& v);
bool IsProgramPasswordEntered(const AccessView& v);
bool TestUserLockBit(const AccessView& v, int bit);
bool TestProgramLockBit(const AccessView& v, int bit);
bool IsFunctionLocked(const AccessView& v, int bit);
bool HasProgramPassword(const AccessView& v);
bool IsAdminUnlocked(const AccessView& v);
bool IsProgramAccessible(const AccessView& v);
// The access rule of the users: a function guarded by `bit` is refused.
bool IsFunctionRefused(const AccessView& v, int bit);
bool AnyUserLockBit(const std::uint8_t* settings);
bool AnyProgramLockBit(const std::uint8_t* image);

// Per-slot state of the access tests, indexed by device slot 0..32.
struct AccessTable
{
    std::array<EnteredPassword, DeviceSlotCount> enteredProgramPassword{};
    void reset() { enteredProgramPassword = {}; }
};
AccessTable& accessTable();

// Device-slot forms over the shared tables (SettingsTable, ImageTable, DeviceRecordTable and
// the entered passwords). A slot outside 0..32 is refused as locked / not accessible.
AccessView AccessOf(int device);
bool IsProgramPasswordAdmin(int device);
bool IsProgramPasswordEntered(int device);
bool TestUserLockBit(int device, int bit);
bool TestProgramLockBit(int device, int bit);
bool IsFunctionLocked(int device, int bit);
bool IsAdminUnlocked(int device);
bool IsProgramAccessible(int device);
bool IsFunctionRefused(int device, int bit);

// Stores the six codes of a password the program password dialog accepted.
void SetEnteredProgramPassword(int device, const EnteredPassword& codes);
// Logs the admin out of the slot and forgets its entered program password.
void ForgetAccess(int device);
// A login belongs to one amplifier: forget it when the amplifier behind the slot is another
// one (a different, known unique id) or its admin password differs from the one the slot
// held. Returns true when the access was forgotten.
bool ForgetAccessIfOtherAmplifier(int device, const std::string& newUniqueId,
                                  const std::uint8_t* newAdminPassword);

} // namespace ModAccess

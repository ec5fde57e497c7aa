// Store and recall of the amplifier's 50 program slots; program passwords and lock choices.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace ModFunc {

using PasswordCodes = std::array<std::uint8_t, 6>;

// --- Program passwords ---------------------------------------------------------------------------

enum class PasswordFault { None, Empty, Short, Symbol };
struct PasswordCheck
{
    PasswordFault fault = PasswordFault::None;
    QChar symbol; // the first character outside 32..127 (Symbol)
};
// Six characters, codes 32..127; a text of spaces only is empty.
PasswordCheck CheckPasswordText(const QString& text);
// Shows the message of a refused text ("Wrong Password", "Please input 6 characters",
// "Symbol x not admitted."); true when accepted. emptyTitle: title of the empty/short box.
bool ValidatePasswordText(const QString& text);
// The codes of the first six characters (0 for missing ones).
PasswordCodes CodesOf(const QString& text);
// The text a password box shows for codes: one character per code 32..127, none for 0.
QString TextOfCodes(const PasswordCodes& codes);
PasswordCodes ProgramPasswordOf(int device);
PasswordCodes AdminPasswordOf(int device);

// --- Lock panel ------------------------------------------------------------------------------

// Which password frame the lock panel shows: 0 new program password (program has none),
// 1 program password needed, 2 change password, 3 new password typed.
enum PasswordFrameMode : int { FrameNoPassword = 0, FrameLocked = 1, FrameChange = 2, FrameNew = 3 };

// The frame a program opens with, and the password it starts from.
int InitialFrameMode(int device);

// The choice the lock panel holds when it is confirmed.
struct LockChoice
{
    int frameMode = FrameNoPassword;
    bool useAdminPassword = true; // "USE ADMIN PASSOWORD"
    PasswordCodes pending{};      // password typed (frames 0, 2, 3)
    std::uint16_t boxes = 0;      // the ticked lock bits
};
// Lock bit b ticked at opening: set in either mask (frames 0 and 2) or in the program's (1).
bool InitialLockBox(int device, int frameMode, int bit);

// Writes the password and lock bytes of a store into the running program and the amplifier.
void WriteStoreLocks(int device, LockChoice& choice);
// The password and mask an export carries (ExportPassword, ExportLockMask, ExportLockOk).
void SetExportChoice(int device, const LockChoice& choice);

// --- Store and recall --------------------------------------------------------------------------

inline constexpr int ProgramSlotCount = 50;
// The slot a store or recall list opens on: the running program, slot 0 when above 49.
int RunningSlot(int device);

// The not-overwritable flag of the running program and of the slot, host and amplifier.
void WriteNotOverwritable(int device, int slot, bool notOverwritable);

// Writes the name (cut or padded to 16) and stores the running program into slot 0..49.
// progress(step) is told 1 and 2 as the store goes. False when a send failed.
bool StoreProgram(int device, int slot, const QString& name, const std::function<void(int)>& progress = {});
// Recalls slot 0..49, reads the new running program back and refreshes the edit window.
bool RecallProgram(int device, int slot);

} // namespace ModFunc

// Password comparisons and the security writes of the password dialog and the settings pages.
#pragma once

#include <QString>

#include <string>

namespace ModPassword {

// What the password dialog asks for: 0 the GUI lock, 1 admin login, 10 the panel lock.
enum Mode : int { GuiLock = 0, AdminLogin = 1, PanelLock = 10 };

// A typed password as the amplifier keeps it: a shorter one followed by blanks up to six.
std::string Padded(const QString& typed);
// The six stored characters of the password at a settings offset (39 admin, 48 user).
std::string Stored(int device, int offset);
// Whether a typed password matches the stored one at offset (after padding the typed one).
bool Matches(int device, int offset, const QString& typed);

// Security writes: refused while the device is off-line ("Can't apply, Device off-line"); when
// the amplifier does not take the write, the host keeps the old bytes and says so ("Can't
// apply, the device did not answer"). true when the amplifier holds the new bytes.
bool WriteSecurityBytes(int device, int offset, const std::string& bytes, const QString& title);

inline constexpr const char* OfflineText = "Can't apply, Device off-line";
inline constexpr const char* NotTakenText = "Can't apply, the device did not answer";

} // namespace ModPassword

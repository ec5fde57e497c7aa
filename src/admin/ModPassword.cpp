// Password comparisons and checked security writes.
#include "admin/ModPassword.h"

#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"

namespace ModPassword {

std::string Padded(const QString& typed)
{
    // toLatin1 gives one byte per character. A shorter text is filled with blanks up to
    // PasswordLength; a longer one keeps its full length and so can never equal the stored text.
    std::string text = typed.toLatin1().toStdString();
    if (text.size() < static_cast<std::size_t>(SettingsOffset::PasswordLength))
        text.append(static_cast<std::size_t>(SettingsOffset::PasswordLength) - text.size(), ' ');
    return text;
}

std::string Stored(int device, int offset)
{
    const DeviceSettings& s = ModVar::SettingsOf(device);
    std::string text;
    // Exactly PasswordLength raw bytes from offset on, blanks included, with no trimming, so the
    // comparison with Padded is byte for byte.
    for (int i = 0; i < SettingsOffset::PasswordLength; ++i)
        text.push_back(static_cast<char>(s[offset + i]));
    return text;
}

bool Matches(int device, int offset, const QString& typed)
{
    // Characters outside the single-byte range can never be part of a stored password.
    for (QChar c : typed)
        if (c.unicode() > 255)
            return false;
    return Padded(typed) == Stored(device, offset);
}

bool WriteSecurityBytes(int device, int offset, const std::string& bytes, const QString& title)
{
    // The off-line check comes before the record is touched, so a refused write changes nothing.
    if (!ModDevice::IsDeviceSlot(device) || !deviceTable()[device].Connected) {
        Dialogs::message(OfflineText, title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    DeviceSettings& s = ModVar::SettingsOf(device);
    // A copy of the whole record is taken first so that a write the amplifier does not take can
    // put the host's copy back exactly.
    const DeviceSettings before = s;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        s[offset + static_cast<int>(i)] = static_cast<std::uint8_t>(bytes[i]);
    // Only the range of the new bytes is sent. On failure the snapshot replaces the record before
    // the warning, so the host never shows bytes the amplifier lacks.
    if (!ModVar::WriteSettingsRange(device, offset, static_cast<int>(bytes.size()))) {
        s = before;
        Dialogs::message(NotTakenText, title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace ModPassword

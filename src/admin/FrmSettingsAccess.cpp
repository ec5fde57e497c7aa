// The settings window's USER and ADMIN pages: lock functions and password changes.
#include "admin/FrmSettings.h"
#include "admin/ModPassword.h"
#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/NumberText.h"
#include "platform/Dialogs.h"

#include <QLineEdit>

namespace {

// LockItem ties one bit of the 16-bit user lock mask to its caption; the table has 14 entries and
// skips bits 13 and 14, so LabelLockMode slots 13 and 14 stay null.
struct LockItem
{
    int bit;
    const char* caption;
};
// buildUser lays the entries out in this order, seven per column, so the first seven fill the left
// column and the other seven the right one.
constexpr LockItem LockItems[] = {
    {0, "OUTPUT PEAK LIMITER"}, {1, "OUTPUT COMPRESSOR"}, {2, "OUTPUT HP/LP FILTER"},
    {3, "OUTPUT PEQ FILTER"},   {4, "OUTPUT DELAY"},      {5, "OUTPUT GAIN/POLARITY"},
    {6, "OUTPUT ROUTING"},      {7, "OUTPUT FIR"},        {8, "STORE PROGRAM"},
    {9, "FACTORY RECALL"},      {10, "INPUT FIR"},        {11, "HIDE LOCKED PARAMS"},
    {12, "EXPORT PROGRAM"},     {15, "HIDE ALL OUTPUTS"},
};

// A masked box that takes at most six characters, the longest password VerifyNewUserPassword
// accepts.
QLineEdit* PasswordBox(QWidget* parent, double left, double top)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(ControlStyle::rect(left, top, 1800, 285));
    box->setMaxLength(6);
    box->setEchoMode(QLineEdit::Password);
    box->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, false));
    return box;
}

// The change-password block of a page: heading, then the current, new and confirmation boxes.
void PasswordRows(QWidget* page, const QString& who, double top, QLineEdit*& current, QLineEdit*& fresh,
                  QLineEdit*& confirm)
{
    // The rows are 360 apart and each caption sits 30 below its box's top; with top 4260 the
    // current-password box is at 4620 and its caption at 4650.
    AdminLook::Caption(page, QStringLiteral("CHANGE %1 PASSWORD").arg(who), 120, top, 4200);
    AdminLook::Caption(page, QStringLiteral("%1 PASSWORD").arg(who), 120, top + 390, 2640);
    current = PasswordBox(page, 2880, top + 360);
    AdminLook::Caption(page, QStringLiteral("NEW %1 PASSWORD").arg(who), 120, top + 750, 2640);
    fresh = PasswordBox(page, 2880, top + 720);
    AdminLook::Caption(page, QStringLiteral("CONFIRM NEW PASSWORD"), 120, top + 1110, 2640);
    confirm = PasswordBox(page, 2880, top + 1080);
}

void Warn(const char* text)
{
    Dialogs::message(text, QStringLiteral("Apply"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

// The new password check: trailing blanks cut, 1..6 characters, padded, codes 32..127 only.
bool VerifyNewUserPassword(QString psw)
{
    // Only this local copy is trimmed. For example, "ab   " becomes "ab" and passes, while six
    // blanks become empty and fail the length check.
    while (psw.endsWith(QLatin1Char(' ')))
        psw.chop(1);
    if (psw.isEmpty() || psw.size() > 6) {
        Warn("Wrong password lenght, max 6 characters");
        return false;
    }
    // Control codes below 32 and anything above 127 are refused; blanks inside the text are
    // allowed.
    for (QChar c : psw) {
        if (c.unicode() < 32 || c.unicode() > 127) {
            Warn("Wrong password");
            return false;
        }
    }
    return true;
}

} // namespace

void FrmSettings::buildUser(QWidget* page)
{
    AdminLook::Caption(page, QStringLiteral("USER MODE LOCK FUNCTIONS"), 120, 420, 4200);
    // row counts the table entries, not the bits. For example, row 8 (STORE PROGRAM) gives column
    // 1, top 780 + 1*420 = 1200 and left 120 + 3420 = 3540.
    int row = 0;
    for (const LockItem& item : LockItems) {
        const int column = row / 7;
        const double top = 780 + (row % 7) * 420;
        const double left = 120 + column * 3420;
        AdminLook::Caption(page, QString::fromLatin1(item.caption), left, top + 30, 2580);
        // Bits 11 and 15 hide parameters instead of locking them, so their buttons read HIDE.
        UCButton* b = AdminLook::Button(
            page, item.bit == 11 || item.bit == 15 ? QStringLiteral("HIDE") : QStringLiteral("LOCK"),
            left + 2580, top, 720, 330);
        // Buttons are stored by mask bit, not by row, so ShowLockMode and LockModeClicked can
        // index them with the bit directly.
        LabelLockMode[static_cast<std::size_t>(item.bit)] = b;
        const int bit = item.bit;
        connect(b, &UCButton::Click, this, [this, bit] { LockModeClicked(bit); });
        ++row;
    }
    // The lock functions have their own APPLY / CANCEL pair.
    UCButton* apply = AdminLook::Button(page, QStringLiteral("APPLY"), 3960, 3780, 1320, 375);
    UCButton* cancel = AdminLook::Button(page, QStringLiteral("CANCEL"), 5460, 3780, 1320, 375);
    // The pair sits at index UserLockApply (20), outside the nine page indices, so pageChanged
    // judges the lock mask apart from the USER page's password boxes.
    LabelApply[UserLockApply] = apply;
    LabelCancel[UserLockApply] = cancel;
    connect(apply, &UCButton::Click, this, [this] { Apply(UserLockApply); });
    connect(cancel, &UCButton::Click, this, [this] { Cancel(UserLockApply); });

    PasswordRows(page, QStringLiteral("USER"), 4260, TextUser, TextUserNew, TextUserConfirm);
}

void FrmSettings::buildAdmin(QWidget* page)
{
    PasswordRows(page, QStringLiteral("ADMIN"), 480, textAdmin, textAdminNew, textAdminConfirm);
}

void FrmSettings::InitUser()
{
    // The mask is stored high byte first at UserLockMask; reloading it drops any toggles that have
    // not been applied.
    const DeviceSettings& s = ModVar::SettingsOf(device_);
    lockHigh_ = s[SettingsOffset::UserLockMask];
    lockLow_ = s[SettingsOffset::UserLockMask + 1];
    for (const LockItem& item : LockItems)
        ShowLockMode(item.bit);
}

void FrmSettings::ShowLockMode(int bit)
{
    UCButton* b = bit >= 0 && bit < 16 ? LabelLockMode[static_cast<std::size_t>(bit)] : nullptr;
    if (!b)
        return;
    // For example, lockHigh_ 0x80 and lockLow_ 0x04 give mask 0x8004, so bits 2 and 15 show lit.
    const std::uint16_t mask = static_cast<std::uint16_t>(lockHigh_ << 8 | lockLow_);
    AdminLook::Light(b, (mask >> bit & 1) != 0);
}

void FrmSettings::LockModeClicked(int bit)
{
    // Without an admin session the working mask is left untouched.
    if (ModVar::RecordOf(device_).AdminSession == 0) {
        Dialogs::message(QStringLiteral("Enter as Admin to modify the parameter"),
                         QStringLiteral("User Mode Locked"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
        return;
    }
    std::uint16_t mask = static_cast<std::uint16_t>(lockHigh_ << 8 | lockLow_);
    // For example, clicking bit 2 on mask 0 gives 0x0004, and the coupling then adds bit 7 to make
    // 0x0084; clicking bit 7 on 0x0084 clears both bits.
    mask ^= static_cast<std::uint16_t>(1u << bit);
    // The HP/LP filter and the output FIR are locked together.
    if (bit == 2 || bit == 7) {
        const int other = bit == 2 ? 7 : 2;
        // The partner bit takes the clicked bit's new state instead of being toggled, so a pair
        // that differs is brought into line.
        const bool on = (mask >> bit & 1) != 0;
        mask = static_cast<std::uint16_t>(on ? mask | 1u << other : mask & ~(1u << other));
    }
    lockHigh_ = static_cast<std::uint8_t>(mask >> 8);
    lockLow_ = static_cast<std::uint8_t>(mask & 0xFF);
    ShowLockMode(bit);
    // This redraws the partner; for any other bit it repeats the first call.
    ShowLockMode(bit == 2 ? 7 : (bit == 7 ? 2 : bit));
}

void FrmSettings::ApplyUserLock()
{
    // Two bytes, high first, in the same order InitUser reads them.
    const std::string bytes{static_cast<char>(lockHigh_), static_cast<char>(lockLow_)};
    if (!ModPassword::WriteSecurityBytes(device_, SettingsOffset::UserLockMask, bytes,
                                         QStringLiteral("Apply")))
        InitUser(); // the amplifier keeps its mask; show it again
}

void FrmSettings::InitUserPwd()
{
    // With all three boxes empty, pageChanged reports the USER page as unchanged.
    TextUser->clear();
    TextUserNew->clear();
    TextUserConfirm->clear();
}

void FrmSettings::InitAdminPwd()
{
    textAdmin->clear();
    textAdminNew->clear();
    textAdminConfirm->clear();
}

bool FrmSettings::ApplyPassword(bool admin)
{
    // Both password pages share this path; admin selects the ADMIN boxes and the AdminPassword
    // offset.
    QLineEdit* current = admin ? textAdmin : TextUser;
    QLineEdit* fresh = admin ? textAdminNew : TextUserNew;
    QLineEdit* confirm = admin ? textAdminConfirm : TextUserConfirm;
    const int offset = admin ? SettingsOffset::AdminPassword : SettingsOffset::UserPassword;
    // The checks run in order: current password, length, characters, confirmation. Each failure
    // clears only the boxes involved and stops.
    if (!ModPassword::Matches(device_, offset, current->text())) {
        Warn(admin ? "Wrong Admin password" : "Wrong User password");
        current->clear();
        return false;
    }
    // This length test sees the text before trailing blanks are cut, so "abc   " passes here and
    // VerifyNewUserPassword then checks "abc".
    if (fresh->text().isEmpty() || fresh->text().size() > 6) {
        Warn(admin ? "Wrong New Admin Password lenght, insert 6 characters"
                   : "Wrong New User Password lenght, insert 6 characters");
        return false;
    }
    if (!VerifyNewUserPassword(fresh->text())) {
        fresh->clear();
        confirm->clear();
        return false;
    }
    // The new password is typed blind, so it is typed twice.
    if (confirm->text() != fresh->text()) {
        Warn("The new password and its confirmation differ");
        confirm->clear();
        return false;
    }
    // The padded, untrimmed new text is written. All three boxes are cleared whether the write
    // succeeded or not, and the caller gets the result.
    const bool written = ModPassword::WriteSecurityBytes(device_, offset, ModPassword::Padded(fresh->text()),
                                                         QStringLiteral("Apply"));
    current->clear();
    fresh->clear();
    confirm->clear();
    return written;
}

bool FrmSettings::pageChanged(int index)
{
    // Each case compares the working copy with the device's stored settings; for USER and ADMIN,
    // any typed text counts as a change.
    const DeviceSettings& s = ModVar::SettingsOf(device_);
    switch (index) {
    case Lan: {
        if (lanMode_ != s[SettingsOffset::AddressMode])
            return true;
        // The boxes are compared with lanNew_ at index 4*r+k, where r is 0 for IP, 1 for mask and
        // 2 for gateway; for example, gateway octet 2 is lanNew_[10]. A box that does not parse,
        // such as an empty one, counts as changed.
        for (int k = 0; k < 4; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const QLineEdit* boxes[3] = {TextLANIP[i], TextLANNet[i], TextLANGateway[i]};
            for (int r = 0; r < 3; ++r) {
                const std::optional<int> v = NumberText::ParseWholeNumber(boxes[r]->text().toStdString());
                if (!v || *v != lanNew_[static_cast<std::size_t>(4 * r + k)])
                    return true;
            }
        }
        return false;
    }
    case Labels:
        return labelsChanged();
    case RecallMode:
        return recallMode_ != s[SettingsOffset::RecallMode];
    case User:
        return !TextUser->text().isEmpty() || !TextUserNew->text().isEmpty() ||
               !TextUserConfirm->text().isEmpty();
    case Admin:
        return !textAdmin->text().isEmpty() || !textAdminNew->text().isEmpty() ||
               !textAdminConfirm->text().isEmpty();
    case ExtPot:
        if (potEnable_ != s[SettingsOffset::PotEnable])
            return true;
        // The eight pot assignments follow PotAssignment one byte each.
        for (int p = 0; p < 8; ++p)
            if (potAssign_[static_cast<std::size_t>(p)] != s[SettingsOffset::PotAssignment + p])
                return true;
        return false;
    case Bridge:
        return bridge_ != s[SettingsOffset::BridgeMode];
    case AmpGain:
        return ampGain_ != s[SettingsOffset::AmplifierGain];
    case UserLockApply:
        return lockHigh_ != s[SettingsOffset::UserLockMask] ||
               lockLow_ != s[SettingsOffset::UserLockMask + 1];
    // Any other index, GroupReset included, never reports a change.
    default:
        return false;
    }
}

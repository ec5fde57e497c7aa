// The password dialog.
#include "admin/FrmPwd.h"

#include "admin/ModPassword.h"
#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

// A frameless tool window whose mode picks the title, the prompt and which password CheckPassword
// compares.
FrmPwd::FrmPwd(int mode, int device, QPoint anchor, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool), mode_(mode), device_(device)
{
    setModal(true);
    setFixedSize(ControlStyle::px(2235), ControlStyle::px(1320));
    setAttribute(Qt::WA_TranslucentBackground, false);

    Label3 = AdminLook::Caption(this, QString(), 120, 90, 1995, 255);
    Label3->setAlignment(Qt::AlignCenter);
    // The prompt spans the panel in the plain face, so the longest one fits the small dialog.
    Label1 = AdminLook::Caption(this, QString(), 90, 390, 2055, 240);
    Label1->setFont(ControlStyle::font(8.25, false));
    Label1->setAlignment(Qt::AlignCenter);
    Text1 = new QLineEdit(this);
    Text1->setGeometry(ControlStyle::rect(180, 630, 1875, 285));
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, false));
    ButtonOk = AdminLook::Button(this, QStringLiteral("OK"), 180, 960, 870, 270);
    ButtonCancel = AdminLook::Button(this, QStringLiteral("Cancel"), 1185, 960, 870, 270);
    connect(ButtonOk, &UCButton::Click, this, &FrmPwd::CheckPassword);
    connect(ButtonCancel, &UCButton::Click, this, &FrmPwd::reject);
    // Enter in the field runs the same check as OK.
    connect(Text1, &QLineEdit::returnPressed, this, &FrmPwd::CheckPassword);

    const DeviceSettings& s = ModVar::SettingsOf(device_);
    // The title follows the current state: a GuiLock byte of 1 reads Unlock GUI and a byte of 0
    // reads Lock GUI; the same title is passed to the write later.
    switch (mode_) {
    case ModPassword::GuiLock:
        Label3->setText(s[SettingsOffset::GuiLock] != 0 ? QStringLiteral("Unlock GUI")
                                                        : QStringLiteral("Lock GUI"));
        Label1->setText(QStringLiteral("Insert User Password"));
        break;
    case ModPassword::AdminLogin:
        Label3->setText(ModVar::RecordOf(device_).AdminSession != 0 ? QStringLiteral("Admin Logout")
                                                                    : QStringLiteral("Admin Login"));
        Label1->setText(QStringLiteral("Insert Admin Password"));
        break;
    case ModPassword::PanelLock:
        Label3->setText(s[SettingsOffset::PanelLock] != 0 ? QStringLiteral("Unlock Panel")
                                                          : QStringLiteral("Lock Panel"));
        Label1->setText(QStringLiteral("Insert User Password"));
        break;
    // An unknown mode leaves the title and prompt empty and skips the anchor move; CheckPassword
    // does nothing for it.
    default:
        return;
    }
    setWindowTitle(Label3->text());
    // The default null point keeps Qt's own placement.
    if (!anchor.isNull())
        move(anchor);
}

// Fills the window orange, then draws a dark rounded panel inset by m on each side, leaving an
// orange frame m wide.
void FrmPwd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(250, 160, 28));
    const int m = ControlStyle::px(45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    p.drawRoundedRect(rect().adjusted(m, m, -m, -m), m * 2, m * 2);
}

void FrmPwd::CheckPassword()
{
    using namespace ModPassword;
    if (mode_ != GuiLock && mode_ != AdminLogin && mode_ != PanelLock)
        return;
    // An admin login checks the admin password; both locks check the user password.
    const int offset = mode_ == AdminLogin ? SettingsOffset::AdminPassword : SettingsOffset::UserPassword;
    if (!Matches(device_, offset, Text1->text())) {
        Dialogs::message(QStringLiteral("Wrong Password"), QStringLiteral("Insert Password"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        // A wrong password clears the field and keeps the dialog open for another try.
        Text1->clear();
        return;
    }
    if (mode_ == AdminLogin) {
        DeviceRecord& record = ModVar::RecordOf(device_);
        // Toggles the session: 1 becomes 0 (logout) and any other value becomes 1.
        record.AdminSession = record.AdminSession == 1 ? 0 : 1;
        accept();
        return;
    }
    const int field = mode_ == GuiLock ? SettingsOffset::GuiLock : SettingsOffset::PanelLock;
    const std::uint8_t old = ModVar::SettingsOf(device_)[field];
    // The new lock value is 1 when the old byte was 0 and 0 otherwise, sent as a one-byte string.
    const std::string value(1, static_cast<char>(old == 0 ? 1 : 0));
    // The lock byte changes only when the amplifier took it.
    WriteSecurityBytes(device_, field, value, Label3->text());
    // The dialog closes as accepted whether or not the write was taken.
    accept();
}

namespace ModPassword {

void OpenPasswordDialog(int mode, int device, QPoint anchor, QWidget* parent)
{
    // The guard spans the whole modal run of the dialog.
    ModRxTx::ModalBusyGuard busy;
    FrmPwd dialog(mode, device, anchor, parent);
    dialog.exec();
}

} // namespace ModPassword

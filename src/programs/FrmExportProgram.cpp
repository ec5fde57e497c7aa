// The export lock dialog and the program password dialog.
#include "programs/FrmExportProgram.h"

#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/ModAccess.h"
#include "platform/Dialogs.h"
#include "programs/LockPanel.h"
#include "programs/ModProgram.h"
#include "programs/ModStore.h"

#include <QLineEdit>

// Positions and sizes are in the units that ControlStyle::px converts. The buttons sit 150 below
// the panel and are right-aligned to its right edge: OK spans right-1200 to right, and CANCEL
// spans right-2550 to right-1350, leaving a 150 gap.
FrmExportProgram::FrmExportProgram(int device, QWidget* parent) : QDialog(parent), device_(device)
{
    setModal(true);
    AdminLook::DarkPanel(this);
    Panel = new LockPanel(LockPanel::Kind::Export, device_, this);
    Panel->move(ControlStyle::px(120), ControlStyle::px(120));
    const int top = 120 + LockPanel::Height + 150;
    const int right = 120 + LockPanel::Width;
    ButtonOk = AdminLook::Button(this, QStringLiteral("OK"), right - 1200, top, 1200);
    ButtonCancel = AdminLook::Button(this, QStringLiteral("CANCEL"), right - 2550, top, 1200);
    // The width adds a 120 margin past the panel's right edge. The height adds 345 and then 180
    // below the top of the button row.
    setFixedSize(ControlStyle::px(right + 120), ControlStyle::px(top + 345 + 180));
    connect(ButtonOk, &UCButton::Click, this, &FrmExportProgram::Confirm);
    // Cancel clears ExportLockOk before rejecting, so a cancelled window always leaves the flag
    // false.
    connect(ButtonCancel, &UCButton::Click, this, [this] {
        ModFunc::exportState().ExportLockOk = false;
        reject();
    });
    Panel->Load();
    // The flag is cleared on every opening, after Load, so nothing from an earlier opening carries
    // over.
    ModFunc::exportState().ExportLockOk = false;
    setWindowTitle(QStringLiteral("Program Locks"));
}

void FrmExportProgram::Confirm()
{
    // A password the panel will not accept keeps the window open so the user can correct it.
    // Nothing is stored in that case.
    if (!Panel->PreparePassword())
        return;
    ModFunc::SetExportChoice(device_, Panel->Choice());
    accept();
}

FrmPwdProgram::FrmPwdProgram(int device, QWidget* parent) : QDialog(parent), device_(device)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Program Password"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    AdminLook::DarkPanel(this);
    Text1 = new QLineEdit(this);
    Text1->setGeometry(ControlStyle::rect(300, 300, 2400, 345));
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setFrame(false);
    Text1->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 9.75, true));
    setFixedSize(ControlStyle::px(3000), ControlStyle::px(945));
    connect(Text1, &QLineEdit::returnPressed, this, &FrmPwdProgram::CheckPassword);
}

void FrmPwdProgram::CheckPassword()
{
    const QString text = Text1->text();
    const ModFunc::PasswordCheck check = ModFunc::CheckPasswordText(text);
    // The empty case and a length other than six share one message. For example, "12345" is
    // refused here before any symbol or match check runs.
    if (check.fault == ModFunc::PasswordFault::Empty || text.size() != 6) {
        Dialogs::message(QStringLiteral("Wrong Password"), QStringLiteral("Insert Password"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return;
    }
    if (check.fault == ModFunc::PasswordFault::Symbol) {
        Dialogs::message(QStringLiteral("Symbol ") + check.symbol + QStringLiteral(" not admitted."),
                         QStringLiteral("Wrong Password"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    const ModFunc::PasswordCodes codes = ModFunc::CodesOf(text);
    // Only a text that passes both checks above is compared with the device's program password.
    // Only a mismatch clears the box.
    if (codes != ModFunc::ProgramPasswordOf(device_)) {
        Dialogs::message(QStringLiteral("Wrong Password"), QStringLiteral("Program Password"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        Text1->clear();
        return;
    }
    ModAccess::EnteredPassword entered{};
    // Copies as many codes as EnteredPassword holds, in order, before handing them to ModAccess.
    for (std::size_t i = 0; i < entered.size(); ++i)
        entered[i] = codes[i];
    ModAccess::SetEnteredProgramPassword(device_, entered);
    accept();
}

// The password dialog: asks for the user or admin password before the GUI lock, an admin login or
// the panel lock of the amplifier bound to the edit window.
#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QLineEdit;
class UCButton;

class FrmPwd : public QDialog
{
    Q_OBJECT
  public:
    // mode: ModPassword::Mode; anchor: where the dialog opens (under its toolbar button).
    FrmPwd(int mode, int device, QPoint anchor = {}, QWidget* parent = nullptr);

    QLabel* Label3 = nullptr; // title
    QLabel* Label1 = nullptr; // prompt
    QLineEdit* Text1 = nullptr;
    UCButton* ButtonOk = nullptr;
    UCButton* ButtonCancel = nullptr;

    void CheckPassword();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const int mode_;
    const int device_;
};

namespace ModPassword {

// Shows the dialog modally with the sender's modal flag held; the caller reads the lock bytes
// and the admin session afterwards.
void OpenPasswordDialog(int mode, int device, QPoint anchor = {}, QWidget* parent = nullptr);

} // namespace ModPassword

// The export lock dialog ("Program Locks") and the program password dialog.
#pragma once

#include <QDialog>

class LockPanel;
class QLineEdit;
class UCButton;

// Chooses the locks and password an admin's program file carries; sends nothing.
class FrmExportProgram : public QDialog
{
    Q_OBJECT
  public:
    explicit FrmExportProgram(int device, QWidget* parent = nullptr);

    LockPanel* Panel = nullptr;
    UCButton* ButtonOk = nullptr;
    UCButton* ButtonCancel = nullptr;

    void Confirm();

  private:
    const int device_;
};

// Asks for the password of a locked program; a right one opens the program to the admin.
class FrmPwdProgram : public QDialog
{
    Q_OBJECT
  public:
    explicit FrmPwdProgram(int device, QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;

    void CheckPassword();

  private:
    const int device_;
};

// The store and recall window: 50 program slots, the name, and for the admin the lock panel.
#pragma once

#include <QDialog>

class LockPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class UCButton;

class FrmStore : public QDialog
{
    Q_OBJECT
  public:
    // storeMode: store (true) or recall (false) the program of `device`.
    FrmStore(int device, bool storeMode, QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* LabelLock = nullptr;
    QCheckBox* CheckLockProgram = nullptr;
    QLabel* Label2 = nullptr; // "Please wait: reading program........."
    QProgressBar* ProgressBar1 = nullptr;
    UCButton* ButtonConfirm = nullptr; // "STORE" / "RECALL"
    UCButton* ButtonCancel = nullptr;
    LockPanel* Panel = nullptr; // admin store only

    void Confirm();
    int Slot() const;

  private:
    void SelectSlot(int slot, bool copyName);
    void ShowSlotLockState(int slot);
    bool NameAccepted();
    void ConfirmStore();
    void ConfirmRecall();

    const int device_;
    const bool store_;
    const bool admin_;
    bool filling_ = false;
};

// "Change Interface": moves an off-line amplifier to USB or to another address.
#pragma once

#include <QDialog>

#include <cstdint>

class OctetBoxes;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmChangeIP : public QDialog
{
    Q_OBJECT
  public:
    FrmChangeIP(int slot, QWidget* parent = nullptr);

    // The slot's address into the four boxes.
    void FillAddressBoxes();

    std::int16_t connectionMode() const { return mode_; }
    OctetBoxes* octets() const { return octets_; }
    QRadioButton* option(int index) const { return index == 0 ? usb_ : tcp_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The tile's click on its address: nothing for an on-line device, else the dialog, modal,
    // with announcements and the poll held off. True when the link was changed.
    static bool ChangeInterface(int slot, QWidget* parent);

  private:
    void setMode(std::int16_t mode, bool fill);
    void onOk();

    int slot_;
    std::int16_t mode_ = 2;
    QLabel* addressHeading_ = nullptr;
    QRadioButton* usb_ = nullptr;
    QRadioButton* tcp_ = nullptr;
    OctetBoxes* octets_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

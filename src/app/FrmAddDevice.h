// "Add Device": model, connection mode and address of an amplifier added by hand.
#pragma once

#include <QDialog>

#include <cstdint>

class OctetBoxes;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmAddDevice : public QDialog
{
    Q_OBJECT
  public:
    // Fills `slot` (a free slot) on OK.
    explicit FrmAddDevice(int slot, QWidget* parent = nullptr);
    ~FrmAddDevice() override;

    // The model chosen from the device list popup (a list position).
    void DeviceListItemSelected(int index);

    bool done() const { return done_; }
    std::int16_t connectionMode() const { return mode_; }
    OctetBoxes* octets() const { return octets_; }
    QRadioButton* option(int index) const { return index == 0 ? usb_ : tcp_; }
    QLabel* modelLabel() const { return modelLabel_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The add action of the main window: finds a free slot, shows the dialog modally and
    // returns the filled slot (0 when the table is full or the user cancelled).
    static int AddDevice(QWidget* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setMode(std::int16_t mode);
    void showModel();
    void openModelList();
    void onOk();

    int slot_;
    bool done_ = false;
    std::int16_t mode_ = 2;
    QLabel* modelLabel_ = nullptr;
    QLabel* addressHeading_ = nullptr;
    QRadioButton* usb_ = nullptr;
    QRadioButton* tcp_ = nullptr;
    OctetBoxes* octets_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The "Search Device(s)" dialog: serial ports and a LAN address range, results in ModSearch.
#pragma once

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TcpLink;
class UsbLink;

class FrmSearch : public QDialog
{
    Q_OBJECT
  public:
    // usb: the program's serial link (the probes close it again); the dialog has its own TCP
    // link for the probes, as the amplifiers it meets hold no slot yet.
    explicit FrmSearch(UsbLink* usb, QWidget* parent = nullptr);
    ~FrmSearch() override;

    // Opens the dialog modally; the found-device table and the cancel flag hold the result.
    static void Run(UsbLink* usb, QWidget* parent = nullptr);

    QCheckBox* usbCheck() const { return usbCheck_; }
    QCheckBox* tcpCheck() const { return tcpCheck_; }
    QLineEdit* rangeBox(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString hostAddress() const { return host_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void boxEdited(int i);
    void tcpClicked();
    void okClicked();
    void setBusy(bool busy);

    UsbLink* usb_;
    std::unique_ptr<TcpLink> tcp_;
    QCheckBox* usbCheck_;
    QCheckBox* tcpCheck_;
    QWidget* frameIp_;
    std::array<QLineEdit*, 8> boxes_{};
    QLabel* label1_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QString host_;
    bool canClose_ = true;
    bool applying_ = false;
};

// The "Search Device(s)" dialog: serial ports and a LAN address range, results in ModSearch.
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>

class DeviceScanner;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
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

    // The dialog cannot work: the search component did not start (the message has been shown).
    bool initFailed() const { return initFailed_; }

    QCheckBox* usbCheck() const { return usbCheck_; }
    QCheckBox* tcpCheck() const { return tcpCheck_; }
    QLineEdit* rangeBox(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString hostAddress() const { return host_; }
    QLabel* statusLabel() const { return label1_; }

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void boxEdited(int i);
    void tcpClicked();
    void okClicked();
    void setBusy(bool busy);
    // The scan's result: the hosts that accepted are identified one per event-loop turn, so the
    // window stays alive and Cancel is heard between two of them.
    void scanResponse(const QStringList& accepted);
    void probeNext();
    void guardElapsed();

    UsbLink* usb_;
    std::unique_ptr<TcpLink> tcp_;
    DeviceScanner* scanner_;
    QTimer* guard_;
    QStringList pending_; // hosts of the scan result still to identify
    int probeIndex_ = 0;  // connection index of the next identify probe
    bool initFailed_ = false;
    bool stopped_ = false; // Cancel ended the search: no further probe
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

// The firmware update window of an amplifier in the device table (`FwUpdateDemo`) and of an
// amplifier that announced its boot loader (`FrmBootloader`): pick a "*.bxl" file, load it, watch
// the loader's progress.
#pragma once

#include <QDialog>
#include <QString>

class FirmwareLoader;
class QLabel;
class QProgressBar;
class UCButton;

class FirmwareWindow : public QDialog
{
    Q_OBJECT
  public:
    // The controls, for tests and for the progress handler.
    QLabel* LabelVersionFw = nullptr;
    QLabel* Labelnamedev = nullptr;
    QLabel* LabelUniqueID = nullptr;
    QLabel* LabelNameFile = nullptr;
    UCButton* ImageLoad = nullptr;
    QLabel* Label1 = nullptr; // status
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LoadingProgress = nullptr;
    UCButton* ImageSetDefault = nullptr;

    QString firmwarePath() const { return firmwarePath_; }
    QString host() const { return host_; }

    // Asks for a firmware file; a refused or cancelled choice changes nothing.
    void ChooseFirmwareFile();
    // Loads the chosen file (the Update button).
    void Update();

  protected:
    enum class Mode { Device, Bootloader };
    FirmwareWindow(Mode mode, int device, QWidget* parent);

  private:
    void build();
    void onProgress(int errorCode, const QString& status, int progress);
    bool usbRoad() const;

    const Mode mode_;
    const int device_;
    FirmwareLoader* loader_ = nullptr;
    QString firmwarePath_;
    QString fileTitle_;
    QString host_;
};

// The firmware update of a device slot (the edit window's "FW Update").
class FwUpdateDemo : public FirmwareWindow
{
    Q_OBJECT
  public:
    explicit FwUpdateDemo(int device, QWidget* parent = nullptr);
};

// The update of an amplifier in its boot loader, at ModFirmware::state().BootloaderHost.
class FrmBootloader : public FirmwareWindow
{
    Q_OBJECT
  public:
    explicit FrmBootloader(QWidget* parent = nullptr);
};

namespace ModFirmware {

// The toolbar's "FW Update": refuses a slot on the wrong link, else shows FwUpdateDemo modally
// with the sender's modal and firmware flags held until it closes.
void OpenFirmwareUpdate(int device, QWidget* parent = nullptr);

// The discovery's boot-loader road: shows FrmBootloader for host and uid modally; true when it
// completed a load (BootloaderLoaded).
bool OpenBootloader(const std::string& host, const std::string& uid, QWidget* parent = nullptr);

} // namespace ModFirmware

// The firmware and boot-loader windows: file choice, the load road and the progress view.
#include "admin/FirmwareWindow.h"

#include "admin/ModFirmware.h"
#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/FileNameCheck.h"
#include "controls/UCButton.h"
#include "core/DeviceTable.h"
#include "link/ModConnect.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"
#include "platform/FirmwareLoader.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace {

// Value-styled labels hold data that is filled in later; caption-styled labels hold fixed text.
QLabel* MakeLabel(QWidget* parent, const QString& text, double left, double top, double width,
                  bool value = false)
{
    return value ? AdminLook::Value(parent, text, left, top, width)
                 : AdminLook::Caption(parent, text, left, top, width);
}

} // namespace

FirmwareWindow::FirmwareWindow(Mode mode, int device, QWidget* parent)
    : QDialog(parent), mode_(mode), device_(device)
{
    // Runs first, so the labels set below exist.
    build();

    // Opening: a new loader, then the amplifier's identity.
    loader_ = new FirmwareLoader(this);
    loader_->Setup(0xF0);
    // Every loader report, progress or failure, reaches onProgress.
    connect(loader_, &FirmwareLoader::FwLoadProgress, this, &FirmwareWindow::onProgress);

    if (mode_ == Mode::Device) {
        setWindowTitle(QStringLiteral("Firmware Update"));
        const DeviceListEntry& entry = deviceTable()[device_];
        LabelVersionFw->setText(QString::fromStdString(
            ModConnect::state().FirmwareVersionText[static_cast<std::size_t>(device_)]));
        const QString name = QString::fromStdString(entry.Name);
        // In factory firmware mode host_ stays empty. The load then goes over USB serial (see
        // usbRoad), and no address is shown.
        if (ModFirmware::state().FactoryFirmwareMode) {
            Labelnamedev->setText(name);
        } else {
            host_ = QString::fromStdString(entry.Address);
            Labelnamedev->setText(name + QStringLiteral(" - ") + host_);
        }
        LabelUniqueID->setText(QString::fromStdString(entry.UniqueId));
    } else {
        setWindowTitle(QStringLiteral("Bootloader"));
        LabelVersionFw->setText(QStringLiteral("?"));
        // Host and unique id come from the state that OpenBootloader filled just before creating
        // this window.
        host_ = QString::fromStdString(ModFirmware::state().BootloaderHost);
        Labelnamedev->setText(host_);
        LabelUniqueID->setText(QString::fromStdString(ModFirmware::state().BootloaderUid));
    }
    LabelNameFile->setText(QString::fromLatin1(ModFirmware::NoFileCaption));
    LoadingProgress->setText(QStringLiteral(" "));
    Label1->setText(QStringLiteral("Status:"));
    ProgressBar1->setValue(0);
}

void FirmwareWindow::build()
{
    setModal(true);
    setFixedSize(ControlStyle::px(6300), ControlStyle::px(3150));
    AdminLook::DarkPanel(this);

    MakeLabel(this, QStringLiteral("Firmware Version:"), 240, 240, 1800);
    LabelVersionFw = MakeLabel(this, QString(), 2100, 240, 3960, true);
    MakeLabel(this, QStringLiteral("Name:"), 240, 600, 1800);
    Labelnamedev = MakeLabel(this, QString(), 2100, 600, 3960, true);
    MakeLabel(this, QStringLiteral("Unique ID:"), 240, 960, 1800);
    LabelUniqueID = MakeLabel(this, QString(), 2100, 960, 3960, true);

    LabelNameFile = MakeLabel(this, QString(), 240, 1500, 4500, true);
    ImageLoad = AdminLook::Button(this, QStringLiteral("LOAD"), 4920, 1470, 1140, 345,
                                  QStringLiteral("Load new firmware"));

    Label1 = MakeLabel(this, QString(), 240, 2040, 5820);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(ControlStyle::rect(240, 2460, 3900, 300));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    LoadingProgress = MakeLabel(this, QString(), 4200, 2460, 660);
    ImageSetDefault = AdminLook::Button(this, QStringLiteral("UPDATE"), 4920, 2430, 1140, 345,
                                        QStringLiteral("Update firmware"));

    connect(ImageLoad, &UCButton::Click, this, &FirmwareWindow::ChooseFirmwareFile);
    connect(ImageSetDefault, &UCButton::Click, this, &FirmwareWindow::Update);
}

// True only for a device window in factory firmware mode. Update then loads over a serial port
// instead of TCP.
bool FirmwareWindow::usbRoad() const
{
    return mode_ == Mode::Device && ModFirmware::state().FactoryFirmwareMode;
}

void FirmwareWindow::ChooseFirmwareFile()
{
    // A cancel or an empty path leaves the earlier choice, if any, in place.
    const auto path = Dialogs::openFile(QStringLiteral("Fw Update(*.Bxl)|*.bxl"));
    if (!path || path->isEmpty())
        return;
    const QString title = QFileInfo(*path).fileName();
    // Drops the last four characters, those of ".bxl", before checking the name. A name that fails
    // the check also keeps the earlier choice.
    if (!ModFunc::CheckFileName(title.left(title.size() - 4), 0))
        return;
    firmwarePath_ = *path;
    fileTitle_ = title;
    LabelNameFile->setText(title);
}

void FirmwareWindow::Update()
{
    using namespace ModFirmware;
    // The caption test also covers the window's starting state, when the label still shows
    // NoFileCaption.
    if (firmwarePath_.isEmpty() || LabelNameFile->text() == QLatin1String(NoFileCaption)) {
        Dialogs::message(NoFileText, NoFileTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }

    int result = -1;
    if (mode_ == Mode::Bootloader) {
        result = loader_->LoadTcp(firmwarePath_, host_);
    } else if (usbRoad()) {
        int port = 0;
        // A connected amplifier has its session ended and keeps its known port. Otherwise
        // FindUsbPort searches for one, where 0 means none was found, and a found port is stored
        // for later use.
        if (deviceTable()[device_].Connected) {
            EndSessionForUpdate(device_, false);
            port = ModRxTx::state().UsbComPort;
        } else {
            port = FindUsbPort(device_);
            if (port != 0)
                ModRxTx::state().UsbComPort = port;
            // The device is marked not connected and its tile is redrawn, whether or not a port
            // was found.
            deviceTable()[device_].Connected = false;
            ModDevice::views().refreshTile(device_);
        }
        // No port means no amplifier of ours answered: say so rather than load into nothing.
        if (port == 0) {
            Dialogs::message(NoDeviceFoundText, FirmwareUpdateTitle, Dialogs::Buttons::Ok,
                             Dialogs::Icon::Warning);
            return;
        }
        result = loader_->LoadSerial(firmwarePath_, QString::fromStdString(ModRxTx::ComPortName(port)),
                                     LoaderSpeed);
    } else {
        EndSessionForUpdate(device_, true);
        result = loader_->LoadTcp(firmwarePath_, host_);
    }

    // Only a full load resets the view, reports success and closes the window.
    if (result != FirmwareLoader::Loaded)
        return; // the progress handler has reported it; the window stays for another try
    Label1->setText(QStringLiteral("Status:"));
    ProgressBar1->setValue(0);
    LoadingProgress->setText(QStringLiteral(" "));
    Dialogs::message(LoadedText, FirmwareUpdateTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    if (mode_ == Mode::Bootloader)
        state().BootloaderLoaded = true;
    accept();
}

// errorCode 0 is a progress report; anything else is a failure. repaint draws at once instead of
// waiting for the event loop, so progress stays visible while the load call is still running.
void FirmwareWindow::onProgress(int errorCode, const QString& status, int progress)
{
    if (errorCode == 0) {
        Label1->setText(QStringLiteral("Status:") + status);
        Label1->repaint();
        // A repeated percentage still updates the status text but skips redrawing the bar.
        if (ProgressBar1->value() == progress)
            return;
        ProgressBar1->setValue(progress);
        ProgressBar1->repaint();
        LoadingProgress->setText(QString::number(progress) + QStringLiteral("%"));
        LoadingProgress->repaint();
        return;
    }
    const QString text = ModFirmware::LoaderFailureText(errorCode, usbRoad(), host_);
    // An empty text means no message is shown, and the view is left as it is.
    if (text.isEmpty())
        return;
    Dialogs::message(text, ModFirmware::FirmwareUpdateTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    Label1->setText(QStringLiteral("Status:"));
    ProgressBar1->setValue(0);
    LoadingProgress->setText(QStringLiteral(" "));
}

FwUpdateDemo::FwUpdateDemo(int device, QWidget* parent) : FirmwareWindow(Mode::Device, device, parent) {}

FrmBootloader::FrmBootloader(QWidget* parent) : FirmwareWindow(Mode::Bootloader, 0, parent) {}

namespace ModFirmware {

void OpenFirmwareUpdate(int device, QWidget* parent)
{
    // The window opens only when FirmwareRoadOpen allows it.
    if (!FirmwareRoadOpen(device))
        return;
    ModRxTx::ModalBusyGuard busy;
    auto& st = ModRxTx::state();
    const bool open = st.FirmwareUpdateOpen;
    // The flag is set only while the window runs and is then restored to its earlier value, not to
    // false.
    st.FirmwareUpdateOpen = true;
    {
        // Scoped, so the window is destroyed before the flag is restored.
        FwUpdateDemo window(device, parent);
        window.exec();
    }
    st.FirmwareUpdateOpen = open;
}

bool OpenBootloader(const std::string& host, const std::string& uid, QWidget* parent)
{
    State& s = state();
    s.BootloaderHost = host;
    s.BootloaderUid = uid;
    // Cleared so the return value reports only this window's load. Update sets it on a successful
    // bootloader load.
    s.BootloaderLoaded = false;
    FrmBootloader window(parent);
    window.exec();
    return s.BootloaderLoaded;
}

} // namespace ModFirmware

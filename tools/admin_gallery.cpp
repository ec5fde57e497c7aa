// Renders the firmware, boot-loader, about and service windows to PNG files for checking by eye.
//
//   QT_QPA_PLATFORM=offscreen admin_gallery <folder> [scale]
#include "admin/FirmwareWindow.h"
#include "admin/FrmBackup.h"
#include "admin/FrmPwd.h"
#include "admin/FrmSettings.h"
#include "admin/FrmTest.h"
#include "admin/FrmVersion.h"
#include "admin/ModFirmware.h"
#include "admin/ModPassword.h"
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "link/ModConnect.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>

// Every window below is given device 1, so slot 1 of the device table is the only one filled.
int main(int argc, char** argv)
{
    // Must run before the QApplication is built, because the platform is chosen when the
    // application object is made.
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // FolderAndScale needs the application object, so it comes after it. Its suffix is
    // "-<scale>.png", so at scale 1.5 the first picture is firmware-1.5.png in the given folder.
    const auto [folder, scale, suffix] = FolderAndScale(argc, argv);

    DeviceListEntry& e = deviceTable()[1];
    e.Used = true;
    e.Connected = true;
    e.LinkKind = LinkKindLan;
    e.Address = "192.168.0.100";
    e.Name = "STAGE LEFT";
    e.UniqueId = "5A5241000001";
    ModConnect::state().FirmwareVersionText[1] = "8.3";

    // The firmware window's fields are set by hand so that its picture shows a write part way
    // through, at 42 percent.
    FwUpdateDemo fw(1);
    fw.LabelNameFile->setText(QStringLiteral("xra4_kovo_9_2.bxl"));
    fw.Label1->setText(QStringLiteral("Status:Writing"));
    fw.ProgressBar1->setValue(42);
    fw.LoadingProgress->setText(QStringLiteral("42%"));
    fw.grab().save(folder + QStringLiteral("/firmware") + suffix);

    // Host and id are put in the firmware state before FrmBootloader is built, so they are in
    // place when it is made.
    ModFirmware::state().BootloaderHost = "192.168.0.101";
    ModFirmware::state().BootloaderUid = "5A5241000002";
    FrmBootloader boot;
    boot.grab().save(folder + QStringLiteral("/bootloader") + suffix);

    FrmVersion about(1);
    about.grab().save(folder + QStringLiteral("/about") + suffix);

    FrmTest service([] { return 1; });
    service.grab().save(folder + QStringLiteral("/service") + suffix);

    // Off-line from here: the windows below would otherwise ask the amplifier.
    e.Connected = false;
    // The model type is set before the settings window for slot 1 is built.
    e.ModelType = 12;
    FrmSettings settings(1);
    // Pages 0 to 8 are selected in turn and each is grabbed, giving settings-0 to settings-8 with
    // the suffix.
    for (int page = 0; page < 9; ++page) {
        settings.SelectPage(page);
        settings.grab().save(folder + QStringLiteral("/settings-%1").arg(page) + suffix);
    }
    FrmRestore restore(1);
    restore.grab().save(folder + QStringLiteral("/restore") + suffix);
    FrmPwd pwd(ModPassword::AdminLogin, 1);
    pwd.grab().save(folder + QStringLiteral("/password") + suffix);
    // No event loop is started: every picture comes from grab() alone.
    return 0;
}

// Renders the main window with simulated amplifiers, its dialogs and the splash to PNG files, for checking by
// eye.
//
//   app_gallery <output folder> [screen scale]
#include "app/FrmAddDevice.h"
#include "app/FrmChangeIP.h"
#include "app/FrmConnect.h"
#include "app/FrmDevice.h"
#include "app/FrmSplash.h"
#include "app/MDIFrmMain.h"
#include "app/ModStartup.h"
#include "app/ModTileActions.h"
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "link/ModConnect.h"
#include "sim/lib/Simulator.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // The output folder defaults to /tmp/xra-shots and is made if it is missing.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/xra-shots");
    const double scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    QDir().mkpath(out);
    // XRA_HOME points at a QTemporaryDir, which is removed when home goes out of scope at the end
    // of main. It is set before the splash and the main window exist, so their files stay out of
    // the user's own folder.
    QTemporaryDir home;
    setenv("XRA_HOME", home.path().toLocal8Bit().constData(), 1);

    // Both ports are 0. The port actually in use is read back from sim.Port() after Start.
    Sim::SimOptions options;
    options.port = 0;
    options.discoveryPort = 0;
    // Five simulated amplifiers, STAGE-1 to STAGE-5, none of them announcing itself.
    for (int i = 0; i < 5; ++i) {
        Sim::AmpConfig c;
        c.name = "STAGE-" + std::to_string(i + 1);
        c.announce = false;
        options.amps.push_back(c);
    }
    Sim::Simulator sim(options);
    std::string error;
    // If the simulator cannot start, the error is printed and the program exits with 1 before any
    // picture is made.
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    // XRA_TCP_PORT gets the simulator's port before the main window is made.
    setenv("XRA_TCP_PORT", std::to_string(sim.Port()).c_str(), 1);
    // One decimal is always written: scale 1 gives "_1.0.png" and 1.5 gives "_1.5.png".
    const QString suffix = QStringLiteral("_%1.png").arg(scale, 0, 'f', 1);

    FrmSplash splash(ModStartup::DefaultSystemDataPath(QCoreApplication::applicationDirPath().toStdString()));
    // The scale is set after the splash is built but before its fixed size is worked out with px.
    ControlStyle::setScreenScale(scale);
    splash.setFixedSize(ControlStyle::px(6750), ControlStyle::px(3600));
    splash.grab().save(out + QStringLiteral("/splash") + suffix);
    // Timer1Tick hands back the main window. With none, the program exits with 1.
    MDIFrmMain* main = splash.Timer1Tick();
    if (!main)
        return 1;
    // Only the first four simulated amplifiers are listed. Each listed slot gets its tile through
    // the callback.
    std::vector<std::string> addresses;
    for (size_t i = 0; i < 4; ++i)
        addresses.push_back(sim.Amp(i).Address());
    ModStartup::AddListedDevices(addresses, [main](int slot) { main->ShowDeviceTile(slot); });
    // One more amplifier known but off-line, one in standby, one with the edit mark.
    ModTileActions::FillAddedSlot(5, "192.168.0.100", LinkKindLan, 12);
    main->ShowDeviceTile(5);
    deviceTable()[2].Standby = 1;
    deviceTable().EditMark[3] = EditMarkShown;
    deviceTable().EditMark[4] = EditMarkLeft;
    // Only slots that have a tile are refreshed, so the changed states above show in the pictures.
    for (int d = 1; d <= 5; ++d)
        if (main->tile(d))
            main->tile(d)->RefreshTile();
    // Each size laid out (the tile area and its scroll bars follow the window) before its picture.
    main->resize(ControlStyle::px(21500), ControlStyle::px(7200));
    // Events are processed after each resize so that the layout at that size is done before the
    // grab.
    QApplication::processEvents();
    main->grab().save(out + QStringLiteral("/main") + suffix);
    main->resize(ControlStyle::px(12000), ControlStyle::px(5000));
    QApplication::processEvents();
    main->grab().save(out + QStringLiteral("/main_narrow") + suffix);

    // The add dialog is given slot 6, one past the five slots in use.
    FrmAddDevice add(6);
    add.grab().save(out + QStringLiteral("/add_device") + suffix);
    FrmChangeIP change(5);
    change.grab().save(out + QStringLiteral("/change_ip") + suffix);
    // The one-device flag and slot 5 are set before FrmConnect is built.
    ModConnect::state().ConnectOneDevice = true;
    ModConnect::state().ConnectDeviceIndex = 5;
    FrmConnect connect;
    connect.adjustSize();
    connect.grab().save(out + QStringLiteral("/connect") + suffix);
    // The main window is deleted before the link objects are released. The simulator and the
    // temporary home go when main returns.
    delete main;
    ModStartup::ReleaseLinkObjects();
    std::printf("pictures in %s\n", out.toLocal8Bit().constData());
    return 0;
}

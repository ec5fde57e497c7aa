// Program entry: the splash, which starts the main window.
#include "app/FrmSplash.h"
#include "app/MDIFrmMain.h"
#include "app/ModStartup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // The check runs before `QApplication` is built: with no platform name and neither an X11 nor
    // a Wayland display, the program prints a hint and ends with code 2 instead of starting Qt.
    if ((!platform || !*platform) && (!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "xra: no display found (DISPLAY and WAYLAND_DISPLAY are not set). The program "
                             "needs a graphical desktop; run it there, or under a virtual display with "
                             "'xvfb-run -a xra'.\n");
        return 2;
    }
    QApplication app(argc, argv);
    // Closing windows never ends the event loop. Only `startFailed` (exit 1) or the main window's
    // `exitRequested` does, so the splash can close without stopping the program.
    app.setQuitOnLastWindowClosed(false);
    // The system data file is installed beside the program, never in the user's folder.
    FrmSplash splash(ModStartup::DefaultSystemDataPath(QCoreApplication::applicationDirPath().toStdString()));
    int failed = 0;
    QObject::connect(&splash, &FrmSplash::startFailed, &app, [&app, &failed] {
        failed = 1;
        app.exit(1);
    });
    // The splash hands over the main window it created, and from then on that window's exit
    // request quits the loop.
    QObject::connect(&splash, &FrmSplash::started, &app, [&app](MDIFrmMain* main) {
        QObject::connect(main, &MDIFrmMain::exitRequested, &app, [&app] { app.quit(); });
    });
    splash.show();
    const int result = app.exec();
    // The main window is deleted after the loop ends and before `ReleaseLinkObjects` runs.
    delete splash.mainWindow();
    ModStartup::ReleaseLinkObjects();
    // A failed start returns 1 whatever `exec` returned.
    return failed ? 1 : result;
}

// Renders the wizard's name dialog in its modes to PNG files for checking by eye.
#include "controls/ControlStyle.h"
#include "correction/session/FrmAEQSaveFile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // The same test as UseOffscreenWithoutDisplay, written out here.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no folder argument, the pictures go to the temporary folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    // atof gives 0 for text that is not a number.
    const double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    ControlStyle::setScreenScale(scale);
    AeqNameActions::Context context;
    // One default Context serves all three modes. Each dialog is built with the name that mode
    // offers.
    for (int mode : {0, 3, 4}) {
        FrmAEQSaveFile dialog(mode, context,
                              QString::fromStdString(AeqNameActions::OfferedName(mode, context)));
        // Only mode 4 gets a typed name, so its box is shown filled.
        if (mode == 4)
            dialog.nameBox()->setText(QStringLiteral("Living room 16ch"));
        dialog.show();
        QApplication::processEvents();
        // The name carries mode and scale, for example aeqname_3_1.5.png for mode 3 at scale 1.5.
        const QString path = QDir(folder).filePath(QStringLiteral("aeqname_%1_%2.png").arg(mode).arg(scale));
        dialog.grab().save(path);
        std::printf("%s\n", path.toLocal8Bit().constData());
    }
    return 0;
}

// Program entry: locale, system data, then the main window (which arrives with the main-window work).
#include "core/ModCommon.h"
#include "dsp/DspObjects.h"
#include "dsp/SysData.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ModCommon::DecimalComma = QLocale().decimalPoint() != QStringLiteral(".");

    // The system data file is installed beside the program, never in the user's folder.
    const std::filesystem::path sysData =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "data" / "sysdata.bin";
    if (dspObjects().xoverDesigner.loadSystemData(sysData) != 0) {
        Dialogs::message(QString::fromUtf8(SysDataFile::MissingMessage.data(),
                                           static_cast<int>(SysDataFile::MissingMessage.size())),
                         QStringLiteral("KEQ"), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return 1;
    }

    std::printf("xra: the main window is not built yet. Simulated amplifiers, when started by "
                "scripts/run.sh, listen at 127.0.0.10 and up.\n");
    return 0;
}

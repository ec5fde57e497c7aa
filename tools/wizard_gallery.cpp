// Renders the correction wizard's pages (after the engine's first design) to PNG files for checking by eye.
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "correction/FrmAEQSettings.h"
#include "correction/FrmWizTonvera.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    ControlStyle::setScreenScale(scale);
    deviceTable()[1].Used = true;
    deviceTable()[1].ModelType = 12;
    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    w.show();
    QElapsedTimer t;
    t.start();
    while ((w.resultsDrawn() == 0 || w.engine().isBusy()) && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const char* names[] = {"info", "ir", "aeq", "listen"};
    for (int page = 0; page < 4; ++page) {
        w.ShowWizardPage(page);
        QApplication::processEvents();
        const QString path =
            QDir(folder).filePath(QStringLiteral("wizard_%1_%2.png").arg(names[page]).arg(scale));
        w.grab().save(path);
        std::printf("%s\n", path.toLocal8Bit().constData());
    }
    // The AEQ panel with both filter kinds and its results.
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    w.LabelSelCorr_Click(2);
    t.restart();
    while (w.engine().isBusy() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString both = QDir(folder).filePath(QStringLiteral("wizard_aeq_both_%1.png").arg(scale));
    w.grab().save(both);
    std::printf("%s\n", both.toLocal8Bit().constData());
    // The plot settings dialog as it opens.
    FrmAEQSettings::Target target;
    target.colours = [] { return CorrPlot::DefaultTraceColours; };
    FrmAEQSettings settings(target, &w);
    settings.show();
    settings.blinkTick();
    QApplication::processEvents();
    const QString dialog = QDir(folder).filePath(QStringLiteral("wizard_settings_%1.png").arg(scale));
    settings.grab().save(dialog);
    std::printf("%s\n", dialog.toLocal8Bit().constData());
    return 0;
}

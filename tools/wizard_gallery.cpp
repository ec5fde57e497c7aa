// Renders the correction wizard's pages (after the engine's first design) to PNG files for checking by eye.
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "correction/FrmWizTonvera.h"
#include "correction/PanelCorrection.h"
#include "correction/PanelWidgets.h"
#include "correction/WizardPanel.h"
#include "correction/plots/GridTab.h"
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

    // The correction blocks alone, with their handles on the plots: ranges, a second point, the
    // phase block and a PHASE UNWRAP view.
    w.LabelSelCorr_Click(0);
    for (const char* title : {"DEVICE", "SMOOTHING"})
        if (WizardPanel* p = w.panel(QString::fromLatin1(title)))
            p->setOpen(false);
    PanelCorrection& aeq = *w.aeqPanel();
    aeq.ranges().box(0)->setText(QStringLiteral("60"));
    aeq.ranges().Typed(0, QStringLiteral("60"));
    emit aeq.points().grid(0)->SendAddRow();
    aeq.points().grid(0)->RefreshRow(1, QStringLiteral("250"), QStringLiteral("1/2"), QStringLiteral("40"));
    aeq.points().CurveChanged(0, 1, QStringLiteral("250"), QStringLiteral("1/2"), QStringLiteral("40"));
    aeq.ShowClick(0);
    aeq.ShowClick(1);
    w.calcPlot(2)->setUcPlotType(3);
    t.restart();
    while (w.engine().isBusy() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString corr = QDir(folder).filePath(QStringLiteral("wizard_aeq_ranges_%1.png").arg(scale));
    w.grab().save(corr);
    std::printf("%s\n", corr.toLocal8Bit().constData());
    return 0;
}

// Renders the correction wizard's pages (after the engine's first design) to PNG files for checking by eye.
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "correction/design/PanelCorrection.h"
#include "correction/design/PanelPostEq.h"
#include "correction/design/PanelTarget.h"
#include "correction/files/IrFile.h"
#include "correction/frame/FrmAEQSettings.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/kit/ProcessingImage.h"
#include "correction/kit/WizardPanel.h"
#include "correction/listen/PanelListen.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/GridTabFile.h"
#include "correction/session/IrOrigin.h"
#include "correction/session/ModAEQProject.h"
#include "correction/session/ModAEQSession.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    ControlStyle::setScreenScale(scale);
    // The wizard's files live in a folder of the gallery's own.
    QTemporaryDir home;
    // setenv is POSIX, and it is called before the wizard is built.
    setenv("XRA_HOME", home.path().toLocal8Bit().constData(), 1);
    deviceTable()[1].Used = true;
    deviceTable()[1].ModelType = 12;
    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    w.show();
    QElapsedTimer t;
    t.start();
    // Waits until a first result has been drawn and the engine is idle, giving up after 20 s.
    while ((w.resultsDrawn() == 0 || w.engine().isBusy()) && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const char* names[] = {"info", "ir", "aeq", "listen"};
    // Page indexes 0..3 are paired with the names in the array above.
    for (int page = 0; page < 4; ++page) {
        w.ShowWizardPage(page);
        QApplication::processEvents();
        const QString path =
            QDir(folder).filePath(QStringLiteral("wizard_%1_%2.png").arg(names[page]).arg(scale));
        w.grab().save(path);
        std::printf("%s\n", path.toLocal8Bit().constData());
    }
    // The INFO page in speaker correction, the third geometry chosen.
    w.ShowWizardPage(FrmWizTonvera::PageInfo);
    w.AEQModeItemSelected(1);
    w.ShowGeometry(2);
    QApplication::processEvents();
    const QString speaker = QDir(folder).filePath(QStringLiteral("wizard_info_speaker_%1.png").arg(scale));
    w.grab().save(speaker);
    std::printf("%s\n", speaker.toLocal8Bit().constData());
    // Switches back to mode 0, so the later pictures are not in speaker mode.
    w.AEQModeItemSelected(0);
    // The AEQ page while a design runs: the busy image three frames on.
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    // The start signal is emitted directly, and the processing timer's timeout is then invoked
    // three times. This advances the busy image three frames without waiting for the timer.
    emit w.engine().StartProcessing();
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(w.processingTimer(), "timeout");
    const QString busy = QDir(folder).filePath(QStringLiteral("wizard_aeq_busy_%1.png").arg(scale));
    w.grab().save(busy);
    std::printf("%s\n", busy.toLocal8Bit().constData());
    // The end signal is sent only after the grab, so the picture still shows the busy image.
    emit w.engine().EndProcessing();
    // Every picture of the busy image side by side, idle first, four times the size on the tool bar.
    {
        const int side = ControlStyle::px(480) * 4;
        // The strip has FrameCount + 1 square cells: cell 0 holds the idle picture and cell i
        // holds frame i.
        QImage strip(side * (ProcessingImage::FrameCount + 1), side, QImage::Format_ARGB32);
        strip.fill(ControlStyle::bgrColour(ControlStyle::PanelBack));
        QPainter p(&strip);
        for (int i = 0; i <= ProcessingImage::FrameCount; ++i) {
            // save and restore keep each translate from adding to the one before, so picture i
            // starts at x = side * i.
            p.save();
            p.translate(side * i, 0);
            DrawProcessingPicture(p, side, i);
            p.restore();
        }
        // The painter must end before the image is saved.
        p.end();
        const QString path = QDir(folder).filePath(QStringLiteral("wizard_busy_frames_%1.png").arg(scale));
        strip.save(path);
        std::printf("%s\n", path.toLocal8Bit().constData());
    }
    // The AEQ panel with both filter kinds and its results (the page's panels start closed).
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    w.panel(QStringLiteral("AEQ"))->setOpen(true);
    // Choice 2 starts a new design. The wait below covers the design, and the extra 50 ms pass
    // covers the drawing queued after it.
    w.LabelSelCorr_Click(2);
    t.restart();
    while (w.engine().isBusy() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString both = QDir(folder).filePath(QStringLiteral("wizard_aeq_both_%1.png").arg(scale));
    w.grab().save(both);
    std::printf("%s\n", both.toLocal8Bit().constData());
    // Both SHOW buttons lit: the correction handles and amounts with their 100/50/0 scales.
    for (int side : {PanelCorrection::Magn, PanelCorrection::Phase})
        w.aeqPanel()->ShowClick(side);
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString shown = QDir(folder).filePath(QStringLiteral("wizard_aeq_show_%1.png").arg(scale));
    w.grab().save(shown);
    std::printf("%s\n", shown.toLocal8Bit().constData());
    // A second click on each SHOW button turns it off again.
    for (int side : {PanelCorrection::Magn, PanelCorrection::Phase})
        w.aeqPanel()->ShowClick(side);
    // A target (two segments, a level, two bands) and a post EQ, with the other panels closed.
    for (const char* title : {"DEVICE INFO", "SMOOTHING", "AEQ"})
        if (WizardPanel* p = w.panel(QString::fromLatin1(title)))
            p->setOpen(false);
    for (const char* title : {"TARGET", "POST EQ"})
        if (WizardPanel* p = w.panel(QString::fromLatin1(title)))
            p->setOpen(true);
    // The counter taken here tells the wait below that a new design has been drawn.
    const int drawnBefore = w.resultsDrawn();
    PanelTarget& target = *w.targetPanel();
    emit target.segmentGrid()->CurveChanged(0, GridRow{100.0, 1000.0, -3.0, true, true, true});
    // A second row is added before row 1 is written; the target's PEQ grid follows the same order.
    emit target.segmentGrid()->SendAddRow();
    emit target.segmentGrid()->CurveChanged(1, GridRow{4000.0, 16000.0, -1.5, true, true, true});
    target.LevelEntered(QStringLiteral("-4.5"));
    emit target.peq().grid()->CurveChanged(0, GridRow{120.0, 4.0, 1.2, true, true, true});
    emit target.peq().grid()->SendAddRow();
    emit target.peq().grid()->CurveChanged(1, GridRow{2500.0, -3.0, 2.0, true, true, true});
    emit target.segmentGrid()->SendItemSelect(0);
    PanelPostEq& post = *w.postEqPanel();
    emit post.peq().grid()->CurveChanged(0, GridRow{8000.0, 2.0, 0.7, true, true, true});
    emit post.peq().grid()->SendItemSelect(0);
    // Until the last design is drawn (the plotting pass runs a moment after the result arrives).
    t.restart();
    while ((w.resultsDrawn() == drawnBefore || w.engine().isBusy()) && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The timer starts out invalid. The first pass starts it, and events are then handled for
    // about 100 ms in 20 ms slices.
    for (QElapsedTimer settle; !settle.isValid() || settle.elapsed() < 100;) {
        if (!settle.isValid())
            settle.start();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QString targetPath = QDir(folder).filePath(QStringLiteral("wizard_aeq_target_%1.png").arg(scale));
    w.grab().save(targetPath);
    std::printf("%s\n", targetPath.toLocal8Bit().constData());
    // Restores the panel state used by the next picture: target and post EQ closed, AEQ open.
    for (const char* title : {"TARGET", "POST EQ"})
        w.panel(QString::fromLatin1(title))->setOpen(false);
    w.panel(QStringLiteral("AEQ"))->setOpen(true);

    // The correction blocks alone, with their handles on the plots: ranges, a second point, the
    // phase block and a PHASE UNWRAP view.
    w.LabelSelCorr_Click(0);
    for (const char* title : {"DEVICE INFO", "SMOOTHING"})
        if (WizardPanel* p = w.panel(QString::fromLatin1(title)))
            p->setOpen(false);
    PanelCorrection& corr = *w.aeqPanel();
    // The box text is set and Typed is called with the same text, just as a keyed entry would be.
    corr.ranges().box(0)->setText(QStringLiteral("60"));
    corr.ranges().Typed(0, QStringLiteral("60"));
    emit corr.points().grid(0)->SendAddRow();
    for (int c = 1; c <= 3; ++c) // typed in, then committed
        corr.points().grid(0)->cell(1, c)->setText(QStringList{"250", "1/2", "40"}.at(c - 1));
    corr.points().CurveChanged(0, 1, GridRow{250.0, 1.0 /* 1/2 */, 40.0, true, true, true});
    corr.ShowClick(0);
    corr.ShowClick(1);
    w.calcPlot(2)->setUcPlotType(3);
    t.restart();
    while (w.engine().isBusy() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString ranges = QDir(folder).filePath(QStringLiteral("wizard_aeq_ranges_%1.png").arg(scale));
    w.grab().save(ranges);
    std::printf("%s\n", ranges.toLocal8Bit().constData());
    // The LISTEN page with two corrections in the session, the second one picked.
    const std::filesystem::path aeq = ModAEQProject::AeqFolderPath();
    std::filesystem::create_directories(aeq / "Sessions" / "Session1");
    std::filesystem::create_directories(aeq / "Tmp");
    // A room response is written to the temporary IR file of the AEQ folder.
    IrFiles::WriteIrFile(IrFiles::IrTmpPath(aeq), {{0, 4}, {1, 2}, {3, 4}, "room"});
    for (const char* name : {"Living room", "Stage left"}) {
        ModAEQSession::CorrectionToSave c;
        c.design.Settings.CorrectionType = 2;
        // 512 taps with a single 1 at tap 0, so the FIR passes the signal through unchanged.
        c.firTaps = std::vector<double>(512, 0.0);
        c.firTaps[0] = 1;
        c.iirBands = {{120, 900}, {24, 34}, {20, 30}};
        auto& a = c.curves.Arrays;
        std::vector<double> time(4800), magn(2048), phase(2048, 0.0), flat(2048, 0.0);
        for (std::size_t i = 0; i < time.size(); ++i)
            time[i] = std::exp(-double(i) / 300.0) * std::cos(double(i) * 0.3);
        for (std::size_t i = 0; i < magn.size(); ++i)
            magn[i] = 4 * std::sin(double(i) / 90.0) * std::exp(-double(i) / 900.0);
        // Arrays 0, 7 and 8 get the time curve. Arrays 1 and 3 get the magnitude curve. Arrays 2,
        // 4 and 12..16 get zeros labelled phase, and 5, 6 and 9..11 get zeros labelled flat.
        for (int i : {0, 7, 8})
            a[std::size_t(i)] = time;
        for (int i = 1; i < 17; ++i)
            if (a[std::size_t(i)].empty())
                a[std::size_t(i)] = i == 1 || i == 3 ? magn : (i == 2 || i == 4 || i >= 12 ? phase : flat);
        ModAEQSession::SaveCorrectionFile(aeq / "Sessions" / "Session1" / name, c, aeq,
                                          {14, 12, 2026, 1, 15});
    }
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    // Picks the second of the two saved corrections.
    w.listenPanel()->GridTabSession->clickName(1);
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString listen = QDir(folder).filePath(QStringLiteral("wizard_listen_files_%1.png").arg(scale));
    w.grab().save(listen);
    std::printf("%s\n", listen.toLocal8Bit().constData());
    // The same page on a window 1000 pixels wide (at scale 1): the tool bar's right end.
    {
        const QSize full = w.size();
        // Only the width changes, to 1000 times the scale; the height and then the full size are
        // restored afterwards.
        w.resize(static_cast<int>(1000 * scale), full.height());
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString narrow =
            QDir(folder).filePath(QStringLiteral("wizard_listen_narrow_%1.png").arg(scale));
        w.grab().save(narrow);
        std::printf("%s\n", narrow.toLocal8Bit().constData());
        w.resize(full);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The AEQ page when the response on screen was measured on another channel.
    deviceTable()[1].Name = "Stage left";
    // Written after the other pictures, so only the elsewhere picture shows this origin.
    IrOrigin::Write(ModAEQProject::AeqFolderPath(), IrOrigin::Of(1, 3));
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    if (WizardPanel* device = w.panel(QStringLiteral("DEVICE INFO")))
        device->setOpen(true);
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString elsewhere = QDir(folder).filePath(QStringLiteral("wizard_aeq_elsewhere_%1.png").arg(scale));
    w.grab().save(elsewhere);
    std::printf("%s\n", elsewhere.toLocal8Bit().constData());
    // The plot settings dialog as it opens.
    FrmAEQSettings::Target settingsTarget;
    // The dialog takes its trace colours from the defaults through this callback.
    settingsTarget.colours = [] { return CorrPlot::DefaultTraceColours; };
    FrmAEQSettings settings(settingsTarget, &w);
    settings.show();
    // One blink tick is run before the grab, so the dialog is pictured as it opens.
    settings.blinkTick();
    QApplication::processEvents();
    const QString dialog = QDir(folder).filePath(QStringLiteral("wizard_settings_%1.png").arg(scale));
    settings.grab().save(dialog);
    std::printf("%s\n", dialog.toLocal8Bit().constData());
    return 0;
}

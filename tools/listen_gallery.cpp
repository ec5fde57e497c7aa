// Renders the correction wizard's LISTEN page after a whole session of work to PNG files: a room
// measured through the simulated card, two corrections saved, one stored into a simulated
// amplifier, a verification measured through it, and a correction of a response imported at
// absolute level.
//
//   listen_gallery <folder> [scale]      (uses the offscreen platform when no display is set)
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "core/DeviceTable.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/listen/PanelListen.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/plots/GridTabFile.h"
#include "correction/session/ModAEQProject.h"
#include "link/ModConnect.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"
#include "platform/TcpLink.h"
#include "platform/UsbLink.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimFixture.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Gives the wizard the session name Club, which matches the Sessions/Club folder made before the
// window opens.
class Session : public WizardStateSource
{
  public:
    void restore(WizardState& s) override { s.SessionName = "Club"; }
};

// Polls done, letting Qt handle events for up to 10 ms between checks, and gives up with false
// after 30 s.
template <typename F> bool WaitFor(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 30000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// True once more than drawn results have been drawn and the engine is idle. Events run for another
// 30 ms either way, so the window can paint before a grab.
bool Designed(FrmWizTonvera& w, int drawn)
{
    const bool ok = WaitFor([&] { return w.resultsDrawn() > drawn && !w.engine().isBusy(); });
    QApplication::processEvents(QEventLoop::AllEvents, 30);
    return ok;
}

// Must be called before the click that opens the dialog. The zero timer fires on a later event
// loop turn and clicks Start only if an FrmMeasure is then the active modal widget; otherwise
// nothing happens.
void StartWhenOpen()
{
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget()))
            dialog->UCBtnStart->Click();
    });
}

// Prints the reason to stderr and returns 1, for main to return.
int Fail(const char* what)
{
    std::fprintf(stderr, "listen_gallery: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    // A scale of 0 or less, including text that atof cannot read, draws at 1.0, though the file
    // names still carry the number as given.
    ControlStyle::setScreenScale(scale > 0 ? scale : 1.0);
    // XRA_HOME is pointed at a temporary directory, replacing any value already set. The session
    // and its files land there and are removed when home goes out of scope.
    QTemporaryDir home;
    setenv("XRA_HOME", home.path().toLocal8Bit().constData(), 1);
    // Dialogs are answered from what is queued on this object, as the import below does.
    ScriptedDialogs dialogs;

    // One simulated amplifier on line, and the simulated card hearing its input C.
    Sim::AmpConfig config;
    config.announce = false;
    config.modelType = 7;
    SimRunner sim(1, config);
    if (!sim.ok())
        return Fail("the simulator did not start");
    TcpLink tcp;
    tcp.Init();
    UsbLink usb;
    ModRxTx::links() = {&tcp, &usb};
    // Channel 2 is the third input, C.
    constexpr int Dev = 1, Channel = 2;
    DeviceListEntry& e = deviceTable()[Dev];
    e.Used = true;
    e.LinkKind = LinkKindLan;
    e.Address = sim.address();
    e.ModelType = sim.amp().ModelType();
    // Without a link to the simulator there are no settings to read, so the run stops.
    if (tcp.Connect(Dev, e.Address, TcpLink::DefaultPort, 2000) != 0)
        return Fail("no connection to the simulator");
    e.Connected = true;
    ModRxTx::state().DeviceAddress[Dev] = sim.amp().DeviceAddress();
    // The records as the program takes them over at a connect (the factory program's FIR is off).
    if (!ModConnect::ReadAllFromDevice(Dev))
        return Fail("the simulator's settings were not read");
    std::vector<std::unique_ptr<audio::AudioBackend>> backends;
    backends.push_back(std::make_unique<audio::SimAudioDevice>());
    audio::AsioHost host(std::move(backends));
    ModAEQAsio::setHost(&host);
    // The session folder must exist before corrections are saved into it.
    std::filesystem::create_directories(ModAEQProject::AeqFolderPath() / "Sessions" / "Club");

    {
        Session source;
        FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
        w.resize(ControlStyle::px(15000), ControlStyle::px(10200));
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        // A first design is drawn before any measurement is made; 0 is the starting count.
        if (!Designed(w, 0))
            return Fail("no first design");
        AsioCardPanel* card = w.asioPanel(FrmWizTonvera::PageIr);
        // Each card combo is opened, and the first entry of its menu is picked.
        for (UCCombo* combo : card->UCComboAsio) {
            combo->Click();
            if (card->MenuAsio && !card->MenuAsio->actions().isEmpty())
                card->MenuAsio->actions().front()->trigger();
        }
        // The drawn count is taken before the measurement, so Designed waits for a result from
        // this measurement and not an earlier one.
        int drawn = w.resultsDrawn();
        StartWhenOpen();
        w.measurePanel()->UCBtnAsio[0]->Click();
        if (!Designed(w, drawn))
            return Fail("the measurement was not designed from");

        const std::filesystem::path session = ModAEQProject::AeqFolderPath() / "Sessions" / "Club";
        w.ShowWizardPage(FrmWizTonvera::PageAeq);
        drawn = w.resultsDrawn();
        // Correction types 0 and 2 are selected in turn, and each is saved under its own name once
        // designed. A timeout here is not checked.
        w.LabelSelCorr_Click(0);
        Designed(w, drawn);
        w.SaveCorrectionFile(session / "Front FIR");
        drawn = w.resultsDrawn();
        w.LabelSelCorr_Click(2);
        Designed(w, drawn);
        w.SaveCorrectionFile(session / "Front FIR+IIR");

        w.ShowWizardPage(FrmWizTonvera::PageListen);
        PanelListen* p = w.listenPanel();
        p->GridTabSession->doubleClickName(2);
        // What was stored is heard once the channel's FIR and EQ are on, as a user switches them.
        for (int button : {0, 1})
            if (w.bypassButton(button)->status() == 0)
                w.bypassButton(button)->Click();
        // StartWhenOpen again presses Start in the measure dialog that the first card button
        // opens.
        StartWhenOpen();
        p->UCBtnAsio[0]->Click();
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const char* names[] = {"verify", "listen"};
        // The verify picture is taken first. SHOW is clicked after each picture, and the first
        // click brings back the LISTEN plots for the second.
        for (const char* name : names) {
            const QString path = QDir(folder).filePath(
                QStringLiteral("listen_%1_%2.png").arg(QString::fromLatin1(name)).arg(scale));
            w.grab().save(path);
            std::printf("%s\n", path.toLocal8Bit().constData());
            // SHOW gives the LISTEN plots back for the second picture.
            p->UCBtnAsio[1]->Click();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }

        // A correction designed from a response exported at absolute level (about 85 dB), as
        // measurement programs write one, shown on the LISTEN plots where it lies.
        const QString levelFile = QDir(home.path()).filePath(QStringLiteral("level.txt"));
        {
            std::FILE* f = std::fopen(levelFile.toLocal8Bit().constData(), "wb");
            if (!f)
                return Fail("the response at level was not written");
            // Two header lines, then 301 points from 10 Hz (i = 0) to 24 kHz (10 × 2400 at i =
            // 300), at 85 ± 3 dB and phase 0.
            std::fprintf(f, "Frequency\tMagnitude\tPhase\r\nHz\tdB\tdeg\r\n");
            for (int i = 0; i <= 300; ++i)
                std::fprintf(f, "%.3f\t%.3f\t0\r\n", 10 * std::pow(2400.0, i / 300.0),
                             85 + 3 * std::sin(i / 20.0));
            std::fclose(f);
        }
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        // The Yes answer and the file path are queued before the click that asks for them.
        dialogs.queueAnswer(Dialogs::Answer::Yes);
        dialogs.queueOpenFile(levelFile);
        drawn = w.resultsDrawn();
        w.measurePanel()->ImageBtnIr[0]->Click();
        if (!Designed(w, drawn))
            return Fail("the response at level was not designed from");
        w.SaveCorrectionFile(session / "Imported at level");
        w.ShowWizardPage(FrmWizTonvera::PageListen);
        // If the verification is still on show, SHOW switches back to the LISTEN plots.
        if (p->verifyShown())
            p->UCBtnAsio[1]->Click();
        // The imported correction is found by its name, not by its row number.
        for (int row = 0; row <= p->GridTabSession->maxRow(); ++row)
            if (p->GridTabSession->row(row).Used && p->GridTabSession->row(row).Name == "Imported at level")
                p->GridTabSession->clickName(row);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString path = QDir(folder).filePath(QStringLiteral("listen_level_%1.png").arg(scale));
        w.grab().save(path);
        std::printf("%s\n", path.toLocal8Bit().constData());
    }
    // The host and the links are cleared only after the window is gone.
    ModAEQAsio::setHost(nullptr);
    ModRxTx::links() = {};
    return 0;
}

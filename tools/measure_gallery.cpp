// Renders the measurement, microphone-test and sound-card panels to PNG files for checking by eye.
//
//   measure_gallery <folder> [scale]      (uses the offscreen platform when no display is set)
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/audio/SweepFiles.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/FrmTestMic.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/ModMeasureProcesses.h"
#include "platform/Dialogs.h"
#include "tests/correction/audio/LongNameCard.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Pictures every message box instead of waiting for a click: as the Qt responder would show it.
struct BoxPictures : Dialogs::Responder
{
    // folder and suffix are fixed for the whole run, while name is set before each failing run so
    // that run's box is saved as message-<name><suffix> in the output folder.
    QString folder, suffix, name;
    // Ignores the buttons and icon it is asked for and always draws a warning box with only OK. It
    // answers Ok at once, so the run that asked carries on as if the user had clicked.
    Dialogs::Answer message(const QString& text, const QString& title, Dialogs::Buttons,
                            Dialogs::Icon) override
    {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
        box.show();
        // Lets the shown box handle its pending layout and show events before it is grabbed.
        QApplication::processEvents();
        box.grab().save(folder + QStringLiteral("/message-") + name + suffix);
        return Dialogs::Answer::Ok;
    }
    // The file dialogs answer nothing, as a cancelled dialog would; no run below is expected to
    // ask for a file.
    std::optional<QString> openFile(const QString&, const QString&, const QString&, int) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
};

// Runs the event loop until done() holds (at most 20 s).
template <typename F> void Until(F done)
{
    QElapsedTimer t;
    t.start();
    // Events are handled in slices of at most 20 ms. The loop ends either when done() holds or
    // after 20000 ms, and the caller is not told which, so a run that never finishes costs 20 s
    // instead of hanging the tool.
    while (!done() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv)
{
    // Called before QApplication is built, since Qt picks its platform plugin at that point.
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // suffix is appended to every picture name, so pictures taken at different scales do not
    // overwrite each other.
    const auto [folder, scale, suffix] = FolderAndScale(argc, argv);
    // The runs below write test-signal files: into a home of their own, not the user's.
    QTemporaryDir home;
    // The temporary folder is deleted when home goes out of scope at the end of main, taking the
    // written test-signal files with it.
    qputenv("XRA_HOME", home.path().toLocal8Bit());

    std::vector<std::unique_ptr<audio::AudioBackend>> backends;
    backends.push_back(std::make_unique<audio::SimAudioDevice>());
    // The host owns the single simulated backend; the engine and every form below share this one
    // host.
    audio::AsioHost host(std::move(backends));
    audio::MeasureEngine engine(host);
    // Used for the still pictures only; the failing runs below use heard instead.
    const AsioChannels sim{0, 0, 0};

    FrmMeasure ready(1, 2, 0, engine, sim, {});
    // grab() renders the form without it ever being shown on screen.
    ready.grab().save(folder + QStringLiteral("/measure-ready") + suffix);
    // The running look, set as a poll sets it.
    FrmMeasure running(1, 10, 1, engine, sim, {});
    // These widgets are set by hand here, so the picture shows the running look without a
    // measurement being started.
    running.UCBtnStart->eStatus(1, QStringLiteral("START"));
    running.UCBtnStart->eEnabled(false);
    running.LabelMsg->setText(QStringLiteral("Measuring IR...."));
    running.LabelMsg->show();
    running.LblPeakMis->setText(QStringLiteral("Peak Level = -14 dB"));
    running.LblPeakMis->show();
    running.ProgressBar2->setValue(40);
    running.ProgressBar2->show();
    running.grab().save(folder + QStringLiteral("/measure-running") + suffix);
    // VERIFY of a stored FIR+IIR correction: both sections checked, to be switched on.
    FrmMeasure verify(1, 2, 1, engine, sim, {}, nullptr, ModMeasure::CorrectionSections::OfType(2));
    verify.grab().save(folder + QStringLiteral("/measure-verify") + suffix);

    // The same form is grabbed twice: first as it opens, then with the test look set by hand.
    FrmTestMic mic(1, 2, engine, sim);
    mic.grab().save(folder + QStringLiteral("/mictest-ready") + suffix);
    mic.UCBtn[1]->eStatus(1, QStringLiteral("TEST"));
    mic.UCBtn[0]->eEnabled(false);
    mic.UCBtn[1]->eEnabled(false);
    // The meter is sized from the same -12 that the peak label shows, so the bar and the text
    // agree.
    mic.ImageMeter->setGeometry(ControlStyle::rect(600, 2400, FrmTestMic::MeterWidth(-12), 180));
    mic.ImageMeter->show();
    mic.PeakValueLbl->setText(QStringLiteral("-12 dBfs"));
    mic.PeakValueLbl->show();
    mic.MeasureStatusLbl->show();
    mic.ProgressBar1->setValue(60);
    mic.ProgressBar1->show();
    mic.grab().save(folder + QStringLiteral("/mictest-running") + suffix);

    // The messages of runs that end badly, from real runs on the simulated card.
    BoxPictures boxes;
    boxes.folder = folder;
    boxes.suffix = suffix;
    // From here on every message box goes to boxes. boxes must stay alive while it is installed,
    // and it is removed again before the panel pictures.
    Dialogs::Install(&boxes);
    const AsioChannels heard{0, 1, 1};
    host.DriverNames();
    {
        boxes.name = QStringLiteral("measure-nothing-heard");
        // silent stays on through both nothing-heard blocks and is cleared only at the end of the
        // microphone block, so these two blocks must run in this order.
        audio::simSettings().silent = true;
        FrmMeasure d(1, 2, 0, engine, heard, [](const std::vector<double>&) { return false; });
        d.show();
        // Emitting Click starts the run the way a button press does.
        emit d.UCBtnStart->Click();
        // Each block scopes its form, so the form is destroyed before the next run starts.
        Until([&] { return !d.isVisible(); });
    }
    {
        boxes.name = QStringLiteral("mictest-nothing-heard");
        FrmTestMic d(1, 2, engine, heard);
        d.show();
        emit d.UCBtn[1]->Click();
        // The microphone test does not hide its form, so the wait is on testing() instead.
        Until([&] { return !d.testing(); });
        audio::simSettings().silent = false;
    }
    auto gate = std::make_shared<audio::SimCloseGate>();
    audio::simSettings().loseAfter = 72000;
    // loseAfter and the gate apply to both card-lost runs. They are undone only after both have
    // ended: the gate is released first, then loseAfter is set back to 0.
    audio::simSettings().closeGate = gate;
    {
        boxes.name = QStringLiteral("measure-card-lost");
        FrmMeasure d(1, 2, 0, engine, heard, {});
        d.show();
        emit d.UCBtnStart->Click();
        Until([&] { return !d.isVisible(); });
    }
    {
        boxes.name = QStringLiteral("mictest-card-lost");
        FrmTestMic d(1, 2, engine, heard);
        d.show();
        emit d.UCBtn[1]->Click();
        Until([&] { return !d.testing(); });
    }
    gate->release();
    audio::simSettings().loseAfter = 0;
    {
        boxes.name = QStringLiteral("measure-sweep-file-broken");
        std::filesystem::create_directories(ModMeasure::SweepFile().parent_path());
        // A sweep file whose bytes are not a WAVE file. No Until follows, so the file is removed
        // as soon as Click returns and the next block starts without it.
        std::ofstream(ModMeasure::SweepFile(), std::ios::binary) << "not a wave";
        FrmMeasure d(1, 2, 0, engine, heard, {});
        d.show();
        emit d.UCBtnStart->Click();
        std::filesystem::remove(ModMeasure::SweepFile());
    }
    {
        boxes.name = QStringLiteral("measure-sweep-inverse-short");
        // Removing the sweep makes LoadSweepFiles below write it anew.
        std::filesystem::remove(ModMeasure::SweepFile());
        std::ofstream(ModMeasure::InverseSweepFile(), std::ios::binary) << "";
        std::string error;
        audio::LoadSweepFiles(ModMeasure::SweepFile(), {}, {}, 0, error); // the sweep alone, written anew
        // The inverse is replaced by 1024 zero samples, so the sweep is sound and only the inverse
        // is short.
        audio::WriteWav(ModMeasure::InverseSweepFile(), std::vector<double>(1024, 0.0), error);
        FrmMeasure d(1, 2, 0, engine, heard, {});
        d.show();
        emit d.UCBtnStart->Click();
        std::filesystem::remove(ModMeasure::InverseSweepFile());
    }
    {
        boxes.name = QStringLiteral("measure-not-analysed");
        // The same refusing callback as in the nothing-heard run, but with sound now present, so
        // the run gets as far as the analysis.
        FrmMeasure d(1, 2, 0, engine, heard, [](const std::vector<double>&) { return false; });
        d.show();
        emit d.UCBtnStart->Click();
        Until([&] { return !d.isVisible(); });
    }
    {
        boxes.name = QStringLiteral("measure-timeout");
        // stalled is cleared again after the wait, so the run after this one is not stalled.
        audio::simSettings().stalled = true;
        FrmMeasure d(1, 2, 0, engine, heard, {});
        d.show();
        emit d.UCBtnStart->Click();
        d.run.TimerTimeOut.start(1); // the time-out, without its 50 s wait
        Until([&] { return !d.isVisible(); });
        audio::simSettings().stalled = false;
    }
    {
        boxes.name = QStringLiteral("measure-sim-not-read-back");
        // An amplifier callback that yields no chain; it is reset to nullptr after the click.
        audio::simSettings().amplifier = [] { return std::optional<audio::ChannelChain>(); };
        FrmMeasure d(1, 2, 0, engine, heard, {});
        d.show();
        emit d.UCBtnStart->Click();
        audio::simSettings().amplifier = nullptr;
    }
    // Restores the normal responder, so the panel pictures below are not affected by boxes.
    Dialogs::Install(nullptr);

    ModAEQAsio::setHost(&host);
    AsioCardPanel empty(0);
    // The panel is built first and the driver list filled afterwards; asio-none is grabbed before
    // any driver is chosen.
    ModAEQAsio::FillAsioDrivers();
    empty.grab().save(folder + QStringLiteral("/asio-none") + suffix);
    // Each ComboClick is followed by its MenuItemClick, choosing entry 0 and then entry 1, as a
    // user would pick from the menu.
    ModAEQAsio::ComboClick(0);
    ModAEQAsio::MenuItemClick(0);
    ModAEQAsio::ComboClick(1);
    ModAEQAsio::MenuItemClick(1);
    empty.grab().save(folder + QStringLiteral("/asio-chosen") + suffix);

    std::vector<std::unique_ptr<audio::AudioBackend>> longNamed;
    longNamed.push_back(std::make_unique<LongNameCard>());
    audio::AsioHost longHost(std::move(longNamed));
    ModAEQAsio::setHost(&longHost);
    // Clears the choice made on the first host, so the long name is shown as a fresh pick.
    ModAEQAsio::state().reset();
    ModAEQAsio::FillAsioDrivers();
    ModAEQAsio::ComboClick(0);
    ModAEQAsio::MenuItemClick(0);
    empty.grab().save(folder + QStringLiteral("/asio-long-name") + suffix);
    // ModAEQAsio drops its pointer before host and longHost are destroyed at return.
    ModAEQAsio::setHost(nullptr);
    return 0;
}

// The sweep measurement dialog "MEASURE  IR": switches the channel's processing off, measures, restores,
// hands the response on.
#include "correction/measure/FrmMeasure.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/audio/MeasureEngine.h"
#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

using namespace ModMeasure;

// `run` is made with the poll period and the corrected sections; its two timers, MeasureTimer and
// TimerTimeOut, drive poll and timeOut below.
FrmMeasure::FrmMeasure(int device, int channel, int mode, audio::MeasureEngine& engine, AsioChannels asio,
                       HandOff handOff, QWidget* parent, ModMeasure::CorrectionSections corrected)
    : QDialog(parent), run(this, device, channel, mode, PollMs, corrected), device_(device),
      channel_(channel), mode_(mode), engine_(engine), asio_(asio), handOff_(std::move(handOff))
{
    MeasureLook::SetUpDialog(*this, QStringLiteral("MEASURE  IR"), 5670, 2760);
    Labelinfo = MeasureLook::ProcessesHeading(this);
    LblPeakMis = MeasureLook::Label(this, QStringLiteral("Peak Level = -99 dB"), 150, 1650, 3600, 330,
                                    MeasureLook::Orange, 12, false);
    LabelMsg = MeasureLook::Label(this, QStringLiteral("Please wait......."), 150, 2040, 3600, 330,
                                  ControlStyle::LightGrey, 12, false);
    // The peak and message lines stay hidden until a start succeeds.
    LblPeakMis->hide();
    LabelMsg->hide();

    UCBtnStart = new UCButton(this);
    UCBtnStart->move(ControlStyle::px(3990), ControlStyle::px(2280));
    UCBtnStart->Initialize(QStringLiteral("START"), 10, QStringLiteral("MEASURE START"), 0,
                           MeasureLook::DialogBack, ControlStyle::LightGrey, true, 315, 1455);
    connect(UCBtnStart, &UCButton::Click, this, &FrmMeasure::start);

    ProgressBar2 = MeasureLook::ProgressBar(this, 150, 2430, 3555, 135);

    connect(&run.MeasureTimer, &QTimer::timeout, this, &FrmMeasure::poll);
    connect(&run.TimerTimeOut, &QTimer::timeout, this, &FrmMeasure::timeOut);
}

// A dialog destroyed mid-run still goes through finish, so the engine is stopped and the run
// ended.
FrmMeasure::~FrmMeasure()
{
    if (run.measuring())
        finish();
}

// Skips setting the text when it would not change, as polls repeat the same caption.
void FrmMeasure::setText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void FrmMeasure::start()
{
    // A second click while measuring, or a click on the disabled button, does nothing.
    if (run.measuring() || !UCBtnStart->clickEnabled())
        return;
    // The run begins before the engine is asked, so a refused start still ends it through finish.
    run.begin();
    int rate = 48000;
    const std::string refused = engine_.StartMeasurement(asio_.driver, asio_.input, asio_.output, rate, 1000,
                                                         SweepFile(), InverseSweepFile());
    // A non-empty string is the engine's reason for refusing; an empty one means the sweep
    // started.
    if (!refused.empty()) {
        Dialogs::message(QString::fromStdString(refused), QStringLiteral("MEASURE"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        finish();
        done(QDialog::Rejected);
        return;
    }
    UCBtnStart->eStatus(1, QStringLiteral("START"));
    LabelMsg->setText(QStringLiteral("Measuring IR...."));
    LabelMsg->show();
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    LblPeakMis->setText(QStringLiteral("Peak Level = --"));
    LblPeakMis->show();
    // The poll and timeout timers start only once the engine has accepted the sweep.
    run.startTimers(TimeOutMs);
    UCBtnStart->eEnabled(false);
}

void FrmMeasure::poll()
{
    // pollStep raises the marker as it goes, so the catch below reports the last step reached.
    int marker = 0;
    try {
        pollStep(marker);
    } catch (...) {
        // A failure inside a poll ends the run; the marker says how far the poll got.
        fail(QStringLiteral("timeout, error:") + QString::number(marker));
    }
}

void FrmMeasure::pollStep(int& marker)
{
    const int state = engine_.MeasureState();
    // The run is told of progress as state × 1000 + Progress, so the two phases give different
    // values; for example Computing with progress 40 gives Computing × 1000 + 40.
    if (state == audio::MeasureEngine::Sweeping || state == audio::MeasureEngine::Computing)
        run.advanced(state * 1000 + engine_.Progress());
    if (state == audio::MeasureEngine::Sweeping) {
        // A silent first poll is normal: the caption says so and the run goes on.
        setText(LblPeakMis, QString::fromStdString(PeakCaption(engine_.PeakLevel())));
        ProgressBar2->setValue(engine_.Progress());
    } else if (state == audio::MeasureEngine::Computing) {
        if (LblPeakMis->isVisible())
            LblPeakMis->hide();
        setText(LabelMsg, QStringLiteral("Computing IR ..."));
        marker = 1;
        ProgressBar2->setValue(engine_.Progress());
        marker = 2;
    } else if (state == audio::MeasureEngine::Done) {
        // Both timers stop first, so no poll or timeout fires while the hand-off and the dialogs
        // run.
        run.MeasureTimer.stop();
        run.TimerTimeOut.stop();
        LblPeakMis->hide();
        LabelMsg->hide();
        finish();
        marker = 3;
        ir_ = engine_.ImpulseResponse();
        latency_ = engine_.LatencySamples();
        marker = 4;
        // With no hand-off set, the response counts as taken.
        const bool taken = !handOff_ || handOff_(ir_);
        if (!taken) {
            BypassProcesses(device_, channel_, mode_, true,
                            run.switchedOff()); // once more, as every failing hand-off
            refuse();
            return;
        }
        // The naming step runs only in measure mode and only when a callback is set.
        if (mode_ == ModeMeasure) {
            marker = 5;
            if (naming_)
                naming_();
            marker = 6;
        }
        UCBtnStart->eEnabled(true);
        UCBtnStart->eStatus(0, QStringLiteral("START"));
        // Only this path sets success; every other exit sets it false and closes the dialog as
        // rejected.
        succeeded_ = true;
        done(QDialog::Accepted);
    } else if (state == audio::MeasureEngine::Failed) {
        // The sound card went away mid-run: the processes come back first, whatever its driver does.
        const QString why = QString::fromStdString(engine_.Failure());
        fail(why + QStringLiteral(".\nThe measurement is stopped and the amplifier's processes are switched "
                                  "on again."));
    }
}

// The warning names no signal when HeardNothing holds for the recorded peak; otherwise it gives
// the peak as dBFS text.
void FrmMeasure::refuse()
{
    UCBtnStart->eEnabled(true);
    UCBtnStart->eStatus(0, QStringLiteral("START"));
    succeeded_ = false;
    const float peak = engine_.RecordingPeak();
    const QString cause = HeardNothing(peak)
                              ? QString::fromStdString(NoSignalCause(peak))
                              : QStringLiteral("The measured response could not be analysed (the loudest "
                                               "sound recorded was %1).")
                                    .arg(QString::fromStdString(PeakDbfsText(peak)));
    Dialogs::message(QStringLiteral("Error\n") + cause,
                     mode_ == ModeVerify ? QStringLiteral("VERIFY") : QStringLiteral("MEASURE"),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    done(QDialog::Rejected);
}

void FrmMeasure::finish()
{
    // The callback aborts the engine only in Sweeping, Computing or Failed; in the Done state
    // there is nothing to abort.
    run.end([this] {
        const int state = engine_.MeasureState();
        if (state == audio::MeasureEngine::Sweeping || state == audio::MeasureEngine::Computing ||
            state == audio::MeasureEngine::Failed)
            engine_.Abort();
    });
}

void FrmMeasure::fail(const QString& text)
{
    finish();
    succeeded_ = false;
    UCBtnStart->eEnabled(true);
    UCBtnStart->eStatus(0, QStringLiteral("START"));
    Dialogs::message(text, QStringLiteral("MEASURE"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    done(QDialog::Rejected);
}

void FrmMeasure::timeOut()
{
    // The cause is built from the engine's state and progress at the moment the timer fired.
    fail(QStringLiteral("timeout\n") +
         QString::fromStdString(TimeOutCause(engine_.MeasureState(), engine_.Progress())));
}

void FrmMeasure::stopOnClose()
{
    // Closing an idle dialog shows no message; only a running measurement is stopped and reported.
    if (run.measuring()) {
        finish();
        Dialogs::message(
            QStringLiteral("Measurement stopped: the amplifier's processes are switched on again"),
            QStringLiteral("MEASURE"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    }
}

void FrmMeasure::closeEvent(QCloseEvent* event)
{
    stopOnClose();
    QDialog::closeEvent(event);
}

// Escape and the close box both end any running measurement before the dialog is rejected.
void FrmMeasure::reject()
{
    // Escape or the close box: the same road as closing the window.
    stopOnClose();
    QDialog::reject();
}

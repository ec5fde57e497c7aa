// The sweep measurement dialog "MEASURE  IR": switches the channel's processing off, measures, restores,
// hands the response on.
#include "correction/FrmMeasure.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/audio/MeasureEngine.h"
#include "platform/Dialogs.h"
#include "platform/Timeouts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

using namespace ModMeasure;

// Runs one sweep measurement of a device channel as a modal dialog. start switches the processes
// chosen in the option rows off through processes_, asks the engine to start, and runs a repeating
// poll timer beside a one-shot timeout timer. Each poll reads the engine state: it shows the peak
// level and progress while measuring, a computing message next, and on completion takes the
// impulse response and latency and offers them to handOff_. Every ending (refused start, refused
// hand-off, engine failure, timeout, close, Escape or destruction during a run) passes through
// finish, which stops both timers, switches the processes back on, unlocks the rows and aborts the
// engine if it is still running.
FrmMeasure::FrmMeasure(int device, int channel, int mode, audio::MeasureEngine& engine, AsioChannels asio,
                       HandOff handOff, QWidget* parent)
    : QDialog(parent), device_(device), channel_(channel), mode_(mode), engine_(engine), asio_(asio),
      handOff_(std::move(handOff))
{
    MeasureLook::SetUpDialog(*this, QStringLiteral("MEASURE  IR"), 5670, 2760);
    Labelinfo = MeasureLook::Label(
        this, QStringLiteral("DURING THE MEASUREMENT THE FOLLOWING PROCESSES WILL BE DISABLE: "), 60, 180,
        5220, 540, MeasureLook::Grey, 9.75, true);
    Labelinfo->setWordWrap(true);
    // The option rows start from InitialOptions for this channel and mode; start reads them once
    // and locks them for the whole run.
    rows = std::make_unique<MeasureLook::OptionRows>(this, InitialOptions(channel, mode));
    LblPeakMis = MeasureLook::Label(this, QStringLiteral("Peak Level = -99 dB"), 150, 1650, 3600, 330,
                                    MeasureLook::Orange, 12, false);
    LabelMsg = MeasureLook::Label(this, QStringLiteral("Please wait......."), 150, 2040, 3600, 330,
                                  ControlStyle::LightGrey, 12, false);
    // The peak and message labels stay hidden until a run starts.
    LblPeakMis->hide();
    LabelMsg->hide();

    UCBtnStart = new UCButton(this);
    UCBtnStart->move(ControlStyle::px(3990), ControlStyle::px(2280));
    UCBtnStart->Initialize(QStringLiteral("START"), 10, QStringLiteral("MEASURE START"), 0,
                           MeasureLook::DialogBack, ControlStyle::LightGrey, true, 315, 1455);
    connect(UCBtnStart, &UCButton::Click, this, &FrmMeasure::start);

    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setGeometry(ControlStyle::rect(150, 2430, 3555, 135));
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setStyleSheet(MeasureLook::ProgressStyle);
    ProgressBar2->hide();

    MeasureTimer.setInterval(PollMs);
    connect(&MeasureTimer, &QTimer::timeout, this, &FrmMeasure::poll);
    // Single-shot, so the timeout fires at most once per run; every ending path stops it.
    TimerTimeOut.setSingleShot(true);
    connect(&TimerTimeOut, &QTimer::timeout, this, &FrmMeasure::timeOut);
}

FrmMeasure::~FrmMeasure()
{
    // A dialog destroyed during a run still switches the amplifier's processes back on.
    if (processes_.isOff())
        finish();
}

void FrmMeasure::setText(QLabel* label, const QString& text)
{
    // Polls arrive every PollMs, so a label is only re-set when its caption actually changes.
    if (label->text() != text)
        label->setText(text);
}

void FrmMeasure::start()
{
    // A second click during a run, or a click on a disabled button, is ignored.
    if (processes_.isOff() || !UCBtnStart->clickEnabled())
        return;
    const ProcessOptions options = rows->options();
    rows->setEnabled(false);
    // The processes go off before the engine starts, so the sweep measures the channel without
    // them.
    processes_.off(device_, channel_, mode_, options);
    int rate = 48000;
    const std::string refused = engine_.StartMeasurement(asio_.driver, asio_.input, asio_.output, rate, 1000,
                                                         SweepFile(), InverseSweepFile());
    // A non-empty string is the engine's refusal text; an empty one means the run has started.
    if (!refused.empty()) {
        Dialogs::message(QString::fromStdString(refused), QStringLiteral("MEASURE"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        // The processes were already switched off, so they are restored before the dialog closes
        // rejected.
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
    TimerTimeOut.start(Timeouts::Scaled(TimeOutMs));
    MeasureTimer.start();
    // Disabling the button makes clickEnabled false, so start refuses any new run until the button
    // is enabled again.
    UCBtnStart->eEnabled(false);
}

void FrmMeasure::poll()
{
    // The marker starts at 0, so an exception before any step is reported as "error:0".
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
    if (state == 1) {
        // A silent first poll is normal: the caption says so and the run goes on.
        setText(LblPeakMis, QString::fromStdString(PeakCaption(engine_.PeakLevel())));
        ProgressBar2->setValue(engine_.Progress());
    } else if (state == 2) {
        if (LblPeakMis->isVisible())
            LblPeakMis->hide();
        setText(LabelMsg, QStringLiteral("Computing IR ..."));
        marker = 1;
        ProgressBar2->setValue(engine_.Progress());
        marker = 2;
    } else if (state == 3) {
        // Both timers stop first, so no further poll or timeout arrives while the result is taken.
        MeasureTimer.stop();
        TimerTimeOut.stop();
        LblPeakMis->hide();
        LabelMsg->hide();
        // finish aborts only in states 1, 2 and Failed, so at state 3 the engine is not aborted
        // and its response is still read below.
        finish();
        marker = 3;
        ir_ = engine_.ImpulseResponse();
        latency_ = engine_.LatencySamples();
        marker = 4;
        // A missing hand-off counts as accepted; only a hand-off that returns false refuses the
        // response.
        const bool taken = !handOff_ || handOff_(ir_);
        if (!taken) {
            BypassProcesses(device_, channel_, mode_, true,
                            processes_.options()); // once more, as every failing hand-off
            refuse();
            return;
        }
        if (mode_ == ModeMeasure) {
            marker = 5;
            // The naming step runs only in measure mode and only when a naming callback is set.
            if (naming_)
                naming_();
            marker = 6;
        }
        UCBtnStart->eEnabled(true);
        UCBtnStart->eStatus(0, QStringLiteral("START"));
        succeeded_ = true;
        done(QDialog::Accepted);
    } else if (state == audio::MeasureEngine::Failed) {
        // The sound card went away mid-run: the processes come back first, whatever its driver does.
        const QString why = QString::fromStdString(engine_.Failure());
        fail(why + QStringLiteral(".\nThe measurement is stopped and the amplifier's processes are switched "
                                  "on again."));
    }
}

void FrmMeasure::refuse()
{
    UCBtnStart->eEnabled(true);
    UCBtnStart->eStatus(0, QStringLiteral("START"));
    succeeded_ = false;
    // The recording peak chooses the message: when HeardNothing holds, the no-signal cause;
    // otherwise an analysis failure quoting the loudest level in dBFS.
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
    MeasureTimer.stop();
    TimerTimeOut.stop();
    // The amplifier first: stopping a sound card whose device is gone may take its time.
    processes_.restore();
    rows->setEnabled(true);
    // Only a running or failed engine is aborted; an idle or finished one is left as it is.
    const int state = engine_.MeasureState();
    if (state == 1 || state == 2 || state == audio::MeasureEngine::Failed)
        engine_.Abort();
}

void FrmMeasure::fail(const QString& text)
{
    // finish runs before the message box, so the processes are back on while the box waits for the
    // user.
    finish();
    succeeded_ = false;
    UCBtnStart->eEnabled(true);
    UCBtnStart->eStatus(0, QStringLiteral("START"));
    Dialogs::message(text, QStringLiteral("MEASURE"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    done(QDialog::Rejected);
}

void FrmMeasure::timeOut()
{
    // The cause is built from the engine state and progress at the moment the timeout fires.
    fail(QStringLiteral("timeout\n") +
         QString::fromStdString(TimeOutCause(engine_.MeasureState(), engine_.Progress())));
}

void FrmMeasure::stopOnClose()
{
    // Only a run in progress, with its processes off, is stopped and reported; closing an idle
    // dialog shows nothing.
    if (processes_.isOff()) {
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

void FrmMeasure::reject()
{
    // Escape or the close box: the same road as closing the window.
    stopOnClose();
    QDialog::reject();
}

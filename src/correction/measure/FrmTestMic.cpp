// The microphone test dialog "MIC TEST": the same process switching, a sweep played, the input level on a
// -40..0 dBFS meter.
#include "correction/measure/FrmTestMic.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/audio/MeasureEngine.h"
#include "platform/Dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include <cmath>

using namespace ModMeasure;

namespace {

const QString Instruction = QStringLiteral(
    "Turn off the physical input gain knob. Press TEST and rotate gently the knob up. Make some trials "
    "adjusting the knob until: - DSP input and DSP output are not clipping not limiting or "
    "compressing.\n-The input signal of the ASIO card is about -6dBFS");

// The meter's origin in layout units: the scale labels, the track, the bar and the two level
// labels below it are all placed relative to these two values.
constexpr double MeterLeft = 600;
constexpr double MeterTop = 2400;

} // namespace

// The test always opens its option rows in measure mode and polls at FrmMeasure's interval; run is
// built with this dialog as parent, so its rows are children of the dialog.
FrmTestMic::FrmTestMic(int device, int channel, audio::MeasureEngine& engine, AsioChannels asio,
                       QWidget* parent)
    : QDialog(parent), run(this, device, channel, ModeMeasure, FrmMeasure::PollMs), engine_(engine),
      asio_(asio)
{
    MeasureLook::SetUpDialog(*this, QStringLiteral("MIC TEST"), 7200, 4740);
    MeasureLook::ProcessesHeading(this);

    // Each scale label is 400 units wide and centred on the bar end for its level: -10 dB gives
    // left 600 + 30 * 150 - 200 = 4900, centre 5100, which is MeterLeft plus MeterWidth(-10) =
    // 4500.
    static const std::array<QString, 7> scale{"-40", "-30", "-20", "-10", "-5", "-2", "0"};
    static constexpr std::array<double, 7> dbs{-40, -30, -20, -10, -5, -2, 0};
    for (std::size_t i = 0; i < scale.size(); ++i) {
        auto* l = MeasureLook::Label(this, scale[i], MeterLeft + (dbs[i] + 40) * 150 - 200, MeterTop - 300,
                                     400, 240, MeasureLook::Grey, 8.25, false);
        l->setAlignment(Qt::AlignCenter);
    }
    // The track spans the full 6000 units of 0 dBFS; the orange bar is drawn over it from the same
    // origin, zero wide and hidden until a level above -40 dB arrives.
    auto* track = new QFrame(this);
    track->setGeometry(ControlStyle::rect(MeterLeft, MeterTop, 6000, 180));
    track->setStyleSheet(QStringLiteral("background-color:#101010;border:1px solid #606060;"));
    ImageMeter = new QFrame(this);
    ImageMeter->setGeometry(ControlStyle::rect(MeterLeft, MeterTop, 0, 180));
    ImageMeter->setStyleSheet(QStringLiteral("background-color:#FF8000;"));
    ImageMeter->hide();

    PeakValueLbl = MeasureLook::Label(this, QStringLiteral("<-40dBfs"), MeterLeft, MeterTop + 300, 2000, 330,
                                      MeasureLook::Orange, 12, false);
    MeasureStatusLbl = MeasureLook::Label(this, QStringLiteral("Testing MIC ..."), MeterLeft + 2400,
                                          MeterTop + 300, 2400, 330, ControlStyle::LightGrey, 12, false);
    Label2 = MeasureLook::Label(this, Instruction, 150, 2950, 6900, 1000, MeasureLook::Grey, 8.25, false);
    Label2->setWordWrap(true);
    ProgressBar1 = MeasureLook::ProgressBar(this, 150, 4200, 4200, 135);
    PeakValueLbl->hide();
    MeasureStatusLbl->hide();

    static const std::array<QString, 2> captions{QStringLiteral("EXIT"), QStringLiteral("START")};
    static constexpr std::array<double, 2> lefts{4560, 5850};
    for (std::size_t i = 0; i < 2; ++i) {
        UCBtn[i] = new UCButton(this);
        UCBtn[i]->move(ControlStyle::px(lefts[i]), ControlStyle::px(4110));
        UCBtn[i]->Initialize(captions[i], 10, QString(), 0, MeasureLook::DialogBack, ControlStyle::LightGrey,
                             true, 345, 1155);
    }
    // EXIT is ignored during a test, so the dialog cannot be left through it with the processes
    // still switched off; the close box goes through reject instead.
    connect(UCBtn[0], &UCButton::Click, this, [this] {
        if (!run.measuring())
            done(QDialog::Rejected);
    });
    connect(UCBtn[1], &UCButton::Click, this, &FrmTestMic::start);

    connect(&run.MeasureTimer, &QTimer::timeout, this, &FrmTestMic::poll);
    // A time-out stops the test, reports the cause and closes the dialog, unlike a test that ends
    // by itself, which leaves the dialog open for another try.
    connect(&run.TimerTimeOut, &QTimer::timeout, this, [this] {
        const std::string cause = TimeOutCause(engine_.MicTestBusy() ? 1 : 0, engine_.Progress());
        stopWith(QStringLiteral("timeout\n") + QString::fromStdString(cause), QStringLiteral("MIC TEST"),
                 true);
    });
}

// A dialog destroyed mid-test still switches the processes back and stops the engine through
// finish.
FrmTestMic::~FrmTestMic()
{
    if (run.measuring())
        finish();
}

int FrmTestMic::MeterWidth(double db)
{
    // Rounded to 0.1 dB first, then 150 units per dB above -40: -6 dB gives (-60 + 400) * 15 =
    // 5100; -39.96 rounds to -40.0 and gives 0, hiding the bar.
    const double r = std::round(db * 10.0) / 10.0;
    if (r <= -40.0)
        return 0;
    return static_cast<int>(std::lround((r * 10.0 + 400.0) * 15.0));
}

void FrmTestMic::start()
{
    if (run.measuring())
        return;
    UCBtn[1]->eStatus(1, QStringLiteral("TEST"));
    // The processes go off before the engine is asked to start, so a refused start must call
    // finish to switch them back before the dialog closes.
    run.begin();
    int rate = 48000;
    const std::string refused =
        engine_.StartMicTest(asio_.driver, asio_.input, asio_.output, rate, SweepFile());
    if (!refused.empty()) {
        Dialogs::message(QString::fromStdString(refused), QStringLiteral("TEST"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        UCBtn[1]->eStatus(0, QStringLiteral("TEST"));
        finish();
        done(QDialog::Rejected);
        return;
    }
    PeakValueLbl->show();
    UCBtn[0]->eEnabled(false);
    UCBtn[1]->eEnabled(false);
    MeasureStatusLbl->show();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The timers start only once the engine has accepted the test; the time-out is
    // FrmMeasure::TimeOutMs, scaled by run.
    run.startTimers(FrmMeasure::TimeOutMs);
}

void FrmTestMic::poll()
{
    int db = 0;
    // A silent input (a peak of 0) shows as below the scale; the test goes on.
    const bool heard = PeakLevelDb(engine_.PeakLevel(), db);
    const QString text = heard ? QString::number(db) + QStringLiteral(" dBfs") : QStringLiteral("<-40 dBfs");
    // The meter is redrawn only when the shown text would change; the label starts as "<-40dBfs"
    // without a space, so the first poll always draws.
    if (text != PeakValueLbl->text())
        ShowMicLevel(db, !heard);
    ProgressBar1->setValue(engine_.Progress());
    if (engine_.MicTestBusy() != 0) {
        // As in the measurement: the time-out ends a test whose card has stopped, not a slow one.
        run.advanced(engine_.Progress());
        return;
    }
    // The test has ended: its failure text and recording peak are read before finish, which aborts
    // the engine when it reports a failure.
    run.MeasureTimer.stop();
    run.TimerTimeOut.stop();
    PeakValueLbl->hide();
    MeasureStatusLbl->hide();
    ProgressBar1->hide();
    const std::string lost = engine_.Failure();
    const float peak = engine_.RecordingPeak();
    finish();
    buttonsIdle();
    // A test that heard nothing, or lost its sound card, says so; the dialog stays for another try.
    if (!lost.empty())
        Dialogs::message(
            QString::fromStdString(lost) +
                QStringLiteral(".\nThe test is stopped and the amplifier's processes are switched on "
                               "again."),
            QStringLiteral("MIC TEST"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    else if (HeardNothing(peak))
        Dialogs::message(QStringLiteral("timeout\n") + QString::fromStdString(NoSignalCause(peak)),
                         QStringLiteral("MIC TEST"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void FrmTestMic::ShowMicLevel(double level, bool silent)
{
    // A silent input or a level at or below -40 dB hides the bar and shows "<-40 dBfs"; otherwise
    // the label shows the level rounded to 0.1 dB.
    const int width = silent ? 0 : MeterWidth(level);
    if (width <= 0) {
        ImageMeter->hide();
        PeakValueLbl->setText(QStringLiteral("<-40 dBfs"));
        return;
    }
    ImageMeter->setGeometry(ControlStyle::rect(MeterLeft, MeterTop, width, 180));
    ImageMeter->show();
    ImageMeter->update();
    PeakValueLbl->setText(QString::number(std::round(level * 10.0) / 10.0) + QStringLiteral(" dBfs"));
}

void FrmTestMic::finish()
{
    // run.end stops the timers and restores the processes first; the engine is aborted only when
    // it is still busy or reports a failure, so a test that ended cleanly is left as it is.
    run.end([this] {
        if (engine_.MicTestBusy() || !engine_.Failure().empty())
            engine_.Abort();
    });
}

void FrmTestMic::buttonsIdle()
{
    UCBtn[0]->eEnabled(true);
    UCBtn[1]->eEnabled(true);
    UCBtn[1]->eStatus(0, QStringLiteral("TEST"));
}

// close decides whether the dialog ends after the message; the time-out handler passes true.
void FrmTestMic::stopWith(const QString& text, const QString& title, bool close)
{
    finish();
    buttonsIdle();
    Dialogs::message(text, title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    if (close)
        done(QDialog::Rejected);
}

void FrmTestMic::reject()
{
    // The close box during a test: stop the engine and switch the processes back first.
    if (run.measuring()) {
        finish();
        Dialogs::message(QStringLiteral("Test stopped: the amplifier's processes are switched on again"),
                         QStringLiteral("MIC TEST"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    }
    // Closing always goes ahead, unlike EXIT, which is ignored during a test.
    QDialog::reject();
}

// What the measurement and microphone-test dialogs share: their look and the process option rows.
#include "correction/measure/MeasureLook.h"

#include "correction/kit/PanelWidgets.h"

#include "controls/ClickLabel.h"
#include "controls/ControlStyle.h"
#include "core/DeviceImage.h"
#include "platform/Timeouts.h"

#include <QDialog>
#include <QPainter>
#include <QProgressBar>

namespace MeasureLook {

// The label is a ClickLabel, so callers may cast it back to wire clicks; the colour comes in BGR
// order and is converted by ControlStyle::bgrColour.
QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width, double height,
              quint32 bgr, double pointSize, bool bold)
{
    auto* l = new ClickLabel(text, parent);
    l->setGeometry(ControlStyle::rect(left, top, width, height));
    l->setFont(ControlStyle::font(pointSize, bold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ControlStyle::bgrColour(bgr));
    l->setPalette(p);
    return l;
}

QLabel* ProcessesHeading(QWidget* parent)
{
    QLabel* l =
        Label(parent, QStringLiteral("DURING THE MEASUREMENT THE FOLLOWING PROCESSES WILL BE DISABLE: "), 60,
              180, 5220, 540, Grey, 9.75, true);
    l->setWordWrap(true);
    return l;
}

QProgressBar* ProgressBar(QWidget* parent, double left, double top, double width, double height)
{
    auto* bar = new QProgressBar(parent);
    bar->setGeometry(ControlStyle::rect(left, top, width, height));
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    bar->setStyleSheet(QStringLiteral("QProgressBar{background:#101010;border:1px solid #606060;}"
                                      "QProgressBar::chunk{background:#FAA01C;}"));
    bar->hide();
    return bar;
}

// Size is fixed in layout units converted by ControlStyle::px; the window flags leave only the
// title bar and close box.
void SetUpDialog(QDialog& dialog, const QString& title, double width, double height)
{
    dialog.setModal(true);
    dialog.setWindowTitle(title);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(ControlStyle::px(width), ControlStyle::px(height));
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(DialogBack));
    dialog.setPalette(pal);
    dialog.setAutoFillBackground(true);
}

OptionRows::OptionRows(QWidget* parent, const ModMeasure::OpeningOptions& opening) : options_(opening.options)
{
    static const std::array<QString, 3> captions{
        QStringLiteral("DYNAMIC PROCESSES"), QStringLiteral("IIR FILTERS"), QStringLiteral("FIR FILTERS")};
    static constexpr std::array<double, 3> tops{900, 1260, 1620};
    for (int i = 0; i < 3; ++i) {
        const auto u = static_cast<std::size_t>(i);
        auto* label =
            static_cast<ClickLabel*>(Label(parent, captions[u], 1200, tops[u], 3900, 240, Grey, 8.25, true));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setKeepsMouse(true);
        label->setCursor(ControlStyle::pointer(99));
        auto* picture = new ClickLabel(parent);
        picture->setGeometry(ControlStyle::rect(5250, tops[u], 195, 195));
        picture->setKeepsMouse(true);
        picture->setCursor(ControlStyle::pointer(99));
        // The connections die with parent but capture this, so the rows must outlive the parent's
        // widgets; a Run held by the dialog itself does.
        QObject::connect(label, &ClickLabel::clicked, parent, [this, i] { toggle(i); });
        QObject::connect(picture, &ClickLabel::clicked, parent, [this, i] { toggle(i); });
        labels[u] = label;
        pictures[u] = picture;
        show(i);
    }
    labels[2]->setVisible(opening.firShown);
    pictures[2]->setVisible(opening.firShown);
}

void OptionRows::toggle(int index)
{
    // Clicks are ignored while a run has frozen the rows, so the options switched off cannot
    // change under it.
    if (!enabled_ || index < 0 || index > 2)
        return;
    options_[static_cast<std::size_t>(index)] = !options_[static_cast<std::size_t>(index)];
    show(index);
}

void OptionRows::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

void OptionRows::show(int index)
{
    pictures[static_cast<std::size_t>(index)]->setPixmap(
        PanelWidgets::CheckPicture(options_[static_cast<std::size_t>(index)]));
}

namespace {

int XoverModeOf(int device, int channel)
{
    // Only output channels 8..15 have a crossover mode, read from the device image at index
    // channel - 8; inputs get 0.
    return channel >= 8 && channel < 16 ? ModVar::ImageOf(device).xoverMode(channel - 8) : 0;
}

} // namespace

Run::Run(QWidget* parent, int device, int channel, int mode, int pollMs,
         ModMeasure::CorrectionSections corrected)
    : rows(parent, ModMeasure::InitialOptions(channel, mode, XoverModeOf(device, channel), corrected)),
      device_(device), channel_(channel), mode_(mode)
{
    // Polls repeat at pollMs; the time-out fires once, and advanced restarts it.
    MeasureTimer.setInterval(pollMs);
    TimerTimeOut.setSingleShot(true);
}

void Run::begin()
{
    // The options are copied before the rows are frozen and handed to processes_.off, which the
    // later restore undoes.
    const ModMeasure::ProcessOptions options = rows.options();
    rows.setEnabled(false);
    processes_.off(device_, channel_, mode_, options);
}

void Run::startTimers(int timeOutMs)
{
    timeOutMs_ = timeOutMs;
    // lastStep_ = -1 makes the first advanced call with any real step restart the time-out.
    lastStep_ = -1;
    TimerTimeOut.start(Timeouts::Scaled(timeOutMs));
    MeasureTimer.start();
}

void Run::advanced(int step)
{
    // Repeated steps leave the time-out running: steps 30, 30, 31 restart it on the first 30 and
    // on 31 only, so a stalled card still times out.
    if (step == lastStep_)
        return;
    lastStep_ = step;
    TimerTimeOut.start(Timeouts::Scaled(timeOutMs_));
}

void Run::end(const std::function<void()>& stopEngine)
{
    // The timers stop before anything else so no poll or time-out is left pending while the
    // amplifier is restored; stopEngine may be empty and is then skipped.
    MeasureTimer.stop();
    TimerTimeOut.stop();
    // The amplifier first: stopping a sound card whose device is gone may take its time.
    processes_.restore();
    rows.setEnabled(true);
    if (stopEngine)
        stopEngine();
}

} // namespace MeasureLook

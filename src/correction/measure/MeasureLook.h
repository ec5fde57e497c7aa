// What the measurement and microphone-test dialogs share: their look and the process option rows.
#pragma once

#include "correction/measure/ModMeasureProcesses.h"

#include <QPixmap>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>

class ClickLabel;
class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace MeasureLook {

inline constexpr quint32 DialogBack = 0x202020;
inline constexpr quint32 Grey = 0xA0A0A0;
inline constexpr quint32 Orange = 0x0080FF;

// A label at (left, top, width, height) layout units in the given colour and font.
QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width, double height,
              quint32 bgr, double pointSize, bool bold);
// The heading above the process option rows, at the top of both dialogs.
QLabel* ProcessesHeading(QWidget* parent);
// A hidden progress bar 0..100 at (left, top, width, height) layout units: a dark track, lit when done.
QProgressBar* ProgressBar(QWidget* parent, double left, double top, double width, double height);
// The dialog's fixed size, dark background, title, and no minimise or maximise box.
void SetUpDialog(QDialog& dialog, const QString& title, double width, double height);

// The three rows "DYNAMIC PROCESSES", "IIR FILTERS", "FIR FILTERS" at tops 900, 1260, 1620: a
// right-aligned label and a check picture at 5250, both clickable. A click inverts the option.
class OptionRows
{
  public:
    OptionRows(QWidget* parent, const ModMeasure::OpeningOptions& opening);

    const ModMeasure::ProcessOptions& options() const { return options_; }
    void toggle(int index);
    // Rows can not be changed while processes are switched off.
    void setEnabled(bool enabled);

    std::array<ClickLabel*, 3> labels{};
    std::array<ClickLabel*, 3> pictures{};

  private:
    void show(int index);
    ModMeasure::ProcessOptions options_{};
    bool enabled_ = true;
};

// A dialog's run: its option rows, its poll timer and time-out, and the channel's processes
// switched off while it measures, switched back exactly once however the dialog ends.
class Run
{
  public:
    // The rows with the channel's opening options in mode (ModMeasure::ModeMeasure or ModeVerify);
    // in verify mode the sections the verified correction uses are checked.
    Run(QWidget* parent, int device, int channel, int mode, int pollMs,
        ModMeasure::CorrectionSections corrected = {});

    // The chosen processes off and the rows frozen.
    void begin();
    // Both timers started, the time-out after ms (scaled like every time-out).
    void startTimers(int timeOutMs);
    // The time-out is for a card that has stopped delivering: a run whose step (any number that
    // changes as the run advances) moved since the last call starts its time-out again, so a busy
    // machine that records and computes slower than a scaled-down time-out still finishes.
    void advanced(int step);
    // The timers stopped, the processes back and the rows free, then the engine (stopEngine).
    void end(const std::function<void()>& stopEngine);
    bool measuring() const { return processes_.isOff(); }
    const ModMeasure::ProcessOptions& switchedOff() const { return processes_.options(); }

    OptionRows rows;
    QTimer MeasureTimer;
    QTimer TimerTimeOut;

  private:
    int device_, channel_, mode_;
    int timeOutMs_ = 0;
    int lastStep_ = -1;
    ModMeasure::ProcessSwitch processes_;
};

} // namespace MeasureLook

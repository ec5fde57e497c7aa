// The sweep measurement dialog "MEASURE  IR": switches the channel's processing off, measures, restores,
// hands the response on.
#pragma once

#include "correction/measure/MeasureLook.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class UCButton;

namespace audio {
class MeasureEngine;
}

// The sound card, microphone input and line output chosen for measurements.
struct AsioChannels
{
    int driver = -1;
    int input = -1;
    int output = -1;
};

class FrmMeasure : public QDialog
{
    Q_OBJECT
  public:
    // Receives the raw impulse response (48 kHz) when the measurement ended well; returns false
    // when it could not take it (the dialog then reports "Error").
    using HandOff = std::function<bool(const std::vector<double>& ir)>;

    // device and channel (0..7 inputs, 8..15 outputs) of the corrected amplifier channel; mode
    // ModMeasure::ModeMeasure or ModeVerify; corrected: in verify mode, the sections the correction
    // being verified uses, switched on for the measurement.
    FrmMeasure(int device, int channel, int mode, audio::MeasureEngine& engine, AsioChannels asio,
               HandOff handOff, QWidget* parent = nullptr, ModMeasure::CorrectionSections corrected = {});
    ~FrmMeasure() override;

    // Measure mode: names the taken response (the current IR name and the IR page's label); run
    // inside the poll, so a failure there ends the run with "timeout, error:5".
    void setNaming(std::function<void()> naming) { naming_ = std::move(naming); }

    // True when the dialog delivered an impulse response.
    bool succeeded() const { return succeeded_; }
    // The measured response (also when the hand-off refused it), and its round trip in samples.
    const std::vector<double>& impulseResponse() const { return ir_; }
    std::size_t latencySamples() const { return latency_; }
    bool running() const { return run.measuring(); }

    QLabel* Labelinfo = nullptr;
    QLabel* LblPeakMis = nullptr;
    QLabel* LabelMsg = nullptr;
    UCButton* UCBtnStart = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    MeasureLook::Run run;

    static constexpr int PollMs = 150;
    static constexpr int TimeOutMs = 50000;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void start();
    void poll();
    void pollStep(int& marker);
    void timeOut();
    // Stops both timers and the engine and switches the processes back; every ending runs it.
    void finish();
    void fail(const QString& text);
    // The hand-off refused the response: "Error", with the cause when the input heard nothing.
    void refuse();
    // Closing while measuring stops the measurement and tells the user the processes are back.
    void stopOnClose();
    void setText(QLabel* label, const QString& text);

    int device_, channel_, mode_;
    audio::MeasureEngine& engine_;
    AsioChannels asio_;
    HandOff handOff_;
    std::function<void()> naming_;
    bool succeeded_ = false;
    std::vector<double> ir_;
    std::size_t latency_ = 0;
};

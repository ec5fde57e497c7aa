// The microphone test dialog "MIC TEST": the same process switching, a sweep played, the input level on a
// -40..0 dBFS meter.
#pragma once

#include "correction/measure/FrmMeasure.h"
#include "correction/measure/MeasureLook.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QProgressBar;
class UCButton;

class FrmTestMic : public QDialog
{
    Q_OBJECT
  public:
    FrmTestMic(int device, int channel, audio::MeasureEngine& engine, AsioChannels asio,
               QWidget* parent = nullptr);
    ~FrmTestMic() override;

    bool testing() const { return run.measuring(); }
    // Meter bar width in layout units for a level in dB (150 per dB, 6000 at 0 dBFS), or 0 when
    // the bar is hidden (-40 dB or less).
    static int MeterWidth(double db);

    std::array<UCButton*, 2> UCBtn{}; // 0 EXIT, 1 START / TEST
    QFrame* ImageMeter = nullptr;
    QLabel* PeakValueLbl = nullptr;
    QLabel* MeasureStatusLbl = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    MeasureLook::Run run;

  protected:
    void reject() override;

  private:
    void start();
    void poll();
    void ShowMicLevel(double level, bool silent);
    void finish();
    // EXIT and START back for the next test, START captioned "TEST".
    void buttonsIdle();
    void stopWith(const QString& text, const QString& title, bool close);

    audio::MeasureEngine& engine_;
    AsioChannels asio_;
};

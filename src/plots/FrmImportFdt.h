// The External IR window: read a measured response from a text file, smooth it, look at it, confirm it for a
// channel.
#pragma once

#include "core/AxisMap.h"
#include "plots/ExtResponse.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <array>
#include <optional>
#include <span>

class QLabel;
class PlotClickLabel;

// Shows the stored response of (device, channel) in cyan; a file read shows the new one in
// red with a blinking CONFIRM that stores it for the channel and closes the window.
class FrmImportFdt : public QDialog
{
    Q_OBJECT
  public:
    FrmImportFdt(int device, int channel, QWidget* parent = nullptr);

    // The folder image: asks for a file, reads and shows it; the blink timer starts either way.
    void clickOpen();
    // Dialog, reading and processing; false when cancelled or refused ("Wrong File").
    bool ReadExternalResponse();
    // The smoothing popup's pick (0..5); the current choice does nothing.
    void SmoothingMenuItemSelected(int Index);
    // CONFIRM: stores the import for the channel and closes the window.
    void clickConfirm();
    // The blink timer's handler.
    void Timer1Tick();

    bool importLoaded() const { return loaded_; }
    bool importReady() const { return ready_; }
    const ExtResponse::Processed& processed() const { return processed_; }
    const QImage& pictureImage(int i) const { return pictures_[static_cast<std::size_t>(i)]; }
    bool confirmVisible() const;
    QColor confirmFill() const { return confirmFill_; }
    QColor confirmBorder() const { return confirmBorder_; }
    bool smoothingVisible() const;
    QString smoothingCaption() const;
    QTimer* timer1() { return &timer1_; }
    QLabel* valueLabel(int picture, int k, int column) const;

  private:
    void ClearPicture(int index);
    void DrawGrid(int index);
    template <typename T> void DrawCurve(int kind, std::span<const T> freqs, std::span<const T> values);
    void ProcessExternalResponse(double octave);
    void ShowStoredExternalResponse();
    void setConfirmLook(bool lit);
    void openSmoothingMenu();
    void showPicture(int index);

    int device_;
    int channel_;
    std::optional<ExtResponse::RawResponse> raw_;
    ExtResponse::Processed processed_;
    std::string name_;
    bool loaded_ = false;
    bool ready_ = false;
    bool blinkPhase_ = false;
    QTimer timer1_;
    QColor confirmFill_{100, 100, 100};
    QColor confirmBorder_{82, 99, 131};

    std::array<QImage, 2> pictures_;
    std::array<QLabel*, 2> pictureLabels_{};
    std::array<std::array<QLabel*, 5>, 2> freqLabels_{};
    std::array<std::array<QLabel*, 14>, 2> ampLabels_{};
    QWidget* frameSmoothing_ = nullptr;
    QLabel* labelSmoothingFix_ = nullptr;
    PlotClickLabel* labelSmoothing_ = nullptr;
    QLabel* shapeCursor_ = nullptr;
    PlotClickLabel* labelCursor_ = nullptr;
    PlotClickLabel* imageBtn_ = nullptr;
    // The scale the last grid left for the curve drawers, in layout units.
    double middleRow_ = 0, dbHeight_ = 0, degreeHeight_ = 0;
    AxisMap::FreqAxis freqAxis_; // 20 Hz..20 kHz over the picture
};

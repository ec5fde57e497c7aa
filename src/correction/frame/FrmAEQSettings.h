// The wizard's plot settings dialog: the eleven trace colours (edited in a working copy that takes
// effect on APPLY) and the reset of the plots' trace layouts.
#pragma once

#include "correction/plots/PlotFamilies.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QTimer;
class UCButton;

class FrmAEQSettings : public QDialog
{
    Q_OBJECT
  public:
    // What the dialog acts on; the wizard fills it in.
    struct Target
    {
        // The colours in use.
        std::function<CorrPlot::TraceColourList()> colours;
        // Makes the given colours the ones in use: every plot redraws in them and they are saved.
        std::function<void(const CorrPlot::TraceColourList&)> applyColours;
        // Restores the default drawing order and shown traces of the plots and saves the layouts.
        std::function<void()> resetPlotLayouts;
    };

    explicit FrmAEQSettings(Target target, QWidget* parent = nullptr);

    // The trace rows' names, index for index with the colours.
    static const std::array<const char*, CorrPlot::TraceColourCount> TraceNames;

    // --- what tests and the gallery drive ---
    QLabel* swatch(int i) const { return swatches_[static_cast<std::size_t>(i)]; }
    QLabel* traceName(int i) const { return names_[static_cast<std::size_t>(i)]; }
    UCButton* settingsButton() const { return settingsButton_; }
    UCButton* closeButton() const { return exitButton_; }
    UCButton* resetLayoutButton() const { return resetTraces_; }
    UCButton* resetColourButton() const { return resetColour_; }
    UCButton* applyButton() const { return apply_; }
    UCButton* cancelButton() const { return cancel_; }
    const CorrPlot::TraceColourList& workingColours() const { return working_; }
    // The pending flag as the last blink tick computed it.
    bool pending() const { return pending_; }
    // One tick of the blink timer (the timer calls it every second).
    void blinkTick();
    // Opens the colour dialog for trace i; a chosen colour becomes working colour i.
    void chooseColour(int i);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void paintSwatches();
    bool changesPending() const;
    void resetColours();
    void resetLayouts();
    void applyClicked();
    void cancelClicked();

    Target target_;
    CorrPlot::TraceColourList working_{};
    bool pending_ = false;
    bool blink_ = false;
    std::array<QLabel*, CorrPlot::TraceColourCount> swatches_{};
    std::array<QLabel*, CorrPlot::TraceColourCount> names_{};
    UCButton* settingsButton_ = nullptr;
    UCButton* exitButton_ = nullptr;
    UCButton* resetTraces_ = nullptr;
    UCButton* resetColour_ = nullptr;
    UCButton* apply_ = nullptr;
    UCButton* cancel_ = nullptr;
    QTimer* timerBlink_ = nullptr;
};

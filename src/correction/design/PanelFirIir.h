// The FIR and IIR design blocks of the AEQ panel and the maximum boost: typed and clicked values
// checked against the channel's limits, kept consistent and handed to the model at once.
#pragma once

#include "correction/state/EditorLimits.h"

#include "correction/engine/Design.h"
#include "correction/model/WizardModel.h"
#include "correction/store/ModAEQDevice.h"

#include <QObject>

#include <array>

class GridTab;
class NumberBox;
class OptionCheck;
class QLabel;
class QWidget;
class UCButton;
class UCTextUpDown;

class PanelFirIir : public QObject
{
    Q_OBJECT
  public:
    enum Check : int { MinLatency = 0, MinError = 1, MinPhase = 2, LinearPhase = 3 };

    // The FIR and IIR blocks go into body; the maximum boost into magnBlock at boostTop.
    PanelFirIir(QWidget* body, QWidget* magnBlock, double boostTop, WizardModel& model, int device,
                int channel, const ModAEQDevice::ChannelAccess& access);

    // The typed taps within the channel's limits; pulls a fixed latency down to the new limit.
    void SetLimitFIRTap();
    // The typed IIR filter count within the channel's limits.
    void SetLimitNrIIR();
    // The state's FIR, IIR and boost values into their controls (the FIR options made consistent).
    void ShowState();
    // Makes the FIR options consistent (in the model) and draws the FIR block.
    void RefreshFirOptions();
    void ClickAutoLatency();
    void ToggleMinimumPhase();
    void ToggleLinearPhase();
    void ToggleMinimizeLatency();
    void ToggleMinimizeError();
    void ToggleResetUnused();
    // The latency the engine chose, shown outside the fixed-latency design.
    void ShowEngineLatency(double ms);
    // The engine's IIR bands into the result grid.
    void FillIirResultGrid(const aeq::CorrectionGroup& correction);
    GridTab* iirGrid() const { return iirGrid_; }
    // The channel's largest IIR filter count (also sets the IIR design's rate and gain limits).
    int maxIirFilters();

    double firLatencyLimit() const { return firLatencyLimit_; }
    const std::array<int, 2>& channelLimits() const { return limits_; }
    QWidget* firBlock() const { return fir_; }
    QWidget* iirBlock() const { return iir_; }
    NumberBox* tapsBox() const { return taps_; }
    NumberBox* latencyBox() const { return latency_; }
    UCTextUpDown* iirCount() const { return iirCount_; }
    UCTextUpDown* boost() const { return boost_; }
    UCButton* autoLatencyButton() const { return autoLatency_; }
    OptionCheck* check(Check c) const { return checks_[static_cast<std::size_t>(c)]; }
    OptionCheck* resetUnused() const { return resetUnused_; }
    QLabel* iirCountCaption() const { return iirCaption_; }

  private:
    void latencyEntered(const QString& text);
    void boostEntered(const QString& text);
    void iirSpun(int value);
    void applyMaxBoost();
    void showResetUnused();
    // The FIR settings to the model, then the block made consistent with them.
    void sendFir(const aeq::FirParams& f);

    WizardModel& model_;
    // A new design's IIR bands and latency show at once.
    WizardModel::Subscription designView_;
    int device_, channel_;
    ModAEQDevice::ChannelAccess access_;
    double firLatencyLimit_ = 0;
    std::array<int, 2> limits_{};
    bool filling_ = false;

    QWidget* fir_ = nullptr;
    QWidget* iir_ = nullptr;
    NumberBox* taps_ = nullptr;
    NumberBox* latency_ = nullptr;
    UCButton* autoLatency_ = nullptr;
    std::array<OptionCheck*, 4> checks_{};
    UCTextUpDown* iirCount_ = nullptr;
    QLabel* iirCaption_ = nullptr;
    OptionCheck* resetUnused_ = nullptr;
    GridTab* iirGrid_ = nullptr;
    UCTextUpDown* boost_ = nullptr;
};

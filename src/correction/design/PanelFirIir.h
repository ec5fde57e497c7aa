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
    // The state's FIR, IIR and boost values into their controls.
    void ShowState();
    // Draws the FIR block (the model keeps its options consistent, HoldFirToPhase).
    void RefreshFirOptions();
    void ClickAutoLatency();
    void ToggleMinimumPhase();
    void ToggleLinearPhase();
    void ToggleMinimizeLatency();
    void ToggleMinimizeError();
    void ToggleResetUnused();
    // The latency the engine chose, shown outside the fixed-latency design.
    void ShowEngineLatency(double ms);
    GridTab* iirGrid() const { return iirGrid_; }
    // The channel's largest IIR filter count (also sets the IIR design's rate and gain limits).
    int maxIirFilters();
    // The same count alone, changing nothing.
    int freeIirFilters() const;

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

    // What ShowState draws from: the controls follow the settings when it changes (an edit, a load).
    struct Shown
    {
        aeq::FirParams Fir;
        int IirCount = 0;
        double MaxBoost = 0;
        bool PhaseOn = false;
        bool ResetUnused = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shownOf() const;

    WizardModel& model_;
    // The settings show at once, and a new design's latency (the IIR result grid follows its rows).
    WizardModel::Subscription designView_;
    Shown shown_;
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

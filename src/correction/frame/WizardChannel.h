// The channel the wizard corrects: the DEVICE INFO panel, the correction types the channel takes,
// and STORE, which puts the latest design into it and leaves its record in the model.
#pragma once

#include "correction/model/WizardModel.h"
#include "correction/store/AeqChannel.h"

#include <array>
#include <functional>
#include <string>

class PanelCorrection;
class QLabel;
class WizardPanel;

class WizardChannel
{
  public:
    // The DEVICE INFO panel's height without the note of where the response was measured.
    static constexpr double DevicePanelHeight = 2040;

    // Fills the DEVICE INFO panel's body; designRunning is true while the engine has a design
    // under way or one not yet shown.
    WizardChannel(WizardPanel& devicePanel, PanelCorrection& aeqPanel, WizardModel& model,
                  const CorrPlot::AxisRanges& calcRanges, int device, int channel,
                  const AeqChannel::Resources& resources, std::function<bool()> designRunning);

    // The channel's name and its IIR and FIR room on the DEVICE INFO panel.
    void showDevicePanel();
    // The note shown when the response on screen was measured on another channel than this one;
    // read again whenever the AEQ page is shown and at STORE.
    void showResponseOrigin();
    // The correction type the channel can take, and the FIR taps and IIR bands it can hold.
    void LoadInfoDevice();
    // Correction type 0 FIR, 1 IIR, 2 FIR+IIR; refused (with its message) when the channel cannot
    // take it.
    void LabelSelCorr_Click(int type);
    // STORE: the latest design's FIR and IIR into the channel; true when every part was written.
    bool StoreCurrentCorrection();

    QLabel* devicePanelLabel(int i) const { return deviceLabels_[static_cast<std::size_t>(i)]; }
    QLabel* responseNote() const { return responseNote_; }

  private:
    static constexpr unsigned ResponseNoteColour = 0x8080FF;

    WizardPanel& devicePanel_;
    PanelCorrection& aeqPanel_;
    WizardModel& model_;
    const CorrPlot::AxisRanges& calcRanges_;
    int device_;
    int channel_;
    AeqChannel::Resources resources_;
    std::function<bool()> designRunning_;
    std::array<QLabel*, 3> deviceLabels_{};
    QLabel* responseNote_ = nullptr;
    std::string measuredOn_;
};

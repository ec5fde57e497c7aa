// The channel the wizard corrects: its DEVICE INFO panel, the types it takes, and STORE.
#include "correction/frame/WizardChannel.h"

#include "correction/design/PanelCorrection.h"
#include "correction/design/PanelFirIir.h"
#include "correction/frame/WizardWidgets.h"
#include "correction/kit/WizardPanel.h"
#include "correction/session/IrOrigin.h"
#include "correction/session/ModAEQProject.h"
#include "correction/store/CorrectionTypeRefusal.h"
#include "correction/store/ModAEQDevice.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QLabel>

using WizardWidgets::MakeLabel;

WizardChannel::WizardChannel(WizardPanel& devicePanel, PanelCorrection& aeqPanel, WizardModel& model,
                             const CorrPlot::AxisRanges& calcRanges, int device, int channel,
                             const AeqChannel::Resources& resources, std::function<bool()> designRunning)
    : devicePanel_(devicePanel), aeqPanel_(aeqPanel), model_(model), calcRanges_(calcRanges), device_(device),
      channel_(channel), resources_(resources), designRunning_(std::move(designRunning))
{
    QWidget* body = devicePanel_.body();
    // Each row is 285 below the last: row 2 sits at 60 + 570 = 630, and the note's row at 915
    // follows the three.
    const std::array<const char*, 3> names{"Channel", "IIR", "FIR"};
    for (std::size_t i = 0; i < 3; ++i) {
        MakeLabel(body, QString::fromLatin1(names[i]), 120, 60 + 285 * static_cast<double>(i), 1000);
        deviceLabels_[i] =
            MakeLabel(body, QString(), 1200, 60 + 285 * static_cast<double>(i), 2535, 255, 0xFFFFFF);
    }
    // The note stays hidden until showResponseOrigin finds that the response came from another
    // channel.
    responseNote_ = MakeLabel(body, QString(), 120, 60 + 285 * 3, 3615, 255, ResponseNoteColour);
    responseNote_->hide();
}

void WizardChannel::showResponseOrigin()
{
    // An empty result means the response is this channel's own.
    measuredOn_ =
        IrOrigin::MeasuredElsewhere(IrOrigin::Read(ModAEQProject::AeqFolderPath()), device_, channel_);
    const bool shown = !measuredOn_.empty();
    responseNote_->setText(shown ? QStringLiteral("Response of ") + QString::fromStdString(measuredOn_)
                                 : QString());
    responseNote_->setToolTip(shown
                                  ? QStringLiteral("The response on screen was measured on another channel; "
                                                   "measure this one before its correction is stored here")
                                  : QString());
    responseNote_->setVisible(shown);
    // The panel grows by one row step while the note shows, so 2040 becomes 2325.
    devicePanel_.setOpenHeight(shown ? DevicePanelHeight + 285 : DevicePanelHeight);
}

void WizardChannel::showDevicePanel()
{
    const AeqChannel::DevicePanel p = AeqChannel::ShowDevicePanel(resources_, device_, channel_);
    deviceLabels_[0]->setText(QString::fromStdString(p.Channel));
    deviceLabels_[1]->setText(QString::fromStdString(p.Iir));
    deviceLabels_[2]->setText(QString::fromStdString(p.Fir));
}

void WizardChannel::LoadInfoDevice()
{
    const int capability = AeqChannel::GetCorrectionCapability(resources_, device_, channel_);
    const int allowed = AeqChannel::AllowedCorrectionType(capability, model_.state().Settings.CorrectionType);
    // A negative allowed type selects nothing, and a valid one still passes LabelSelCorr_Click's
    // refusal check.
    if (allowed >= 0)
        LabelSelCorr_Click(allowed);
    // The FIR taps and the IIR bands the channel can hold.
    aeqPanel_.firIir().SetLimitFIRTap();
    aeqPanel_.firIir().SetLimitNrIIR();
}

void WizardChannel::LabelSelCorr_Click(int type)
{
    // Only types 0 to 2 are taken, and anything else is ignored without a message.
    if (type < 0 || type > 2)
        return;
    const int capability = AeqChannel::GetCorrectionCapability(resources_, device_, channel_);
    if (const auto refusal = CorrectionTypeRefusal::Refusal(
            type, capability, CorrectionTypeRefusal::Cause(resources_, device_, channel_))) {
        // A refusal shows its message and leaves the panel's type as it was.
        Dialogs::message(QString::fromStdString(refusal->Text), QString::fromStdString(refusal->Title),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    aeqPanel_.SelectType(type);
}

bool WizardChannel::StoreCurrentCorrection()
{
    // A design still running would store filters the page does not show yet.
    const aeq::CorrectionGroup* design = model_.design().correction();
    // This returns before the busy guard is taken or anything is written to the device.
    if (designRunning_() || !design)
        return false;
    // The guard holds for the rest of the function, across the device write.
    const ModRxTx::ModalBusyGuard busy;
    const aeq::CorrectionGroup& c = *design;
    // The request keeps a pointer to this local copy, which outlives the StoreCorrection call.
    std::vector<double> taps = c.FirTaps;
    ModAEQDevice::StoreRequest request;
    request.device = device_;
    request.channel = channel_;
    request.correctionType = model_.state().Settings.CorrectionType;
    request.resetUnused = model_.state().ResetUnusedFilters;
    request.access = {resources_.LockedPeqCount, resources_.FirUnavailable};
    request.firTaps = &taps;
    // The origin is read again here, so the request carries where the response on screen came from
    // now and the note agrees with it.
    showResponseOrigin();
    request.measuredOn = measuredOn_;
    request.iir = {c.IirFreq, c.IirGainCode, c.IirQIndex};
    // Any outcome other than Stored returns false and leaves the model's record untouched.
    const bool stored = ModAEQDevice::StoreCorrection(request).outcome == ModAEQDevice::StoreOutcome::Stored;
    if (stored)
        model_.storeDesign(device_, channel_, calcRanges_);
    return stored;
}

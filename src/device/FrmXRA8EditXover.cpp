// The edit window's crossover and speaker-drive editors: mode and slope menus, frequency boxes,
// Low Latency, and the speaker-drive menu of each output.
#include "controls/Confirmations.h"
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCShapeText.h"
#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModCommon.h"
#include "device/EditXover.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncOutput.h"

#include <QMenu>

namespace {

// Passes the length explicitly, so the string_view needs no terminating null.
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Sets the crossover mode of the current channel. ChooseMode gets a callback that asks the user to
// confirm and a callback that shows the chosen mode. The latency label is refreshed afterwards in
// every case.
void FrmXRA8::OutXoverModeMenuItemSelected(int index)
{
    const int d = currentDevice_;
    const int ch = ModFunc::CurrentChannel(d);
    EditXover::ChooseMode(
        d, ch, index, [this] { return Confirmations::ConfirmXoverModeChange(this); },
        [this, d, ch](int mode) { ShowXoverMode(d, ch, mode, true); });
    showXoverLatency();
}

// HpLpMenuFilter, set when a slope combo was clicked, tells which of the two filters gets slope
// index.
void FrmXRA8::HpLpItemSelected(int index)
{
    const int d = currentDevice_;
    EditXover::ChooseSlope(d, HpLpMenuFilter, ModFunc::CurrentChannel(d), index);
    showXoverLatency();
}

void FrmXRA8::SpeakerDriveItemSelected(int index)
{
    // PopupOwnerIndex here is the output (0..7) whose drive caption opened the menu. It shares
    // this field with the source menu, so the last popup opened decides.
    EditXover::ChooseSpeakerDrive(currentDevice_, PopupOwnerIndex, index);
}

// Channels below 8 have no crossover here and return at once. Channel ch maps to output ch - 8, so
// channel 10 is output 2.
void FrmXRA8::showXoverLatency()
{
    const int ch = ModFunc::CurrentChannel(currentDevice_);
    if (ch < 8)
        return;
    const DeviceImage& im = ModVar::ImageOf(currentDevice_);
    const int o = ch - 8;
    // Only a stored mode of 2 rewrites the label. Any other mode leaves the text it had before.
    if (im[ImageOffset::XoverMode + o] == 2)
        labelLatency_->setText(QStringLiteral("Latency = ") +
                               QString::fromStdString(EditLayout::LatencyText(
                                   im[ImageOffset::OutputFirData1 + o], im[ImageOffset::OutputFirData2 + o],
                                   ModCommon::DecimalComma)) +
                               QStringLiteral(" ms"));
}

void FrmXRA8::connectXoverEditors()
{
    // The three mode actions take their captions from XoverModeNames in table order, so the action
    // index is the mode value stored in the image.
    xoverModeMenu_ = new QMenu(QStringLiteral("OutXoverModeMenu"), this);
    for (int m = 0; m < 3; ++m) {
        QAction* a = xoverModeMenu_->addAction(Q(CaptionTables::XoverModeNames[static_cast<std::size_t>(m)]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, m] { OutXoverModeMenuItemSelected(m); });
    }
    // Checks the action matching the stored mode before the popup. A stored mode outside 0..2
    // leaves every action unchecked.
    connect(comboXoverMode_, &UCCombo::Click, this, [this] {
        const int ch = ModFunc::CurrentChannel(currentDevice_);
        if (ch < 8)
            return;
        const int mode = ModVar::ImageOf(currentDevice_)[ImageOffset::XoverMode + ch - 8];
        const auto actions = xoverModeMenu_->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(i == mode);
        xoverModeMenu_->popup(comboXoverMode_->mapToGlobal(QPoint(0, comboXoverMode_->height())));
    });

    // The 23 slope actions are all built here. SlopeMenuFor later hides the ones the chosen filter
    // cannot use.
    hpLpMenu_ = new QMenu(QStringLiteral("HpLPMenu"), this);
    for (int s = 0; s < 23; ++s) {
        QAction* a = hpLpMenu_->addAction(Q(CaptionTables::XoverSlopeNames[static_cast<std::size_t>(s)]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, s] { HpLpItemSelected(s); });
    }
    // f picks one of the two filters, each with its own slope combo and frequency box.
    for (int f = 0; f < 2; ++f) {
        connect(comboHpLpS_[f], &UCCombo::Click, this, [this, f] {
            const int ch = ModFunc::CurrentChannel(currentDevice_);
            if (ch < 8)
                return;
            // Stored before the popup so that HpLpItemSelected applies the pick to this filter.
            HpLpMenuFilter = f;
            const EditXover::SlopeMenu m = EditXover::SlopeMenuFor(currentDevice_, f, ch);
            const auto actions = hpLpMenu_->actions();
            for (int i = 0; i < actions.size(); ++i) {
                actions[i]->setVisible(m.visible[static_cast<std::size_t>(i)]);
                actions[i]->setChecked(i == m.checked);
            }
            hpLpMenu_->popup(comboHpLpS_[f]->mapToGlobal(QPoint(0, comboHpLpS_[f]->height())));
        });
        // A typed frequency goes to TypedFrequency, and the latency text follows, since the
        // latency label depends on the output's stored values.
        connect(textHpLpF_[f], &UCShapeText::KeyPress, this, [this, f](const QString& text) {
            EditXover::TypedFrequency(currentDevice_, f, ModFunc::CurrentChannel(currentDevice_),
                                      text.toStdString());
            showXoverLatency();
        });
        // A rejected key passes an empty string to TypedFrequency. Unlike a valid entry, it does
        // not refresh the latency label.
        connect(textHpLpF_[f], &UCShapeText::KeyPressError, this, [this, f](const QString&) {
            EditXover::TypedFrequency(currentDevice_, f, ModFunc::CurrentChannel(currentDevice_),
                                      std::string());
        });
    }
    connect(btnLatency_, &UCButton::Click, this, [this] {
        EditXover::ToggleLowLatency(currentDevice_, ModFunc::CurrentChannel(currentDevice_));
        showXoverLatency();
    });

    // The drive actions start with no caption. Each click fills in the captions for the output
    // that was clicked.
    speakerDriveMenu_ = new QMenu(QStringLiteral("SpeakerDriveMenu"), this);
    for (int i = 0; i < 4; ++i) {
        QAction* a = speakerDriveMenu_->addAction(QString());
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { SpeakerDriveItemSelected(i); });
    }
    for (int o = 0; o < 8; ++o) {
        connect(labelComboVoltage_[o], &EditParts::Caption::clicked, this, [this, o] {
            PopupOwnerIndex = o;
            const EditXover::DriveMenu m = EditXover::SpeakerDriveMenu(currentDevice_, o);
            const auto actions = speakerDriveMenu_->actions();
            for (int i = 0; i < 4; ++i) {
                actions[i]->setText(QString::fromStdString(m.captions[static_cast<std::size_t>(i)]));
                actions[i]->setVisible(m.visible[static_cast<std::size_t>(i)]);
                actions[i]->setChecked(i == m.checked);
            }
            // Unlike the other menus, this one opens at the caption's top-left corner rather than
            // below it.
            speakerDriveMenu_->popup(labelComboVoltage_[o]->mapToGlobal(QPoint(0, 0)));
        });
    }
    // A drive code from the block is sent only when it differs from the stored setting, so echoing
    // the same value sends nothing.
    connect(blockXRA4_, &UCBlock::SpeakerDriveChanged, this, [this](int output, int code) {
        if (code != ModVar::SettingsOf(currentDevice_).speakerDrive(output))
            ModFunc::SendSpeakerDrive(currentDevice_, output, code);
    });
}

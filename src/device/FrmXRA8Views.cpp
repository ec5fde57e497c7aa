// The parameter layer draws the edit window through its view hooks; this maps them to controls.
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCShapeText.h"
#include "controls/UCTextUpDown.h"
#include "core/Views.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDevice.h"
#include "device/ParamViews.h"

#include <QSignalBlocker>

#include <algorithm>

using ModFunc::Control;

// Maps a Control and index to the widget the view hooks below act on, or nullptr. The at helper
// bounds-checks i against the array's size. The text helper looks up texts_ by name, then by i.
// Single-widget cases return the same widget for any i, and SliderNoiseLev and SliderHLim always
// use index 0.
QWidget* FrmXRA8::paramTarget(int control, int i) const
{
    auto at = [i](const auto& array) -> QWidget* {
        return i >= 0 && i < static_cast<int>(array.size()) ? array[static_cast<std::size_t>(i)] : nullptr;
    };
    auto text = [this, i](const char* name) -> QWidget* {
        const auto a = texts_.find(QString::fromLatin1(name));
        if (a == texts_.end())
            return nullptr;
        const auto it = a->second.find(i);
        return it == a->second.end() ? nullptr : it->second;
    };
    switch (static_cast<Control>(control)) {
    case Control::Slider1:
        return slider(QStringLiteral("Slider1"), i);
    case Control::GainText:
        return text("GainText");
    case Control::SliderNG:
        return slider(QStringLiteral("SliderNG"), i);
    case Control::NGText:
        return text("NGText");
    case Control::BtnGateEn:
        return btnGateEn_;
    case Control::SliderDLF:
        return slider(QStringLiteral("SliderDLF"), i);
    case Control::TextDLF:
        return text("TextDLF");
    case Control::BtnDLFEn:
        return btnDlfEn_;
    case Control::UCBtnPolarity:
        return at(polarity_);
    case Control::LabelNoiseGenEnable:
        return noise_->onOff();
    case Control::SliderNoiseLev:
        return slider(QStringLiteral("SliderNoiseLev"), 0);
    case Control::TextNoiseLev:
        return text("TextNoiseLev");
    case Control::SliderCmp:
        return slider(QStringLiteral("SliderCmp"), i);
    case Control::CmpText:
        return text("CmpText");
    case Control::UCBtnCmpEn:
        return at(btnCmpEn_);
    case Control::BtnAutoCmp:
        return at(btnAutoCmp_);
    case Control::UCBlockOutSumMode:
    case Control::UCBlockMutes:
        // Both block controls resolve to the same block; v.value below tells them apart by
        // Control.
        return blockXRA4_;
    case Control::LabelComboVoltageFix:
        return at(labelComboVoltageFix_);
    // Speaker drive marks use rows 30, 31, 32 and 35, with i as the column 0..7.
    case Control::ShapeSpeakerDrive100:
        return driveMark(30, i);
    case Control::ShapeSpeakerDrive70:
        return driveMark(31, i);
    case Control::ShapeSpeakerDrive2Ohm:
        return driveMark(32, i);
    case Control::ShapeSpeakerDrive4Ohm:
        return driveMark(35, i);
    case Control::SliderLim:
        return slider(QStringLiteral("SliderLim"), i);
    case Control::LimText:
        return text("LimText");
    case Control::UCBtnLimEn:
        return btnLimEn_;
    case Control::SliderHLim:
        return slider(QStringLiteral("SliderHLim"), 0);
    case Control::HLimText:
        return hLimText_;
    case Control::HLimFrame:
        return frameHLim_;
    case Control::UpDownDlyA:
        return upDownDlyA_;
    case Control::UpDownDlyF:
        return upDownDlyF_;
    case Control::TextDly:
        return textDly_;
    case Control::UCTextHpLpF:
        return at(textHpLpF_);
    case Control::UCComboHpLpS:
        return at(comboHpLpS_);
    case Control::UCBtnLatency:
        return btnLatency_;
    case Control::LblEQType:
        return at(eqType_);
    case Control::TxtEqFreq:
        return at(eqFreq_);
    case Control::TxtEqQ:
        return at(eqQ_);
    case Control::TxtEqGain:
        return text("TxtEqGain");
    case Control::Slider2:
        return slider(QStringLiteral("Slider2"), i);
    case Control::LblEQsByp:
        return at(eqBypass_);
    case Control::UCBtnEqByp:
        return at(btnEqByp_);
    case Control::UCBtnFirEn:
        return at(btnFirEn_);
    case Control::TextMix:
        return at(textMix_);
    case Control::LabelAutoSwitchEn:
        return labelAutoSwitchEn_;
    case Control::Label1Priority2:
        return at(label1Priority2_);
    case Control::Label1Priority3:
        return at(label1Priority3_);
    case Control::ImgMuteG:
        return at(imgMuteG_);
    case Control::ImgMute:
        return at(imgMute_);
    case Control::ImgMute_1:
        // Only indices 10 and 11 exist here, stored as imgMute1_[0] and [1].
        return i == 10 || i == 11 ? imgMute1_[static_cast<std::size_t>(i - 10)] : nullptr;
    case Control::ImageMuteMaster:
        return masterMute_;
    case Control::ImageStandBy:
        return standbySwitch_;
    case Control::ShapeNoiseGenEnable:
        return noise_->lamp(0);
    case Control::ShapeOptionNoiseGenType:
        // Lamp 0 is the on/off lamp, so noise types 0 and 1 map to lamps 1 and 2.
        return i >= 0 && i < 2 ? noise_->lamp(i + 1) : nullptr;
    case Control::LabelCmpPar:
        return compressorCaption(i);
    case Control::LabelGainGroup:
        return at(labelGainGroup_);
    case Control::LabelDelayGrp:
        return labelDelayGrp_;
    case Control::ShapeOutMode:
        return outSumLabels_[0];
    case Control::ShapeOutMode4:
        // ShapeOutMode is label 0. ShapeOutMode4 indices 0..2 map to labels 1..3.
        return i >= 0 && i < 3 ? outSumLabels_[static_cast<std::size_t>(i) + 1] : nullptr;
    default:
        return nullptr;
    }
}

EditParts::Caption* FrmXRA8::compressorCaption(int i) const
{
    const auto it = labelCmpPar_.find(i);
    return it == labelCmpPar_.end() ? nullptr : it->second;
}

// Installs lambdas into ModFunc::paramViews() and ModDevice::views() that capture this. Each asks
// mine() first, which compares with currentDevice_ at call time, so calls for any other device are
// dropped.
void FrmXRA8::installParamViews()
{
    ModFunc::ParamViews& v = ModFunc::paramViews();
    auto mine = [this](int device) { return device == currentDevice_; };
    v.text = [this, mine](int device, Control c, int i, const std::string& t) {
        if (!mine(device))
            return;
        const QString q = QString::fromStdString(t);
        // Input source names for inputs 0..7 go to the first Caption child of every third frame5_
        // entry; for example, input 2 uses frame5_[6]. The caption is written only if the text
        // changed.
        if (c == Control::LabelInSource && i >= 0 && i < 8) {
            if (auto* cap = frame5_[3 * i]->findChild<EditParts::Caption*>())
                cap->setCaptionIfChanged(q);
            return;
        }
        // Other text is dispatched by widget type: QLabel gets setText, and the three UC types get
        // cCaption. A nullptr or any other type is ignored.
        QWidget* w = paramTarget(static_cast<int>(c), i);
        if (auto* cap = qobject_cast<QLabel*>(w))
            cap->setText(q);
        else if (auto* st = qobject_cast<UCShapeText*>(w))
            st->cCaption(q);
        else if (auto* combo = qobject_cast<UCCombo*>(w))
            combo->cCaption(q);
        else if (auto* b = qobject_cast<UCButton*>(w))
            b->cCaption(q);
    };
    v.slider = [this, mine](int device, Control c, int i, int value) {
        if (!mine(device))
            return;
        QWidget* w = paramTarget(static_cast<int>(c), i);
        // The value is clamped to the slider's range, so 150 on a 0..100 slider becomes 100. No
        // valueChanged signal fires, because the blocker is live during setValue.
        if (auto* s = qobject_cast<QSlider*>(w)) {
            const QSignalBlocker block(s);
            s->setValue(std::clamp(value, s->minimum(), s->maximum()));
        } else if (auto* ud = qobject_cast<UCTextUpDown*>(w)) {
            // The up-down keeps its current text and takes only the new value.
            ud->SetValues(ud->text(), value);
        } else if (c == Control::UDEqQ && i >= 0 && i < 20) {
            eqQ_[i]->setProperty("qCode", value); // the box shows the Q, the code stays beside it
        }
    };
    v.sliderMax = [this, mine](int device, Control c, int i, int maximum) {
        if (!mine(device))
            return;
        // QSlider pulls its value into the new range when the maximum shrinks. The blocker keeps
        // that change silent too.
        if (auto* s = qobject_cast<QSlider*>(paramTarget(static_cast<int>(c), i))) {
            const QSignalBlocker block(s);
            s->setMaximum(maximum);
        }
    };
    v.button = [this, mine](int device, Control c, int i, int state, const std::string& caption) {
        if (!mine(device))
            return;
        // Only UCButton targets react; state and caption go to eStatus together.
        if (auto* b = qobject_cast<UCButton*>(paramTarget(static_cast<int>(c), i)))
            b->eStatus(state, QString::fromStdString(caption));
    };
    v.lit = [this, mine](int device, Control c, int i, bool on) {
        if (!mine(device))
            return;
        // Noise generator captions are coloured directly. The same Control then also passes
        // through the generic Panel/Caption colouring below, using whatever paramTarget returns
        // for it.
        if (c == Control::ShapeOptionNoiseGenType && i >= 0 && i < 2)
            noise_->type(i)->setColour(on ? EditParts::ActiveOrange : EditParts::CaptionGrey);
        if (c == Control::ShapeNoiseGenEnable)
            noise_->onOff()->setColour(on ? EditParts::ActiveOrange : EditParts::CaptionGrey);
        QWidget* w = paramTarget(static_cast<int>(c), i);
        if (auto* p = qobject_cast<EditParts::Panel*>(w))
            p->setBack(on ? 0x1CA0FA : EditParts::PanelBack);
        else if (auto* cap = qobject_cast<EditParts::Caption*>(w))
            cap->setColour(on ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    };
    v.colour = [this, mine](int device, Control c, int i, int colour) {
        if (!mine(device))
            return;
        // The int colour is reinterpreted as quint32 and applied only to Caption targets.
        if (auto* cap = qobject_cast<EditParts::Caption*>(paramTarget(static_cast<int>(c), i)))
            cap->setColour(static_cast<quint32>(colour));
    };
    v.enabled = [this, mine](int device, Control c, int i, bool on) {
        if (!mine(device))
            return;
        // SourceFrame ignores i and toggles frameParam9_. Buttons use eEnabled, and other widgets
        // use setEnabled.
        if (c == Control::SourceFrame) {
            frameParam9_->setEnabled(on);
            return;
        }
        if (auto* b = qobject_cast<UCButton*>(paramTarget(static_cast<int>(c), i)))
            b->eEnabled(on);
        else if (QWidget* w = paramTarget(static_cast<int>(c), i))
            w->setEnabled(on);
    };
    v.visible = [this, mine](int device, Control c, int i, bool on) {
        if (!mine(device))
            return;
        // LineOut1 entries 0..63 are flags that blockLines_ paints. update() schedules a repaint
        // rather than drawing now.
        if (c == Control::LineOut1 && i >= 0 && i < 64) {
            lineOut1_[i].visible = on;
            blockLines_->update();
            return;
        }
        // Covers are raised only when shown, so they stay on top of sibling widgets.
        if (c == Control::StandbyCovers) {
            // A device in standby shows only its standby panel: no tool bar, no page tabs, and
            // the links and latency covered.
            standbyCover_->setVisible(on);
            if (on)
                standbyCover_->raise();
            frameBtnIcon_->setVisible(!on);
            frameParam13_->setVisible(!on);
            for (QWidget* cover : standbyStatusCovers_) {
                cover->setVisible(on);
                if (on)
                    cover->raise();
            }
            return;
        }
        if (QWidget* w = paramTarget(static_cast<int>(c), i))
            w->setVisible(on);
    };
    v.picture = [this, mine](int device, Control c, int i, ModFunc::Picture p) {
        if (!mine(device))
            return;
        // Standby pictures colour the caption orange or grey. Muted and NotMuted use 0x0000FF and
        // 0xC0C0C0, and any other picture is ignored.
        if (p == ModFunc::Picture::StandbyOn || p == ModFunc::Picture::StandbyOff) {
            if (auto* cap = qobject_cast<EditParts::Caption*>(paramTarget(static_cast<int>(c), i)))
                cap->setColour(p == ModFunc::Picture::StandbyOn ? EditParts::ActiveOrange
                                                                : EditParts::CaptionGrey);
            return;
        }
        const bool muted = p == ModFunc::Picture::Muted;
        if (p != ModFunc::Picture::Muted && p != ModFunc::Picture::NotMuted)
            return;
        if (auto* cap = qobject_cast<EditParts::Caption*>(paramTarget(static_cast<int>(c), i)))
            cap->setColour(muted ? 0x0000FF : 0xC0C0C0);
    };
    // The index is ignored; only the two block controls act, and any other Control does nothing.
    v.value = [this, mine](int device, Control c, int, int value) {
        if (!mine(device))
            return;
        if (c == Control::UCBlockOutSumMode)
            blockXRA4_->setUcOutSumMode(value);
        else if (c == Control::UCBlockMutes)
            blockXRA4_->setUcMutes(value);
    };
    v.showMeterScales = [this, mine](int device) {
        if (mine(device))
            ShowMeterScales(device);
    };
    v.showXoverView = [this, mine](int device, int channel) {
        if (mine(device))
            showXoverControls(device, channel);
    };
    v.showCorrectionWrites = [this, mine](const ModFunc::CorrectionWrites& w) {
        if (mine(w.device))
            ShowCorrectionWrites(w);
    };
    // A standby switched on the tile: the window shows the standby view the switch set.
    ModDevice::views().showEditStandby = [mine](int device, bool) {
        if (!mine(device))
            return;
        const ModFunc::NoSendFlag quiet;
        ModFunc::SendStandbyState(device);
    };
    ModDevice::views().showFirNameTooltip = [this, mine](int device, int channel, const std::string& name) {
        // Only channels below 8 set the tooltip, written as "FIR Name = " followed by the name.
        if (mine(device) && channel < 8)
            label13_9_->setToolTip(QStringLiteral("FIR Name = ") + QString::fromStdString(name));
    };
}

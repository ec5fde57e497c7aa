// Editors of the levels and switches: gain, LF boost, delay, polarity, mutes, noise generator,
// output sum mode and standby.
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCTextUpDown.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/NumberText.h"
#include "device/FrmXRA8.h"
#include "device/FrmXRA8Editing.h"
#include "device/ModFunc.h"

#include <QLabel>
#include <QSlider>

using EditParts::Caption;
using ValueMappers::Kind;
using ValueMappers::Mapper;

// Two-level lookup by array name, then by index. It returns nullptr when either the name or the
// index is missing.
Caption* FrmXRA8::textBox(const QString& array, int index) const
{
    const auto a = texts_.find(array);
    if (a == texts_.end())
        return nullptr;
    const auto it = a->second.find(index);
    return it == a->second.end() ? nullptr : it->second;
}

// Model 8 has only its Enable switch, at slot 0. Other models map indices 0..2 to slots 1..3; for
// example, index 2 gives the "3&4" switch. Any other index gives nullptr.
Caption* FrmXRA8::outSumLabel(int model, int index) const
{
    if (model == 8)
        return index == 0 ? outSumLabels_[0] : nullptr;
    return index >= 0 && index < 3 ? outSumLabels_[static_cast<std::size_t>(index) + 1] : nullptr;
}

void FrmXRA8::ToggleChannelMute(int index)
{
    ModFunc::ToggleChannelMute(currentDevice_, index);
}

namespace {

int ChannelOf(int device)
{
    return ModFunc::CurrentChannel(device);
}

// Clickable caption in the window's style.
Caption* MakeSwitch(QWidget* parent, const QString& text, int l, int t, int w, int h)
{
    // The caption is grey until a state refresh colours it.
    auto* c = new Caption(text, parent, EditParts::CaptionGrey, 7.5, true);
    c->setAlignment(Qt::AlignCenter);
    c->setCursor(Qt::PointingHandCursor);
    EditParts::Place(c, l, t, w, h);
    // It is shown explicitly because it is added to a parent that may already be visible, and Qt
    // does not show such children on its own.
    c->show();
    return c;
}

} // namespace

// Wires the gain, LF boost, mute, delay, noise, output-sum and standby controls, and creates the
// sum and standby switches. Each handler reads currentDevice_ and the current channel when it
// fires, not when it is wired.
void FrmXRA8::connectLevelEditors()
{
    // Gain: 0..15 channels, 16 master gain, 17 master volume, 18 the channel page.
    for (int i = 0; i <= ModFunc::GainChannelPage; ++i) {
        // The bound is inclusive, so GainChannelPage itself gets a fader. Each move sends the gain
        // and then propagates it to the linked channels.
        Editing::Wire(this, {slider(QStringLiteral("Slider1"), i),
                             textBox(QStringLiteral("GainText"), i),
                             [i] { return ValueMappers::GainMapper(i); },
                             QStringLiteral("Gain"),
                             [this, i](int pos) {
                                 ModFunc::SendGain(currentDevice_, i, pos);
                                 ModFunc::SendGainLinked(currentDevice_, i);
                             },
                             {}});
    }

    // LF boost of the input on the channel page.
    for (int k = 0; k < 2; ++k) {
        // Two LF boost faders, k = 0 and 1. Both act on the channel shown when the fader moves,
        // and are then copied to its linked channels.
        Editing::Wire(this, {slider(QStringLiteral("SliderDLF"), k),
                             textBox(QStringLiteral("TextDLF"), k),
                             [] { return ValueMappers::For(Kind::LfBoost); },
                             QStringLiteral("Loudness Filter"),
                             [this, k](int pos) {
                                 const int ch = ChannelOf(currentDevice_);
                                 ModFunc::SendLfBoost(currentDevice_, ch, k, pos);
                                 ModFunc::SendLfBoostLinked(currentDevice_, ch);
                             },
                             {}});
    }
    connect(btnDlfEn_, &UCButton::Click, this,
            [this] { ModFunc::ToggleLfBoost(currentDevice_, ChannelOf(currentDevice_)); });

    // Polarity and mutes.
    for (int i = 0; i < static_cast<int>(polarity_.size()); ++i)
        connect(polarity_[i], &UCButton::Click, this,
                [this, i] { ModFunc::TogglePolarity(currentDevice_, i); });
    for (int i = 0; i < static_cast<int>(imgMuteG_.size()); ++i) {
        imgMuteG_[i]->setCursor(Qt::PointingHandCursor);
        connect(imgMuteG_[i], &Caption::clicked, this, [this, i] { ToggleChannelMute(i); });
    }
    connect(blockXRA4_, &UCBlock::MutesChanged, this,
            [this](int index, int state) { ModFunc::SetBlockSchemeMute(currentDevice_, index, state); });
    // The master mute is the first Caption inside gain frame 17. If none is found, the master mute
    // is left unwired.
    masterMute_ = frameGain_[17]->findChild<Caption*>();
    if (masterMute_) {
        masterMute_->setCursor(Qt::PointingHandCursor);
        connect(masterMute_, &Caption::clicked, this, [this] { ModFunc::ToggleMasterMute(currentDevice_); });
    }

    // Delay: spinners, typed value and the display unit.
    auto spinnerChanged = [this] {
        if (Editing::Filling())
            return;
        const int d = currentDevice_;
        const int ch = ChannelOf(d);
        ModFunc::DelayValue v{upDownDlyA_->value(), upDownDlyF_->value()};
        // Channels from 8 up clamp the coarse value to OutputDelayCoarseMax. The spinner is
        // rewritten under a FillingControls guard, so the write-back is not taken as a new edit.
        if (ch >= 8 && v.coarse > ModFunc::OutputDelayCoarseMax) {
            const ModFunc::FillingControls filling;
            v.coarse = ModFunc::OutputDelayCoarseMax;
            upDownDlyA_->SetValues(upDownDlyA_->text(), v.coarse);
        }
        ModFunc::SendDelay(d, ch, v);
        ModFunc::SendDelayLinked(d, ch);
    };
    connect(upDownDlyA_, &UCTextUpDown::KeyUpDown, this, spinnerChanged);
    connect(upDownDlyF_, &UCTextUpDown::KeyUpDown, this, spinnerChanged);
    auto delayRestore = [this] { ModFunc::ShowDelay(currentDevice_, ChannelOf(currentDevice_)); };
    // Typed delay: the leading number is parsed and checked for being finite. It is then converted
    // to coarse and fine steps in the device's delay unit, with the output flag set for channels 8
    // and up.
    new Editing::TypedBox(
        textDly_, true,
        [this, delayRestore](const QString& text) {
            const int d = currentDevice_;
            const int ch = ChannelOf(d);
            const std::optional<double> v = NumberText::ParseLeadingNumber(text.toStdString());
            // Text without a leading number, or a NaN or infinite value, shows the warning and
            // restores the displayed delay from the device.
            if (!v || !std::isfinite(*v)) {
                Editing::WrongValue(QStringLiteral("Delay"));
                delayRestore();
                return;
            }
            const ValueMappers::DelaySteps s =
                ValueMappers::DelayFromNumber(*v, ModVar::RecordOf(d).DelayUnit, ch >= 8);
            {
                // The spinners are updated under the guard before sending, so spinnerChanged does
                // not send the same delay a second time.
                const ModFunc::FillingControls filling;
                upDownDlyA_->SetValues(upDownDlyA_->text(), s.coarse);
                upDownDlyF_->SetValues(upDownDlyF_->text(), s.fine);
            }
            ModFunc::SendDelay(d, ch, {s.coarse, s.fine});
            ModFunc::SendDelayLinked(d, ch);
        },
        delayRestore);
    for (int i = 0; i < 2; ++i) {
        connect(btnUnityDelay_[i], &UCButton::Click, this, [this, i] {
            const int d = currentDevice_;
            // Clicking the unit already in use does nothing. Otherwise the unit is stored, and
            // only the matching button (0 for ms, 1 for m) is lit.
            if (ModVar::RecordOf(d).DelayUnit == i)
                return;
            ModFunc::SetDelayUnit(d, i);
            btnUnityDelay_[0]->eStatus(i == 0 ? 1 : 0, QStringLiteral("ms"));
            btnUnityDelay_[1]->eStatus(i == 1 ? 1 : 0, QStringLiteral("m"));
        });
    }

    // Noise generator of the device.
    Editing::Wire(this, {slider(QStringLiteral("SliderNoiseLev"), 0),
                         textBox(QStringLiteral("TextNoiseLev"), 0),
                         [] { return ValueMappers::For(Kind::NoiseLevel); },
                         QStringLiteral("Level"),
                         [this](int pos) { ModFunc::SendNoiseGenLevel(currentDevice_, pos); },
                         {}});
    noise_->onOff()->setCursor(Qt::PointingHandCursor);
    connect(noise_->onOff(), &Caption::clicked, this,
            [this] { ModFunc::ToggleNoiseGenEnable(currentDevice_); });
    for (int type = 0; type < 2; ++type) {
        noise_->type(type)->setCursor(Qt::PointingHandCursor);
        connect(noise_->type(type), &Caption::clicked, this,
                [this, type] { ModFunc::ChooseNoiseGenType(currentDevice_, type); });
    }

    // Output sum mode: type 8 switches on and off; type 9 chooses the summed pair as well.
    outSumLabels_[0] = MakeSwitch(frameParam8_, QStringLiteral("Enable"), 60, 225, 960, 240);
    // Type 9: "Enable", "1&&2" and "3&&4" in one row (a doubled ampersand shows as one).
    const EditLayout::TwipRect sum = EditParts::PlaceOf(frameParam27_);
    // frameParam27_ is widened to 1680, keeping its left, top and height. The three switches end
    // at 45+585=630, 630+480=1110 and 1140+480=1620, so all fit inside.
    EditParts::Place(frameParam27_, sum.left, sum.top, 1680, sum.height);
    static const char* const sum4[3] = {"Enable", "1&2", "3&4"};
    static constexpr int sumLeft[3] = {45, 630, 1140};
    static constexpr int sumWidth[3] = {585, 480, 480};
    for (int k = 0; k < 3; ++k)
        outSumLabels_[static_cast<std::size_t>(k) + 1] =
            MakeSwitch(frameParam27_, QString::fromLatin1(sum4[k]), sumLeft[k], 225, sumWidth[k], 240);
    // Acts only on model 8. The GUI is rebuilt with NoRebuildFlag raised for the duration of
    // InitGUI.
    connect(outSumLabels_[0], &Caption::clicked, this, [this] {
        const int d = currentDevice_;
        if (deviceTable()[d].ModelType != 8)
            return;
        ModFunc::ToggleOutputMode(d);
        NoRebuildFlag = true;
        InitGUI(d);
        NoRebuildFlag = false;
    });
    for (int k = 0; k < 3; ++k) {
        connect(outSumLabels_[static_cast<std::size_t>(k) + 1], &Caption::clicked, this, [this, k] {
            const int d = currentDevice_;
            if (deviceTable()[d].ModelType != 9)
                return;
            // Only the low two bits of the output-mode byte are used. Enable flips bit 0 and keeps
            // the pair bit; the pair switches force mode 1 or 3. For example, old 3 with Enable
            // gives 2, and old 3 with "1&2" gives 1.
            const int old = ModVar::ImageOf(d)[ImageOffset::OutputMode] & 3;
            int mode = old;
            if (k == 0)
                mode = old ^ 1;
            else if (k == 1)
                mode = 1; // on, outputs 1 and 2
            else
                mode = 3; // on, outputs 3 and 4
            // An unchanged mode sends nothing and skips the refresh.
            if (mode == old)
                return;
            ModFunc::SendOutputMode(d, mode);
            {
                // The refresh runs under NoSendFlag, so redrawing the controls does not send the
                // mode again.
                const ModFunc::NoSendFlag quiet;
                InitGUIRefresh(d);
            }
            blockXRA4_->setUcOutSumMode(mode);
        });
    }

    // Standby of the whole amplifier, under the on-line state: outside the pages, so it stays
    // reachable while the standby panel covers them.
    QWidget* state = labelStatusEdit_->parentWidget();
    // The status label and the STANDBY switch share the status label's parent. The switch starts
    // at 285, just below the label's 45 + 240.
    EditParts::Place(labelStatusEdit_, 0, 45, 1200, 240);
    standbySwitch_ = MakeSwitch(state, QStringLiteral("STANDBY"), 0, 285, 1200, 225);
    connect(standbySwitch_, &Caption::clicked, this, [this] { ModFunc::ToggleStandby(currentDevice_); });
}

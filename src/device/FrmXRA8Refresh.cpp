// Filling the edit window from the records: page set-up, channel view, links, meters, crossover.
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCLink.h"
#include "controls/UCMeterChn.h"
#include "controls/UCMeterLabel.h"
#include "controls/UCShapeText.h"
#include "controls/UCTextUpDown.h"
#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "core/WorkspaceTables.h"
#include "device/EditLinks.h"
#include "device/EditXoverCopy.h"
#include "device/FrmXRA8.h"
#include "device/ModFunc.h"
#include "device/ModFuncCommon.h"
#include "dsp/ChannelCurveSet.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>

namespace {

QString Q(std::string_view s)
{
    // The explicit length means the view does not need a terminating zero.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// A slider shows a device step reversed (Max - step), clamped to its range; filling it never
// runs an editor.
void SetReversed(QSlider* s, int step)
{
    if (!s)
        return;
    const QSignalBlocker block(s);
    // Example: maximum 151 and step 20 put the slider at 131. Step 200 would give -49, which is
    // clamped to 0.
    s->setValue(std::clamp(s->maximum() - step, s->minimum(), s->maximum()));
}

// Like SetReversed without the reversal: the value is clamped to the range and the signals are
// blocked, so no editor runs.
void SetValue(QSlider* s, int value)
{
    if (!s)
        return;
    const QSignalBlocker block(s);
    s->setValue(std::clamp(value, s->minimum(), s->maximum()));
}

QString GainDb(int code)
{
    // The code is in tenths of a dB, offset by 12 dB: 0 gives "-12.0", 120 gives "0.0" and 241
    // gives "12.1".
    return QString::number(code / 10.0 - 12.0, 'f', 1);
}

// Output scale index of an output by unit and speaker-drive code; -1 leaves the meter alone.
int OutputScaleIndex(int unit, int code)
{
    // Drive codes 1 and 2 use scale 2, but only for units 2, 3 and 5. For other codes, unit 2
    // gives 2, unit 5 gives 5, and unit 3 gives 3 for code 3 and 4 otherwise. Example: unit 3 with
    // code 0 gives 4; unit 4 always gives -1.
    if (code == 1 || code == 2)
        return unit >= 2 && unit <= 5 && unit != 4 ? 2 : -1;
    switch (unit) {
    case 2:
        return 2;
    case 3:
        return code == 3 ? 3 : 4;
    case 5:
        return 5;
    default:
        return -1;
    }
}

} // namespace

void FrmXRA8::showGain(int index, int byte, int maximum)
{
    QSlider* s = sliders_[QStringLiteral("Slider1")][index];
    // The slider is reversed, maximum minus byte. Example: maximum 241 and byte 120 put the slider
    // at 121, and the text reads "0.0". A slider with maximum 0 always shows the text for code 0.
    SetValue(s, maximum - byte);
    if (auto* t = texts_[QStringLiteral("GainText")][index])
        t->setCaptionIfChanged(GainDb(s->maximum() == 0 ? 0 : byte));
}

// --- Page set-up -----------------------------------------------------------------------------------

void FrmXRA8::SetupDevicePage(int d)
{
    auto& st = ModRxTx::state();
    const int model = deviceTable()[d].ModelType;
    DeviceSettings& s = ModVar::SettingsOf(d);
    DeviceImage& im = ModVar::ImageOf(d);
    DeviceRecord& rec = ModVar::RecordOf(d);
    const int nIn = deviceTable().InputCount[d];
    const int nOut = deviceTable().OutputCount[d];

    // 1, 2: output sum mode.
    label17_6_->setVisible(model == 8 || model == 9);
    // Only the Line flag changes here; the diagram is repainted by blockLines_->update after the
    // routing loop.
    line1_6_.visible = model == 8 || model == 9;
    if (model == 9)
        blockXRA4_->setUcOutSumMode(im[ImageOffset::OutputMode]);
    // 3: external pots: a pot that is off has a grey face (the layouts hide their panels).
    pots_->showFaces(ModVar::SettingsOf(d)[SettingsOffset::PotEnable]);
    // 4, 5: routing crossings.
    for (int out = 0; out < 8; ++out)
        for (int in = 0; in < 8; ++in) {
            // Crossings are numbered out-major. In the routing byte, bit 7 means connected and the
            // low seven bits are the attenuation, shown negative. Example: 0x8C shows "-12" in
            // white; 0x0C shows a grey "OFF" and hides the line.
            const int k = 8 * out + in;
            const std::uint8_t b = im.routing(in, out);
            const bool on = (b & 0x80) != 0;
            textMix_[k]->setCaptionIfChanged(on ? QString::number(-(b & 0x7F)) : QStringLiteral("OFF"));
            textMix_[k]->setColour(on ? 0xFFFFFF : 0x808080);
            lineOut1_[k].visible = on;
        }
    blockLines_->update();
    // 6: noise generator.
    SetReversed(sliders_[QStringLiteral("SliderNoiseLev")][0], s[SettingsOffset::NoiseLevel]);
    // (drawn by the parameter layer below)
    // 7: speaker drive, except the second output of a bridged pair.
    const int third = model == 12 ? 32 : 32;
    for (int o = 0; o < 8; ++o) {
        // The second output of each pair is skipped when its pair's bit is set in the bridge mask.
        // Example: o = 3 tests pair 1.
        if (o % 2 == 1 && ModCommon::TestMaskBit((o - 1) / 2, 0, 0, 0, s[SettingsOffset::BridgeMode]))
            continue;
        const int code = s.speakerDrive(o);
        // Marks that are not Panels make qobject_cast return null and are left alone. Rows 30, 31,
        // 35 and the third row light for drive codes 1, 2, 3 and 0.
        auto lit = [this, o](int row, bool on) {
            if (auto* m = qobject_cast<EditParts::Panel*>(driveMarks_[row][o]))
                m->setBack(on ? 0x1CA0FA : 0x141414);
        };
        lit(30, code == 1);
        lit(31, code == 2);
        lit(third, code == 0);
        lit(35, code == 3);
        labelComboVoltageFix_[o]->setCaptionIfChanged(Q(CaptionTables::SpeakerDriveCaption(model, code)));
    }
    // 8: gains.
    for (int ch = 0; ch < 8; ++ch)
        showGain(ch, im[ImageOffset::InputGain + ch], 241);
    for (int ch = 8; ch < 16; ++ch)
        showGain(ch, im[ImageOffset::OutputGain + ch - 8], 241);
    showGain(16, im[ImageOffset::InputMasterGain], 241);
    showGain(17, im[ImageOffset::OutputMasterGain], 101);
    // 9: polarity, mutes, sources.
    for (int ch = 0; ch < 16; ++ch) {
        const bool inv = im.channelBit(ImageSide::Polarity, ch);
        polarity_[ch]->eStatus(inv ? 1 : 0, QStringLiteral("INV"));
        const bool muted = im.channelBit(ImageSide::Mutes, ch);
        // A muted channel's marks turn red (0x0000FF is BGR). imgMute_ entries may be null;
        // imgMuteG_ is used unchecked.
        imgMuteG_[ch]->setColour(muted ? 0x0000FF : 0xC0C0C0);
        if (imgMute_[ch])
            imgMute_[ch]->setColour(muted ? 0x0000FF : 0xC0C0C0);
    }
    labelAutoSwitchEn_->setText(s[SettingsOffset::AutoSwitchEnable] != 0 ? QStringLiteral("ON")
                                                                         : QStringLiteral("OFF"));
    for (int in = 0; in < 8; ++in) {
        const int src = im[ImageOffset::InputSource + in];
        // The source caption is the first Caption found inside every third frame5_ entry.
        if (auto* c = frame5_[3 * in]->findChild<EditParts::Caption*>())
            c->setCaptionIfChanged(Q(CaptionTables::CaptionAt(CaptionTables::InputSourceNames, src)));
        label1Priority2_[in]->setCaptionIfChanged(
            Q(CaptionTables::CaptionAt(CaptionTables::InputSourceNames, s.autoSwitchSource(in, 1))));
        label1Priority3_[in]->setCaptionIfChanged(
            Q(CaptionTables::CaptionAt(CaptionTables::InputSourceNames, s.autoSwitchSource(in, 2))));
    }
    // The parameter layer draws the same blocks (texts, knobs, marks) from the records; with
    // sending suppressed by the caller these only show.
    if (model == 8 || model == 9)
        ModFunc::SendOutputMode(d);
    for (int k = 0; k < 64; ++k)
        ModFunc::SendMixLevel(d, k);
    ModFunc::SendNoiseGenEnable(d);
    ModFunc::SendNoiseGenLevel(d);
    // The same bridged-pair skip as the drive marks above, so the hidden second output is not
    // drawn.
    for (int o = 0; o < 8; ++o)
        if (!(o % 2 == 1 && ModCommon::TestMaskBit((o - 1) / 2, 0, 0, 0, s[SettingsOffset::BridgeMode])))
            ModFunc::SendSpeakerDrive(d, o);
    for (int ch = 0; ch < 18; ++ch) {
        ModFunc::SendGain(d, ch);
        // Group gains exist only for inputs 0..7.
        if (ch < 8)
            ModFunc::ShowGroupGain(d, ch);
    }
    for (int ch = 0; ch < 16; ++ch)
        ModFunc::SendPolarity(d, ch);
    ModFunc::SendMasterMute(d);
    for (int ch = 0; ch < 16; ++ch)
        ModFunc::SendChannelMute(d, ch);
    ModFunc::SendAutoSwitchEnable(d);
    for (int in = 0; in < 8; ++in)
        ModFunc::SendInputSource(d, in);
    // 10, 11: links.
    for (int ch = 0; ch < 16; ++ch)
        rec.LinkStates[ch] = static_cast<std::int16_t>(s.linkState(ch));
    // Links are shown by pair: (0,1), (2,3), (4,5), (6,7).
    for (int p = 0; p < 4; ++p)
        ShowInputLinks(d, 2 * p, 2 * p + 1);
    for (int p = 0; p < 4; ++p)
        ShowOutputLinks(d, 2 * p, 2 * p + 1);
    // 12.
    ShowInputSourceLabels(d);
    ShowChannelBlocks(d);
    // 13: compressor thresholds outside 15..195 are repaired on the amplifier at once, even
    // while the rest of the page only shows.
    const bool held = st.NoSendFlag;
    // NoSendFlag is cleared so SendCompressorParams does reach the amplifier, then set back to the
    // caller's value. Example: a stored 200 becomes 195 and a 3 becomes 15, and each is sent.
    st.NoSendFlag = false;
    for (int ch = 0; ch < nIn; ++ch) {
        std::uint8_t& t = im[ImageOffset::InputCompressor1 + ch];
        if (t > 195 || t < 15) {
            t = static_cast<std::uint8_t>(std::clamp<int>(t, 15, 195));
            ModFunc::SendCompressorParams(d, ch);
        }
    }
    st.NoSendFlag = held;
    // 14..16: response curves; a mixed-mode output gets its crossover FIR designed again.
    for (int o = 0; o < nOut; ++o)
        if (im[ImageOffset::XoverMode + o] == 2 && ModFunc::xoverCopyHooks().designSendXoverFir)
            ModFunc::xoverCopyHooks().designSendXoverFir(d, 8 + o);
    // Curves cover inputs 0..nIn-1 and outputs 8..nOut+7. Model 8 adds channels 10 and 11, and
    // model 9 adds 12 and 13.
    for (int ch = 0; ch < nIn; ++ch)
        ModGraph::ComputeChannelCurves(d, ch);
    for (int ch = 8; ch < nOut + 8; ++ch)
        ModGraph::ComputeChannelCurves(d, ch);
    if (model == 8 || model == 9)
        for (int ch : model == 8 ? std::array<int, 2>{10, 11} : std::array<int, 2>{12, 13})
            ModGraph::ComputeChannelCurves(d, ch);
    // 17, 18.
    ShowLevelMeterScales(d);
    // The hook is optional and runs only when set.
    if (ModFunc::xoverCopyHooks().alignLinkedLatency)
        ModFunc::xoverCopyHooks().alignLinkedLatency(d);
}

void FrmXRA8::ShowInputSourceLabels(int d)
{
    DeviceRecord& rec = ModVar::RecordOf(d);
    const int nIn = deviceTable().InputCount[d];
    const int nOut = deviceTable().OutputCount[d];
    // Names are read fresh, stored in the record and shown on three labels per input; outputs have
    // no input-source label. Both loops stop at 8 channels.
    for (int ch = 0; ch < nIn && ch < 8; ++ch) {
        const QString name = QString::fromStdString(ModVar::GetChannelName(d, ch));
        rec.ChannelNames[ch] = name.toStdString();
        labelInputSrc_[ch]->setCaptionIfChanged(name);
        labelRoutIn_[ch]->setCaptionIfChanged(name);
        label300_[ch]->setCaptionIfChanged(name);
    }
    for (int ch = 8; ch < nOut + 8 && ch < 16; ++ch) {
        const QString name = QString::fromStdString(ModVar::GetChannelName(d, ch));
        rec.ChannelNames[ch] = name.toStdString();
        labelRoutIn_[ch]->setCaptionIfChanged(name);
        label300_[ch]->setCaptionIfChanged(name);
    }
}

void FrmXRA8::ShowChannelBlocks(int d)
{
    // Pairs 0..n: for example 4 outputs give n = 1, so pairs 0 and 1. Fewer than 2 outputs make n
    // negative and change nothing. The p < 4 check caps the loop at four pairs.
    const int n = deviceTable().OutputCount[d] / 2 - 1;
    const std::uint8_t bridge = ModVar::SettingsOf(d)[SettingsOffset::BridgeMode];
    for (int p = 0; p <= n && p < 4; ++p) {
        const bool bridged = ModCommon::TestMaskBit(p, 0, 0, 0, bridge) != 0;
        // k is the second channel of pair p (9, 11, 13, 15): the output hidden by a bridge.
        const int k = 9 + 2 * p;
        channelBlock_[k]->setVisible(!bridged);
        lineBridge_[p].visible = lineChnBridge_[p].visible = bridged;
        imgBlockBridge_[p]->setVisible(bridged);
        if (bridged)
            imgBlockBridge_[p]->raise();
        else
            channelBlock_[k]->raise();
        // The tab also needs the strip's own visibility, so unbridging never shows a tab that the
        // layout hides.
        tabs_[k]->setVisible(!bridged && strip_.tabs[k].visible);
        frameGain_[k]->setVisible(!bridged);
        polarity_[k]->setVisible(!bridged);
        muteFrames_[k]->setVisible(!bridged);
    }
    blockLines_->update();
}

// --- Links -------------------------------------------------------------------------------------------

void FrmXRA8::ShowInputLinks(int d, int even, int odd)
{
    const DeviceRecord& rec = ModVar::RecordOf(d);
    // A nullopt from PairView leaves all three buttons as they are. The stereo button is numbered
    // by pair, even / 2.
    if (const auto v = EditLinks::PairView(rec.LinkStates[even], rec.LinkStates[odd])) {
        linkInp_->SetBtnSt(even / 2, v->stereo.lit, v->stereo.enabled);
        linkInp_->SetBtnMn(even, v->even.lit, v->even.enabled);
        linkInp_->SetBtnMn(odd, v->odd.lit, v->odd.enabled);
    }
}

void FrmXRA8::ShowOutputLinks(int d, int even, int odd)
{
    const DeviceRecord& rec = ModVar::RecordOf(d);
    if (const auto v = EditLinks::PairView(rec.LinkStates[8 + even], rec.LinkStates[8 + odd])) {
        linkOut_->SetBtnSt(even / 2, v->stereo.lit, v->stereo.enabled);
        linkOut_->SetBtnMn(even, v->even.lit, v->even.enabled);
        linkOut_->SetBtnMn(odd, v->odd.lit, v->odd.enabled);
    }
}

// --- Meter scales ------------------------------------------------------------------------------------

int FrmXRA8::showInputMeterScales(int d)
{
    // The input scale is bit 0 of the amplifier gain, so it is 0 or 1. It is returned so
    // ShowMeterScales can give the same scale to the channel meter.
    const int index = ModVar::SettingsOf(d)[SettingsOffset::AmplifierGain] & 1;
    for (int i = 0; i < 8; ++i)
        meterLevel_[i]->SetLabelScale(index);
    return index;
}

void FrmXRA8::showOutputMeterScales(int d)
{
    const DeviceSettings& s = ModVar::SettingsOf(d);
    const int unit = workspaceTables().OutputUnit;
    for (int n = 0; n < 8; ++n) {
        const int scale = OutputScaleIndex(unit, s.speakerDrive(n));
        if (scale >= 0)
            meterLevel_[8 + n]->SetLabelScale(scale);
    }
}

void FrmXRA8::ShowMeterScales(int d)
{
    const int index = showInputMeterScales(d);
    // The channel meter follows the input scale only while an input tab (0..7) is selected.
    if (deviceTable().SelectedTab[d] <= 7)
        meterChannel_->SetLabelScale(index);
}

void FrmXRA8::ShowLevelMeterScales(int d)
{
    showInputMeterScales(d);
    showOutputMeterScales(d);
}

void FrmXRA8::ApplyOutputUnit(int d)
{
    showOutputMeterScales(d);
    const DeviceSettings& s = ModVar::SettingsOf(d);
    const int unit = workspaceTables().OutputUnit;
    const int tab = deviceTable().SelectedTab[d];
    // Level meters are always updated; the channel meter and threshold units change only while an
    // output tab, 8..15, is selected.
    if (tab < 8 || tab > 15)
        return;
    const int scale = OutputScaleIndex(unit, s.speakerDrive(tab - 8));
    if (scale >= 0)
        meterChannel_->SetLabelScale(scale);
    ModFunc::ShowCompressorThresholdUnit(d, tab);
    ModFunc::ShowLimiterThresholdUnit(d, tab);
}

// --- Channel view ------------------------------------------------------------------------------------

void FrmXRA8::RefreshChannelView(int d)
{
    // Showing a page never reaches the amplifier, whoever asks for it.
    const ModFunc::NoSendFlag quiet;
    // The current channel is clamped to 0..15 before it indexes anything.
    const int ch = std::clamp<int>(ModFunc::editState().CurrentChannel[d], 0, 15);
    const int unit = ModVar::RecordOf(d).DelayUnit;
    btnUnityDelay_[0]->eStatus(unit == 0 ? 1 : 0, QStringLiteral("ms"));
    btnUnityDelay_[1]->eStatus(unit == 1 ? 1 : 0, QStringLiteral("m"));
    const QString name = QString::fromStdString(ModVar::GetChannelName(d, ch));
    // Example title: "Input " followed by the channel letter, then two spaces and the name only
    // when there is a name.
    channelTitle_->setText((ch < 8 ? QStringLiteral("Input ") : QStringLiteral("Output ")) +
                           Q(CaptionTables::CaptionAt(CaptionTables::ChannelLetters, ch)) +
                           (name.isEmpty() ? QString() : QStringLiteral("  ") + name));
    if (ch >= 8)
        refreshOutputPage(d, ch);
    else
        refreshInputPage(d, ch);
    // Locks are applied after the page is filled, so covers go over the fresh controls.
    ShowChannelLocks(d, ch);
    if (ModFunc::xoverCopyHooks().alignLinkedLatency)
        ModFunc::xoverCopyHooks().alignLinkedLatency(d);
}

void FrmXRA8::ShowCorrectionWrites(const ModFunc::CorrectionWrites& writes)
{
    const int d = writes.device;
    const int ch = ModFunc::CurrentChannel(d);
    // Ignored when a non-channel page is selected (tab above 15) or when the writes miss the
    // channel shown.
    if (deviceTable().SelectedTab[d] > 15 || !writes.touches(ch))
        return;
    RefreshChannelView(d);
    ModGraph::UpdateChannelPlot(d, ch);
    ModFunc::SetPlotCursors(d, ch);
}

namespace {

// "1000"-style frequency text of a PEQ band; both bytes read as one unsigned 16-bit number.
QString FrequencyText(int high, int low)
{
    // The masks keep each byte to 0..255. Example: high 3 and low 232 give "1000".
    return QString::number(((high & 0xFF) << 8) | (low & 0xFF));
}

} // namespace

void FrmXRA8::refreshInputPage(int d, int ch)
{
    DeviceImage& im = ModVar::ImageOf(d);
    const DeviceSettings& s = ModVar::SettingsOf(d);
    const int model = deviceTable()[d].ModelType;
    meterChannel_->ChangeLabelMeterType(ch);
    // The channel's own delay is cut to what its group delay leaves; the cut reaches the
    // amplifier with the next send of the block.
    const ModFunc::DelayValue own = ModFunc::ChannelDelay(d, ch);
    const ModFunc::DelayValue cut = ModFunc::LimitInputDelay(d, ch, own);
    // The cut value is written into the image only when it differs, with coarse split into high
    // and low bytes. Example: coarse 300 is stored as 1 and 44.
    if (cut.coarse != own.coarse || cut.fine != own.fine) {
        im[ImageOffset::InputDelayCoarseHigh + ch] = static_cast<std::uint8_t>(cut.coarse >> 8);
        im[ImageOffset::InputDelayCoarseLow + ch] = static_cast<std::uint8_t>(cut.coarse & 0xFF);
        im[ImageOffset::InputDelayFine + ch] = static_cast<std::uint8_t>(cut.fine);
    }
    upDownDlyA_->SetValues(QString::number(cut.coarse), cut.coarse);
    upDownDlyF_->SetValues(QString::number(cut.fine), cut.fine);
    ModFunc::ShowDelay(d, ch);
    // Noise gate and LF boost: the parameter layer fills their sliders, texts and switches.
    ModFunc::SendNoiseGate(d, ch);
    ModFunc::SendLfBoost(d, ch);
    // Compressor: the threshold's range follows the maximum input level.
    QSlider* thr = sliders_[QStringLiteral("SliderCmp")][0];
    // The threshold slider has 182 steps when bit 0 of the amplifier gain is set and 152
    // otherwise. It shows the byte minus 15; bytes below 15 show step 0.
    thr->setMaximum((s[SettingsOffset::AmplifierGain] & 1) ? 181 : 151);
    SetReversed(thr, std::max(0, im[ImageOffset::InputCompressor1 + ch] - 15));
    // Sliders 1..5 take these five bytes in this order. The third byte has its top bit masked off
    // before it is shown.
    const int cmpBytes[5] = {ImageOffset::InputCompressor4, ImageOffset::InputCompressor5,
                             ImageOffset::InputCompressor3, ImageOffset::InputCompressor2,
                             ImageOffset::InputCompressor6};
    for (int k = 0; k < 5; ++k)
        SetReversed(sliders_[QStringLiteral("SliderCmp")][1 + k],
                    im[cmpBytes[k] + ch] & (k == 2 ? 0x7F : 0xFF));
    ModFunc::ShowCompressorEnable(d, ch);
    ModFunc::SendCompressor(d, ch);
    ShowMeterScales(d);
    // Auto buttons only on the models that have them.
    const bool autoModel = model == 8 || model == 9;
    // Auto buttons 0..2 belong to the input page. Their sends run for the second, third and first
    // in that order.
    for (int k = 0; k < 3; ++k)
        btnAutoCmp_[k]->setVisible(autoModel);
    if (autoModel)
        for (int which : {1, 2, 0})
            ModFunc::SendCompressorAuto(d, which, ch);
    ModFunc::ShowEqBypass(d, 0, ch);
    // EQ bands.
    btnEqByp_[0]->eStatus(im.channelBit(ImageSide::EqBypass, ch) ? 1 : 0,
                          im.channelBit(ImageSide::EqBypass, ch) ? QStringLiteral("ON")
                                                                 : QStringLiteral("OFF"));
    // A set bit b in the group mask disables band b's slider. Example: 0x0005 disables bands 0 and
    // 2.
    const std::uint16_t groupMask = s.groupPeqMask(ch);
    for (int b = 0; b < 12; ++b) {
        eqFreq_[b]->setText(FrequencyText(im.cell(ImageOffset::InputPeqFreqHigh, ch, b),
                                          im.cell(ImageOffset::InputPeqFreqLow, ch, b)));
        eqQ_[b]->setText(QString::number(im.cell(ImageOffset::InputPeqQ, ch, b)));
        const int gain = im.cell(ImageOffset::InputPeqGain, ch, b);
        // Bit 7 of the band's gain byte gives "ON".
        eqBypass_[b]->setText((gain & 0x80) ? QStringLiteral("ON") : QStringLiteral("OFF"));
        sliders_[QStringLiteral("Slider2")][b]->setEnabled(((groupMask >> b) & 1) == 0);
        ModFunc::ShowPeqBandBypass(d, b);
        ModFunc::SendPeqBandValues(d, b, ch);
    }
    // Bands are drawn in a second loop, after every band's values have been set.
    for (int b = 0; b < 12; ++b)
        ModFunc::ShowPeqBand(d, ch, b);
    ModFunc::RestorePlotCursor(d, ch);
    // Gain, polarity, mute, FIR.
    showGain(18, im[ImageOffset::InputGain + ch], 241);
    polarity_[16]->eStatus(im.channelBit(ImageSide::Polarity, ch) ? 1 : 0, QStringLiteral("INV"));
    ModFunc::SendPolarity(d, 16);
    imgMuteG_[16]->setColour(imgMuteG_[ch]->colour());
    ModFunc::SendGain(d, 18);
    ModFunc::ShowGroupGain(d, ch);
    ModFunc::SendFirEnable(d, ch);
    const bool firOff = im.channelBit(ImageSide::FirBypass, ch);
    // The button is on when the FIR bypass bit is clear.
    btnFirEn_[0]->eStatus(firOff ? 0 : 1, firOff ? QStringLiteral("OFF") : QStringLiteral("ON"));
    const std::string fir = ModVar::GetFirName(d, ch);
    ModVar::RecordOf(d).FirNames[ch] = fir;
    label13_9_->setToolTip(QStringLiteral("FIR Name = ") + QString::fromStdString(fir));
}

void FrmXRA8::refreshOutputPage(int d, int ch)
{
    DeviceImage& im = ModVar::ImageOf(d);
    const DeviceSettings& s = ModVar::SettingsOf(d);
    const int o = ch - 8;
    const int model = deviceTable()[d].ModelType;
    meterChannel_->ChangeLabelMeterType(ch);
    // Unlike the input page, the output page sets the channel meter scale itself. It uses the same
    // mapping as ApplyOutputUnit.
    const int scale = OutputScaleIndex(workspaceTables().OutputUnit, s.speakerDrive(o));
    if (scale >= 0)
        meterChannel_->SetLabelScale(scale);
    // Delay: the spinners show the nearest value they hold; the record keeps the amplifier's.
    const ModFunc::DelayValue shown = ModFunc::ShownDelay(ch, ModFunc::ChannelDelay(d, ch));
    upDownDlyA_->SetValues(QString::number(shown.coarse), shown.coarse);
    upDownDlyF_->SetValues(QString::number(shown.fine), shown.fine);
    ModFunc::ShowDelay(d, ch);
    // Compressor.
    SetReversed(sliders_[QStringLiteral("SliderCmp")][6],
                std::max(0, im[ImageOffset::OutputCompressor1 + o] - 15));
    const int cmpBytes[5] = {ImageOffset::OutputCompressor4, ImageOffset::OutputCompressor5,
                             ImageOffset::OutputCompressor3, ImageOffset::OutputCompressor2,
                             ImageOffset::OutputCompressor6};
    for (int k = 0; k < 5; ++k)
        SetReversed(sliders_[QStringLiteral("SliderCmp")][7 + k],
                    im[cmpBytes[k] + o] & (k == 2 ? 0x7F : 0xFF));
    ModFunc::SendCompressor(d, ch);
    for (int k = 3; k < 6; ++k)
        btnAutoCmp_[k]->setVisible(false);
    // Peak limiter: the release step holds at most 20; the off bit stays.
    std::uint8_t& rel = im[ImageOffset::PeakLimiter2 + o];
    // The low seven bits are the release step and bit 7 is the off flag. Example: 0x9E (off, step
    // 30) becomes 0x94 (off, step 20).
    if ((rel & 0x7F) > ImageOffset::PeakLimiter2MaxValue)
        rel = static_cast<std::uint8_t>((rel & 0x80) | ImageOffset::PeakLimiter2MaxValue);
    SetReversed(sliders_[QStringLiteral("SliderLim")][0],
                std::max(0, im[ImageOffset::PeakLimiter3 + o] - 15));
    SetReversed(sliders_[QStringLiteral("SliderLim")][1], rel & 0x7F);
    SetReversed(sliders_[QStringLiteral("SliderLim")][2], im[ImageOffset::PeakLimiter1 + o]);
    btnLimEn_->eStatus((rel & 0x80) ? 0 : 1, (rel & 0x80) ? QStringLiteral("OFF") : QStringLiteral("ON"));
    ModFunc::SendPeakLimiter(d, ch);
    // Hard limiter (its model only): blank while the output is not normally driven; an index
    // beyond the slider's range is clamped.
    if (model == 10) {
        const int code = s.speakerDrive(o);
        if (code != 0) {
            hLimText_->setText(QStringLiteral("--"));
            frameHLim_->setEnabled(false);
        } else {
            frameHLim_->setEnabled(true);
            // The stored index is clamped to 24 and written back. Slider and text show index + 1,
            // so 1..25; a byte of 30 shows "25".
            const int index = std::min(24, static_cast<int>(im[ImageOffset::HardLimiter + o]));
            im[ImageOffset::HardLimiter + o] = static_cast<std::uint8_t>(index);
            SetValue(sliders_[QStringLiteral("SliderHLim")][0], index + 1);
            hLimText_->setText(QString::number(index + 1));
            ModFunc::SendHardLimiter(d, ch);
        }
    }
    btnEqByp_[1]->eStatus(im.channelBit(ImageSide::EqBypass, ch) ? 1 : 0,
                          im.channelBit(ImageSide::EqBypass, ch) ? QStringLiteral("ON")
                                                                 : QStringLiteral("OFF"));
    for (int b = 0; b < 8; ++b) {
        // The eight output bands use widgets 12..19, after the twelve input bands.
        eqFreq_[12 + b]->setText(FrequencyText(im.cell(ImageOffset::OutputPeqFreqHigh, o, b),
                                               im.cell(ImageOffset::OutputPeqFreqLow, o, b)));
        eqQ_[12 + b]->setText(QString::number(im.cell(ImageOffset::OutputPeqQ, o, b)));
        const int gain = im.cell(ImageOffset::OutputPeqGain, o, b);
        eqBypass_[12 + b]->setText((gain & 0x80) ? QStringLiteral("ON") : QStringLiteral("OFF"));
        ModFunc::ShowPeqBandBypass(d, 12 + b);
        ModFunc::SendPeqBandValues(d, 12 + b, ch);
    }
    ModFunc::ShowEqBypass(d, 1, ch);
    ModFunc::RestorePlotCursor(d, ch);
    polarity_[16]->eStatus(im.channelBit(ImageSide::Polarity, ch) ? 1 : 0, QStringLiteral("INV"));
    ModFunc::SendPolarity(d, 16);
    imgMuteG_[16]->setColour(imgMuteG_[ch]->colour());
    showGain(18, im[ImageOffset::OutputGain + o], 241);
    ModFunc::SendGain(d, 18);
    ShowXoverMode(d, ch, im[ImageOffset::XoverMode + o]);
}

// --- Crossover views ----------------------------------------------------------------------------------

void FrmXRA8::ShowHpLpCaptions(int d, int ch)
{
    const DeviceImage& im = ModVar::ImageOf(d);
    const int o = ch - 8;
    textHpLpF_[0]->cCaption(
        FrequencyText(im[ImageOffset::HighPassFreqHigh + o], im[ImageOffset::HighPassFreqLow + o]));
    comboHpLpS_[0]->cCaption(
        Q(CaptionTables::CaptionAt(CaptionTables::XoverSlopeNames, im[ImageOffset::HighPassType + o])));
    textHpLpF_[1]->cCaption(
        FrequencyText(im[ImageOffset::LowPassFreqHigh + o], im[ImageOffset::LowPassFreqLow + o]));
    comboHpLpS_[1]->cCaption(
        Q(CaptionTables::CaptionAt(CaptionTables::XoverSlopeNames, im[ImageOffset::LowPassType + o])));
}

void FrmXRA8::ShowMirCaptions(int d, int ch)
{
    const DeviceImage& im = ModVar::ImageOf(d);
    const int o = ch - 8;
    textHpLpF_[0]->cCaption(
        FrequencyText(im[ImageOffset::HighPassFreqHigh + o], im[ImageOffset::HighPassFreqLow + o]));
    textHpLpF_[1]->cCaption(
        FrequencyText(im[ImageOffset::LowPassFreqHigh + o], im[ImageOffset::LowPassFreqLow + o]));
    comboHpLpS_[0]->cCaption(Q(
        CaptionTables::CaptionAt(CaptionTables::XoverSlopeNames, im[ImageOffset::FirModeHighPassSlope + o])));
    comboHpLpS_[1]->cCaption(Q(
        CaptionTables::CaptionAt(CaptionTables::XoverSlopeNames, im[ImageOffset::FirModeLowPassSlope + o])));
    // The Low Latency button shows this output's bit in the low-latency mask.
    btnLatency_->eStatus(ModCommon::TestMaskBit(o, 0, 0, 0, im[ImageOffset::LowLatency]),
                         QStringLiteral("Low Latency"));
}

void FrmXRA8::ShowFirInfo(int d, int ch)
{
    const int off = ModCommon::TestMaskBit(ch - 8, 0, 0, 0, ModVar::ImageOf(d)[ImageOffset::OutputFirBypass]);
    // The button shows the inverse of the output's FIR bypass bit.
    btnFirEn_[1]->eStatus(1 - off, off ? QStringLiteral("OFF") : QStringLiteral("ON"));
    firInfo_->show(d, ch);
}

void FrmXRA8::showXoverControls(int d, int ch)
{
    DeviceImage& im = ModVar::ImageOf(d);
    const int o = ch - 8;
    if (o < 0 || o > 7)
        return;
    const int mode = im[ImageOffset::XoverMode + o];
    // An unknown mode byte has no name: the combo shows nothing for it.
    comboXoverMode_->cCaption(Q(CaptionTables::CaptionAt(CaptionTables::XoverModeNames, mode)));
    switch (mode) {
    case 0:
        ShowHpLpCaptions(d, ch);
        btnLatency_->hide();
        labelLatency_->hide();
        frameParam61_->hide();
        break;
    case 1:
        ShowFirInfo(d, ch);
        frameParam61_->show();
        frameParam61_->raise();
        // Cover 2 is raised over the FIR panel when shown, so a locked group stays covered.
        if (covers_[2]->isVisible())
            covers_[2]->raise();
        break;
    case 2:
        ShowMirCaptions(d, ch);
        btnLatency_->show();
        labelLatency_->show();
        frameParam61_->hide();
        // Example: bytes 1 and 0 make 256 samples; 256 x 0.0208 = 5.3248, shown as "Latency = 5.32
        // ms".
        labelLatency_->setText(QStringLiteral("Latency = ") +
                               QString::fromStdString(EditLayout::LatencyText(
                                   im[ImageOffset::OutputFirData1 + o], im[ImageOffset::OutputFirData2 + o],
                                   ModCommon::DecimalComma)) +
                               QStringLiteral(" ms"));
        break;
    default:
        break;
    }
}

void FrmXRA8::ShowXoverMode(int d, int ch, int mode, bool userChange)
{
    DeviceImage& im = ModVar::ImageOf(d);
    const int o = ch - 8;
    if (o < 0 || o > 7)
        return;
    // An out-of-range mode clears the combo and redraws the plot, but the image is left unchanged.
    if (mode < 0 || mode > 2) {
        comboXoverMode_->cCaption(QString());
        ModGraph::UpdateChannelPlot(d, ch);
        return;
    }
    switch (mode) {
    case 0:
        im[ImageOffset::XoverMode + o] = 0;
        // The filters repeat on linked outputs only when the user chose the mode; a refresh
        // must not rewrite another output's record.
        ModGraph::ComputeXoverCurve(d, 0, ch);
        ModGraph::ComputeXoverCurve(d, 1, ch);
        if (userChange) {
            ModFunc::SendHpLpLinked(d, ModFunc::XoverHighPass, ch);
            ModFunc::SendHpLpLinked(d, ModFunc::XoverLowPass, ch);
        }
        break;
    case 1:
        // Only a user switch from another mode resets the FIR to "FLAT". With design type 4 it
        // also becomes a unit impulse of length 1: the length bytes are high 0 and low 1.
        if (userChange && im[ImageOffset::XoverMode + o] != 1) {
            im[ImageOffset::XoverMode + o] = 1;
            DeviceRecord& rec = ModVar::RecordOf(d);
            if (im[ImageOffset::FirDesignType + o] == 4) {
                rec.firTap(0, ch) = FirUnitTap;
                for (int t = 1; t < FirTapCount; ++t)
                    rec.firTap(t, ch) = 0;
                im[ImageOffset::OutputFirLengthHigh + o] = 0;
                im[ImageOffset::OutputFirLengthLow + o] = 1;
            }
            rec.FirNames[ch] = "FLAT";
            ModVar::SetFirName(im, "FLAT", ch);
        }
        // The output's FIR is built again from its design and sent (the labels then show the
        // design's own name and latency).
        if (const auto& build = ModLoadSettings::hooks().buildSendOutputFir)
            build(d, ch);
        break;
    case 2:
        im[ImageOffset::XoverMode + o] = 2;
        if (ModFunc::xoverCopyHooks().designSendXoverFir)
            ModFunc::xoverCopyHooks().designSendXoverFir(d, ch);
        break;
    default:
        break;
    }
    // The controls and the plot are refreshed after the image holds the new mode.
    showXoverControls(d, ch);
    ModGraph::UpdateChannelPlot(d, ch);
}

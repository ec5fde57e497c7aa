// The settings window's RECALL MODE, EXT POT., BRIDGE MODE, AMP GAIN and GROUP RESET pages.
#include "admin/FrmSettings.h"
#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/Conversions.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QLabel>

namespace {

bool Bit(int value, int bit)
{
    return (value >> bit & 1) != 0;
}

} // namespace

// --- RECALL MODE --------------------------------------------------------------------------------

void FrmSettings::buildRecall(QWidget* page)
{
    AdminLook::Caption(page, QStringLiteral("KEEP ACTUAL MUTES"), 120, 630, 3000);
    AdminLook::Caption(page, QStringLiteral("KEEP ACTUAL SOURCES"), 120, 1110, 3000);
    // Bit 0 is the mutes row and bit 1 the sources row. The buttons sit at 600 and 1080, level
    // with the captions at 630 and 1110.
    for (int bit = 0; bit < 2; ++bit) {
        LabelRecallMode[static_cast<std::size_t>(bit)] =
            AdminLook::Button(page, QStringLiteral("ENABLE"), 3360, 600 + bit * 480, 1200, 345);
        connect(LabelRecallMode[static_cast<std::size_t>(bit)], &UCButton::Click, this, [this, bit] {
            // A click only flips the bit in the page's own copy. The device settings stay
            // untouched until ApplyRecallMode runs.
            recallMode_ ^= static_cast<std::uint8_t>(1u << bit);
            ShowRecallMode();
        });
    }
}

void FrmSettings::InitRecallMode()
{
    // The whole byte is loaded, so bits above 1 keep the values read here and are written back
    // unchanged when the page is applied.
    recallMode_ = ModVar::SettingsOf(device_)[SettingsOffset::RecallMode];
    ShowRecallMode();
}

void FrmSettings::ShowRecallMode()
{
    for (int bit = 0; bit < 2; ++bit)
        AdminLook::Light(LabelRecallMode[static_cast<std::size_t>(bit)], Bit(recallMode_, bit));
}

void FrmSettings::ApplyRecallMode()
{
    ModVar::SettingsOf(device_)[SettingsOffset::RecallMode] = recallMode_;
    // Writes just this one settings byte to the amplifier.
    ModVar::WriteSettingsRange(device_, SettingsOffset::RecallMode, 1);
}

// --- EXT POT. ----------------------------------------------------------------------------------

void FrmSettings::buildExtPot(QWidget* page)
{
    // Eight rows, 600 units apart, starting at 480. A row's two assignment buttons are stored at
    // 2p and 2p+1, so pot 3 uses entries 6 and 7.
    for (int p = 0; p < 8; ++p) {
        auto* frame = new QWidget(page);
        frame->setGeometry(ControlStyle::rect(120, 480 + p * 600, 6840, 480));
        FrameEP[static_cast<std::size_t>(p)] = frame;
        AdminLook::Caption(frame, QStringLiteral("POT ") + QString::number(p + 1), 0, 60, 960);
        UCButton* enable = AdminLook::Button(frame, QStringLiteral("ENABLE"), 1080, 30, 1200, 345);
        LabelPotEn[static_cast<std::size_t>(p)] = enable;
        connect(enable, &UCButton::Click, this, [this, p] {
            potEnable_ ^= static_cast<std::uint8_t>(1u << p);
            ShowExtPotRow(p);
        });
        AdminLook::Caption(frame, QStringLiteral("ASSIGNMENT"), 2640, 60, 1440);
        for (int choice = 0; choice < 2; ++choice) {
            UCButton* b =
                AdminLook::Button(frame, choice == 0 ? QStringLiteral("INP VOL") : QStringLiteral("OUT VOL"),
                                  4200 + choice * 1320, 30, 1200, 345);
            LabelPotConfig[static_cast<std::size_t>(2 * p + choice)] = b;
            connect(b, &UCButton::Click, this, [this, p, choice] {
                // Assignment clicks do nothing while the pot is off or when that choice is already
                // selected, so no redraw is needed in either case.
                if (!Bit(potEnable_, p) || potAssign_[static_cast<std::size_t>(p)] == choice)
                    return;
                potAssign_[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(choice);
                ShowExtPotRow(p);
            });
        }
    }
}

void FrmSettings::InitExtPot()
{
    const DeviceSettings& s = ModVar::SettingsOf(device_);
    potEnable_ = s[SettingsOffset::PotEnable];
    for (int p = 0; p < 8; ++p)
        potAssign_[static_cast<std::size_t>(p)] = s[SettingsOffset::PotAssignment + p];
    // Rows for pots beyond the output count are hidden and not refreshed. With 4 outputs, rows 4
    // to 7 disappear.
    const int outputs = ModDevice::GetOutputCount(device_);
    for (int p = 0; p < 8; ++p) {
        FrameEP[static_cast<std::size_t>(p)]->setVisible(p < outputs);
        if (p < outputs)
            ShowExtPotRow(p);
    }
}

void FrmSettings::ShowExtPotRow(int p)
{
    const bool enabled = Bit(potEnable_, p);
    AdminLook::Light(LabelPotEn[static_cast<std::size_t>(p)], enabled);
    for (int choice = 0; choice < 2; ++choice) {
        UCButton* b = LabelPotConfig[static_cast<std::size_t>(2 * p + choice)];
        // A disabled pot greys out both assignment buttons and lights neither, whatever assignment
        // is stored.
        b->eEnabled(enabled);
        AdminLook::Light(b, enabled && potAssign_[static_cast<std::size_t>(p)] == choice);
    }
}

void FrmSettings::ApplyExtPot()
{
    DeviceSettings& s = ModVar::SettingsOf(device_);
    s[SettingsOffset::PotEnable] = potEnable_;
    for (int p = 0; p < 8; ++p) {
        s[SettingsOffset::PotAssignment + p] = potAssign_[static_cast<std::size_t>(p)];
        // Sends one command for each of the eight pots, carrying the pot's enable bit and its
        // assignment. The settings copy is updated in memory only and is not written as a range
        // here.
        ModRxTx::SendCommand(device_, ModRxTx::CmdExtPot, static_cast<std::uint8_t>(p),
                             Bit(s[SettingsOffset::PotEnable], p) ? 1 : 0, 0,
                             s[SettingsOffset::PotAssignment + p]);
    }
}

// --- BRIDGE MODE -------------------------------------------------------------------------------

void FrmSettings::buildBridge(QWidget* page)
{
    // Pair q covers outputs 2q and 2q+1, shown one-based, so q = 1 reads "CH. 3 / 4 BRIDGE".
    for (int q = 0; q < 4; ++q) {
        auto* frame = new QWidget(page);
        frame->setGeometry(ControlStyle::rect(120, 600 + q * 600, 6840, 480));
        FrameBtl[static_cast<std::size_t>(q)] = frame;
        AdminLook::Caption(frame, QStringLiteral("CH. %1 / %2 BRIDGE").arg(2 * q + 1).arg(2 * q + 2), 0, 60,
                           3000);
        UCButton* b = AdminLook::Button(frame, QStringLiteral("ENABLE"), 3240, 30, 1200, 345);
        LabelBridgeEn[static_cast<std::size_t>(q)] = b;
        connect(b, &UCButton::Click, this, [this, q] {
            bridge_ ^= static_cast<std::uint8_t>(1u << q);
            ShowBridgePair(q);
        });
    }
}

void FrmSettings::InitBridgeMode()
{
    bridge_ = ModVar::SettingsOf(device_)[SettingsOffset::BridgeMode];
    // For a model the device table marks as having no bridge mode, the byte is still loaded. The
    // frames then keep whatever visibility they had and are not redrawn.
    if (deviceTable()[device_].NoBridgeMode == 1)
        return;
    // Integer halving: 6 outputs give 3 pairs and hide the fourth frame, and an odd count leaves
    // the last output without a pair.
    const int pairs = ModDevice::GetOutputCount(device_) / 2;
    for (int q = 0; q < 4; ++q) {
        FrameBtl[static_cast<std::size_t>(q)]->setVisible(q < pairs);
        if (q < pairs)
            ShowBridgePair(q);
    }
}

void FrmSettings::ShowBridgePair(int q)
{
    AdminLook::Light(LabelBridgeEn[static_cast<std::size_t>(q)], Bit(bridge_, q));
}

void FrmSettings::ApplyBridgeMode()
{
    DeviceSettings& s = ModVar::SettingsOf(device_);
    for (int q = 0; q < 4; ++q) {
        const bool on = Bit(bridge_, q);
        // Only pairs whose bit differs from the device's stored byte are touched. Applying an
        // unchanged page therefore sends nothing except the final redraw.
        if (on == Bit(s[SettingsOffset::BridgeMode], q))
            continue;
        // Sets or clears only bit q of the stored byte and leaves the other pairs' bits as the
        // device had them.
        s[SettingsOffset::BridgeMode] = static_cast<std::uint8_t>(
            on ? s[SettingsOffset::BridgeMode] | 1u << q : s[SettingsOffset::BridgeMode] & ~(1u << q));
        ModRxTx::SendCommand(device_, ModRxTx::CmdBridgeMode, static_cast<std::uint8_t>(q), on ? 1 : 0);
        // Changing a pair's bridge state zeroes the speaker drive of both its outputs and sends
        // each one. For example, q = 2 resets outputs 4 and 5.
        for (int output : {2 * q, 2 * q + 1}) {
            s.setSpeakerDrive(output, 0);
            ModSettings::views().sendSpeakerDrive(device_, output);
        }
    }
    // The channel blocks are redrawn even when no pair changed.
    ModSettings::views().showChannelBlocks(device_);
}

// --- AMP GAIN ----------------------------------------------------------------------------------

void FrmSettings::buildAmpGain(QWidget* page)
{
    AdminLook::Caption(page, QStringLiteral("MAX INPUT"), 120, 630, 1800);
    AdminLook::Caption(page, QStringLiteral("AMP GAIN"), 120, 1230, 1800);
    struct Place
    {
        const char* caption;
        double left, top;
    };
    // Index 0 and 1 form the max input row (bit 0), index 2 and 3 the 28/34 dB gain row (bit 1),
    // and index 4 is the 22 dB choice (bit 2), placed at the left of the gain row.
    const Place places[5] = {{"15dBu", 2040, 600},
                             {"21dBu", 3360, 600},
                             {"28dB", 3360, 1200},
                             {"34dB", 4680, 1200},
                             {"22dB", 2040, 1200}};
    for (int i = 0; i < 5; ++i) {
        UCButton* b = AdminLook::Button(page, QString::fromLatin1(places[i].caption), places[i].left,
                                        places[i].top, 1200, 345);
        LabelAmpGain[static_cast<std::size_t>(i)] = b;
        connect(b, &UCButton::Click, this, [this, i] { AmpGainClicked(i); });
    }
}

void FrmSettings::InitAmpGain()
{
    ampGain_ = ModVar::SettingsOf(device_)[SettingsOffset::AmplifierGain];
    ShowAmpGain();
}

void FrmSettings::ShowAmpGain()
{
    const bool maxInput21 = Bit(ampGain_, 0);
    const bool gain34 = Bit(ampGain_, 1);
    const bool gain22 = Bit(ampGain_, 2);
    // The 22 dB button shows only with the 21 dBu input. Otherwise bit 2 is ignored in the
    // display, and 28 or 34 dB lights according to bit 1.
    LabelAmpGain[4]->setVisible(maxInput21);
    if (maxInput21 && gain22) {
        AdminLook::Light(LabelAmpGain[4], true);
        AdminLook::Light(LabelAmpGain[2], false);
        AdminLook::Light(LabelAmpGain[3], false);
    } else {
        AdminLook::Light(LabelAmpGain[4], false);
        AdminLook::Light(LabelAmpGain[2], !gain34);
        AdminLook::Light(LabelAmpGain[3], gain34);
    }
    AdminLook::Light(LabelAmpGain[0], !maxInput21);
    AdminLook::Light(LabelAmpGain[1], maxInput21);
}

// Maps a click onto the three low bits: 0 or 1 sets bit 0 to the index; 2 or 3 clears bit 2 and
// sets bit 1 to index minus 2; 4 toggles bit 2. Bits 3 to 7 are kept. Starting from 3 (21 dBu, 34
// dB), clicking 4 gives 7, which lights 22 dB and darkens 28 and 34.
void FrmSettings::AmpGainClicked(int index)
{
    int b0 = Bit(ampGain_, 0), b1 = Bit(ampGain_, 1), b2 = Bit(ampGain_, 2);
    if (index == 0 || index == 1) {
        b0 = index;
    } else if (index == 2 || index == 3) {
        b2 = 0;
        b1 = index - 2;
    } else if (index == 4) {
        b2 = 1 - b2;
    }
    ampGain_ = static_cast<std::uint8_t>((ampGain_ & ~7u) | b0 | b1 << 1 | b2 << 2);
    ShowAmpGain();
}

void FrmSettings::ApplyAmpGain()
{
    ModVar::SettingsOf(device_)[SettingsOffset::AmplifierGain] = ampGain_;
    // The whole byte goes to the amplifier by command, and the views are then told to update for
    // the new gain.
    ModRxTx::SendCommand(device_, ModRxTx::CmdSetAmpGain, ampGain_);
    ModSettings::views().afterAmpGain(device_);
}

// --- GROUP RESET -------------------------------------------------------------------------------

void FrmSettings::buildGroupReset(QWidget* page)
{
    // Rows are named by letter, so ch = 2 reads "RESET CHANNEL C GROUP SETTINGS".
    for (int ch = 0; ch < 8; ++ch) {
        auto* frame = new QWidget(page);
        frame->setGeometry(ControlStyle::rect(120, 480 + ch * 600, 6840, 480));
        FrameReset[static_cast<std::size_t>(ch)] = frame;
        AdminLook::Caption(frame, QStringLiteral("RESET CHANNEL %1 GROUP SETTINGS").arg(QChar('A' + ch)), 0,
                           60, 4800);
        UCButton* b = AdminLook::Button(frame, QStringLiteral("RESET"), 5160, 30, 1200, 345);
        LabelReset[static_cast<std::size_t>(ch)] = b;
        connect(b, &UCButton::Click, this, [this, ch] { ResetGroupInput(ch); });
    }
}

void FrmSettings::InitGroupReset()
{
    const int inputs = ModDevice::GetInputCount(device_);
    for (int ch = 0; ch < 8; ++ch) {
        QWidget* frame = FrameReset[static_cast<std::size_t>(ch)];
        // Rows past the input count are hidden and skipped. A visible row is disabled when any
        // group in use has this input as a member.
        frame->setVisible(ch < inputs);
        if (ch >= inputs)
            continue;
        const MemberSlot slot = ToMemberSlot(device_, ch);
        for (int g = 0; g < GroupCount; ++g) {
            const ChannelGroup& group = channelGroupTable()[g];
            // An input held by a group in use is reset by leaving the group, not here.
            if (group.InUse && group.isMember(slot)) {
                frame->setEnabled(false);
                LabelReset[static_cast<std::size_t>(ch)]->eEnabled(false);
            }
        }
    }
}

void FrmSettings::ResetGroupInput(int ch)
{
    // The disabled-frame check also stops calls that do not come through the button.
    if (!FrameReset[static_cast<std::size_t>(ch)]->isEnabled())
        return;
    const QString name = QString::fromStdString(refChannelNames_[static_cast<std::size_t>(ch)]);
    if (Dialogs::message(QStringLiteral("Reset Group parameter(s) on channel ") + name +
                             QStringLiteral(", are you sure?"),
                         QStringLiteral("Reset"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    UCButton* button = LabelReset[static_cast<std::size_t>(ch)];
    button->MousePointer(11);
    DeviceSettings& s = ModVar::SettingsOf(device_);
    // The three delay bytes are zeroed first, then sent in one delay command with selector 2
    // together with the channel.
    s[SettingsOffset::GroupDelayCoarseHigh + ch] = 0;
    s[SettingsOffset::GroupDelayCoarseLow + ch] = 0;
    s[SettingsOffset::GroupDelayFine + ch] = 0;
    ModRxTx::SendCommand(device_, ModRxTx::CmdDelay, 2, static_cast<std::uint8_t>(ch),
                         s[SettingsOffset::GroupDelayCoarseHigh + ch],
                         s[SettingsOffset::GroupDelayCoarseLow + ch], s[SettingsOffset::GroupDelayFine + ch]);
    // The group gain is set to the zero-dB code and sent by a gain command with selector 4.
    s[SettingsOffset::GroupGain + ch] = ModCommon::GroupGainZeroDbCode;
    ModRxTx::SendCommand(device_, ModRxTx::CmdGain, 4, static_cast<std::uint8_t>(ch),
                         s[SettingsOffset::GroupGain + ch]);
    s.setGroupPeqMask(ch, 0);
    // The PEQ mask takes two bytes per input, so channel ch writes the pair at GroupPeqMasks +
    // 2·ch.
    ModVar::WriteSettingsRange(device_, SettingsOffset::GroupPeqMasks + 2 * ch, 2);
    // Clears only this input's bit in the shared group-bits byte; for example, ch = 3 clears bit
    // 3.
    s[SettingsOffset::GroupBits] = static_cast<std::uint8_t>(s[SettingsOffset::GroupBits] & ~(1u << ch));
    ModVar::WriteSettingsRange(device_, SettingsOffset::GroupBits, 1);
    // The group input view is redrawn only while the edit window is open.
    if (deviceTable()[device_].EditWindowOpen)
        ModSettings::views().showGroupInput(device_, ch);
    button->MousePointer(99);
}

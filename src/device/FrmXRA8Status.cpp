// What the status poll paints in the edit window besides the meters: the gain-reduction columns,
// the temperatures and the remote-volume knobs.
#include "core/DeviceSettings.h"
#include "device/FrmXRA8.h"
#include "device/PotDial.h"

void FrmXRA8::buildStatusParts()
{
    // A bar column in each dynamics block of the channel page.
    reduction_ = {ReductionColumn::Build(frameCmp_[0], 4080), ReductionColumn::Build(frameCmp_[1], 4500),
                  ReductionColumn::Build(frameLim_, 2460)};
    // Each external pot panel: its level text over its knob.
    for (int k = 0; k < 8; ++k) {
        potTexts_[k] = new EditParts::Caption(QStringLiteral("--"), potPanels_[k], 0xFFFFFF);
        potTexts_[k]->setAlignment(Qt::AlignCenter);
        EditParts::Place(potTexts_[k], 60, 240, 780, 240);
        potDials_[k] = new PotDial(potPanels_[k]);
        EditParts::Place(potDials_[k], 225, 510, 450, 450);
    }
}

void FrmXRA8::ShowReduction(int bar, int height, const QString& text, bool led)
{
    if (bar < 0 || bar > 2)
        return;
    reduction_[static_cast<std::size_t>(bar)].show(height, text, led);
}

void FrmXRA8::ShowTemperature(int sensor, int degrees, bool alarm)
{
    if (sensor < 0 || sensor > 7)
        return;
    labelTemp_[sensor]->setCaptionIfChanged(QString::number(degrees));
    if (auto* led = qobject_cast<EditParts::Panel*>(ledTherm_[sensor])) {
        const quint32 back = alarm ? EditParts::LedLit : EditParts::LedDark;
        if (led->back() != back)
            led->setBack(back);
    }
}

void FrmXRA8::ShowRemoteVolume(int pot, bool enabled, const QString& text, int position)
{
    if (pot < 0 || pot > 7)
        return;
    if (potTexts_[pot]->text() != text) {
        potTexts_[pot]->setText(text);
        potDials_[pot]->show(enabled, position);
    } else if (potDials_[pot]->enabled() != enabled) {
        potDials_[pot]->show(enabled, potDials_[pot]->position());
    }
}

int FrmXRA8::remoteVolumePosition(int pot) const
{
    return potDials_[static_cast<std::size_t>(pot)]->position();
}

bool FrmXRA8::remoteVolumeOn(int pot) const
{
    return potDials_[static_cast<std::size_t>(pot)]->enabled();
}

void FrmXRA8::showPotFaces(int d)
{
    const std::uint8_t enabled = ModVar::SettingsOf(d)[SettingsOffset::PotEnable];
    for (int k = 0; k < 8; ++k)
        potDials_[static_cast<std::size_t>(k)]->show(((enabled >> k) & 1) != 0,
                                                     potDials_[static_cast<std::size_t>(k)]->position());
}

// What the status poll paints in the edit window besides the meters: the gain-reduction columns,
// the temperatures and the remote-volume knobs.
#include "device/FrmXRA8.h"

void FrmXRA8::buildStatusParts()
{
    // A bar column in each dynamics block of the channel page.
    reduction_ = {ReductionColumn::Build(frameCmp_[0], 4080), ReductionColumn::Build(frameCmp_[1], 4500),
                  ReductionColumn::Build(frameLim_, 2460)};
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
    pots_->show(pot, enabled, text, position);
}

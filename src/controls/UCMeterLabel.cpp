// One 13-LED level meter with clip and limit LEDs and its scale captions.
#include "controls/UCMeterLabel.h"

#include "controls/ControlStyle.h"
#include "controls/MeterLogic.h"

using namespace MeterLogic;

UCMeterLabel::UCMeterLabel(QWidget* parent) : MeterFace(parent)
{
    // leds_[0] sits above the column, and LED k is at top 330 + 150k.
    leds_.resize(1 + LedCount);
    leds_[0].left = 30;
    leds_[0].top = 180;
    for (int k = 0; k < LedCount; ++k) {
        leds_[size_t(1 + k)].left = 30;
        leds_[size_t(1 + k)].top = 330 + 150 * k;
    }
    limit_.left = 30;
    limit_.top = 30;

    labels_.resize(16);
    // Label k at 30 + 150k lines up with LED k - 2 from k = 2 on.
    for (int k = 0; k < 16; ++k) {
        labels_[size_t(k)].left = 330;
        labels_[size_t(k)].top = 30 + 150 * k;
    }
    // Label 15 keeps the top its loop gave it (2280) but is widened to hold the unit caption.
    Label& unit = labels_[15];
    unit.left = 30;
    unit.width = 750;
    unit.height = 195;
    unit.align = Qt::AlignHCenter;

    SetLabelScale(0);
    resize(sizeHint());
}

QSize UCMeterLabel::sizeHint() const
{
    return QSize(ControlStyle::px(795), ControlStyle::px(2505));
}

void UCMeterLabel::GestVuMeterLev(int idx, int ch, int ValdB, int ValClip, int valLim)
{
    // The single column starts at index 1, after leds_[0].
    lightLeds(1, idx, ch, ValdB, ValClip, valLim);
}

void UCMeterLabel::SetLabelScale(int ScaleIndex)
{
    if (!validScaleIndex(ScaleIndex))
        return;
    // Scales 0 and 1 name the first caption Comp; every other valid scale names it Limit.
    setText(labels_[0], ScaleIndex <= 1 ? QStringLiteral("Comp") : QStringLiteral("Limit"));
    setText(labels_[1], QStringLiteral("Over"));
    writeScaleCaptions(ScaleIndex);
    Label& unit = labels_[15];
    setAlign(unit, Qt::AlignHCenter);
    setText(unit, unitCaption(ScaleIndex, Face::Bar));
    // Scale 2 also gives the unit caption a different place through setPlace.
    if (ScaleIndex == 2)
        setPlace(unit, 0, 765);
}

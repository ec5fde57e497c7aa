// The channel meter: three 13-LED columns (one per meter point), shared clip and limit LEDs.
#include "controls/UCMeterChn.h"

#include "controls/ControlStyle.h"
#include "controls/MeterLogic.h"

using namespace MeterLogic;

namespace {
// These are the left edges of the three LED columns, one per meter point.
constexpr int ColumnLeft[3] = {120, 480, 840};
}

UCMeterChn::UCMeterChn(QWidget* parent) : MeterFace(parent)
{
    // leds_[0] sits above the third column; column m's LED k is at index 1 + 13m + k, so column
    // 2's first LED is index 27.
    leds_.resize(1 + 3 * LedCount);
    leds_[0].left = 840;
    leds_[0].top = 150;
    for (int m = 0; m < 3; ++m) {
        for (int k = 0; k < LedCount; ++k) {
            Led& led = leds_[size_t(1 + LedCount * m + k)];
            led.left = ColumnLeft[m];
            led.top = 360 + 150 * k;
            // Only the third column's LEDs are drawn rounded.
            led.rounded = m == 2;
        }
    }
    limit_.left = 840;
    limit_.top = 0;

    labels_.resize(16);
    for (int i = 0; i < 16; ++i) {
        labels_[size_t(i)].left = 1170;
        // From label 2 on, label i lines up with LED row i - 2: 150i + 60 = 360 + 150(i - 2).
        labels_[size_t(i)].top = i == 0 ? 0 : i == 1 ? 150 : 150 * i + 60;
    }
    // Label 15 is moved from the column of captions to the bottom, where it holds the unit caption
    // across the meter.
    Label& unit = labels_[15];
    unit.left = 60;
    unit.top = 2580;
    unit.width = 1095;
    unit.height = 225;
    unit.align = Qt::AlignHCenter;

    legends_.resize(3);
    for (int m = 0; m < 3; ++m) {
        legends_[size_t(m)].left = ColumnLeft[m];
        legends_[size_t(m)].top = 2370;
        legends_[size_t(m)].width = 255;
        legends_[size_t(m)].height = 255;
        legends_[size_t(m)].align = Qt::AlignHCenter;
    }

    // The legends and the scale captions are written before the first resize, so the meter never
    // shows empty captions.
    ChangeLabelMeterType(0);
    SetLabelScale(0);
    resize(sizeHint());
}

QSize UCMeterChn::sizeHint() const
{
    return QSize(ControlStyle::px(1575), ControlStyle::px(2835));
}

QString UCMeterChn::columnLegend(int column) const
{
    return column >= 0 && column < 3 ? legends_[size_t(column)].text : QString();
}

void UCMeterChn::GestVuMeterLev(int idx, int ch, int modeMeter, int ValdB, int ValClip, int valLim)
{
    if (modeMeter < 0 || modeMeter > 2)
        return;
    // Each column's LEDs start at index 1 + 13 * modeMeter; a mode outside 0..2 was rejected
    // above.
    lightLeds(1 + LedCount * modeMeter, idx, ch, ValdB, ValClip, valLim);
}

void UCMeterChn::SetLabelScale(int ScaleIndex)
{
    if (!validScaleIndex(ScaleIndex))
        return;
    writeScaleCaptions(ScaleIndex);
    setAlign(labels_[15], Qt::AlignHCenter);
    setText(labels_[15], unitCaption(ScaleIndex, Face::Channel));
}

void UCMeterChn::ChangeLabelMeterType(int InpOut)
{
    if (InpOut < 0 || InpOut > 15)
        return;
    // Sides 8..15 are outputs, which rename the third column and the first caption.
    const bool output = InpOut > 7;
    setText(legends_[0], QStringLiteral("BG"));
    setText(legends_[1], QStringLiteral("BC"));
    setText(legends_[2], output ? QStringLiteral("AP") : QStringLiteral("AC"));
    setText(labels_[0], output ? QStringLiteral("Limit") : QStringLiteral("Comp"));
    setText(labels_[1], QStringLiteral("Over"));
}

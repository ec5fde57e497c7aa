// One 13-LED level meter with clip and limit LEDs and its scale captions.
#pragma once

#include "controls/MeterFace.h"

class UCMeterLabel : public MeterFace
{
    Q_OBJECT
  public:
    explicit UCMeterLabel(QWidget* parent = nullptr);

    // Lights the meter for a level in dB of channel ch (0..7 input, 8..15 output) of device idx.
    void GestVuMeterLev(int idx, int ch, int ValdB, int ValClip, int valLim);
    // Writes the legends, the scale captions and the unit caption for a scale (0..5).
    void SetLabelScale(int ScaleIndex);

    QSize sizeHint() const override;
};

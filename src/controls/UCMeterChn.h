// The channel meter: three 13-LED columns (one per meter point), shared clip and limit LEDs.
#pragma once

#include "controls/MeterFace.h"

class UCMeterChn : public MeterFace
{
    Q_OBJECT
  public:
    explicit UCMeterChn(QWidget* parent = nullptr);

    // Lights column modeMeter (0..2) and the two shared LEDs for channel ch of device idx.
    void GestVuMeterLev(int idx, int ch, int modeMeter, int ValdB, int ValClip, int valLim);
    void SetLabelScale(int ScaleIndex);
    // Names the columns and LEDs after the channel's side (0..7 input, 8..15 output).
    void ChangeLabelMeterType(int InpOut);

    QString columnLegend(int column) const;

    QSize sizeHint() const override;
};

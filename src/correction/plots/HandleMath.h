// The arithmetic of the calculation plot's editing handles: the correction cursors' fixed scale,
// the slope segment's measure and limit. The axes themselves are the plot's (core/AxisMap.h). Pure
// functions, pixels.
#pragma once

#include "core/AxisMap.h"

namespace HandleMath {

// The correction cursors' 0..100 % scale: 0 % at three quarters, 100 % at a quarter, as the
// correction-amount curve and its 100/50/0 scale are drawn.
inline AxisMap::LevelAxis CorrAmountAxis(double H)
{
    return {-50.0, 150.0, H};
}

// What the slope segment's measure needs of the plot.
struct SegmentScale
{
    AxisMap::FreqAxis axis; // the plot's frequency axis
    double k = 1;           // pixels per dB of the MAGNITUDE axis
    double y0 = 0;          // row of 0 dB
    double shift = 0;       // MAGNITUDE shift offset, dB
};

struct SegmentMeasure
{
    double g1 = 0, g2 = 0; // levels of the two ends above the shifted zero line, dB
    double f1 = 0, f2 = 0; // whole hertz (0.1 for 0)
    double octaves = 0;
    double slope = 0; // dB per octave, one decimal
};

// Measures the segment drawn from (x1, y1) to (x2, y2).
SegmentMeasure Measure(const SegmentScale& s, double x1, double y1, double x2, double y2);

// A slope beyond +-100 dB/oct held to 100 with the sign of the rise.
inline double HeldSlope(double slope)
{
    return slope > 0 ? 100.0 : -100.0;
}
// The start frequency (whole hertz, down) that keeps the slope at the limit for a fixed stop.
double LimitedStart(double f2, double g1, double g2, double slope);
// The stop frequency (whole hertz, down) that keeps the slope at the limit for a fixed start.
double LimitedStop(double f1, double g1, double g2, double slope);

} // namespace HandleMath

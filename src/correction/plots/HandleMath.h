// The arithmetic of the calculation plot's editing handles: frequency and level mappings, the
// slope segment's measure and limit, the IR window's time mapping. Pure functions, pixels.
#pragma once

#include <optional>

namespace HandleMath {

// The plot's horizontal frequency axis as its grid was last drawn.
struct FreqAxis
{
    double fmin = 10, fmax = 22000; // Hz
    double width = 0;               // picture width in pixels
    int xMode = 0;                  // 0 logarithmic, 1 linear
};

// The position of freq (whole pixels); scaleOut receives the pixels per decade or per hertz. Any
// other mode gives 0 and leaves scaleOut alone.
float FreqToPixelX(const FreqAxis& axis, double freq, double* scaleOut = nullptr);
// The frequency at position p; no value in any other mode (the caller keeps its last one).
std::optional<double> PixelToFreq(const FreqAxis& axis, double p);

// The PEQ bands' fixed +-15 dB scale on a picture H high: 0 dB in the middle, 15 dB a quarter in.
double PeqGainToPixelY(double H, double gain);
double PeqPixelToGain(double H, double y); // unrounded
// The correction cursors' 0..100 % scale: 0 % at three quarters, 100 % at a quarter.
double CorrValueToPixelY(double H, double value);
double CorrPixelToValue(double H, double y);

// What the slope segment's measure needs of the plot.
struct SegmentScale
{
    FreqAxis axis;           // mapping of the last grid drawing
    double presentWidth = 0; // the picture's width now
    double keptScale = 0;    // the scale FreqToPixelX kept (pixels per hertz in linear mode)
    double k = 1;            // pixels per dB of the MAGNITUDE axis
    double y0 = 0;           // row of 0 dB
    double shift = 0;        // MAGNITUDE shift offset, dB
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

// The TIME axis of the IR window: X0..X1 seconds over a picture, shifted by shiftMs.
struct TimeAxis
{
    double x0 = 0, x1 = 1;
    double shiftMs = 0;
    double scale = 0; // pixels per second, taken at the press
};
double TimeAt(const TimeAxis& t, double p);
double PixelAtTime(const TimeAxis& t, double time);

} // namespace HandleMath

// Where the PEQ points of a channel stand on the response plot, and which of them may be dragged.
#pragma once

#include <array>

namespace PeqPoints {

inline constexpr int PointCount = 20; // 0..11 input bands, 12..19 output bands 0..7
inline constexpr int FirstOutputPoint = 12;
inline constexpr int PeqLockBit = 3;

// One band as a point: frequency in Hz, gain in dB (0 under the channel's EQ bypass), and
// whether the band itself is bypassed.
struct BandPoint
{
    bool Valid = false;
    double FreqHz = 0.0;
    double GainDb = 0.0;
    bool Bypassed = false;
};

// Point 0..19 of channel 0..15 of device 0..32 (inputs take points 0..11, outputs 12..19);
// anything else is not Valid.
BandPoint ReadBandPoint(int device, int channel, int point);

// True when the point may not be dragged: an input band that carries a channel group's band,
// or an output band while the PEQ is locked by the device's or the program's mask and the
// administrator does not hold the program. The edit window applies the same rule before it
// takes a band dropped from the plot.
bool PointLocked(int device, int channel, int point);

// The edit window's first step for a band dropped from the plot (ReceivePEQFromPlot): writes fr
// into the band's frequency bytes and the gain code as the band's bypass bit x 128 + (gn AND
// 0x7F), leaving type and Q. Nothing is written, and false returned, when the point is locked
// (PointLocked) or the arguments are out of range; the caller then sends nothing.
bool ApplyDroppedBand(int device, int channel, int point, int fr, int gn);

// What SetAllPosCursor does with each point of a channel.
struct PointPlan
{
    bool Visible = false;
    bool Enabled = true;
    bool TouchEnabled = false; // Enabled is to be written
    bool Place = false;        // FreqHz and GainDb are to be applied
    double FreqHz = 0.0;
    double GainDb = 0.0;
};
// showPoints: the channel's CURSOR switch. A channel outside 0..15 gives no plan.
bool PlanAllPoints(int device, int channel, bool showPoints, std::array<PointPlan, PointCount>& plan);

// The CURSOR switch of a channel (kept in the device's host record).
bool CursorFlag(int device, int channel);
void SetCursorFlag(int device, int channel, bool on);

} // namespace PeqPoints

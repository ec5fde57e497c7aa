// The total response of a channel (gain, polarity, PEQ, crossover or FIR, external response)
// and the redraw of the edit window's response plot.
#pragma once

#include "dsp/CurveBuffers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class DeviceImage;

namespace ModGraph {

// The channel's own gain in dB as the image holds it (0.1 dB steps from -12 dB).
double ChannelGainDb(const DeviceImage& image, int channel);

// The channel phase is limited to this, so a trace never touches the +-180 edges.
inline constexpr float ChannelPhaseLimitDeg = 179.0f;
// Below this FIR magnitude (dB) the FIR phase is noise and is left out of the sum.
inline constexpr float FirPhaseFloorDb = -60.0f;

// Fills ChannelResponseCurves(device 0..32, channel 0..15) from the current component curves
// and image bytes; with the channel's external response switched on also the displayed
// external phase (curveBuffers().ClippedPhaseCurve). Out-of-range arguments are ignored.
void ComputeChannelResponse(int device, int channel);

// The edit window's response plot, as the curve procedures reach it. The window fills these in
// while it is open and clears them when it closes.
struct ResponsePlotHooks
{
    // The device the edit window is bound to and the channel its plot shows; false when no
    // edit window is bound or it shows no channel page.
    std::function<bool(int& device, int& channel)> shownChannel;
    // Redraws the plot with the channel's new response.
    std::function<void(int device, int channel, ConstCurve magnitudeDb, ConstCurve phaseDeg)> redraw;
};
ResponsePlotHooks& responsePlotHooks();

// Recomputes the channel's total, then redraws the plot when, and only when, it shows exactly
// this device and channel: a call for another device or channel (a group member, a linked
// channel) updates the curves but never rebinds or repaints the plot. Returns true when the
// plot was redrawn.
bool UpdateChannelPlot(int device, int channel);

} // namespace ModGraph

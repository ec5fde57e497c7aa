// A channel's component curves, then their sum.
#include "dsp/ChannelCurveSet.h"

#include "dsp/ChannelCurves.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"

namespace ModGraph {

// A channel above 7 is an output: its bands are 12..19 and it has two crossover curves. An input
// has bands 0..11. The total is computed last, after every component curve is current.
void ComputeChannelCurves(int device, int channel)
{
    if (device < 0 || device >= CurveDeviceCount || channel < 0 || channel >= CurveChannelCount)
        return;
    const bool output = channel > 7;
    const int bands = output ? 8 : 12;
    const int firstBand = output ? 12 : 0;
    for (int b = 0; b < bands; ++b)
        ComputePeqBandCurve(device, firstBand + b, channel);
    if (output) {
        ComputeXoverCurve(device, 0, channel);
        ComputeXoverCurve(device, 1, channel);
    }
    ModImportFdt::ComputeChannelFirResponse(device, channel);
    ComputeChannelResponse(device, channel);
}

} // namespace ModGraph

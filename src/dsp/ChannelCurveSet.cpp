// A channel's component curves built on the curve workers, then summed on the caller's thread.
#include "dsp/ChannelCurveSet.h"

#include "dsp/ChannelCurves.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "dsp/CurveWorkers.h"
#include "dsp/DspObjects.h"
#include "dsp/FrequencyGrid.h"

#include <array>

namespace ModGraph {

void ComputeChannelCurves(int device, int channel)
{
    if (device < 0 || device >= CurveDeviceCount || channel < 0 || channel >= CurveChannelCount)
        return;
    const bool output = channel > 7;
    const int bands = output ? 8 : 12;
    const int firstBand = output ? 12 : 0;

    // What the tasks share is built here, before any of them runs: the axes and trigonometric
    // tables, the analyser, and the curve blocks of the device.
    frequencyGrid();
    ResponseGridTrig();
    dspObjects();
    CurveBuffers& cb = curveBuffers();
    cb.PeqBandCurves.reserve(device);
    cb.FirResponseCurves.reserve(device);
    if (output)
        cb.XoverCurves.reserve(device);

    // The longest first: the FIR response (on this thread, which owns the analyser), the
    // crossover cascades, then the bands.
    std::array<SectionCoefficients, 12> bandDesigns{};
    std::array<std::array<SectionCoefficients, 4>, 2> xoverDesigns{};
    const std::size_t xovers = output ? 2 : 0;
    const std::size_t count = 1 + xovers + static_cast<std::size_t>(bands);
    CurveWorkers::Run(
        count,
        [&](std::size_t task) {
            if (task == 0) {
                ModImportFdt::ComputeChannelFirResponse(device, channel);
            } else if (task <= xovers) {
                const int filter = static_cast<int>(task) - 1;
                ComputeXoverCurveInto(device, filter, channel,
                                      xoverDesigns[static_cast<std::size_t>(filter)]);
            } else {
                const std::size_t b = task - 1 - xovers;
                ComputePeqBandCurveInto(device, firstBand + static_cast<int>(b), channel, bandDesigns[b]);
            }
        },
        true);
    PeqSection = bandDesigns[static_cast<std::size_t>(bands - 1)];
    if (output)
        XoverSections = xoverDesigns[1];
    ComputeChannelResponse(device, channel);
}

} // namespace ModGraph

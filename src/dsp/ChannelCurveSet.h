// Every curve of one channel at once: its components, computed side by side, then its total.
#pragma once

namespace ModGraph {

// Every component curve of the channel (device 0..32, channel 0..15) and then its total, as a
// page set-up or a device read needs them: the PEQ bands (0..11 of an input, 12..19 of an
// output), on an output the high-pass and low-pass crossover curves, the FIR response, then
// ComputeChannelResponse. The components are independent and are built on the curve workers
// (CurveWorkers); the curves, PeqSection and XoverSections come out exactly as when computed
// one by one in that order. Out-of-range arguments are ignored.
void ComputeChannelCurves(int device, int channel);

} // namespace ModGraph

// Every curve of one channel at once: its components, then its total.
#pragma once

namespace ModGraph {

// Every component curve of the channel (device 0..32, channel 0..15) and then its total, as a
// page set-up or a device read needs them: the PEQ bands (0..11 of an input, 12..19 of an
// output), on an output the high-pass and low-pass crossover curves, the FIR response, then
// ComputeChannelResponse. A band or crossover curve whose parameters did not change since it
// was computed is kept as it is. Out-of-range arguments are ignored.
void ComputeChannelCurves(int device, int channel);

} // namespace ModGraph

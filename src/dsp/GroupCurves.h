// The curve of each PEQ band of a channel group and the group's summed response.
#pragma once

#include "core/GroupTable.h"
#include "dsp/ChannelCurves.h"

namespace ModGraph {

// Band 0..11 of the group record; a band outside that range reads as bypassed.
PeqBandParams ReadGroupPeqBand(const ChannelGroup& record, int band);

// Designs PeqSection and fills GroupBandCurves(group 0..15, band 0..11): magnitude in dB,
// phase in degrees, not unwrapped. Out-of-range indexes are ignored.
void ComputeGroupPeqBandCurve(const ChannelGroup& record, int group, int band);

// GroupResponseCurves(group): the sum of the band curves 0 .. count - 1, or flat when the
// group's EQ bypass bit is set. The phase is the plain sum, not wrapped.
void ComputeGroupResponse(const ChannelGroup& record, int group);

} // namespace ModGraph

// What a store of a correction changed in a device's channels, for the edit window to redraw.
#pragma once

#include <algorithm>
#include <vector>

namespace ModFunc {

// The records of these channels now hold what the store sent (or, after a cut link, what it wrote
// before the cut); the amplifier holds the same.
struct CorrectionWrites
{
    int device = 0;
    int channel = -1;                  // the channel the correction went into
    std::vector<int> firChannels;      // FIR taps, name and information: the channel, then its copies
    std::vector<int> peqChannels;      // PEQ bands: the channel, then those its bands are repeated on
    std::vector<int> peqBands;         // the bands written on each of peqChannels
    std::vector<int> switchedChannels; // FIR or EQ switch sent (off for the writes, then on again)

    bool touches(int ch) const
    {
        auto in = [ch](const std::vector<int>& v) { return std::find(v.begin(), v.end(), ch) != v.end(); };
        return in(firChannels) || (in(peqChannels) && !peqBands.empty()) || in(switchedChannels);
    }
    bool empty() const { return firChannels.empty() && peqBands.empty() && switchedChannels.empty(); }
};

} // namespace ModFunc

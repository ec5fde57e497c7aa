// What one amplifier channel does to the sound it passes, as a plain description read back from the
// amplifier, and its impulse response: the simulated card plays through it.
#pragma once

#include "dsp/Sections.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class DeviceImage;

namespace audio {

struct ChannelChain
{
    double gainDb = 0.0;
    bool inverted = false;
    std::vector<SectionCoefficients> peq; // the bands in use; none while the EQ is bypassed
    double sectionRate = SectionRate;     // the rate the sections run at in the amplifier
    std::vector<double> fir;              // the taps in use; none while the FIR is off

    bool passesUnchanged() const { return gainDb == 0.0 && !inverted && peq.empty() && fir.empty(); }
};

// The channel (0..7 inputs, 8..15 outputs) as the image and its FIR table (the 1536 bytes of
// the channel's 512 taps, 3 each, high first) say: its gain and polarity, each PEQ band the
// amplifier's own design unless the band or the channel's EQ is bypassed, the FIR taps in use
// unless the FIR is off. Delay, dynamics and the crossover are left out.
ChannelChain DescribeChannel(const DeviceImage& image, std::span<const std::uint8_t> firTable, int channel);

// Samples of a chain's response before its time zero: the half of the rate changer around
// sections that run at twice the card's rate (none is heard earlier).
inline constexpr std::size_t ChannelChainLead = 60;

// The chain's impulse response at 48 kHz as the amplifier plays it, time zero at sample
// ChannelChainLead: the sections run in time at their own rate, on the sound raised to it and
// brought back through a band limit flat to 20 kHz and closed from 24 kHz, the FIR taps after
// them. Nothing wraps around: the response ends where its tail has died away.
std::vector<double> ChannelChainIr(const ChannelChain& chain);

// The linear convolution of a and b, a.size() + b.size() - 1 samples: nothing wraps around.
std::vector<double> Convolved(const std::vector<double>& a, const std::vector<double>& b);

} // namespace audio

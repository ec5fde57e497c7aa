// Test equipment: the simulated sound card hears the simulated amplifier. The card's loudspeaker is
// fed through what one channel of the amplifier holds (its PEQ bands, FIR taps and bypass bits).
#pragma once

#include <cstddef>
#include <vector>

namespace Sim {
class SimAmp;
}

// The channel's processing as the amplifier's memory holds it now, as an impulse response at
// 48 kHz, described as the program describes a channel it reads back (audio::DescribeChannel):
// gain, polarity, the PEQ bands unless bypassed, the FIR taps in use unless off.
std::vector<double> SimAmpChannelIr(const Sim::SimAmp& amp, int channel, std::size_t length = 16384);

// From now on every stream of the SIM card plays through amp's channel; off again when this ends.
class SimCardThroughAmp
{
  public:
    SimCardThroughAmp(const Sim::SimAmp& amp, int channel);
    ~SimCardThroughAmp();
    SimCardThroughAmp(const SimCardThroughAmp&) = delete;
    SimCardThroughAmp& operator=(const SimCardThroughAmp&) = delete;
};

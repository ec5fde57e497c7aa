// Test equipment: the simulated sound card hears the simulated amplifier. The card's loudspeaker is
// fed through what one channel of the amplifier holds (its PEQ bands, FIR taps and bypass bits).
#include "tests/support/SimAmpAudio.h"

#include "core/DeviceImage.h"
#include "correction/audio/ChannelChain.h"
#include "correction/audio/SimAudioDevice.h"
#include "sim/lib/SimAmp.h"
#include "sim/lib/SimMemoryMap.h"

std::vector<double> SimAmpChannelIr(const Sim::SimAmp& amp, int channel, std::size_t length)
{
    const std::vector<std::uint8_t> bytes = amp.Image();
    const DeviceImage image = ModVar::UnpackDeviceImage(
        std::span<const std::uint8_t, DeviceImage::Size>(bytes.data(), DeviceImage::Size));
    const std::vector<std::uint8_t> fir =
        amp.ReadMemory(Sim::FirChannelAddress(channel), Sim::FirChannelSize);
    return audio::ChannelChainIr(audio::DescribeChannel(image, fir, channel), length);
}

SimCardThroughAmp::SimCardThroughAmp(const Sim::SimAmp& amp, int channel)
{
    audio::simSettings().amplifier = [&amp, channel] { return SimAmpChannelIr(amp, channel); };
}

SimCardThroughAmp::~SimCardThroughAmp()
{
    audio::simSettings().amplifier = nullptr;
}

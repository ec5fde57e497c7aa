// The simulated sound card "SIM" measures through the amplifier channel being corrected, as the
// amplifier reports it over the link at the start of each run.
#include "correction/measure/SimCardChannel.h"

#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "correction/audio/SimAudioDevice.h"
#include "link/DeviceMemoryMap.h"
#include "link/ModVarMemory.h"

#include <array>

namespace SimCardChannel {

std::optional<audio::ChannelChain> ReadChannelChain(int device, int channel)
{
    if (channel < 0 || channel > 15)
        return std::nullopt;
    std::array<std::uint8_t, DeviceImage::Size> packed{};
    std::array<std::uint8_t, DeviceMemoryMap::FirChannelLength> fir{};
    if (!ModVar::ReadMemoryBlock(device, DeviceMemoryMap::ImageAddress, packed) ||
        !ModVar::ReadMemoryBlock(device, DeviceMemoryMap::firAddress(channel), fir))
        return std::nullopt;
    return audio::DescribeChannel(ModVar::UnpackDeviceImage(packed), fir, channel);
}

Through::Through(int device, int channel) : previous_(audio::simSettings().amplifier)
{
    audio::simSettings().amplifier = [device, channel]() -> std::optional<audio::ChannelChain> {
        // No amplifier on-line in the slot: nothing stands between the card and the loudspeaker.
        if (!ModDevice::IsDeviceSlot(device) || !deviceTable()[device].Connected)
            return audio::ChannelChain{};
        return ReadChannelChain(device, channel);
    };
}

Through::~Through()
{
    audio::simSettings().amplifier = previous_;
}

} // namespace SimCardChannel

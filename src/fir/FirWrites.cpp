// One memory write of image bytes through the frame sender.
#include "fir/FirWrites.h"

#include "core/DeviceImage.h"
#include "link/ModRxTx.h"

namespace FirWrites {

bool WriteImageBytes(int device, int imageOffset, std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > 255)
        return false;
    const int address = ModVar::ImageBaseAddress + imageOffset;
    const DeviceFrame::Params d{static_cast<std::uint8_t>(address >> 16),
                                static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
                                0, static_cast<std::uint8_t>(bytes.size())};
    return ModRxTx::SendResult(ModRxTx::Exchange(device, ModRxTx::CmdMemoryWrite, d, bytes)) == 0;
}

} // namespace FirWrites

// One memory write of image bytes through the frame sender.
#include "fir/FirWrites.h"

#include "core/DeviceImage.h"
#include "link/ModRxTx.h"

namespace FirWrites {

bool WriteImageBytes(int device, int imageOffset, std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > 255)
        return false;
    return ModRxTx::SendMemoryWrite(
               device, static_cast<std::uint32_t>(ModVar::ImageBaseAddress + imageOffset), bytes) == 0;
}

} // namespace FirWrites

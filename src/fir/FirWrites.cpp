// One memory write of image bytes through the frame sender.
#include "fir/FirWrites.h"

#include "core/DeviceImage.h"
#include "link/ModRxTx.h"

#include <algorithm>

namespace FirWrites {

bool WriteImageBytes(int device, int imageOffset, std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > 255)
        return false;
    auto& tx = ModRxTx::state().TxDataBuffer;
    std::copy(bytes.begin(), bytes.end(), tx.begin());
    const int address = ModVar::ImageBaseAddress + imageOffset;
    const int result =
        ModRxTx::SendCommand(device, ModRxTx::CmdMemoryWrite, static_cast<std::uint8_t>(address >> 16),
                             static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address), 0,
                             static_cast<std::uint8_t>(bytes.size()));
    ModRxTx::state().LastSendResult = result;
    return result == 0;
}

} // namespace FirWrites

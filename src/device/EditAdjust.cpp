// The service adjust rows: their text and their write to the DSP.
#include "device/EditAdjust.h"

#include "core/ModCommon.h"
#include "link/ModRxTx.h"

#include <cstdint>

namespace EditAdjust {

int ByteAtPosition(int column, int position)
{
    // Position p of column k gives Maxima[k] - p: column 0 at position 0 gives 127, and byte 127
    // maps back to position 0.
    return Maxima[static_cast<std::size_t>(column)] - position;
}

std::string RowText(const Row& bytes)
{
    std::string text;
    for (int b : bytes) {
        if (!text.empty())
            text += ' ';
        // Masking to the low byte keeps each entry at two hex digits.
        text += ModCommon::HexByteText(static_cast<std::uint8_t>(b & 0xFF));
    }
    return text;
}

void SendRow(int device, int row, const Row& bytes)
{
    if (row < 0 || row >= RowCount)
        return;
    // Only the low two bytes of the address go out; 661..665 fit in them.
    const ModCommon::MaskBytes address = ModCommon::BigEndian32Bytes(661 + row);
    // The row goes to blocks 1 to 4 in turn; each result overwrites the one before, so only block
    // 4's remains.
    for (int block = 1; block <= 4; ++block)
        ModRxTx::state().LastSendResult =
            ModRxTx::SendCommand(device, ModRxTx::CmdDspWrite, 12, address[2], address[3],
                                 static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                                 static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(block), 0);
}

} // namespace EditAdjust

// Frame layouts and the reply table of the amplifier protocol.
#include "link/DeviceFrame.h"

#include "core/DeviceCommands.h"

namespace DeviceFrame {

ReplySpec replyFor(std::uint8_t command, const Params& d)
{
    // A memory read with d4 = 1 and d5 = 128 (384 data bytes) waits for 389 bytes for up to 10000
    // ms; unlisted commands wait for 5 bytes and 3000 ms.
    switch (command) {
    case ModRxTx::CmdIdentify:
        return {30, 300};
    case ModRxTx::CmdEndSession:
        return {13, 6000};
    case ModRxTx::CmdLatencyApply:
    case ModRxTx::CmdMemoryWrite:
    case ModRxTx::CmdRecallProgram:
    case ModRxTx::CmdProgramLoaded:
    case ModRxTx::CmdStoreProgram:
    case ModRxTx::CmdFactoryRecall:
        return {5, 10000};
    case ModRxTx::CmdMemoryRead:
        return {dataLength(d) + 5, 10000};
    case ModRxTx::CmdReadLanSettings:
        return {17, 5000};
    case ModRxTx::CmdMeterPoll:
        return {105, 5000};
    case ModRxTx::CmdUnsent41:
        return {18, 5000};
    case ModRxTx::CmdDspWrite:
        return {13, 3000};
    default:
        return {5, 3000};
    }
}

bool fitsBuffers(std::uint8_t command, const Params& d)
{
    // At most 401 data bytes per write, and at most 2044 per read so its reply fits the 2049-byte
    // receive buffer.
    if (command == ModRxTx::CmdMemoryWrite)
        return dataLength(d) <= MaxWriteLength;
    if (command == ModRxTx::CmdMemoryRead)
        return dataLength(d) + 5 <= RxBufferSize;
    return true;
}

std::vector<std::uint8_t> build(std::uint8_t address, std::uint8_t command, const Params& d, int modelType,
                                std::span<const std::uint8_t> txData)
{
    if (!fitsBuffers(command, d))
        return {};

    // Every frame starts F0 70, then the address and the command.
    std::vector<std::uint8_t> frame{Start0, Start1, address, command};
    if (command == ModRxTx::CmdCompressor) {
        // The compressor form sends 8 or 9 data bytes from txData in place of d1..d8.
        const std::size_t count = hasLongCompressorForm(modelType) ? 9 : 8;
        if (txData.size() < count)
            return {};
        frame.insert(frame.end(), txData.begin(), txData.begin() + count);
    } else if (command == ModRxTx::CmdMemoryWrite) {
        const std::size_t count = static_cast<std::size_t>(dataLength(d));
        if (txData.size() < count)
            return {};
        frame.reserve(count + 10);
        // A memory write sends only d1..d5, then N data bytes: 4 + 5 + N + 1 bytes, e.g. 58 for N
        // = 48, matching the reserve.
        frame.insert(frame.end(), d.begin(), d.begin() + 5);
        frame.insert(frame.end(), txData.begin(), txData.begin() + count);
    } else {
        // Other commands carry all eight parameters: 4 + 8 + 1 = 13 bytes, the StandardLength.
        frame.insert(frame.end(), d.begin(), d.end());
    }
    frame.push_back(End);
    return frame;
}

} // namespace DeviceFrame

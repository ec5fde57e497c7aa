// Block transfers of the amplifier memory over the frame sender.
#include "link/ModVarMemory.h"

#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/FirTapWord.h"
#include "core/ModCommon.h"
#include "core/Views.h"
#include "link/ModRxTx.h"

#include <algorithm>

namespace ModVar {

namespace {

using namespace DeviceMemoryMap;

// Addresses must fit in 24 bits because memoryParams sends only the low three address bytes; 1 <<
// 24 is the first address that cannot be sent.
constexpr std::int32_t AddressLimit = 1 << 24;

bool validProgram(int program)
{
    return program >= 0 && program < ProgramCount;
}
bool validChannel(int channel)
{
    return channel >= 0 && channel < ChannelCount;
}

// d1..d3 the 24-bit address, d4..d5 the 16-bit length, both high byte first.
DeviceFrame::Params memoryParams(std::int32_t address, int length)
{
    // Both values are split high byte first and only the low bytes are kept. For example, address
    // 0x0100C0 with length 384 (0x0180) gives d1..d5 = 0x01, 0x00, 0xC0, 0x01, 0x80.
    const auto a = ModCommon::BigEndian32Bytes(address);
    const auto n = ModCommon::BigEndian32Bytes(length);
    return {a[1], a[2], a[3], n[2], n[3], 0, 0, 0};
}

bool inAddressSpace(std::int32_t start, int length)
{
    // The sum is taken in 64 bits so that a large start plus a large length cannot overflow int. A
    // block may end exactly at the limit: start 0xFFFF00 with length 256 is accepted, but length
    // 257 is not.
    return start >= 0 && length >= 0 && static_cast<std::int64_t>(start) + length <= AddressLimit;
}

// Gathers the 512 taps of one channel of an interleaved FIR table.
std::vector<std::int32_t> channelTaps(std::span<const std::int32_t> table, int channel)
{
    // The table is interleaved, so tap t of channel c sits at ChannelCount * t + c. With 16
    // channels, tap 2 of channel 9 is entry 41. The result is a plain 512-tap vector in tap order
    // for FirTapsToBytes.
    std::vector<std::int32_t> taps(DeviceMemoryMap::FirTapCount);
    for (int t = 0; t < DeviceMemoryMap::FirTapCount; ++t)
        taps[static_cast<std::size_t>(t)] = table[static_cast<std::size_t>(ChannelCount * t + channel)];
    return taps;
}

// Reads one channel's taps at `address` into an interleaved table; the table is untouched
// unless every chunk arrived.
bool readTapsInto(int device, std::int32_t address, std::span<std::int32_t> table, int channel)
{
    // The whole channel is read into a local block first. The caller's table is only written after
    // ReadMemoryBlock reports that every chunk arrived.
    std::vector<std::uint8_t> block(FirChannelLength);
    if (!ReadMemoryBlock(device, address, block))
        return false;
    for (int t = 0; t < DeviceMemoryMap::FirTapCount; ++t) {
        // Each tap takes 3 device bytes in high, middle, low order, so tap t starts at byte 3 * t.
        const auto* b = &block[static_cast<std::size_t>(3 * t)];
        table[static_cast<std::size_t>(ChannelCount * t + channel)] =
            static_cast<std::int32_t>(FirTapWord::fromBytes(b[0], b[1], b[2]).word);
    }
    return true;
}

bool readImageBlock(int device, std::int32_t address, DeviceImage& target)
{
    // The packed image is read into a local array and unpacked only on success, so a failed read
    // leaves the target image unchanged.
    std::array<std::uint8_t, DeviceImage::Size> packed{};
    const bool ok = ReadMemoryBlock(device, address, packed);
    // This helper sets LastSendResult itself because the raw block routines leave it alone. Every
    // caller that goes through it reports 0 for success and -1 for failure.
    ModRxTx::state().LastSendResult = ok ? 0 : -1;
    if (ok)
        UnpackDeviceImage(packed, target);
    return ok;
}

bool writeImageBlock(int device, std::int32_t address, const DeviceImage& source)
{
    // The whole image is packed and written in one call. The chunk size depends on the slot's link
    // kind, as chosen in WriteMemoryChunked.
    const auto packed = PackDeviceImage(source);
    const bool ok = WriteMemoryChunked(device, address, DeviceImage::Size, packed);
    ModRxTx::state().LastSendResult = ok ? 0 : -1;
    return ok;
}

} // namespace

MemoryBlockState& memoryBlocks()
{
    // This is a function-local static, so the single instance is created on first use and shared
    // by every stored-program reader.
    static MemoryBlockState instance;
    return instance;
}

bool WriteMemoryChunked(int device, std::int32_t start, int length, std::span<const std::uint8_t> bytes)
{
    // The checks run before anything is sent. A length longer than `bytes`, or a block that would
    // pass the 24-bit limit, fails without touching the device. Only the first `length` bytes of
    // `bytes` are written.
    if (!ModDevice::IsDeviceSlot(device) || length < 0 || static_cast<std::size_t>(length) > bytes.size() ||
        !inAddressSpace(start, length))
        return false;
    // A zero length sends no frame. It still reports failure for an off-line slot or when
    // NoSendFlag is set, so a success always means the slot could have taken the write.
    if (length == 0) // nothing to write, but an off-line slot has not taken it either
        return deviceTable()[device].Connected && !ModRxTx::state().NoSendFlag;
    const int chunkSize = writeChunkFor(deviceTable()[device].LinkKind);
    for (const Chunk& chunk : planChunks(start, length, chunkSize)) {
        // chunk.offset counts from the start of `bytes`, while chunk.address is the device
        // address. The data for each frame is therefore sliced from the caller's span at the
        // offset.
        const auto data =
            bytes.subspan(static_cast<std::size_t>(chunk.offset), static_cast<std::size_t>(chunk.length));
        if (ModRxTx::Exchange(device, ModRxTx::CmdMemoryWrite, memoryParams(chunk.address, chunk.length),
                              data) != ModRxTx::SendOutcome::Done)
            return false;
    }
    return true;
}

bool ReadMemoryBlock(int device, std::int32_t start, std::span<std::uint8_t> out)
{
    // The requested length is the size of the output span. The whole span is filled when every
    // chunk succeeds.
    const int length = static_cast<int>(out.size());
    if (!ModDevice::IsDeviceSlot(device) || !inAddressSpace(start, length))
        return false;
    if (length == 0)
        return deviceTable()[device].Connected && !ModRxTx::state().NoSendFlag;
    // This is a reference to the shared receive buffer, so after each Exchange it holds that
    // chunk's reply.
    const auto& rx = ModRxTx::state().RxBuffer;
    for (const Chunk& chunk : planChunks(start, length, ReadChunk)) {
        if (ModRxTx::Exchange(device, ModRxTx::CmdMemoryRead, memoryParams(chunk.address, chunk.length)) !=
            ModRxTx::SendOutcome::Done)
            return false;
        // The reply data for a chunk starts 4 bytes into RxBuffer. Each chunk is copied to its own
        // offset in `out` before the next exchange overwrites the buffer.
        std::copy_n(rx.begin() + 4, chunk.length, out.begin() + chunk.offset);
    }
    return true;
}

bool ReadDeviceSettings(int device, bool toScratch)
{
    std::array<std::uint8_t, DeviceSettings::Size> packed{};
    // The read goes into a local packed array, so the target record is unpacked only when the full
    // settings block arrived.
    const bool ok = ReadMemoryBlock(device, SettingsAddress, packed);
    ModRxTx::state().LastSendResult = ok ? 0 : -1;
    if (ok)
        UnpackDeviceSettings(packed, toScratch ? ScratchSettings() : SettingsOf(device));
    return ok;
}

bool WriteDeviceSettings(int device, bool fromScratch)
{
    if (!ModDevice::IsDeviceSlot(device))
        return false;
    const auto packed = PackDeviceSettings(fromScratch ? ScratchSettings() : SettingsOf(device));
    const bool ok = WriteMemoryChunked(device, SettingsAddress, DeviceSettings::Size, packed);
    ModRxTx::state().LastSendResult = ok ? 0 : -1;
    return ok;
}

bool ReadDeviceImage(int device, bool toScratch)
{
    if (!ModDevice::IsDeviceSlot(device))
        return false;
    // The slot check has to come first here. ImageOf(device) is evaluated before readImageBlock
    // can reject the slot.
    return readImageBlock(device, ImageAddress, toScratch ? ScratchImage() : ImageOf(device));
}

bool WriteDeviceImage(int device, bool fromScratch)
{
    if (!ModDevice::IsDeviceSlot(device))
        return false;
    return writeImageBlock(device, ImageAddress, fromScratch ? ScratchImage() : ImageOf(device));
}

bool WriteSettingsField(int device, SettingsMapEntry entry)
{
    if (!ModDevice::IsDeviceSlot(device) || entry < SmFirmwareMajor || entry > SettingsMapEntryCount)
        return false;
    // The field's bytes come from the host record in device order. They are written at the address
    // that SettingsAddressMap gives for the entry.
    const auto bytes = SettingsFieldBytes(SettingsOf(device), entry);
    return WriteMemoryChunked(device, SettingsAddressMap()[static_cast<std::size_t>(entry)],
                              static_cast<int>(bytes.size()), bytes);
}

bool WriteSettingsRange(int device, int address, int length)
{
    // The check keeps [address, address + length) inside the packed record, so the subspan below
    // is long enough for WriteMemoryChunked.
    if (!ModDevice::IsDeviceSlot(device) || address < 0 || length < 0 ||
        address + length > DeviceSettings::Size)
        return false;
    // The whole record is packed even though only a slice of it is sent.
    const auto packed = PackDeviceSettings(SettingsOf(device));
    return WriteMemoryChunked(
        device, SettingsAddress + address, length,
        std::span<const std::uint8_t>(packed).subspan(static_cast<std::size_t>(address)));
}

bool WriteImageRange(int device, int offset, int length)
{
    if (!ModDevice::IsDeviceSlot(device) || offset < 0 || length < 0 || offset + length > DeviceImage::Size)
        return false;
    const auto packed = PackDeviceImage(ImageOf(device));
    return WriteMemoryChunked(
        device, ImageAddress + offset, length,
        std::span<const std::uint8_t>(packed).subspan(static_cast<std::size_t>(offset)));
}

bool WriteImageChannelArray(int device, int base, int sideChannel)
{
    if (!ModDevice::IsDeviceSlot(device) || sideChannel < 0 || sideChannel > 7)
        return false;
    // An empty result means there is no array at `base`, and the call fails without sending
    // anything.
    const auto bytes = ChannelArrayBytes(ImageOf(device), base, sideChannel);
    if (bytes.empty())
        return false;
    const int width = static_cast<int>(bytes.size());
    // Each side channel owns a run of `width` bytes. For example, with width 2, side channel 3 is
    // written at ImageAddress + base + 6.
    return WriteMemoryChunked(device, ImageAddress + base + width * sideChannel, width, bytes);
}

bool ReadProgramHeader(int device, int program)
{
    if (!ModDevice::IsDeviceSlot(device))
        return false;
    // This overload fills the slot's own record through the overload below.
    return ReadProgramHeader(device, program, RecordOf(device));
}

bool ReadProgramHeader(int device, int program, DeviceRecord& into)
{
    if (!ModDevice::IsDeviceSlot(device) || !validProgram(program))
        return false;
    std::array<std::uint8_t, ProgramHeaderLength> header{};
    if (!ReadMemoryBlock(device, programImageAddress(program), header))
        return false;
    const auto n = static_cast<std::size_t>(program);
    // Bytes 0..15 of the header become the program name, kept untrimmed, and byte 16 becomes its
    // flag. Only entry `program` of the two lists changes.
    into.ProgramNames[n].assign(header.begin(), header.begin() + 16);
    into.ProgramFlags[n] = header[16];
    return true;
}

bool ReadStoredProgramImage(int device, int program)
{
    if (!ModDevice::IsDeviceSlot(device) || !validProgram(program))
        return false;
    return readImageBlock(device, programImageAddress(program), ScratchImage());
}

bool WriteStoredProgramImage(int device, int program)
{
    if (!ModDevice::IsDeviceSlot(device) || !validProgram(program))
        return false;
    return writeImageBlock(device, programImageAddress(program), ScratchImage());
}

bool ReadProgramLock(int device, int program)
{
    if (!ModDevice::IsDeviceSlot(device) || !validProgram(program))
        return false;
    std::array<std::uint8_t, ProgramLockLength> lock{};
    if (!ReadMemoryBlock(device, programLockAddress(program), lock))
        return false;
    MemoryBlockState& blocks = memoryBlocks();
    // Bytes 0..5 of the lock block are the password, and bytes 6..7 are the lock mask, high byte
    // first.
    std::copy_n(lock.begin(), 6, blocks.StoredProgramPassword.begin());
    blocks.StoredProgramLockMask = {lock[6], lock[7]};
    return true;
}

bool ReadFirTaps(int device, int channel)
{
    if (!ModDevice::IsDeviceSlot(device) || !validChannel(channel))
        return false;
    if (!readTapsInto(device, firAddress(channel), RecordOf(device).FirTable, channel))
        return false;
    // The response is refreshed only after a successful read, so a failed read leaves both the
    // table and the views as they were.
    UpdateFirResponseIfShown(device, channel);
    return true;
}

bool ReadFirTapsInto(int device, int channel, std::span<std::int32_t> table)
{
    // The table must have exactly the FIR table's interleaved size. readTapsInto indexes it up to
    // ChannelCount * 511 + channel without any further check.
    if (!ModDevice::IsDeviceSlot(device) || !validChannel(channel) ||
        table.size() != static_cast<std::size_t>(DeviceMemoryMap::FirTapCount * ChannelCount))
        return false;
    return readTapsInto(device, firAddress(channel), table, channel);
}

bool WriteFirTaps(int device, int channel)
{
    if (!ModDevice::IsDeviceSlot(device) || !validChannel(channel))
        return false;
    // The channel's taps are gathered out of the interleaved table and then packed to 1536 bytes
    // before the write.
    const auto block = FirTapsToBytes(channelTaps(RecordOf(device).FirTable, channel));
    return WriteMemoryChunked(device, firAddress(channel), FirChannelLength, block);
}

bool ReadStoredProgramFir(int device, int program, int channel)
{
    if (!ModDevice::IsDeviceSlot(device) || !validProgram(program) || !validChannel(channel))
        return false;
    return readTapsInto(device, programFirAddress(program, channel), memoryBlocks().ScratchFirTable, channel);
}

void UpdateFirResponse(int device, int channel)
{
    ModDevice::views().firResponseChanged(device, channel);
}

void UpdateFirResponseIfShown(int device, int channel)
{
    if (!ModDevice::IsDeviceSlot(device) || !validChannel(channel))
        return;
    // Inputs 0..7 always refresh, and the short-circuit keeps the image lookup away from them.
    // Output channel c reads XoverMode entry c − 8, so channel 8 uses the first entry, and it
    // refreshes only when that entry is 1.
    if (channel < 8 || ImageOf(device)[ImageOffset::XoverMode + channel - 8] == 1)
        UpdateFirResponse(device, channel);
}

std::vector<std::uint8_t> FirTapsToBytes(std::span<const std::int32_t> taps)
{
    std::vector<std::uint8_t> bytes;
    // Each tap produces 3 bytes, so 512 taps give 1536 bytes.
    bytes.reserve(taps.size() * 3);
    for (std::int32_t w : taps) {
        const FirTapWord tap(w);
        bytes.push_back(tap.high());
        bytes.push_back(tap.middle());
        bytes.push_back(tap.low());
    }
    return bytes;
}

} // namespace ModVar

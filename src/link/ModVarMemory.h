// Block transfers of the amplifier memory: records, stored programs and FIR tables.
#pragma once

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "link/DeviceMemoryMap.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Every routine here takes a device slot 1..32 and returns true only when every exchange it
// needed was answered. A routine that fails stops at the failed exchange and leaves its target
// (record, table, list) exactly as it was: a reply buffer is never unpacked unless the whole
// transfer arrived. A slot that is off-line (or NoSendFlag set) sends nothing, which counts as
// a failure here. A failed exchange has taken the slot off-line through ModRxTx::FailureRoad.
namespace ModVar {

// Targets of the stored-program readers; one instance (memoryBlocks()).
struct MemoryBlockState
{
    // FIR taps of a stored program, tap t of channel c at 16 * t + c (unsigned 24-bit words).
    std::array<std::int32_t, DeviceMemoryMap::FirTapCount * DeviceMemoryMap::ChannelCount> ScratchFirTable{};
    // Password and lock mask (high byte first) of the stored program last read by ReadProgramLock.
    std::array<std::uint8_t, 6> StoredProgramPassword{};
    std::array<std::uint8_t, 2> StoredProgramLockMask{};
    void reset() { *this = MemoryBlockState{}; }
};
MemoryBlockState& memoryBlocks();

// --- Raw blocks ---------------------------------------------------------------------------------

// Writes bytes[0..length-1] to device addresses start.. in CmdMemoryWrite chunks of 384 bytes
// over TCP, 48 over USB. Stops at the first chunk that fails; the chunks before it have
// reached the amplifier. Does not touch LastSendResult. A length beyond `bytes` or outside the
// 24-bit address space sends nothing and fails.
bool WriteMemoryChunked(int device, std::int32_t start, int length, std::span<const std::uint8_t> bytes);

// Reads out.size() bytes from device address start in CmdMemoryRead chunks of 384 bytes, over
// either link. On failure `out` holds only the chunks before the failed one.
bool ReadMemoryBlock(int device, std::int32_t start, std::span<std::uint8_t> out);

// --- Records -------------------------------------------------------------------------------------

// One 192-byte read at address 0, unpacked into the slot's settings record or into
// ScratchSettings. LastSendResult: 0 read, -1 failed.
bool ReadDeviceSettings(int device, bool toScratch);
// The slot's settings record (or ScratchSettings) packed and written to address 0.
// LastSendResult: 0 written, -1 failed.
bool WriteDeviceSettings(int device, bool fromScratch);
// Five 384-byte reads at address 192, unpacked into the slot's image record or ScratchImage.
// LastSendResult: 0 read, -1 failed.
bool ReadDeviceImage(int device, bool toScratch);
// The slot's image record (or ScratchImage) packed and written to address 192.
// LastSendResult: 0 written, -1 failed.
bool WriteDeviceImage(int device, bool fromScratch);

// Single-field writers. The bytes come from the slot's host record in device order.
// A mapped settings field (SettingsAddressMap entry), e.g. SmDeviceName or SmGroupBits.
bool WriteSettingsField(int device, SettingsMapEntry entry);
// Settings bytes [address, address + length) of the packed record.
bool WriteSettingsRange(int device, int address, int length);
// Image bytes [offset, offset + length) of the packed record, to 192 + offset.
bool WriteImageRange(int device, int offset, int length);
// The W bytes of side channel 0..7 of an interleaved image array at `base`, to 192 + base + W * c.
bool WriteImageChannelArray(int device, int base, int sideChannel);

// --- Stored programs (n = 0..49) --------------------------------------------------------------

// 17 bytes at the program's image: its name (16 characters, untrimmed) and flag go into the
// program lists of the slot's DeviceRecord.
bool ReadProgramHeader(int device, int program);
// The same into the program lists of `into` (a scratch copy of the slot's record).
bool ReadProgramHeader(int device, int program, DeviceRecord& into);
// The program's 1920-byte image into ScratchImage. LastSendResult: 0 read, -1 failed.
bool ReadStoredProgramImage(int device, int program);
// ScratchImage packed and written over the program's image. LastSendResult: 0 written, -1 failed.
bool WriteStoredProgramImage(int device, int program);
// Password and lock mask of the program into StoredProgramPassword and StoredProgramLockMask.
bool ReadProgramLock(int device, int program);

// --- FIR tables (channel 0..15: inputs 0..7, outputs 8..15) ----------------------------------

// The channel's 512 taps into the slot's FIR table, then its response is recomputed (inputs
// always, outputs only in FIR crossover mode).
bool ReadFirTaps(int device, int channel);
// The channel's 512 taps into an interleaved table of the FIR table's form (a scratch copy);
// no response refresh.
bool ReadFirTapsInto(int device, int channel, std::span<std::int32_t> table);
// The channel's 512 taps from the slot's FIR table to the amplifier (low 24 bits of each entry).
bool WriteFirTaps(int device, int channel);
// A stored program's taps of one channel into ScratchFirTable; no response refresh.
bool ReadStoredProgramFir(int device, int program, int channel);
// Asks the views to recompute the channel's FIR response from the slot's FIR table.
void UpdateFirResponse(int device, int channel);
// The same for a channel whose FIR shapes its response: inputs always, outputs only in FIR
// crossover mode of the slot's image.
void UpdateFirResponseIfShown(int device, int channel);

// The 1536 device bytes of 512 taps (3 bytes each, high first) and back.
std::vector<std::uint8_t> FirTapsToBytes(std::span<const std::int32_t> taps);

} // namespace ModVar

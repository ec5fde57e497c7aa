// The host-only record of each device slot, its file form, the factory image and new-device defaults.
#pragma once

#include "core/ByteStream.h"
#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "core/FirTapWord.h"
#include "core/Limits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr int FirTapCount = Limits::FirTaps;
inline constexpr int FirChannelCount = 16;
inline constexpr int StoredProgramCount = 50;
// 1.0 as a FIR tap word.
inline constexpr std::int32_t FirUnitTap = FirTapWord::One;

// View choices, name caches and the FIR table of one device. Member order and widths are the
// file form's.
struct DeviceRecord
{
    std::array<std::int16_t, 16> LinkStates{};  // LinkState of channels 0..15
    std::array<std::int16_t, 16> PlotCursors{}; // PEQ band labelled on the response plot
    std::int16_t Reserved1 = 0;
    std::int16_t AdminSession = 0; // 1 while the admin is logged in
    std::array<std::int16_t, 16> Reserved2{};
    std::array<std::int16_t, 3> ThresholdUnits{}; // 0 dBu, 1 Volt
    std::array<std::int16_t, 9> Reserved3{};
    std::int16_t DelayUnit = 0;                                 // 0 milliseconds, 1 metres
    std::array<std::string, StoredProgramCount> ProgramNames{}; // 16 characters, untrimmed
    std::array<std::int16_t, StoredProgramCount> ProgramFlags{};
    std::array<std::string, FirChannelCount> FirNames{};
    std::array<std::string, FirChannelCount> ChannelNames{};
    // Tap t of channel c at 16 * t + c; each an unsigned 24-bit FIR tap word.
    std::array<std::int32_t, FirTapCount * FirChannelCount> FirTable{};

    std::int32_t& firTap(int tap, int channel)
    {
        return FirTable.at(static_cast<std::size_t>(16 * tap + channel));
    }
    std::int32_t firTap(int tap, int channel) const
    {
        return FirTable.at(static_cast<std::size_t>(16 * tap + channel));
    }

    bool operator==(const DeviceRecord&) const = default;
};

namespace ModVar {

// Number of bytes of the fixed parts of the file form (everything but the string characters).
inline constexpr std::size_t DeviceRecordFixedBytes = 126 + 100 + 32768 + 2 * (50 + 16 + 16);

// Appends the file form: the Integers, then each String as a 16-bit length and its characters,
// little-endian throughout. A string longer than 32767 characters is cut there.
void AppendDeviceRecord(const DeviceRecord& record, ByteWriter& out);
std::vector<std::uint8_t> SerializeDeviceRecord(const DeviceRecord& record);
// Reads one record from data at pos. On success pos moves past it; on a short or malformed
// block nothing is returned and pos is left where it was.
std::optional<DeviceRecord> ReadDeviceRecord(std::span<const std::uint8_t> data, std::size_t& pos);

// The host records, one per device slot 0..32.
struct DeviceRecordTable
{
    std::array<DeviceRecord, DeviceSlotCount> device{};
    void reset();
};
DeviceRecordTable& deviceRecordTable();
DeviceRecord& RecordOf(int device); // slot 0..32, else std::out_of_range

// The factory channel parameter record (every byte of it).
DeviceImage BuildFactoryImage();

// Channel 0..15 of the slot's FIR table becomes a unit impulse; its response is recomputed.
// Nothing is sent.
void ResetFirToImpulse(int device, int channel);

// Stores the FIR name of channel 0..15 in the record's FIR-name list and shows it as the edit
// window's tool-tip.
void SetFirNameTooltip(int device, int channel);

} // namespace ModVar

namespace ModDevice {

// Gives slot `device` the defaults of the model in its entry: default settings (with the
// model's changes and its name), factory image, unit-impulse FIRs, feature bytes and channel
// counts; the slot's imported responses and view choices are forgotten.
void InitNewDevice(int device);

// Back to the start-up state: the device table and every settings, image and host record
// (tests call it between cases; the view hooks are reset apart, with views().reset()).
void ResetDeviceTables();

} // namespace ModDevice

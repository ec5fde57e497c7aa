// Field layout of a device record and the host/device transposition of its per-channel arrays.
#pragma once

#include <cstdint>
#include <span>

// One field of a record in device order; perChannel > 0 marks an array of 8 channels with that
// many bytes each, kept interleaved by channel in the host copy.
struct RecordField
{
    const char* name;
    int width;
    int perChannel;
};

namespace RecordLayout {

// True when every field is named, every per-channel field holds exactly eight channels, and the
// widths add up to the record's size: a layout the transpositions below can trust.
constexpr bool Covers(std::span<const RecordField> layout, int size)
{
    int total = 0;
    for (const RecordField& f : layout) {
        if (f.name == nullptr || (f.perChannel != 0 && f.perChannel * 8 != f.width))
            return false;
        total += f.width;
    }
    return total == size;
}

// Host order -> device order: byte k of channel c moves from host offset + 8k + c to device
// offset + perChannel*c + k; every other byte keeps its place. Both spans hold the whole record.
void ToDevice(std::span<const RecordField> layout, std::span<const std::uint8_t> host,
              std::span<std::uint8_t> device);

// Device order -> host order, the inverse of ToDevice.
void ToHost(std::span<const RecordField> layout, std::span<const std::uint8_t> device,
            std::span<std::uint8_t> host);

} // namespace RecordLayout

// Channels whose host records may differ from what their amplifier holds.
#pragma once

#include "core/DeviceImage.h"
#include "core/DeviceTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bit c of a slot: the records of channel c (its FIR table and image fields) may differ from what
// the amplifier holds, because a write into the channel was cut off. The next connect reads these
// channels back from the amplifier before anything is loaded into it, and the read clears the marks.
struct UnknownChannelsTable
{
    std::array<std::uint16_t, DeviceSlotCount> bits{};

    void mark(int device, std::uint16_t channels) { bits.at(static_cast<std::size_t>(device)) |= channels; }
    bool any(int device) const { return bits.at(static_cast<std::size_t>(device)) != 0; }
    void clear(int device) { bits.at(static_cast<std::size_t>(device)) = 0; }
    void reset() { bits = {}; }
};
UnknownChannelsTable& unknownChannels();

// The marks as the program keeps them across a restart: the first line names the form, then one
// line for each slot with marks, "slot N: HHHH" (channel c is bit c, four hexadecimal digits).
std::string UnknownChannelsText(const UnknownChannelsTable& table);
// Reads that text; lines may end in CR LF or blanks, and blank lines are skipped. Nothing, with
// why, for any other text (a slot out of 1..32 or named twice, a line of another form).
std::optional<UnknownChannelsTable> ParseUnknownChannelsText(std::string_view text,
                                                             std::string* why = nullptr);

// The image fields a correction store writes into channel c (its FIR name, length, design type,
// data and mask, its FIR and EQ switches, its PEQ bands), copied from one image into another.
void CopyStoreFields(const DeviceImage& from, DeviceImage& to, int channel);

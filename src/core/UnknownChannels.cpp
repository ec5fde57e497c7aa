// The one table of channels whose records are not known to match their amplifier.
#include "core/UnknownChannels.h"

#include "core/TextLines.h"

#include <charconv>
#include <cstdio>

namespace {

// The parser compares the first line to this string exactly, so any change here makes files
// written before it unreadable.
constexpr std::string_view FormLine = "XRA channels to read back, version 1";

// A whole number in base `base` filling all of text.
template <typename T> std::optional<T> WholeNumber(std::string_view text, int base)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value, base);
    // The at != end test rejects trailing characters such as "12x". from_chars itself rejects a
    // leading '+', blanks, an out-of-range value and, for unsigned types, a '-'.
    if (text.empty() || ec != std::errc{} || at != end)
        return std::nullopt;
    return value;
}

} // namespace

UnknownChannelsTable& unknownChannels()
{
    // The table is a function-local static: there is one for the whole program, it is built on the
    // first call, and every bit starts at zero.
    static UnknownChannelsTable table;
    return table;
}

std::string UnknownChannelsText(const UnknownChannelsTable& table)
{
    std::string text = std::string(FormLine) + "\n";
    // Slot 0 is never written and slots without marks get no line, so an empty table gives only
    // the form line. Slot 3 with bits 0x0105 gives "slot 3: 0105".
    for (int slot = 1; slot < DeviceSlotCount; ++slot)
        if (const std::uint16_t bits = table.bits[static_cast<std::size_t>(slot)]) {
            char line[32];
            std::snprintf(line, sizeof line, "slot %d: %04X\n", slot, bits);
            text += line;
        }
    return text;
}

std::optional<UnknownChannelsTable> ParseUnknownChannelsText(std::string_view text, std::string* why)
{
    // The reason is stored only when the caller passed a place for it.
    const auto fail = [why](const std::string& reason) -> std::optional<UnknownChannelsTable> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const std::vector<std::string> lines = TextLines::Split(text);
    if (lines.empty() || lines.front() != FormLine)
        return fail("its first line is not \"" + std::string(FormLine) + "\"");
    UnknownChannelsTable table;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty())
            continue;
        // Index i counts from 0, so i + 1 is the line number a person sees in an editor.
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        const std::size_t colon = line.find(": ");
        if (!line.starts_with("slot ") || colon == std::string_view::npos)
            return fail(where + "not \"slot N: HHHH\"");
        const auto slot = WholeNumber<int>(line.substr(5, colon - 5), 10);
        const std::string_view hex = line.substr(colon + 2);
        // The hex text must be exactly four digits: "105" is rejected even though it parses, while
        // "0105" and lowercase digits are accepted.
        const auto bits = hex.size() == 4 ? WholeNumber<std::uint16_t>(hex, 16) : std::nullopt;
        // The allowed range 1..DeviceSlotCount-1 is the same range the writer covers.
        if (!slot || *slot < 1 || *slot >= DeviceSlotCount)
            return fail(where + "no slot 1.." + std::to_string(DeviceSlotCount - 1));
        if (!bits)
            return fail(where + "the channels are not four hexadecimal digits");
        if (table.any(*slot))
            return fail(where + "slot " + std::to_string(*slot) + " is named twice");
        table.mark(*slot, *bits);
    }
    return table;
}

void CopyStoreFields(const DeviceImage& from, DeviceImage& to, int channel)
{
    // A channel outside 0..15 leaves the target image untouched.
    if (channel < 0 || channel > 15)
        return;
    const bool output = channel >= 8;
    // Channels 0..7 are inputs and 8..15 are outputs, and side is the index within that side. For
    // example, channel 10 is output side 2.
    const int side = channel % 8;
    const auto base = [output](SideField f) { return output ? f.output : f.input; };
    for (int k = 0; k < 16; ++k)
        to.cell(base(ImageSide::FirNames), side, k) = from.cell(base(ImageSide::FirNames), side, k);
    for (SideField f :
         {ImageSide::FirLengthHigh, ImageSide::FirLengthLow, ImageSide::FirData1, ImageSide::FirData2})
        to.channelByte(f, channel) = from.channelByte(f, channel);
    // Only outputs have a FIR design type, indexed by side.
    if (output)
        to[ImageOffset::FirDesignType + side] = from[ImageOffset::FirDesignType + side];
    for (SideField f : {ImageSide::FirMask, ImageSide::FirBypass, ImageSide::EqBypass})
        to.setChannelBit(f, channel, from.channelBit(f, channel));
    for (int band = 0; band < DeviceImage::PeqBandCount(channel); ++band) {
        to.setPeqType(channel, band, from.peqType(channel, band));
        to.setPeqFrequency(channel, band, from.peqFrequency(channel, band));
        to.setPeqQByte(channel, band, from.peqQByte(channel, band));
        to.setPeqGainByte(channel, band, from.peqGainByte(channel, band));
    }
}

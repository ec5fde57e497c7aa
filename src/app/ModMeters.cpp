// Decoding of the meter and status block: levels, indications, reductions, sources and knobs.
#include "app/ModMeters.h"

#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ModMeters {

// Low 6 bits minus 48 (0 gives -48, 63 gives +15), bit 6 clip, bit 7 limit: 0xB0 = 176 gives 176 &
// 63 = 48, so 0 dB with limit and no clip.
Level DecodeLevel(std::uint8_t byte)
{
    return Level{(byte & 63) - 48, (byte & 64) != 0, (byte & 128) != 0};
}

int ClampMeterPoint(int meterPoint)
{
    return std::clamp(meterPoint, 0, 2);
}

// Inputs read 0, 16 or 24 plus the channel, outputs 32, 40 or 8 plus channel - 8: channel 10 at
// point 2 reads byte 8 + 2 = 10.
int LevelByte(int channel, int meterPoint)
{
    const int m = ClampMeterPoint(meterPoint);
    if (channel < 8) {
        static constexpr std::array<int, 3> inputBase{0, 16, 24};
        return inputBase[static_cast<std::size_t>(m)] + channel;
    }
    static constexpr std::array<int, 3> outputBase{32, 40, 8};
    return outputBase[static_cast<std::size_t>(m)] + (channel - 8);
}

// Clip is ORed over all three meter points; for inputs the limit bits of the level bytes are ORed
// the same way.
ChannelMeter DecodeChannel(const Block& block, int channel, int modelType)
{
    ChannelMeter meter;
    const bool output = channel >= 8;
    for (int m = 0; m < 3; ++m) {
        const Level level = DecodeLevel(block[static_cast<std::size_t>(LevelByte(channel, m))]);
        meter.db[static_cast<std::size_t>(m)] = level.db;
        meter.clip = meter.clip || level.clip;
        if (!output)
            meter.limit = meter.limit || level.limit;
    }
    if (output) {
        const int k = channel - 8;
        const std::uint8_t bits = block[OutputLimitBits];
        bool limit = (bits >> k) & 1;
        // On model type 10 outputs 0..3 also take bit k + 4 of the same byte.
        if (modelType == 10 && k < 4)
            limit = limit || ((bits >> (k + 4)) & 1);
        limit = limit || ActivityLed(block[static_cast<std::size_t>(OutputCompActivity + k)]) ||
                ActivityLed(block[static_cast<std::size_t>(PeakLimActivity + k)]);
        meter.limit = limit;
    }
    return meter;
}

// Low 7 bits capped at 60, then (code - 60) / 2: 0x9A = 154 gives 26 and -17 dB, 0 gives -30, 60
// and above give 0.
double GainReduction(std::uint8_t activity)
{
    const int code = std::min(activity & 127, 60);
    return (code - 60) / 2.0;
}

bool ActivityLed(std::uint8_t activity)
{
    return (activity & 128) != 0;
}

int ReductionBarHeight(double gainReduction)
{
    const double gr = std::clamp(gainReduction, -30.0, 0.0);
    // Clamped first, so the height stays 0..1930: -15 dB gives 15 / 30 * 1930 = 965.
    return RoundHalfEvenToInt(-gr / 30.0 * 1930.0);
}

std::string ReductionText(double gainReduction, bool decimalComma)
{
    const double gr = std::clamp(gainReduction, -30.0, 0.0);
    char text[16];
    // Whole values print without a decimal, e.g. -17 gives "-17", while -3.5 gives "-3.5".
    if (gr == std::floor(gr))
        std::snprintf(text, sizeof text, "%d", static_cast<int>(gr));
    else
        std::snprintf(text, sizeof text, "%.1f", gr);
    std::string out = text;
    if (decimalComma)
        std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

Temperature DecodeTemperature(std::uint8_t byte)
{
    return Temperature{byte & 127, (byte & 128) != 0};
}

std::string SourceText(std::uint8_t sourceByte, std::uint8_t noiseType)
{
    // Codes 0..2 index the source names; any higher code shows the noise name, entry 1 for any
    // non-zero noise type.
    if (sourceByte <= 2)
        return std::string(CaptionTables::InputSourceNames[sourceByte]);
    return std::string(CaptionTables::NoiseTypeNames[noiseType != 0 ? 1 : 0]);
}

PotView DecodePot(std::uint8_t volumeByte, bool enabled)
{
    // Disabled shows "--"; above 32 "0" at 31; 3..32 show volume - 33 at volume - 2 (3 gives "-30"
    // at 1, 32 gives "-1" at 30); 0..2 show "-00" at 0.
    if (!enabled)
        return PotView{"--", 0};
    if (volumeByte > 32)
        return PotView{"0", 31};
    if (volumeByte >= 3)
        return PotView{std::to_string(volumeByte - 33), volumeByte - 2};
    return PotView{"-00", 0};
}

Block OfflineBlock(int device)
{
    Block block{};
    // Bytes 48..71 are the three activity groups; 60 decodes to no reduction, while the zeroed
    // level bytes decode to -48 dB.
    std::fill(block.begin() + 48, block.begin() + 72, std::uint8_t{60});
    std::fill(block.begin() + Temperatures, block.begin() + Temperatures + 8, std::uint8_t{25});
    const DeviceSettings& settings = ModVar::SettingsOf(device);
    const DeviceImage& image = ModVar::ImageOf(device);
    for (int k = 0; k < 8; ++k)
        block[static_cast<std::size_t>(Sources + k)] =
            settings[SettingsOffset::NoiseGenerator] != 0 ? 3 : image[ImageOffset::InputSource + k];
    return block;
}

} // namespace ModMeters
